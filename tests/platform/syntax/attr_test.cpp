// Attributes and meta lists: the three meta forms, errors with positions,
// printing back as parsed and after an edit.
#include "platform/syntax/attr.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/syntax/fragments.h"
#include "platform/syntax/syntax.h"
#include "platform/syntax/syntax_dump.h"
#include "support/test_util.h"
#include "support/token_compare.h"

namespace tarvex::test {
namespace {

// The meta's form and what it holds: `path(a)`, `list(a::b)`, `nv(a = lit)`.
std::string form(const Meta& m) {
  if (holds_alternative<Path>(m)) return "path(" + m.path().key() + ")";
  if (const MetaList* l = get_if<MetaList>(&m)) {
    return "list(" + l->path.key() + ", " + print(l->group.stream()) + ")";
  }
  const MetaNameValue& nv = get<MetaNameValue>(m);
  return "nv(" + nv.path.key() + " = " + expr_kind_name(nv.value.kind) + ")";
}

// Parses all of `tokens` (made from `src`, invisible groups included) with
// `parse`; fails the test if they do not parse.
template <class T, class F>
T must_parse_tokens(const Source& src, const TokenStream& tokens, F parse) {
  Result<T> r = parse_all<T>(tokens, parse);
  if (!r.ok()) {
    ADD_FAILURE() << "parse failed: " << src.describe(r.error());
    return T{};
  }
  return std::move(r).value();
}

TEST(AttrTest, ParsesEachMetaForm) {
  struct Case {
    const char* src;
    const char* form;
  };
  const Case cases[] = {
      {"#[a]", "path(a)"},
      {"#[a::b]", "path(a::b)"},
      {"#[::a::b]", "path(a::b)"},
      {"#[crate]", "path(crate)"},
      {"#[r#as]", "path(r#as)"},
      {"#[a(b, c = 1)]", "list(a, b, c = 1)"},
      {"#[a[b]]", "list(a, b)"},
      {"#[a{b}]", "list(a, b)"},
      {"#[a()]", "list(a, )"},
      {"#[cfg_attr(feature = \"x\", derive(Y))]", "list(cfg_attr, feature = \"x\", derive(Y))"},
      {"#[a = 1]", "nv(a = lit)"},
      {"#[doc = \"text\"]", "nv(doc = lit)"},
      {"#[a = b::c]", "nv(a = path)"},
      {"#[a = -1]", "nv(a = unary)"},
      {"#[a = 1 + 2]", "nv(a = binary)"},
      {"#[doc = include_str!(\"x\")]", "nv(doc = macro)"},
      {"#[true = 1]", "nv(true = lit)"},
      {"#[unsafe(no_mangle)]", "list(unsafe, no_mangle)"},
      {"/// text\n", "nv(doc = lit)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    Source src(c.src);
    Attribute attr = src.must_parse<Attribute>(parse_outer_attribute);
    EXPECT_EQ(form(attr.meta), c.form);
    EXPECT_FALSE(attr.bang.has_value());
    EXPECT_EQ(attr.span(), src.tokens[0].span());
    EXPECT_EQ(attr.meta.span(), src.tokens[1].group()->stream()[0].span());
    expect_same_tokens(src.tokens, tokens_of(attr));
  }
}

TEST(AttrTest, PathIsOnlyTheOneIdentifier) {
  struct Case {
    const char* src;
    bool is_serde;
  };
  const Case cases[] = {
      {"#[serde]", true},     {"#[serde(a)]", true}, {"#[serde = \"x\"]", true},
      {"#[r#serde]", false},  {"#[::serde]", false}, {"#[other::serde]", false},
      {"#[serde::a]", false}, {"#[serdex]", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    Source src(c.src);
    Attribute attr = src.must_parse<Attribute>(parse_outer_attribute);
    EXPECT_EQ(attr.path_is("serde"), c.is_serde);
  }
}

TEST(AttrTest, ErrorsPointAtTheOffendingToken) {
  struct Case {
    const char* src;
    const char* error;
  };
  const Case cases[] = {
      {"#![a]", "1:1: expected outer attribute, found inner attribute"},
      {"//! inner doc\n", "1:1: expected outer attribute, found inner attribute"},
      {"#a", "1:2: expected `[`"},
      {"#", "call site: unexpected end of input, expected `[`"},
      {"a", "1:1: expected `#`"},
      {"#[a b]", "1:5: unexpected token"},
      {"#[]", "1:2: unexpected end of input, expected identifier"},
      {"#[a =]", "1:2: unexpected end of input, expected expression"},
      {"#[\"a\"]", "1:3: expected identifier"},
      {"#[a] x", "1:6: unexpected token"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    Source src(c.src);
    Result<Attribute> r = parse_all<Attribute>(src.tokens, parse_outer_attribute);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(src.describe(r.error()), c.error);
  }
}

TEST(AttrTest, OuterAttributesStopAtTheFirstOtherToken) {
  Source src("#[a] /// doc\n #[b(c)] struct");
  ParseContext ctx;
  ParseStream in(src.tokens, ctx);
  Result<List<Attribute>> r = parse_outer_attributes(in);
  ASSERT_TRUE(r.ok()) << src.describe(r.error());
  ASSERT_EQ(r->size(), 3u);
  EXPECT_EQ(form((*r)[1].meta), "nv(doc = lit)");
  EXPECT_TRUE(in.peek_keyword("struct"));
  TokenStream printed;
  to_tokens(*r, printed);
  expect_same_tokens(TokenStream(src.tokens.begin(), src.tokens.end() - 1), printed);

  Source inner("#[a] #![b]");
  ParseStream in2(inner.tokens, ctx);
  Result<List<Attribute>> bad = parse_outer_attributes(in2);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(inner.describe(bad.error()), "1:6: expected outer attribute, found inner attribute");
}

TEST(AttrTest, MetaListsUseEveryToken) {
  struct Case {
    const char* src;
    /// The forms, `|`-separated, or `error L:C: text`.
    const char* want;
  };
  const Case cases[] = {
      {"", ""},
      {"a", "path(a)"},
      {"a,", "path(a)"},
      {"a, b = 1, c(d),", "path(a)|nv(b = lit)|list(c, d)"},
      {"skip_serializing_if = \"f\"", "nv(skip_serializing_if = lit)"},
      {"skip_serializing_if(f)", "list(skip_serializing_if, f)"},
      {"a = 1 + 2, b", "nv(a = binary)|path(b)"},
      {"a = |x| x, b", "nv(a = closure)|path(b)"},
      {"crate = \"x\", r#as = \"y\"", "nv(crate = lit)|nv(r#as = lit)"},
      {",", "error 1:1: expected identifier"},
      {"a,,", "error 1:3: expected identifier"},
      {"\"x\", a", "error 1:1: expected identifier"},
      {"a b", "error 1:3: expected `,`"},
      {"a = ", "error call site: unexpected end of input, expected expression"},
      {"a = 1 2", "error 1:7: expected `,`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    Source src(c.src);
    Result<Punctuated<Meta>> r = parse_all<Punctuated<Meta>>(src.tokens, parse_meta_list);
    std::string got;
    if (!r.ok()) {
      got = "error " + src.describe(r.error());
    } else {
      for (std::size_t i = 0; i < r->size(); ++i) {
        if (i > 0) got += "|";
        got += form(r->items[i]);
      }
      EXPECT_EQ(r->trailing(), !src.tokens.empty() && src.tokens.back().punct() &&
                                   src.tokens.back().punct()->ch == ',');
    }
    EXPECT_EQ(got, c.want);
  }
}

TEST(AttrTest, EditedMetaPrintsInPlace) {
  Source src("#[serde(rename = \"a\")]");
  Attribute attr = src.must_parse<Attribute>(parse_outer_attribute);
  Source replacement("skip");
  Path path = replacement.must_parse<Path>(parse_mod_path);
  attr.meta = Meta(path);
  TokenStream printed = tokens_of(attr);
  EXPECT_EQ(print(printed), print(Source("#[skip]").tokens));
  ASSERT_EQ(printed.size(), 2u);
  // The `#` and the bracket keep their spans; the new path has its own.
  EXPECT_EQ(printed[0].span(), src.tokens[0].span());
  EXPECT_EQ(printed[1].span(), src.tokens[1].span());
  EXPECT_EQ(printed[1].group()->stream()[0].span(), replacement.tokens[0].span());

  // With the meta unchanged the bracket is the one parsed; forgotten, it is
  // built anew with the same tokens.
  Attribute same = src.must_parse<Attribute>(parse_outer_attribute);
  EXPECT_TRUE(same_groups(src.tokens, tokens_of(same)));
  same.bracket.source.reset();
  expect_same_tokens(src.tokens, tokens_of(same));
  TokenStream meta_tokens;
  to_tokens(same.meta, meta_tokens);
  expect_same_tokens(src.tokens[1].group()->stream(), meta_tokens);
}

// A meta's path of one identifier prints as its one token without the path
// printer, and an attribute's `name` or `name(...)` is made without the
// path parser: both must give what the general parser and printer give,
// and every other path must take them.
TEST(AttrTest, MetaPathsAreThoseOfThePathParserAndPrinter) {
  const char* cases[] = {
      // One identifier, in every form, keywords and raw names included.
      "a",
      "r#a",
      "crate",
      "self",
      "a(b)",
      "a[b]",
      "a{b}",
      "a()",
      "a = 1",
      "a = b::c",
      "r#as = \"x\"",
      "doc = \"text\"",
      "a == 1",
      "a => b",
      // Longer paths, and `::` that the path does not take.
      "a::b",
      "a::b(c)",
      "::a",
      "::a = 1",
      "a::b = 1",
      "a :: b",
      "a::(b)",
      "a::",
      "a: :b",
      "a::=1",
      "a::crate",
      // Invisible groups around the path or around the whole meta.
      "$[a](b)",
      "$[a::b] = 1",
      "$[a]",
      "$[a(b)]",
      "$[$[a] = 1]",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Source src(text);
    TokenStream tokens = fragments(src.tokens, true);
    ParseContext ctx;
    ParseStream in(tokens, ctx);
    Result<Meta> meta = parse_meta(in);
    ASSERT_TRUE(meta.ok()) << src.describe(meta.error());
    // Printing gives back what the meta took, spans and all.
    TokenStream taken(tokens.begin(), tokens.begin() + in.pos());
    expect_same_tokens(taken, tokens_of(*meta));
    if (meta->group) continue;
    // The path is the one the mod-style path parser reads from the start.
    ParseStream general(tokens, ctx);
    Result<Path> path = parse_mod_path(general);
    ASSERT_TRUE(path.ok()) << src.describe(path.error());
    const Path& got = meta->path();
    EXPECT_EQ(dump(got), dump(*path));
    EXPECT_EQ(got.segments.seps.size(), path->segments.seps.size());
    EXPECT_EQ(got.group.has_value(), path->group.has_value());
    expect_same_tokens(tokens_of(*path), tokens_of(got));
    for (std::size_t i = 0; i < got.segments.size(); ++i) {
      EXPECT_EQ(got.segments.items[i].ident.raw, path->segments.items[i].ident.raw);
    }
  }

  // Paths made by an edit that no parser makes print through the path
  // printer: a segment with arguments, a trailing `::`.
  Source generic("a<T>");
  Path with_args = generic.must_parse<Path>(parse_path);
  expect_same_tokens(generic.tokens, tokens_of(Meta(with_args)));
  Source trailing("a::");
  Path dangling;
  dangling.segments.items.emplace_back(*trailing.tokens[0].ident(), Monostate{});
  dangling.segments.seps.push_back(
      Punct2{*trailing.tokens[1].punct(), *trailing.tokens[2].punct()});
  expect_same_tokens(trailing.tokens, tokens_of(Meta(dangling)));
}

// `#[name]` and `#[name(...)]` are made from one look at the bracket; every
// bracket, those shapes and the ones that only resemble them, must give
// what the meta parser gives for the bracket's tokens.
TEST(AttrTest, AttributeMetaIsTheMetaParsersForEveryBracket) {
  const char* cases[] = {
      "#[a]",       "#[a(b)]",  "#[a[b]]",   "#[a{b}]", "#[r#a(b)]",  "#[crate]",   "#[a()]",
      "#[a(b) c]",  "#[a b]",   "#[a $[b]]", "#[$[a]]", "#[$[a](b)]", "#[\"a\"]",   "#[]",
      "#[a::b(c)]", "#[a = 1]", "#[(a)]",    "#[a, b]", "#[a(b)(c)]", "#[a(b), c]",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Source src(text);
    TokenStream tokens = fragments(src.tokens, true);
    Result<Attribute> attr = parse_all<Attribute>(tokens, parse_outer_attribute);
    const Group& bracket = *tokens[1].group();
    Result<Meta> meta = parse_all<Meta>(bracket.stream(), parse_meta, bracket.span);
    ASSERT_EQ(attr.ok(), meta.ok());
    if (!meta.ok()) {
      EXPECT_EQ(src.describe(attr.error()), src.describe(meta.error()));
      continue;
    }
    EXPECT_EQ(form(attr->meta), form(*meta));
    EXPECT_EQ(attr->meta.path().segments.size(), meta->path().segments.size());
    EXPECT_EQ(attr->meta.group.has_value(), meta->group.has_value());
    expect_same_tokens(tokens_of(*meta), tokens_of(attr->meta));
    if (const MetaList* list = get_if<MetaList>(&attr->meta)) {
      EXPECT_EQ(list->group.stream().data(), get<MetaList>(*meta).group.stream().data());
    }
  }
}

// An attribute printed as parsed hands out its bracket as parsed; once its
// meta changes, even to the same text at other spans, the bracket is built
// anew. Either way it prints what the bracket built from the meta holds.
TEST(AttrTest, PrintedBracketIsTheParsedOneUntilTheMetaChanges) {
  const char* cases[] = {
      "#[a]",          "#[a::b]",     "#[::a]",         "#[a(b)]",
      "#[a::b(c, d)]", "#[a = 1]",    "#[doc = \"x\"]", "#[a = (1, 2)]",
      "#[a = b::c]",   "#[a::b = 1]", "#[a = -1 + 2]",  "#[a = [x; 2]]",
      "#[r#as = 1]",   "/// text\n",  "#[$[a::b] = 1]", "#[$[a(b)]]",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Source src(text);
    TokenStream tokens = fragments(src.tokens, true);
    Attribute attr = must_parse_tokens<Attribute>(src, tokens, parse_outer_attribute);
    // The bracket built from the meta, as an attribute made anew prints it.
    Attribute anew = attr;
    anew.bracket.source.reset();
    TokenStream built = tokens_of(anew);
    expect_same_tokens(tokens, built);
    EXPECT_TRUE(same_groups(tokens, tokens_of(attr)));

    // The same text elsewhere: the edited part has other spans.
    TokenStream other_tokens = fragments(src.lex_more(text), true);
    Attribute moved = must_parse_tokens<Attribute>(src, other_tokens, parse_outer_attribute);
    Attribute edited = attr;
    if (MetaNameValue* nv = get_if<MetaNameValue>(&edited.meta)) {
      nv->value = get<MetaNameValue>(moved.meta).value;
    } else if (MetaList* list = get_if<MetaList>(&edited.meta)) {
      list->group = get<MetaList>(moved.meta).group;
    } else {
      get<Path>(edited.meta) = get<Path>(moved.meta);
    }
    Attribute edited_anew = edited;
    edited_anew.bracket.source.reset();
    TokenStream printed = tokens_of(edited);
    expect_same_tokens(tokens_of(edited_anew), printed);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_NE(printed[1].group()->stream().data(), tokens[1].group()->stream().data());
  }
}

}  // namespace
}  // namespace tarvex::test
