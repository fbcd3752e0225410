// The `#[serde_as]` expansion from tokens to tokens: container options, the
// companion path, the walk, and every error at its position.
#include "lib/serde_as/serde_as.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics/diagnostics.h"
#include "entry/entry.h"
#include "lib/serde_as/container_options.h"
#include "lib/serde_as/field_rewrite.h"
#include "support/test_util.h"
#include "support/token_compare.h"
#include "utils/companion_path.h"

namespace tarvex {
namespace {

using test::Source;

// Drops spaces and newlines so a readable expectation can be compared with printed tokens whatever
// spacing the printer picks. It also strips them inside string literals and between words ("pub b"
// becomes "pubb"), so both sides of a comparison must go through it. Tabs are kept.
std::string compact_string(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\n') out += c;
  }
  return out;
}

// Prints the stream first, so a comparison through this sees text alone: token spans and the
// spacing between tokens are lost.
std::string compact(const TokenStream& tokens) { return compact_string(print(tokens)); }

// `#[serde_as(ARGS)] ITEM` as the compiler hands it over: the tokens inside
// the parentheses (none for a bare `#[serde_as]`) and the item after the
// attribute, all in one source map.
struct Call {
  // Holds the source map that the spans in `args` and `item` refer to; `errors()` needs it to turn
  // a span back into line and column.
  Source src;
  // Stays empty for a bare `#[serde_as]` and for `#[serde_as()]`, so the macro gets the same input
  // for both.
  TokenStream args;
  TokenStream item;

  // Relies on the text starting with the attribute: token 0 is `#`, token 1 is the bracket group,
  // and the item is whatever follows. Leading tokens of another kind would shift these fixed
  // indexes.
  explicit Call(const std::string& text) : src(text) {
    const TokenStream& all = src.tokens;
    // A constructor has no result to report failure with, so a malformed test input is recorded as
    // a test failure and `args` and `item` are left empty.
    if (all.size() < 2 || !all[1].group()) {
      ADD_FAILURE() << "no attribute in: " << text;
      return;
    }
    // For `[serde_as(crate = "x")]` the stream inside the brackets is the name at index 0 and the
    // parenthesised group at index 1. A bare attribute has one token, so the size test must come
    // before `inside[1]`.
    const TokenStream& inside = all[1].group()->stream();
    if (inside.size() > 1 && inside[1].group()) args = inside[1].group()->stream();
    // Skips `#` and the bracket group. Other attributes of the item, such as a following
    // `#[derive(Serialize)]`, stay in it.
    item.assign(all.begin() + 2, all.end());
  }

  // Runs the macro afresh at each call and stores nothing, so a test may take both the errors and
  // the raw token count from one Call.
  TokenStream expand() const { return serde_as(args, item); }
  // Each entry reads "line:column: message", or "call site: message" when the error's span is the
  // call site.
  std::vector<std::string> errors() const { return test::compile_errors(src, expand()); }
};

// The derive expected in front of the item under the default companion path. Cases with a
// different `crate` write the attribute out, because the path inside it changes too.
const char kConsume[] = "#[derive(::tarvex::__private_consume_serde_as_attributes)]";

// Compares whole expansions as compacted text. The derive goes directly before the item's keyword
// or visibility, after attributes the item already had, as the first case shows with
// `#[derive(Serialize)]`.
TEST(SerdeAsTest, Expansions) {
  struct Case {
    const char* input;
    // A std::string and not a char pointer, because most expectations are joined at run time from
    // `kConsume` and `vec_field`.
    std::string expected;
  };
  // The field's own attribute is kept, with its key printed as `r#as`, and a `#[serde(with =
  // ...)]` follows it. In that string each `_` of the user's type becomes the companion path's
  // `Same`: `Vec<_>` gives `As::<Vec<::tarvex::Same>>`.
  const std::string vec_field =
      "#[serde_as(r#as = \"Vec<_>\")] "
      "#[serde(with = \"::tarvex::As::<Vec<::tarvex::Same>>\")] bar: Vec<u32>";
  // The `Option<_>` case on an `Option` field also expects `#[serde(default)]` between the two
  // attributes, while the `Vec<_>` and plain `_` cases expect none. Fields without `serde_as`,
  // such as `baz: u8`, must come out unchanged.
  const Case cases[] = {
      {"#[serde_as] #[derive(Serialize)] struct Foo { #[serde_as(as = \"Vec<_>\")] bar: Vec<u32> }",
       std::string("#[derive(Serialize)]") + kConsume + "struct Foo {" + vec_field + "}"},
      {"#[serde_as()] struct Foo { #[serde_as(as = \"Vec<_>\")] bar: Vec<u32>, baz: u8 }",
       std::string(kConsume) + "struct Foo {" + vec_field + ", baz: u8 }"},
      // A struct without `serde_as` fields only gains the consume derive.
      {"#[serde_as] pub struct S<T> where T: Clone { a: T, #[serde(with = \"m\")] b: u8 }",
       std::string(kConsume) +
           "pub struct S<T> where T: Clone { a: T, #[serde(with = \"m\")] b: u8 }"},
      {"#[serde_as] struct U;", std::string(kConsume) + "struct U;"},
      {"#[serde_as] struct T(#[serde_as(as = \"_\")] u8);",
       std::string(kConsume) + "struct T(#[serde_as(r#as = \"_\")] #[serde(with = "
                               "\"::tarvex::As::<::tarvex::Same>\")] u8);"},
      // Every field of every variant.
      {"#[serde_as] enum E { A(#[serde_as(as = \"_\")] u8), B { #[serde_as(as = \"Option<_>\")] b: "
       "Option<u8> }, C }",
       std::string(kConsume) +
           "enum E { A(#[serde_as(r#as = \"_\")] #[serde(with = "
           "\"::tarvex::As::<::tarvex::Same>\")] "
           "u8), B { #[serde_as(r#as = \"Option<_>\")] #[serde(default)] "
           "#[serde(with = \"::tarvex::As::<Option<::tarvex::Same>>\")] b: Option<u8> }, C }"},
      // The renamed companion path, as a string and as a path.
      {"#[serde_as(crate = \"::other::tarvex\")] struct Foo { #[serde_as(as = \"Vec<_>\")] bar: "
       "Vec<u32> }",
       "#[derive(::other::tarvex::__private_consume_serde_as_attributes)] struct Foo {"
       "#[serde_as(r#as = \"Vec<_>\")] "
       "#[serde(with = \"::other::tarvex::As::<Vec<::other::tarvex::Same>>\")] bar: Vec<u32> }"},
      {"#[serde_as(crate = ::other::tarvex)] struct Foo { #[serde_as(as = \"Vec<_>\")] bar: "
       "Vec<u32> }",
       "#[derive(::other::tarvex::__private_consume_serde_as_attributes)] struct Foo {"
       "#[serde_as(r#as = \"Vec<_>\")] "
       "#[serde(with = \"::other::tarvex::As::<Vec<::other::tarvex::Same>>\")] bar: Vec<u32> }"},
      {"#[serde_as(crate = \"a::b\",)] struct S { #[serde_as(as = \"_\")] x: u8 }",
       "#[derive(a::b::__private_consume_serde_as_attributes)] struct S {"
       "#[serde_as(r#as = \"_\")] #[serde(with = \"a::b::As::<a::b::Same>\")] x: u8 }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Call call(c.input);
    // Both sides are compacted by the same function; comparing with the raw expectation would fail
    // on its spaces.
    EXPECT_EQ(compact(call.expand()), compact_string(c.expected));
  }
}

// `schemars` is read and checked, then changes nothing.
TEST(SerdeAsTest, SchemarsHasNoEffect) {
  // Begins with a space so that it can be appended directly to either form of the attribute.
  const char item[] = " struct S { #[serde_as(as = \"Option<_>\")] a: Option<u8> }";
  Call bare(std::string("#[serde_as]") + item);
  // The baseline is the macro's own output for the bare attribute, so this test checks equality
  // between runs and leaves the correctness of that output to the expansion cases.
  TokenStream expected = bare.expand();
  // Covers booleans, the bare word, a string value and a mix with `crate`. The last one gives the
  // default path explicitly, so its text must still match the baseline.
  for (const char* args : {"schemars = true", "schemars = false", "schemars",
                           "schemars = \"false\"", "schemars, crate = \"::tarvex\""}) {
    SCOPED_TRACE(args);
    Call call(std::string("#[serde_as(") + args + ")]" + item);
    // Compares text, not tokens: a path given through `crate` carries the spans of its literal,
    // while the default path carries the call site's.
    EXPECT_EQ(compact(call.expand()), compact(expected));
  }
}

// Checks text, position and order of the errors together. Lines and columns count from 1:
// `#[serde_as(` takes 11 columns, so the first argument is at 1:12, and the value in `crate =
// "::a"` is at 1:20.
TEST(SerdeAsTest, Errors) {
  // Copies the shared message texts into strings so that a position can be joined in front of them
  // with `+`.
  const std::string empty(text::kEmptySerdeAs), with(text::kSerdeAsWithSerdeWith),
      as_de(text::kAsWithDeserializeAs), as_ser(text::kAsWithSerializeAs);
  struct Case {
    const char* input;
    // The expected messages in output order. A single entry reading just "call site" is a marker
    // for the looser check in the loop below, not a message.
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      // Container options.
      {"#[serde_as(crate = \"::a\", crate = \"::b\")] struct S;",
       {"1:27: Duplicate field `crate`"}},
      {"#[serde_as(crat = \"::a\")] struct S;",
       {"1:12: Unknown field: `crat`. Did you mean `crate`?"}},
      {"#[serde_as(schema)] struct S;",
       {"1:12: Unknown field: `schema`. Did you mean `schemars`?"}},
      {"#[serde_as(\"x\", other)] struct S;",
       {"1:12: Unexpected meta-item format `literal`", "1:17: Unknown field: `other`"}},
      {"#[serde_as(crate = \"not a path!\")] struct S;",
       {"1:20: Unknown literal value `not a path!`"}},
      {"#[serde_as(schemars = \"maybe\")] struct S;", {"1:23: Unknown literal value `maybe`"}},
      {"#[serde_as(crate)] struct S;", {"1:12: Unexpected meta-item format `word`"}},
      {"#[serde_as(crate(a))] struct S;", {"1:12: Unexpected meta-item format `list`"}},
      {"#[serde_as(crate = 5)] struct S;", {"1:20: Unexpected type `int`"}},
      {"#[serde_as(crate = -5)] struct S;", {"1:20: Unexpected type `unary`"}},
      {"#[serde_as(crate = 'c')] struct S;", {"1:20: Unexpected type `char`"}},
      // A syntax error in the arguments: that error alone.
      {"#[serde_as(,)] struct S;", {"1:12: expected identifier or literal"}},
      {"#[serde_as(crate = )] struct S { #[serde_as] a: u8 }", {"call site"}},
      // The item is looked at only after the options read.
      {"#[serde_as(other)] fn f() {}", {"1:12: Unknown field: `other`"}},
      {"#[serde_as] fn f() {}",
       {"call site: The attribute can only be applied to struct or enum definitions."}},
      // Field checks: one message at the field's first token, two at the
      // call site.
      {"#[serde_as] struct S {\n  #[serde_as] a: u8,\n  pub b: u8,\n  #[serde_as(no_default)] c: "
       "u8 }",
       {"2:3: " + empty, "4:3: " + empty}},
      {"#[serde_as] struct S {\n  #[doc = \"x\"] #[serde_as(as = \"A\")] #[serde(with = \"m\")] a: "
       "u8 }",
       {"2:3: " + with}},
      {"#[serde_as] struct S {\n  #[serde_as(as = \"A\", deserialize_as = \"B\")] a: u8 }",
       {"2:3: " + as_de}},
      {"#[serde_as] struct S {\n  #[serde_as(as = \"A\", serialize_as = \"B\")] a: u8 }",
       {"2:3: " + as_ser}},
      {"#[serde_as] struct S {\n  #[serde_as(as = \"A\", serialize_as = \"B\")]\n"
       "  #[serde(with = \"m\")] a: u8 }",
       {"call site: " + with, "call site: " + as_ser}},
      // Reader errors at their own positions; the other fields go on.
      {"#[serde_as] struct S {\n  #[serde_as(as = \"A\")]\n  #[serde_as(as = \"B\")] a: u8,\n"
       "  #[serde_as = \"x\"] b: u8,\n  #[serde_as(into = \"x\")] c: u8,\n"
       "  #[serde_as(as = \"Vec<\")] d: u8 }",
       {"3:14: Duplicate field `r#as`",
        "4:5: Name-value arguments are not supported. Use #[serde_as(...)]",
        "5:14: Unknown field: `into`", "6:19: Unknown literal value `Vec<`"}},
      {"#[serde_as] struct S {\n  #[serde_as(as = \"A\", into, r#as = \"B\")] a: u8 }",
       {"2:24: Unknown field: `into`", "2:30: Duplicate field `r#as`"}},
      // Variant attributes first, then field errors variant by variant.
      {"#[serde_as] enum E {\n  A(#[serde_as] u8),\n  #[serde_as(as = \"X\")] B,\n"
       "  C { #[serde_as(no_default)] c: u8 } }",
       {"3:3: serde_as attribute is not allowed on enum variants", "2:5: " + empty,
        "4:7: " + empty}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Call call(c.input);
    std::vector<std::string> got = call.errors();
    // The size test comes first, so an expectation of several errors never takes this branch.
    if (c.errors.size() == 1 && c.errors[0] == "call site") {
      // The parser's own text; only its position and count are fixed.
      ASSERT_EQ(got.size(), 1u);
      // `rfind` with start position 0 can match only at the beginning, so this is a prefix test;
      // the parser's wording after it is left free.
      EXPECT_EQ(got[0].rfind("call site: ", 0), 0u) << got[0];
      // Eight token trees are one error. The item in that case also has an empty `#[serde_as]`
      // field, and this count shows that no field error is added once the arguments fail to parse.
      EXPECT_EQ(call.expand().size(), 8u);
      continue;
    }
    // Vector equality makes order and number count too, so reordering the checks in the macro
    // shows up here.
    EXPECT_EQ(got, c.errors);
    // Only the errors, eight token trees each: the item is gone.
    EXPECT_EQ(call.expand().size(), 8 * c.errors.size());
  }
}

// The expansion cases compare text and cannot see spans, so the companion path's spans are checked
// here directly.
TEST(SerdeAsTest, CompanionPathSpans) {
  // The default path is at the call site; a given path keeps its own spans.
  Path dflt = default_companion_path();
  // Each colon is a token of its own, so `::tarvex` is three tokens: two colons and the name.
  TokenStream d = tokens_of(dflt);
  ASSERT_EQ(d.size(), 3u);
  for (const TokenTree& t : d) EXPECT_EQ(t.span(), kCallSite);
  EXPECT_EQ(compact(d), "::tarvex");

  // The call stays in scope to the end because `call.src` is needed later to locate the path's
  // spans.
  Call call("#[serde_as(crate = \"::x\")] struct S;");
  // Follows the options step by step: argument tokens to option items, items to options, options
  // to path. Each result is asserted before its value is read, since an ASSERT leaves the test on
  // failure.
  Result<std::vector<OptionItem>> items = parse_option_list(call.args);
  ASSERT_TRUE(items.ok());
  Result<SerdeContainerOptions, OptionError> options =
      SerdeContainerOptions::from_list(items.value());
  ASSERT_TRUE(options.ok());
  TokenStream given = tokens_of(companion_path(options.value()));
  ASSERT_EQ(given.size(), 3u);
  // The path was written inside a string, so its three tokens share the position of the literal,
  // which starts at column 20.
  for (const TokenTree& t : given) EXPECT_EQ(call.src.where(t.span()), "1:20");
}

}  // namespace
}  // namespace tarvex
