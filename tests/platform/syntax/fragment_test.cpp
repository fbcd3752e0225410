// Items whose parts came from a declarative macro's fragments, each in an
// invisible group: they parse to the same nodes as the items written out,
// print back with their groups, and print the groups again when every node
// is printed anew.
#include <gtest/gtest.h>

#include <string>

#include "platform/syntax/fragments.h"
#include "platform/syntax/syntax.h"
#include "platform/syntax/syntax_dump.h"
#include "support/test_util.h"
#include "support/token_compare.h"

namespace tarvex::test {
namespace {

void drop_attr_sources(List<Attribute>& attrs) {
  for (Attribute& a : attrs) a.bracket.source.reset();
}

// Every group of the input forgotten as parsed, so printing builds each one
// anew from the nodes.
void drop_all_sources(DeriveInput& input) {
  drop_attr_sources(input.attrs);
  auto fields = [](Fields& f) {
    if (FieldsNamed* n = get_if<FieldsNamed>(&f)) n->brace.source.reset();
    if (FieldsUnnamed* u = get_if<FieldsUnnamed>(&f)) u->paren.source.reset();
    if (Punctuated<Field>* list = f.list()) {
      for (Field& field : list->items) {
        drop_attr_sources(field.attrs);
        drop_sources(field.ty);
      }
    }
  };
  if (DataStruct* s = get_if<DataStruct>(&input.data)) fields(s->fields);
  if (DataEnum* e = get_if<DataEnum>(&input.data)) {
    e->brace.source.reset();
    for (Variant& v : e->variants.items) {
      drop_attr_sources(v.attrs);
      fields(v.fields);
    }
  }
}

// What the nodes say, with the groups looked through: attribute paths and
// kinds, visibilities, the generics and field names.
std::string summary(const DeriveInput& d) {
  std::string out;
  auto attrs = [&out](const List<Attribute>& list) {
    for (const Attribute& a : list) {
      out += "#" + a.meta.path().key() + "/" + std::to_string(a.meta.index()) + " ";
    }
  };
  auto vis = [&out](const Visibility& v) {
    if (v.pub_tok) out += v.restriction ? "pub(..) " : "pub ";
  };
  auto fields = [&](const Fields& f) {
    if (const Punctuated<Field>* list = f.list()) {
      for (const Field& field : list->items) {
        attrs(field.attrs);
        vis(field.vis);
        out += (field.ident ? field.ident->written() : std::string("_")) + ", ";
      }
    }
  };
  attrs(d.attrs);
  vis(d.vis);
  out += d.ident.written() + dump(d.generics);
  if (d.generics.where_clause) out += " " + dump(*d.generics.where_clause);
  out += " {";
  if (const DataStruct* s = get_if<DataStruct>(&d.data)) fields(s->fields);
  if (const DataEnum* e = get_if<DataEnum>(&d.data)) {
    for (const Variant& v : e->variants.items) {
      attrs(v.attrs);
      out += v.ident.written() + "(";
      fields(v.fields);
      out += ") ";
    }
  }
  return out + "}";
}

// A summary with each `group(T)` (a type in an invisible group) as `T`.
std::string without_type_groups(std::string s) {
  for (std::size_t at = s.find("group("); at != std::string::npos; at = s.find("group(")) {
    std::size_t close = at + 6;
    for (int open = 1; open > 0; ++close) open += s[close] == '(' ? 1 : s[close] == ')' ? -1 : 0;
    s = s.substr(0, at) + s.substr(at + 6, close - 1 - (at + 6)) + s.substr(close);
  }
  return s;
}

TEST(FragmentTest, GroupedPartsParseAsWrittenOutAndPrintWithTheirGroups) {
  struct Case {
    const char* src;
    const char* summary;
  };
  const Case cases[] = {
      // Visibilities, empty ones included.
      {"$[pub(crate)] struct S { $[pub] a: u8, $[] b: u8, $[pub(in crate::m)] c: u8 }",
       "pub(..) S<> {pub a, b, pub(..) c, }"},
      {"$[] struct T($[pub] $[u8], $[] u16, $[pub(super)] (u8, u16));",
       "T<> {pub _, _, pub(..) _, }"},
      // Lifetimes in parameters, bounds, predicates, references and arguments.
      {"struct L<$['a], $['b]: $['a] + 'a, T: $['b]> where $['a]: $['b] "
       "{ a: &$['a] T, b: Cow<$['b], str>, c: &$['a] mut dyn Tr<$['b]> }",
       "L<'a, 'b: 'a + 'a, T: 'b> where 'a: 'b {a, b, c, }"},
      // Paths in bounds, qualified types and higher-ranked bounds.
      {"struct P<T: $[Clone] + $[std::fmt::Debug], U: ?Sized + $[Fn(&u8) -> u8]> "
       "where T: for<'c> $[Tr<'c>] { a: <T as $[Tr]>::Out, b: Box<U> }",
       "P<T: Clone + std::fmt::Debug, U: ?Sized + Fn(ref(u8)) -> u8> "
       "where T: for<'c> Tr<'c> {a, b, }"},
      // Types and expressions: fields, array lengths, defaults, const arguments.
      {"struct E<const N: usize = $[3], T = $[u8]> where $[Vec<T>]: Copy "
       "{ a: $[Vec<T>], b: [u8; $[N * 2]], c: [u8; $[{ 3 }]], d: A<$[-1], $[{ N }]> }",
       "E<const N: usize = const(3), T = group(u8)> where group(Vec<T>): Copy "
       "{a, b, c, d, }"},
      // Meta items as whole attributes, paths inside them, and discriminants.
      {"#[$[doc = \" d\"]] #[$[derive(X)]] #[$[a::b] = 1] #[$[serde](rename = \"x\")] "
       "#[$[allow]] enum Q { #[$[default]] A = $[1], B($[pub] $[u8]), "
       "C { #[$[serde(skip)]] $[pub] c: u8 } }",
       "#doc/2 #derive/1 #a::b/2 #serde/1 #allow/0 Q<> {#default/0 A() B(pub _, ) "
       "C(#serde/1 pub c, ) }"},
      // Groups in groups: a fragment passed on through a second macro.
      {"#[$[$[allow(dead_code)]]] $[$[pub]] struct N<$[$['a]], T: $[$[Clone]]>"
       "(&$[$['a]] T, $[$[u8]]);",
       "#allow/1 pub N<'a, T: Clone> {_, _, }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    Source src(c.src);
    const TokenStream grouped = fragments(src.tokens, true);
    const TokenStream bare = fragments(src.tokens, false);
    ASSERT_GT(count_invisible(grouped), 0u);
    Result<DeriveInput> g = parse_all<DeriveInput>(grouped, parse_derive_input);
    Result<DeriveInput> b = parse_all<DeriveInput>(bare, parse_derive_input);
    ASSERT_TRUE(g.ok()) << src.describe(g.error());
    ASSERT_TRUE(b.ok()) << src.describe(b.error());
    EXPECT_EQ(summary(*g), c.summary);
    EXPECT_EQ(summary(*b), without_type_groups(summary(*g)));
    // As parsed, and once every node is printed anew: the groups come back
    // where they were, with their spans.
    EXPECT_TRUE(same_groups(grouped, tokens_of(*g)));
    drop_all_sources(*g);
    EXPECT_TRUE(same_tokens(grouped, tokens_of(*g)));
    EXPECT_TRUE(same_tokens(bare, flatten_invisible(tokens_of(*g))));
  }
}

// An expression fragment may stand where the same tokens written out would
// need braces: as a const argument or a const parameter's default.
TEST(FragmentTest, ExpressionGroupsAreConstArguments) {
  struct Case {
    const char* src;
    const char* generics;
    // The kind of each argument of the field's `A<..>`.
    const char* args;
  };
  const Case cases[] = {
      {"struct S<const N: usize = $[1 + 2]>(A<$[N * 2], $[u8], $['a]>);",
       "<const N: usize = const(1 + 2)>", "const type lifetime"},
      {"struct S<const N: bool = $[!X]>(A<$[-N], $[f(1)], $[F(u8)], $[{ N }]>);",
       "<const N: bool = const(!X)>", "const const type const"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    Source src(c.src);
    const TokenStream grouped = fragments(src.tokens, true);
    Result<DeriveInput> g = parse_all<DeriveInput>(grouped, parse_derive_input);
    ASSERT_TRUE(g.ok()) << src.describe(g.error());
    EXPECT_EQ(dump(g->generics), c.generics);
    const Field& field = get<DataStruct>(g->data).fields.list()->items[0];
    const PathSegment& seg = get<TypePath>(field.ty).path.segments.items[0];
    std::string kinds;
    for (const GenericArgument& arg : get<AngleBracketedArgs>(seg.args).args.items) {
      if (!kinds.empty()) kinds += " ";
      kinds += holds_alternative<ConstArg>(arg)   ? "const"
               : holds_alternative<Type>(arg)     ? "type"
               : holds_alternative<Lifetime>(arg) ? "lifetime"
                                                  : "other";
    }
    EXPECT_EQ(kinds, c.args);
    EXPECT_TRUE(same_tokens(grouped, tokens_of(*g)));
  }
}

// A group stands for the one fragment it holds: anything else in it is an
// error, at the group's first token, as the same tokens written out would be
// where the grammar has no room for them.
TEST(FragmentTest, GroupsThatHoldNoFragmentOfTheirPlaceAreErrors) {
  struct Case {
    const char* src;
    const char* error;
  };
  const Case cases[] = {
      {"struct S<$['a 'b]>;", "1:11: expected one of: lifetime, identifier, `const`"},
      {"struct S<T: $[Clone Copy]>;", "1:21: unexpected token"},
      {"#[$[a b]] struct S;", "1:7: unexpected token"},
      {"struct S { $[pub u8] a: u8 }", "1:18: unexpected token"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    Source src(c.src);
    Result<DeriveInput> r = parse_all<DeriveInput>(fragments(src.tokens, true), parse_derive_input);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(src.describe(r.error()), c.error);
  }
}

}  // namespace
}  // namespace tarvex::test
