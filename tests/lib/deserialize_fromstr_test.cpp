// `#[derive(DeserializeFromStr)]` through its entry point: the whole output
// for one input, the header for inputs of every shape, spans, the companion
// path and the failures.
#include "lib/deserialize_fromstr.h"

#include <gtest/gtest.h>

#include "entry/entry.h"
#include "platform/quote.h"
#include "support/golden.h"
#include "support/token_compare.h"
#include "utils/companion_path.h"
#include "utils/derive_test_support.h"

namespace tarvex {
namespace {

using test::compile_errors;
using test::impl_parts;
using test::read_source_file;
using test::shape;
using test::shape_of;
using test::Source;

const char kGolden[] = "tests/utils/derive_golden/deserialize_fromstr_struct";

// Token for token, spacing included: with call-site input, every output
// token is the call site's. TARVEX_UPDATE_GOLDEN=1 rewrites the expectation.
TEST(DeserializeFromStrTest, WholeOutputMatchesGolden) {
  TokenStream input = quote_text(read_source_file(std::string(kGolden) + ".rs"));
  TokenStream output = derive_deserialize_fromstr(input);
  test::update_golden(std::string(TARVEX_SOURCE_DIR) + "/" + kGolden + ".out", print(output));
  TokenStream expected = quote_text(read_source_file(std::string(kGolden) + ".out"));
  test::expect_same_tokens(expected, output);
}

struct HeaderCase {
  const char* input;
  const char* header;
};

TEST(DeserializeFromStrTest, Header) {
  const char* const bounds =
      "Self: ::tarvex::__private__::FromStr, <Self as ::tarvex::__private__::FromStr>::Err: "
      "::tarvex::__private__::Display";
  const HeaderCase cases[] = {
      {"struct A { a: u32, b: bool }",
       "impl<'de> ::tarvex::serde::Deserialize<'de> for A where BOUNDS"},
      {"struct W<'a, T>(&'a T);",
       "impl<'de, 'a, T> ::tarvex::serde::Deserialize<'de> for W<'a, T> where BOUNDS"},
      {"struct W<'a, T: Clone>(&'a T) where T: Copy;",
       "impl<'de, 'a, T: Clone> ::tarvex::serde::Deserialize<'de> for W<'a, T> where T: Copy, "
       "BOUNDS"},
      // `'de` leads, defaults go, and the written trailing comma separates.
      {"enum E<T: Clone = u8, const N: usize = 4> where T: Copy, { X }",
       "impl<'de, T: Clone, const N: usize> ::tarvex::serde::Deserialize<'de> for E<T, N> where "
       "T: Copy, BOUNDS"},
      {"struct S<'a, T: Clone = u8, const N: usize = 3> where T: Copy { a: &'a T }",
       "impl<'de, 'a, T: Clone, const N: usize> ::tarvex::serde::Deserialize<'de> for S<'a, T, N> "
       "where T: Copy, BOUNDS"},
      {"struct S<T, 'a: 'b, 'b>(&'a &'b T);",
       "impl<'de, 'a: 'b, 'b, T,> ::tarvex::serde::Deserialize<'de> for S<'a, 'b, T,> where "
       "BOUNDS"},
      // A declared `'de` is not renamed; the compiler reports the duplicate.
      {"struct S<'de>(&'de str);",
       "impl<'de, 'de> ::tarvex::serde::Deserialize<'de> for S<'de> where BOUNDS"},
      {"union U { a: u8, b: u16 }",
       "impl<'de> ::tarvex::serde::Deserialize<'de> for U where BOUNDS"},
      {"enum E {}", "impl<'de> ::tarvex::serde::Deserialize<'de> for E where BOUNDS"},
      {"struct U;", "impl<'de> ::tarvex::serde::Deserialize<'de> for U where BOUNDS"},
      {"#[derive(Debug)]\n/// Docs.\n#[tarvex()]\npub(crate) struct r#D(u8);",
       "impl<'de> ::tarvex::serde::Deserialize<'de> for r#D where BOUNDS"},
  };
  TokenStream reference =
      derive_deserialize_fromstr(quote_text(read_source_file(std::string(kGolden) + ".rs")));
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.input);
    Source src(c.input);
    TokenStream out = derive_deserialize_fromstr(src.tokens);
    ASSERT_TRUE(compile_errors(src, out).empty()) << compile_errors(src, out).front();
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(shape(TokenStream(out.begin(), out.begin() + 2)), "# [ automatically_derived ]");
    EXPECT_EQ(shape(impl_parts(out).header),
              shape_of(test::replace_all(c.header, "BOUNDS", bounds)));
    // The body, visitor included (`impl<'de, __S>` and its two predicates),
    // never depends on the input.
    EXPECT_EQ(shape(impl_parts(out).body), shape(impl_parts(reference).body));
  }
}

// The name keeps its span; every other token written by the template is the
// call site's; tokens of the generics and of a string-given path keep theirs.
TEST(DeserializeFromStrTest, Spans) {
  {
    Source src("enum A {}");
    EXPECT_EQ(test::spanned(src, derive_deserialize_fromstr(src.tokens)),
              std::vector<std::string>{"A@1:6"});
  }
  {
    Source src("#[tarvex(crate = \"::o::t\")]\nstruct W<T>(T) where T: Copy;");
    TokenStream out = derive_deserialize_fromstr(src.tokens);
    std::vector<std::string> others;
    std::size_t path_tokens = 0;
    for (const std::string& s : test::spanned(src, out)) {
      if (s.size() > 5 && s.compare(s.size() - 5, 5, "@1:18") == 0) {
        ++path_tokens;
      } else {
        others.push_back(s);
      }
    }
    // The path stands 19 times in the template and 3 times in the two
    // predicates, six tokens each.
    EXPECT_EQ(path_tokens, (19u + 3u) * 6u);
    EXPECT_EQ(others,
              (std::vector<std::string>{"<@2:9", "T@2:10", ">@2:11", "W@2:8", "<@2:9", "T@2:10",
                                        ">@2:11", "where@2:16", "T@2:22", ":@2:23", "Copy@2:25"}));
  }
}

// Every reference to the companion path follows `crate`, given either way.
TEST(DeserializeFromStrTest, CompanionPathEverywhere) {
  std::string golden = read_source_file(std::string(kGolden) + ".out");
  std::string expected = shape_of(test::replace_all(golden, "::tarvex::", "::other::tarvex::"));
  for (const char* attr :
       {"#[tarvex(crate = \"::other::tarvex\")]", "#[tarvex(crate = ::other::tarvex)]"}) {
    SCOPED_TRACE(attr);
    Source src(std::string(attr) + " struct A { a: u32, b: bool }");
    EXPECT_EQ(shape(derive_deserialize_fromstr(src.tokens)), expected);
  }
}

struct FailureCase {
  const char* input;
  std::vector<std::string> errors;
};

// On any failure the output is the compile errors alone.
TEST(DeserializeFromStrTest, FailuresGiveOnlyCompileErrors) {
  const FailureCase cases[] = {
      {"#[tarvex(crate = \"::a\", other)] struct S;", {"1:25: Unknown field: `other`"}},
      {"#[tarvex(crate = \"::a\")]\n#[tarvex(crate = \"::b\")] enum E {}",
       {"2:10: Duplicate field `crate`"}},
      {"#[tarvex(\"x\", crate = 5)] union U { a: u8 }",
       {"1:10: Unexpected meta-item format `literal`", "1:23: Unexpected type `int`"}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.input);
    Source src(c.input);
    TokenStream out = derive_deserialize_fromstr(src.tokens);
    EXPECT_EQ(compile_errors(src, out), c.errors);
    EXPECT_EQ(out.size(), 8 * c.errors.size());
  }
  for (const char* input : {"impl S {}", "enum E { A } ;", "", "union U;"}) {
    SCOPED_TRACE(input);
    Source src(input);
    TokenStream out = derive_deserialize_fromstr(src.tokens);
    EXPECT_EQ(compile_errors(src, out).size(), 1u);
    EXPECT_EQ(out.size(), 8u);
  }
}

// The builder itself, on an input and a path of the caller's choosing.
TEST(DeserializeFromStrTest, BuilderUsesTheGivenPath) {
  Source src("struct S<T>(T);");
  Source path_src("crate::x");
  Path path = path_src.must_parse<Path>(parse_path);
  Result<TokenStream> out = deserialize_fromstr(test::derive_input(src), path);
  ASSERT_TRUE(out.ok()) << out.error().first().text;
  EXPECT_EQ(
      shape(impl_parts(*out).header),
      shape_of("impl<'de, T> crate::x::serde::Deserialize<'de> for S<T> where Self: "
               "crate::x::__private__::FromStr, <Self as crate::x::__private__::FromStr>::Err: "
               "crate::x::__private__::Display"));
}

// A path that is more than names and `::` has its bounds parsed into the
// where clause; a plain one has them written as they come. Either way the
// header joins them to the input's predicates with one comma, and the body
// names the path throughout.
TEST(DeserializeFromStrTest, BuilderWithPathsOfEveryKind) {
  struct Case {
    const char* input;
    const char* path;
    const char* where;
  };
  const Case cases[] = {
      {"struct S<T>(T);", "a::b<T>", "where"},
      {"struct S<T>(T) where T: Copy;", "a::b<T>", "where T: Copy,"},
      {"struct S<T>(T) where T: Copy,;", "::a::<u8>::c", "where T: Copy,"},
      {"struct S<T>(T) where T: Copy,;", "crate::x", "where T: Copy,"},
      {"struct S<T>(T) where;", "crate::x", "where"},
      {"struct S<T>(T) where;", "x<'a>", "where"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " " + c.path);
    Source src(c.input);
    Source path_src(c.path);
    Path path = path_src.must_parse<Path>(parse_path);
    Result<TokenStream> out = deserialize_fromstr(test::derive_input(src), path);
    ASSERT_TRUE(out.ok()) << out.error().first().text;
    const std::string p = c.path;
    EXPECT_EQ(shape(impl_parts(*out).header),
              shape_of("impl<'de, T> " + p + "::serde::Deserialize<'de> for S<T> " + c.where +
                       " Self: " + p + "::__private__::FromStr, <Self as " + p +
                       "::__private__::FromStr>::Err: " + p + "::__private__::Display"));
    Result<TokenStream> plain =
        deserialize_fromstr(test::derive_input(src), default_companion_path());
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(shape(impl_parts(*out).body),
              test::replace_all(shape(impl_parts(*plain).body), shape_of("::tarvex::"),
                                shape_of(p + "::")));
  }
}

}  // namespace
}  // namespace tarvex
