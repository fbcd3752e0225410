// `#[skip_serializing_none]`: the field function and the entry point.
#include "lib/skip_serializing_none.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "diagnostics/diagnostics.h"
#include "entry/entry.h"
#include "support/test_util.h"

namespace tarvex {
namespace {

using test::Source;

// The attribute exactly as the macro should add it, written once for the expectation table and for
// the test that looks at the attribute alone.
const char kSkip[] = "#[serde(skip_serializing_if = \"Option::is_none\")]";

// Lexes and prints the expectation the way the output is printed, so the two can be compared as
// strings while the table keeps free spacing and line splits.
std::string normalized(std::string_view text) { return print(Source(text).tokens); }

// `{skip}` in an expectation stands for the added attribute.
std::string expand_placeholder(std::string text) {
  // For example, "{skip} a: Option<u8>" becomes the full attribute followed by "a: Option<u8>";
  // text without the key comes back unchanged.
  const std::string key = "{skip}";
  // The next search starts at the position just replaced. This ends because the inserted attribute
  // does not itself contain the key; a replacement that did would loop forever.
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
    text.replace(at, key.size(), kSkip);
  }
  return text;
}

// The macro decides from the type as written: a path ending in `Option` under `std` or `core`
// counts, as does bare `Option` without arguments or in parentheses. A reference to it or a `Vec`
// of it does not, since the outer type is what matters.
TEST(SkipSerializingNoneTest, Expansion) {
  struct Case {
    const char* item;
    const char* expected;
  };
  // A field takes one of three ways: the marker is stripped and nothing added, the user's own skip
  // condition is kept, or the attribute is added. The `enum` case has the first and last side by
  // side: `c` loses its marker while `d` gains the attribute.
  const Case cases[] = {
      {"struct S { a: Option<u8>, b: u8 }", "struct S { {skip} a: Option<u8>, b: u8 }"},
      // What counts as `Option`.
      {"struct S { a: std::option::Option<u8>, b: ::core::option::Option<u8>, c: Option, "
       "d: (Option<u8>), e: Opt<u8>, f: &'static Option<u8>, g: Vec<Option<u8>>, "
       "h: ::std::option::Option<u8>, i: Option<Option<u8>> }",
       "struct S { {skip} a: std::option::Option<u8>, {skip} b: ::core::option::Option<u8>, "
       "{skip} c: Option, {skip} d: (Option<u8>), e: Opt<u8>, f: &'static Option<u8>, "
       "g: Vec<Option<u8>>, {skip} h: ::std::option::Option<u8>, {skip} i: Option<Option<u8>> }"},
      // The marker is removed in every form, and nothing is added.
      {"struct S { #[serialize_always] a: Option<u8> }", "struct S { a: Option<u8> }"},
      {"struct S { #[doc = \"x\"] #[serialize_always(x)] #[serde(rename = \"b\")] "
       "#[serialize_always = 1] a: Option<u8> }",
       "struct S { #[doc = \"x\"] #[serde(rename = \"b\")] a: Option<u8> }"},
      // The user's own `skip_serializing_if` is left exactly as written.
      {"struct S { #[serde(skip_serializing_if = \"f\")] a: Option<u8> }",
       "struct S { #[serde(skip_serializing_if = \"f\")] a: Option<u8> }"},
      {"struct S { #[serde(default)] #[serde(rename = \"x\", skip_serializing_if = \"f\")] a: "
       "Option<u8> }",
       "struct S { #[serde(default)] #[serde(rename = \"x\", skip_serializing_if = \"f\")] a: "
       "Option<u8> }"},
      // The added attribute comes after all the others.
      {"struct S { #[serde(rename = \"x\")] /// doc\n pub(crate) a: Option<u8> }",
       "struct S { #[serde(rename = \"x\")] #[doc = \" doc\"] {skip} pub(crate) a: Option<u8> }"},
      // Only a `serde` list with `skip_serializing_if` as a word or `= value`
      // counts as the user's own.
      {"struct S { #[cfg_attr(feature = \"x\", serde(skip_serializing_if = \"f\"))] a: Option<u8> "
       "}",
       "struct S { #[cfg_attr(feature = \"x\", serde(skip_serializing_if = \"f\"))] {skip} a: "
       "Option<u8> }"},
      {"struct S { #[serde(skip_serializing_if(f))] a: Option<u8> }",
       "struct S { #[serde(skip_serializing_if(f))] {skip} a: Option<u8> }"},
      {"struct S { #[serde(\"x\", skip_serializing_if = \"f\")] a: Option<u8> }",
       "struct S { #[serde(\"x\", skip_serializing_if = \"f\")] {skip} a: Option<u8> }"},
      // `serialize_always` is recognised only by exactly that path.
      {"struct S { #[x::serialize_always] a: Option<u8>, #[r#serialize_always] b: u8 }",
       "struct S { #[x::serialize_always] {skip} a: Option<u8>, #[r#serialize_always] b: u8 }"},
      {"struct T(pub Option<u8>, u8, #[serialize_always] Option<u8>);",
       "struct T({skip} pub Option<u8>, u8, Option<u8>);"},
      {"#[derive(Serialize)] #[serde(rename_all = \"camelCase\")] pub struct S<'a, T: Clone> "
       "where T: Copy { pub a: Option<&'a T>, b: T }",
       "#[derive(Serialize)] #[serde(rename_all = \"camelCase\")] pub struct S<'a, T: Clone> "
       "where T: Copy { {skip} pub a: Option<&'a T>, b: T }"},
      {"struct Unit;", "struct Unit;"},
      {"enum E { A, B(Option<u8>, u8), C { #[serialize_always] c: Option<u8>, d: Option<u8> } = 3 "
       "}",
       "enum E { A, B({skip} Option<u8>, u8), C { c: Option<u8>, {skip} d: Option<u8> } = 3 }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Source src(c.item);
    // The first parameter is the attribute's argument stream, empty as for a bare
    // `#[skip_serializing_none]`.
    TokenStream out = skip_serializing_none(TokenStream(), src.tokens);
    // Checked before the text, so a case that unexpectedly fails shows its messages and not just a
    // mismatch with the item.
    EXPECT_EQ(test::compile_errors(src, out), std::vector<std::string>());
    // Placeholders are filled in before normalizing, so that the inserted attribute is lexed and
    // printed along with the rest.
    EXPECT_EQ(print(out), normalized(expand_placeholder(c.expected)));
  }
}

// A declarative macro hands field types over in invisible groups.
TEST(SkipSerializingNoneTest, TypesInInvisibleGroups) {
  // Source text has no way to write an invisible group, so the two types are lexed separately and
  // wrapped by hand.
  Source opt("Option<u8>");
  Source plain("u8");
  // Spells `a: Option<u8>, b: u8` with each type inside a `None` group. The second field is the
  // control: a wrapped type that is not `Option` must gain nothing.
  TokenStream fields{Ident("a"), Punct(':'), Group(Delimiter::None, opt.tokens),  Punct(','),
                     Ident("b"), Punct(':'), Group(Delimiter::None, plain.tokens)};
  TokenStream item{Ident("struct"), Ident("S"), Group(Delimiter::Brace, fields)};
  TokenStream out = skip_serializing_none(TokenStream(), item);
  // The output is parsed again so that attributes can be counted per field, without depending on
  // how invisible groups print.
  Result<ItemStruct> s = parse_all<ItemStruct>(out, parse_item_struct);
  ASSERT_TRUE(s.ok()) << print(out);
  // `list()` gives a pointer, so it is asserted before use, and the size is asserted before
  // `items` is indexed.
  const Punctuated<Field>* list = s->fields.list();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  ASSERT_EQ(list->items[0].attrs.size(), 1u);
  // Both sides go through `print`, so the spacing in `kSkip` does not matter.
  EXPECT_EQ(print(tokens_of(list->items[0].attrs[0])), normalized(kSkip));
  EXPECT_TRUE(list->items[1].attrs.empty());
}

// Every token of the added attribute has the call site; the user's tokens
// keep theirs.
TEST(SkipSerializingNoneTest, AddedAttributeHasCallSiteSpans) {
  Source src("struct S {\n  #[serde(rename = \"x\")] a: Option<u8>,\n}");
  TokenStream out = skip_serializing_none(TokenStream(), src.tokens);
  Result<ItemStruct> s = parse_all<ItemStruct>(out, parse_item_struct);
  ASSERT_TRUE(s.ok()) << print(out);
  const Field& a = s->fields.list()->items[0];
  // Index 0 is the user's attribute and index 1 the added one, because the macro appends. The
  // checks below depend on that order.
  ASSERT_EQ(a.attrs.size(), 2u);
  EXPECT_EQ(src.where(a.attrs[0].span()), "2:3");
  EXPECT_EQ(src.where(a.ident->span), "2:26");
  std::vector<Span> spans;
  // A std::function, captured by reference, lets the lambda call itself. It records a group's own
  // span before going into its contents, so delimiters are checked as well as the tokens inside
  // them.
  std::function<void(const TokenStream&)> collect = [&](const TokenStream& ts) {
    for (const TokenTree& t : ts) {
      spans.push_back(t.span());
      if (const Group* g = t.group()) collect(g->stream());
    }
  };
  collect(tokens_of(a.attrs[1]));
  // The seven are `#`, the bracket group, `serde`, the parenthesised group, `skip_serializing_if`,
  // `=` and the string. Asserting the count first keeps the loop from passing on an empty list.
  ASSERT_EQ(spans.size(), 7u);
  for (Span sp : spans) EXPECT_EQ(sp, kCallSite);
}

// Arguments are not even required to form a valid attribute list, so nonsense must give the same
// item and no error.
TEST(SkipSerializingNoneTest, ArgumentsAreIgnored) {
  Source item("struct S { a: Option<u8> }");
  // The entries run from nothing at all, through a plausible list and loose words, to a key
  // without a value and an unclosed parenthesis.
  const char* args[] = {"", "x = 1, \"y\"", "x y z", "crate = ", "("};
  TokenStream expected = skip_serializing_none(TokenStream(), item.tokens);
  for (const char* a : args) {
    SCOPED_TRACE(a);
    SourceMap map;
    Result<TokenStream> arg_tokens = lex(a, map, map.add_file("args.rs"));
    // Text that does not lex, such as a lone "(", yields no tokens to pass on. A single
    // punctuation token built by hand takes its place, so the macro still receives an odd
    // argument.
    TokenStream tokens = arg_tokens.ok() ? *arg_tokens : TokenStream{Punct('(')};
    EXPECT_EQ(print(skip_serializing_none(tokens, item.tokens)), print(expected));
  }
}

TEST(SkipSerializingNoneTest, Errors) {
  // The start of the message, not all of it: the cases append ": `a`." for a named field and just
  // "." for a tuple field.
  const std::string both(text::kSerializeAlwaysWithSkipIf);
  const std::string not_option(text::kSerializeAlwaysNotOption);
  const std::string item_kind = "The attribute can only be applied to struct or enum definitions.";
  struct Case {
    const char* item;
    std::vector<std::string> errors;
  };
  // For the `r#type` field the marker fills columns 3 to 21 and is removed, so the error is at
  // 2:23, on the doc attribute and not on the `serde` one. A field that is not `Option` keeps its
  // marker, so there the position is that of its very first attribute.
  const Case cases[] = {
      // After the marker is removed, the error points at the first attribute
      // left.
      {"struct S {\n  #[serialize_always]\n  #[serde(skip_serializing_if = \"f\")]\n  a: "
       "Option<u8>,\n}",
       {"3:3: " + both + ": `a`."}},
      {"struct S {\n  #[serde(skip_serializing_if = \"f\")] #[serialize_always] pub a: "
       "Option<u8>,\n}",
       {"2:3: " + both + ": `a`."}},
      {"struct S {\n  #[serialize_always] #[doc = \"d\"] #[serde(skip_serializing_if)] r#type: "
       "Option<u8>,\n}",
       {"2:23: " + both + ": `r#type`."}},
      {"struct T(#[serialize_always] #[serde(skip_serializing_if = \"f\")] Option<u8>);",
       {"1:30: " + both + "."}},
      // Nothing is removed from a field that is not `Option`: the first
      // attribute, a doc comment included.
      {"struct S {\n  #[serialize_always] b: u8,\n}", {"2:3: " + not_option}},
      {"struct S {\n  /// b is always there\n  #[serialize_always]\n  b: u8,\n}",
       {"2:3: " + not_option}},
      {"struct S {\n  #[serde(rename = \"c\")] #[serialize_always] c: &Option<u8>,\n}",
       {"2:3: " + not_option}},
      // Every failing field, in field order, variant by variant.
      {"struct S {\n  #[serialize_always] a: u8,\n  b: Option<u8>,\n  #[serialize_always] "
       "#[serde(skip_serializing_if = \"f\")] c: Option<u8>,\n}",
       {"2:3: " + not_option, "4:23: " + both + ": `c`."}},
      {"enum E {\n  A(#[serialize_always] u8),\n  B,\n  C { #[serialize_always] "
       "#[serde(skip_serializing_if = "
       "\"f\")] c: Option<u8>, #[serialize_always] d: String },\n}",
       {"2:5: " + not_option, "4:27: " + both + ": `c`.", "4:78: " + not_option}},
      // Not a struct or enum.
      {"fn f() {}", {"call site: " + item_kind}},
      {"union U { #[serialize_always] a: u8 }", {"call site: " + item_kind}},
      {"trait T {}", {"call site: " + item_kind}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Source src(c.item);
    TokenStream out = skip_serializing_none(TokenStream(), src.tokens);
    // One failing field does not stop the walk: a case may expect several errors, and they must
    // come in field order.
    EXPECT_EQ(test::compile_errors(src, out), c.errors);
    // Only the errors: eight token trees each, and no item.
    EXPECT_EQ(out.size(), 8 * c.errors.size()) << print(out);
  }
}

// The field function on its own: what it changes when it fails.
TEST(SkipSerializingNoneTest, FieldFunctionLeavesAFailingNonOptionFieldAlone) {
  // Calls the field function without the entry point, which replaces the item by errors and so
  // would hide what happened to the field.
  Source src("#[serialize_always] #[x] b: u8");
  Field field = src.must_parse<Field>(parse_named_field);
  // Taken before the call, so that the last check can show the marker and `#[x]` are both still
  // there.
  std::string before = print(tokens_of(field));
  // A value means failure and holds the message; an empty optional would mean success.
  std::optional<std::string> error = skip_serializing_none_add_attr_to_field(field);
  ASSERT_TRUE(error);
  // The whole text is compared: this message names no field and the function returns it without a
  // position.
  EXPECT_EQ(*error, text::kSerializeAlwaysNotOption);
  EXPECT_EQ(print(tokens_of(field)), before);
}

}  // namespace
}  // namespace tarvex
