// `#[derive(SerializeDisplay)]` through its entry point: the whole output for
// one input, the header for inputs of every shape, spans, the companion path
// and the failures.
#include "lib/serialize_display.h"

#include <gtest/gtest.h>

#include "entry/entry.h"
#include "platform/quote.h"
#include "support/golden.h"
#include "support/token_compare.h"
#include "utils/derive_test_support.h"

namespace tarvex {
namespace {

using test::compile_errors;
using test::impl_parts;
using test::read_source_file;
using test::shape;
using test::shape_of;
using test::Source;

const char kGolden[] = "tests/utils/derive_golden/serialize_display_struct";

// Token for token, spacing included: with call-site input, every output
// token is the call site's. TARVEX_UPDATE_GOLDEN=1 rewrites the expectation.
TEST(SerializeDisplayTest, WholeOutputMatchesGolden) {
  TokenStream input = quote_text(read_source_file(std::string(kGolden) + ".rs"));
  TokenStream output = derive_serialize_display(input);
  test::update_golden(std::string(TARVEX_SOURCE_DIR) + "/" + kGolden + ".out", print(output));
  TokenStream expected = quote_text(read_source_file(std::string(kGolden) + ".out"));
  test::expect_same_tokens(expected, output);
}

struct HeaderCase {
  const char* input;
  const char* header;
};

TEST(SerializeDisplayTest, Header) {
  const HeaderCase cases[] = {
      {"struct A { a: u32, b: bool }",
       "impl ::tarvex::serde::Serialize for A where Self: ::tarvex::__private__::Display"},
      {"struct W<'a, T: Clone>(&'a T) where T: Copy;",
       "impl<'a, T: Clone> ::tarvex::serde::Serialize for W<'a, T> where T: Copy, Self: "
       "::tarvex::__private__::Display"},
      {"struct W<T>(T) where T: Copy,;",
       "impl<T> ::tarvex::serde::Serialize for W<T> where T: Copy, Self: "
       "::tarvex::__private__::Display"},
      {"enum E<T: Clone = u8, const N: usize = 4> where T: Copy, { X }",
       "impl<T: Clone, const N: usize> ::tarvex::serde::Serialize for E<T, N> where T: Copy, "
       "Self: ::tarvex::__private__::Display"},
      {"struct S<'a, T: Clone = u8, const N: usize = 3> where T: Copy { a: &'a T }",
       "impl<'a, T: Clone, const N: usize> ::tarvex::serde::Serialize for S<'a, T, N> where T: "
       "Copy, Self: ::tarvex::__private__::Display"},
      // No lifetime is added: the impl generics are the type's own.
      {"union U<'a> { a: &'a u8, b: u16 }",
       "impl<'a> ::tarvex::serde::Serialize for U<'a> where Self: ::tarvex::__private__::Display"},
      {"enum E {}",
       "impl ::tarvex::serde::Serialize for E where Self: ::tarvex::__private__::Display"},
      {"enum E { A, B(u8), C { c: u8 } = 3 }",
       "impl ::tarvex::serde::Serialize for E where Self: ::tarvex::__private__::Display"},
      {"pub(crate) struct T(pub u8, u16);",
       "impl ::tarvex::serde::Serialize for T where Self: ::tarvex::__private__::Display"},
      // Attributes, visibility and doc comments are not carried over.
      {"#[derive(Debug)]\n/// Docs.\n#[serde(rename = \"x\")]\n#[tarvex]\npub struct r#D;",
       "impl ::tarvex::serde::Serialize for r#D where Self: ::tarvex::__private__::Display"},
  };
  TokenStream reference =
      derive_serialize_display(quote_text(read_source_file(std::string(kGolden) + ".rs")));
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.input);
    Source src(c.input);
    TokenStream out = derive_serialize_display(src.tokens);
    ASSERT_TRUE(compile_errors(src, out).empty()) << compile_errors(src, out).front();
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(shape(TokenStream(out.begin(), out.begin() + 2)), "# [ automatically_derived ]");
    EXPECT_EQ(shape(impl_parts(out).header), shape_of(c.header));
    // The body never depends on the input.
    EXPECT_EQ(shape(impl_parts(out).body), shape(impl_parts(reference).body));
  }
}

// The name keeps its span; every other token written by the template is the
// call site's; tokens of the generics and of a string-given path keep theirs.
TEST(SerializeDisplayTest, Spans) {
  {
    Source src("struct A;");
    EXPECT_EQ(test::spanned(src, derive_serialize_display(src.tokens)),
              std::vector<std::string>{"A@1:8"});
  }
  {
    Source src("#[tarvex(crate = \"::o::t\")]\nstruct W<T>(T);");
    TokenStream out = derive_serialize_display(src.tokens);
    std::vector<std::string> others;
    std::size_t path_tokens = 0;
    for (const std::string& s : test::spanned(src, out)) {
      if (s.size() > 5 && s.compare(s.size() - 5, 5, "@1:18") == 0) {
        ++path_tokens;
      } else {
        others.push_back(s);
      }
    }
    // Four uses of the path (trait, predicate, `Result`, `Serializer`) of six tokens each.
    EXPECT_EQ(path_tokens, 4u * 6u);
    EXPECT_EQ(others, (std::vector<std::string>{"<@2:9", "T@2:10", ">@2:11", "W@2:8", "<@2:9",
                                                "T@2:10", ">@2:11"}));
  }
}

// Every reference to the companion path follows `crate`, given either way.
TEST(SerializeDisplayTest, CompanionPathEverywhere) {
  std::string golden = read_source_file(std::string(kGolden) + ".out");
  std::string expected = shape_of(test::replace_all(golden, "::tarvex::", "::other::tarvex::"));
  for (const char* attr :
       {"#[tarvex(crate = \"::other::tarvex\")]", "#[tarvex(crate = ::other::tarvex)]"}) {
    SCOPED_TRACE(attr);
    Source src(std::string(attr) + " struct A { a: u32, b: bool }");
    EXPECT_EQ(shape(derive_serialize_display(src.tokens)), expected);
  }
}

struct FailureCase {
  const char* input;
  std::vector<std::string> errors;
};

// On any failure the output is the compile errors alone.
TEST(SerializeDisplayTest, FailuresGiveOnlyCompileErrors) {
  const FailureCase cases[] = {
      {"#[tarvex(crate = \"::a\", crate = \"::b\")] struct S;", {"1:25: Duplicate field `crate`"}},
      {"#[tarvex(crate = \"::a\", other)] struct S;", {"1:25: Unknown field: `other`"}},
      {"#[tarvex(crate)]\n#[tarvex = 1] struct S;",
       {"1:10: Unexpected meta-item format `word`",
        "2:3: Name-value arguments are not supported. Use #[tarvex(...)]"}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.input);
    Source src(c.input);
    TokenStream out = derive_serialize_display(src.tokens);
    EXPECT_EQ(compile_errors(src, out), c.errors);
    // `::core::compile_error! { "..." }` is eight token trees.
    EXPECT_EQ(out.size(), 8 * c.errors.size());
  }
  // Items that are no derive input: the parser's one error.
  for (const char* input : {"fn f() {}", "struct S { a: u8 } struct T;", "", "struct;"}) {
    SCOPED_TRACE(input);
    Source src(input);
    TokenStream out = derive_serialize_display(src.tokens);
    EXPECT_EQ(compile_errors(src, out).size(), 1u);
    EXPECT_EQ(out.size(), 8u);
  }
}

// The builder itself, on an input and a path of the caller's choosing.
TEST(SerializeDisplayTest, BuilderUsesTheGivenPath) {
  Source src("struct S<T>(T);");
  Source path_src("crate::x");
  Path path = path_src.must_parse<Path>(parse_path);
  Result<TokenStream> out = serialize_display(test::derive_input(src), path);
  ASSERT_TRUE(out.ok()) << out.error().first().text;
  EXPECT_EQ(shape(impl_parts(*out).header),
            shape_of("impl<T> crate::x::serde::Serialize for S<T> where Self: "
                     "crate::x::__private__::Display"));
}

}  // namespace
}  // namespace tarvex
