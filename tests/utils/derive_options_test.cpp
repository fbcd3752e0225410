// `#[tarvex(...)]` on a derive input: the companion path it gives, and every
// error it can make, with its position.
#include "utils/derive_options.h"

#include <gtest/gtest.h>

#include "utils/derive_test_support.h"

namespace tarvex {
namespace {

using test::compile_errors;
using test::derive_input;
using test::shape;
using test::shape_of;
using test::Source;
using test::spanned;

// The companion path of `text`'s derive input, or its errors as `line:col: message`.
struct Outcome {
  std::string path;
  std::vector<std::string> errors;
};

Outcome read(const Source& src) {
  DeriveInput input = derive_input(src);
  Result<DeriveOptions, TokenStream> options = DeriveOptions::from_derive_input(input);
  if (!options.ok()) return Outcome{"", compile_errors(src, options.error())};
  return Outcome{shape(tokens_of(DeriveOptions::get_tarvex_path(options.value()))), {}};
}

struct PathCase {
  const char* input;
  const char* path;
};

TEST(DeriveOptionsTest, CompanionPath) {
  const PathCase cases[] = {
      {"struct S;", "::tarvex"},
      {"#[tarvex] struct S;", "::tarvex"},
      {"#[tarvex()] struct S;", "::tarvex"},
      {"#[tarvex[]] #[tarvex{}] struct S;", "::tarvex"},
      {"#[tarvex(crate = \"::my::tarvex\")] struct S;", "::my::tarvex"},
      {"#[tarvex(crate = ::my::tarvex)] struct S;", "::my::tarvex"},
      {"#[tarvex(crate = \"my::tarvex\",)] enum E {}", "my::tarvex"},
      {"#[tarvex(crate = r\"reexports::t\")] union U { a: u8 }", "reexports::t"},
      {"#[tarvex(crate = \"a::b<T>\")] struct S;", "a::b<T>"},
      {"#[tarvex[crate = self::t]] struct S;", "self::t"},
      // `crate` given in an earlier attribute, other attributes in between.
      {"#[tarvex()] #[serde(crate = \"x\")] #[tarvex(crate = \"::a\")] #[tarvex] struct S;", "::a"},
      // Only attributes whose path is exactly `tarvex` are read.
      {"#[serde(crate = 5)] #[other::tarvex(crate = 5)] #[::tarvex(x)] #[r#tarvex = 5] "
       "#[tarvex::x(y)] struct S;",
       "::tarvex"},
      // Attributes of fields and variants are not looked at.
      {"struct S { #[tarvex(crate = 5)] a: u8 }", "::tarvex"},
      {"enum E { #[tarvex(other)] A(#[tarvex = 1] u8) }", "::tarvex"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.input);
    Source src(c.input);
    Outcome got = read(src);
    EXPECT_TRUE(got.errors.empty()) << got.errors.front();
    EXPECT_EQ(got.path, shape_of(c.path));
  }
}

// From a string, every path token carries the string's span; from a path
// expression, each token keeps its own; the default is all call-site.
TEST(DeriveOptionsTest, CompanionPathSpans) {
  {
    Source src("#[tarvex(crate = \"::my::t\")] struct S;");
    DeriveInput input = derive_input(src);
    Result<DeriveOptions, TokenStream> options = DeriveOptions::from_derive_input(input);
    ASSERT_TRUE(options.ok());
    EXPECT_EQ(
        spanned(src, tokens_of(DeriveOptions::get_tarvex_path(options.value()))),
        (std::vector<std::string>{":@1:18", ":@1:18", "my@1:18", ":@1:18", ":@1:18", "t@1:18"}));
  }
  {
    Source src("#[tarvex(crate = ::my::t)] struct S;");
    DeriveInput input = derive_input(src);
    Result<DeriveOptions, TokenStream> options = DeriveOptions::from_derive_input(input);
    ASSERT_TRUE(options.ok());
    EXPECT_EQ(
        spanned(src, tokens_of(DeriveOptions::get_tarvex_path(options.value()))),
        (std::vector<std::string>{":@1:18", ":@1:19", "my@1:20", ":@1:22", ":@1:23", "t@1:24"}));
  }
  {
    Path path = DeriveOptions::get_tarvex_path(DeriveOptions{});
    TokenStream tokens = tokens_of(path);
    ASSERT_EQ(tokens.size(), 3u);
    for (const TokenTree& t : tokens) EXPECT_EQ(t.span(), kCallSite);
    // `::` is one operator: its first colon is joint.
    ASSERT_NE(tokens[0].punct(), nullptr);
    EXPECT_TRUE(tokens[0].punct()->joint());
    ASSERT_NE(tokens[1].punct(), nullptr);
    EXPECT_FALSE(tokens[1].punct()->joint());
    EXPECT_TRUE(path.leading_colon.has_value());
    EXPECT_EQ(path.key(), "tarvex");
  }
}

struct ErrorCase {
  const char* input;
  std::vector<std::string> errors;
};

TEST(DeriveOptionsTest, Errors) {
  const ErrorCase cases[] = {
      {"#[tarvex = \"x\"] struct S;",
       {"1:3: Name-value arguments are not supported. Use #[tarvex(...)]"}},
      {"#[tarvex(\"x\")] struct S;", {"1:10: Unexpected meta-item format `literal`"}},
      {"#[tarvex(true)] struct S;", {"1:10: Unexpected meta-item format `literal`"}},
      {"#[tarvex(crate)] struct S;", {"1:10: Unexpected meta-item format `word`"}},
      {"#[tarvex(crate(x))] struct S;", {"1:10: Unexpected meta-item format `list`"}},
      {"#[tarvex(crate[x])] struct S;", {"1:10: Unexpected meta-item format `list`"}},
      // A list value that does not parse reports its syntax error instead.
      {"#[tarvex(crate(,))] struct S;", {"1:16: expected identifier or literal"}},
      {"#[tarvex(crate = 5)] struct S;", {"1:18: Unexpected type `int`"}},
      {"#[tarvex(crate = -5)] struct S;", {"1:18: Unexpected type `unary`"}},
      {"#[tarvex(crate = 1.5)] struct S;", {"1:18: Unexpected type `float`"}},
      {"#[tarvex(crate = 'c')] struct S;", {"1:18: Unexpected type `char`"}},
      {"#[tarvex(crate = true)] struct S;", {"1:18: Unexpected type `bool`"}},
      {"#[tarvex(crate = b'c')] struct S;", {"1:18: Unexpected type `byte`"}},
      {"#[tarvex(crate = b\"c\")] struct S;", {"1:18: Unexpected type `byte string`"}},
      {"#[tarvex(crate = f(x))] struct S;", {"1:18: Unexpected type `call`"}},
      {"#[tarvex(crate = a + b)] struct S;", {"1:18: Unexpected type `binary`"}},
      {"#[tarvex(crate = [a])] struct S;", {"1:18: Unexpected type `array`"}},
      {"#[tarvex(crate = \"not a path\")] struct S;", {"1:18: Unknown literal value `not a path`"}},
      {"#[tarvex(crate = \"\")] struct S;", {"1:18: Unknown literal value ``"}},
      {"#[tarvex(other)] struct S;", {"1:10: Unknown field: `other`"}},
      {"#[tarvex(crat = \"::a\")] struct S;",
       {"1:10: Unknown field: `crat`. Did you mean `crate`?"}},
      // The key is the whole path; it is still close enough to `crate`.
      {"#[tarvex(a::crate)] struct S;", {"1:10: Unknown field: `a::crate`. Did you mean `crate`?"}},
      {"#[tarvex(create, serde)] struct S;",
       {"1:10: Unknown field: `create`. Did you mean `crate`?", "1:18: Unknown field: `serde`"}},
      {"#[tarvex(crate = \"::a\", crate = \"::b\")] struct S;", {"1:25: Duplicate field `crate`"}},
      // A duplicate's value is not read: its own problem is not reported.
      {"#[tarvex(crate = \"::a\", crate = 5)] struct S;", {"1:25: Duplicate field `crate`"}},
      // A failed first value still marks `crate` as seen.
      {"#[tarvex(crate = 5, crate = \"::b\")] struct S;",
       {"1:18: Unexpected type `int`", "1:21: Duplicate field `crate`"}},
      {"#[tarvex(crate = \"::a\")]\n#[tarvex(crate = \"::b\")]\nstruct S;",
       {"2:10: Duplicate field `crate`"}},
      {"#[tarvex(crate = \"::a\", other)] struct S;", {"1:25: Unknown field: `other`"}},
      // A syntax error skips the rest of its attribute, not the others.
      {"#[tarvex(5 5, other)]\n#[tarvex(crat)]\nstruct S;",
       {"1:12: expected `,`", "2:10: Unknown field: `crat`. Did you mean `crate`?"}},
      {"#[tarvex(=)] struct S;", {"1:10: expected identifier or literal"}},
      // Every problem of every attribute, in source order.
      {"#[tarvex(\"x\", crat)]\n#[serde(skip)]\n#[tarvex = 1]\n#[tarvex(crate = 5, crate = 6)]\n"
       "enum E { A }",
       {"1:10: Unexpected meta-item format `literal`",
        "1:15: Unknown field: `crat`. Did you mean `crate`?",
        "3:3: Name-value arguments are not supported. Use #[tarvex(...)]",
        "4:18: Unexpected type `int`", "4:21: Duplicate field `crate`"}},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.input);
    Source src(c.input);
    Outcome got = read(src);
    EXPECT_EQ(got.errors, c.errors);
  }
}

// A macro's `$p:path` or `$e:expr` reaches the derive as an invisible group;
// the value inside is read as if written directly.
TEST(DeriveOptionsTest, InvisibleGroupValuesAreReadThrough) {
  // The item, then the values to put in place of `X`: a path, a string, an int.
  Source src("#[tarvex(crate = X)] struct S; ::re::t \"::re::t\" 7");
  ASSERT_EQ(src.tokens.size(), 13u);
  const TokenStream item(src.tokens.begin(), src.tokens.begin() + 5);
  const TokenStream path(src.tokens.begin() + 5, src.tokens.begin() + 11);
  const TokenStream string(src.tokens.begin() + 11, src.tokens.begin() + 12);
  const TokenStream integer(src.tokens.begin() + 12, src.tokens.end());
  // `item` with `X` replaced by an invisible group around `value`.
  auto with_value = [&](const TokenStream& value) {
    TokenStream tokens = item;
    const Group& bracket = *tokens[1].group();
    TokenStream in_bracket = bracket.stream();
    const Group& paren = *in_bracket[1].group();
    TokenStream in_paren = paren.stream();
    in_paren[2] = Group(Delimiter::None, value, in_paren[2].span());
    in_bracket[1] = Group(Delimiter::Parenthesis, in_paren, paren.span);
    tokens[1] = Group(Delimiter::Bracket, in_bracket, bracket.span);
    return tokens;
  };
  struct Case {
    const TokenStream* value;
    const char* path;
    const char* error;
  };
  const Case cases[] = {
      {&path, "::re::t", nullptr},
      {&string, "::re::t", nullptr},
      {&integer, nullptr, "1:50: Unexpected type `int`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(shape(*c.value));
    TokenStream tokens = with_value(*c.value);
    Result<DeriveInput> input = parse_all<DeriveInput>(tokens, parse_derive_input);
    ASSERT_TRUE(input.ok());
    Result<DeriveOptions, TokenStream> options = DeriveOptions::from_derive_input(input.value());
    if (c.path != nullptr) {
      ASSERT_TRUE(options.ok());
      EXPECT_EQ(shape(tokens_of(DeriveOptions::get_tarvex_path(options.value()))),
                shape_of(c.path));
    } else {
      ASSERT_FALSE(options.ok());
      EXPECT_EQ(compile_errors(src, options.error()), std::vector<std::string>{c.error});
    }
  }
}

}  // namespace
}  // namespace tarvex
