// Printing finds by itself which groups an edit changed: a group whose node
// prints the tokens it was parsed from comes back as the input's own group,
// any other is made anew with the node's span, and nothing marks an edit.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/syntax/syntax.h"
#include "support/test_util.h"
#include "support/token_compare.h"

namespace tarvex::test {
namespace {

// A copy of `tokens` whose groups are numbered in pre-order from `next`, as
// the bridge numbers the input's groups.
TokenStream numbered(const TokenStream& tokens, std::uint32_t& next) {
  TokenStream out;
  for (const TokenTree& t : tokens) {
    const Group* g = t.group();
    if (!g) {
      out.push_back(t);
      continue;
    }
    std::uint32_t origin = next++;
    Group copy(g->delimiter, numbered(g->stream(), next), g->span);
    copy.origin = origin;
    out.push_back(TokenTree(copy));
  }
  return out;
}

void collect_groups(const TokenStream& tokens, List<Group>& groups) {
  for (const TokenTree& t : tokens) {
    if (const Group* g = t.group()) {
      groups.push_back(*g);
      collect_groups(g->stream(), groups);
    }
  }
}

// The very group of the input: same token block, delimiter, span and origin.
bool is_input_group(const Group& g, const List<Group>& input) {
  for (const Group& h : input) {
    if (g.stream().data() == h.stream().data() && g.stream().size() == h.stream().size() &&
        g.delimiter == h.delimiter && g.span == h.span && g.origin == h.origin) {
      return true;
    }
  }
  return false;
}

// The printed tokens as text, each group marked `=` when it is the input's
// own and `+` when it was made anew: `struct S +{ a : u8 }`.
void render(const TokenStream& tokens, const List<Group>& input, std::string& out) {
  for (const TokenTree& t : tokens) {
    if (!out.empty()) out += ' ';
    if (const Group* g = t.group()) {
      static const char* const kOpen[] = {"(", "{", "[", "<|"};
      static const char* const kClose[] = {")", "}", "]", "|>"};
      int d = static_cast<int>(g->delimiter);
      out += is_input_group(*g, input) ? '=' : '+';
      out += kOpen[d];
      render(g->stream(), input, out);
      out += ' ';
      out += kClose[d];
    } else {
      out += print(TokenStream{t});
    }
  }
}

struct Edit {
  const char* name;
  const char* src;
  // Changes the parsed input; `more` lexes replacement text into the same
  // source map, so its spans are its own.
  std::function<void(DeriveInput&, Source& more)> edit;
  const char* want;
};

Type type_from(Source& more, const char* text) {
  TokenStream tokens = more.lex_more(text);
  Result<Type> r = parse_all<Type>(tokens, parse_type);
  EXPECT_TRUE(r.ok()) << text;
  return r.ok() ? *r : Type();
}

Field& field(DeriveInput& d, std::size_t variant, std::size_t i) {
  if (DataEnum* e = get_if<DataEnum>(&d.data))
    return e->variants.items[variant].fields.list()->items[i];
  return get<DataStruct>(d.data).fields.list()->items[i];
}

TEST(SyntaxPrintTest, EditsNobodyMarksPrintInNewGroups) {
  const Edit edits[] = {
      {"nothing changed", "#[a(b)] struct S<T> { #[x] a: (u8, [T; 2]), b: Vec<(u8,)> }",
       [](DeriveInput&, Source&) {},
       "# =[ a =( b ) ] struct S < T > ={ # =[ x ] a : =( u8 , =[ T ; 2 ] ) , b : Vec < =( u8 , ) "
       "> }"},
      {"a field's type replaced", "struct S { a: u8, b: (u8, u16) }",
       [](DeriveInput& d, Source& more) { field(d, 0, 1).ty = type_from(more, "String"); },
       "struct S +{ a : u8 , b : String }"},
      {"a type deep in a field replaced", "struct S { a: (u8, [u16; 2]), b: [u8] }",
       [](DeriveInput& d, Source& more) {
         TypeTuple& t = get<TypeTuple>(field(d, 0, 0).ty);
         *get<TypeArray>(t.elems.items[1]).elem = type_from(more, "u32");
       },
       "struct S +{ a : +( u8 , +[ u32 ; 2 ] ) , b : =[ u8 ] }"},
      {"an attribute removed", "struct S { #[x] #[y(z)] a: u8 }",
       [](DeriveInput& d, Source&) { field(d, 0, 0).attrs.erase(field(d, 0, 0).attrs.begin()); },
       "struct S +{ # =[ y =( z ) ] a : u8 }"},
      {"an attribute's meta replaced", "#[serde(rename = \"a\")] #[b] struct S(u8);",
       [](DeriveInput& d, Source& more) {
         TokenStream tokens = more.lex_more("skip");
         d.attrs[0].meta = Meta(*parse_all<Path>(tokens, parse_mod_path));
       },
       "# +[ skip ] # =[ b ] struct S =( u8 ) ;"},
      {"a name-value meta's value replaced", "#[doc = \"a\"] #[doc = \"b\"] struct S;",
       [](DeriveInput& d, Source& more) {
         TokenStream tokens = more.lex_more("\"c\"");
         get<MetaNameValue>(d.attrs[1].meta).value = *parse_all<Expr>(tokens, parse_expr);
       },
       "# =[ doc = \"a\" ] # +[ doc = \"c\" ] struct S ;"},
      {"a meta list's group made anew with the same tokens", "#[a(b)] #[a::c] struct S;",
       [](DeriveInput& d, Source&) {
         Group& g = get<MetaList>(d.attrs[0].meta).group;
         g = Group(g.delimiter, g.stream().copy(), g.span);
         get<Path>(d.attrs[1].meta).segments.items[1].ident.raw = true;
       },
       "# +[ a +( b ) ] # +[ a : : r#c ] struct S ;"},
      {"a variant's field edited", "enum E { A(u8), B { #[x] b: u8 }, C }",
       [](DeriveInput& d, Source& more) { field(d, 1, 0).ty = type_from(more, "u16"); },
       "enum E +{ A =( u8 ) , B +{ # =[ x ] b : u16 } , C }"},
      {"a generic argument replaced", "struct S { a: HashMap<u8, (u8, u16)>, b: (u8) }",
       [](DeriveInput& d, Source& more) {
         PathSegment& seg = get<TypePath>(field(d, 0, 0).ty).path.segments.items[0];
         get<AngleBracketedArgs>(seg.args).args.items[1] = GenericArgument(type_from(more, "()"));
       },
       "struct S +{ a : HashMap < u8 , +( ) > , b : =( u8 ) }"},
      {"a function pointer's input replaced", "struct S(fn(u8) -> (u8,));",
       [](DeriveInput& d, Source& more) {
         TypeBareFn& f = *get<Box<TypeBareFn>>(field(d, 0, 0).ty);
         *f.inputs.items[0].ty = type_from(more, "u16");
       },
       "struct S +( fn +( u16 ) - > =( u8 , ) ) ;"},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    Source src(e.src);
    std::uint32_t next = 1;
    TokenStream input = numbered(src.tokens, next);
    Result<DeriveInput> parsed = parse_all<DeriveInput>(input, parse_derive_input);
    ASSERT_TRUE(parsed.ok()) << src.describe(parsed.error());
    DeriveInput node = *parsed;
    e.edit(node, src);
    List<Group> groups;
    collect_groups(input, groups);
    TokenStream printed = tokens_of(node);
    std::string got;
    render(printed, groups, got);
    EXPECT_EQ(got, e.want);
    // Every group keeps its place's span, made anew or not.
    if (printed.size() == input.size()) {
      for (std::size_t i = 0; i < printed.size(); ++i) {
        EXPECT_EQ(printed[i].span(), input[i].span()) << i;
      }
    }
    // The input is left as it came.
    EXPECT_TRUE(same_tokens(numbered(src.tokens, next = 1), input));
  }
}

TEST(SyntaxPrintTest, ANestedGroupOfOtherOriginIsAnEdit) {
  // The same tokens and spans in a group that is not the input's (another
  // origin, another block) make the enclosing group new: a group's identity
  // counts, so the bridge never answers an engine-made group as the input's.
  Source src("struct S { a: (u8), b: u8 }");
  std::uint32_t next = 1;
  TokenStream input = numbered(src.tokens, next);
  DeriveInput node = *parse_all<DeriveInput>(input, parse_derive_input);
  TypeParen& paren = get<TypeParen>(field(node, 0, 0).ty);
  Group made(Delimiter::Parenthesis, paren.paren.source->stream().copy(), paren.paren.span);
  paren.paren.source = made;
  List<Group> groups;
  collect_groups(input, groups);
  std::string got;
  render(tokens_of(node), groups, got);
  EXPECT_EQ(got, "struct S +{ a : +( u8 ) , b : u8 }");

  // Put back, the input's own group is found again.
  DeriveInput again = *parse_all<DeriveInput>(input, parse_derive_input);
  got.clear();
  render(tokens_of(again), groups, got);
  EXPECT_EQ(got, "struct S ={ a : =( u8 ) , b : u8 }");
}

}  // namespace
}  // namespace tarvex::test
