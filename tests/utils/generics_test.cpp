// Impl generics, type generics, where clauses, the appending rule and the
// `'de` variant, printed from parsed derive inputs.
#include "utils/generics.h"

#include <gtest/gtest.h>

#include "platform/print.h"
#include "platform/quote.h"
#include "platform/token_dump.h"
#include "utils/derive_test_support.h"

namespace tarvex {
namespace {

using test::derive_input;
using test::dump;
using test::shape;
using test::shape_of;
using test::Source;
using test::spanned;

struct PrintCase {
  const char* input;
  const char* impl_generics;
  const char* ty_generics;
  const char* where_clause;
  const char* de_impl_generics;
};

TEST(ImplGenericsTest, PrintsEachPart) {
  const PrintCase cases[] = {
      {"struct A { a: u32, b: bool }", "", "", "", "<'de>"},
      {"struct S<>;", "", "", "", "<'de>"},
      {"struct W<'a, T: Clone>(&'a T) where T: Copy;", "<'a, T: Clone>", "<'a, T>", "where T: Copy",
       "<'de, 'a, T: Clone>"},
      {"enum E<T: Clone = u8, const N: usize = 4> where T: Copy, { X }",
       "<T: Clone, const N: usize>", "<T, N>", "where T: Copy,", "<'de, T: Clone, const N: usize>"},
      {"struct S<'a, T: Clone = u8, const N: usize = 3> where T: Copy { a: &'a T }",
       "<'a, T: Clone, const N: usize>", "<'a, T, N>", "where T: Copy",
       "<'de, 'a, T: Clone, const N: usize>"},
      // Lifetimes move ahead of types; a comma is inserted before the first
      // type when the last lifetime printed had none.
      {"struct S<T, 'a: 'b + 'c, 'b>(T);", "<'a: 'b + 'c, 'b, T,>", "<'a, 'b, T,>", "",
       "<'de, 'a: 'b + 'c, 'b, T,>"},
      // The declaration's trailing comma is kept, except by `'de`'s list.
      {"struct S<'a, T,>(&'a T);", "<'a, T,>", "<'a, T,>", "", "<'de, 'a, T>"},
      {"struct S<T>(T);", "<T>", "<T>", "", "<'de, T>"},
      {"struct S<'a>(&'a u8);", "<'a>", "<'a>", "", "<'de, 'a>"},
      // Attributes stay in impl generics and go from type generics; a colon
      // without bounds is dropped; defaults of any form are dropped.
      {"struct S<#[a] 'a:, #[b] T: = u8, #[c] const N: usize = { 3 + 1 }>(&'a T);",
       "<#[a] 'a, #[b] T, #[c] const N: usize>", "<'a, T, N>", "",
       "<'de, #[a] 'a, #[b] T, #[c] const N: usize>"},
      {"union U<T: ?Sized + 'static + for<'x> Fn(&'x u8) -> u8, 'a: 'static> where for<'b> &'b T: "
       "Copy { a: u8 }",
       "<'a: 'static, T: ?Sized + 'static + for<'x> Fn(&'x u8) -> u8,>", "<'a, T,>",
       "where for<'b> &'b T: Copy",
       "<'de, 'a: 'static, T: ?Sized + 'static + for<'x> Fn(&'x u8) -> u8,>"},
      // An empty where clause prints nothing.
      {"struct S<T> where { a: T }", "<T>", "<T>", "", "<'de, T>"},
      // A declared `'de` is not renamed: it appears twice.
      {"struct S<'de>(&'de str);", "<'de>", "<'de>", "", "<'de, 'de>"},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.input);
    Source src(c.input);
    DeriveInput input = derive_input(src);
    SplitGenerics split = split_for_impl(input.generics);
    TokenStream impl_generics;
    to_tokens(split.impl_generics, impl_generics);
    TokenStream ty_generics;
    to_tokens(split.ty_generics, ty_generics);
    TokenStream where_clause;
    where_clause_to_tokens(split.where_clause, where_clause);
    EXPECT_EQ(shape(impl_generics), shape_of(c.impl_generics));
    EXPECT_EQ(shape(ty_generics), shape_of(c.ty_generics));
    EXPECT_EQ(shape(where_clause), shape_of(c.where_clause));

    DeSplitGenerics de = split_with_de_lifetime(input.generics);
    TokenStream de_impl_generics;
    to_tokens(de.de_impl_generics, de_impl_generics);
    EXPECT_EQ(shape(de_impl_generics), shape_of(c.de_impl_generics));
    TokenStream de_ty_generics;
    to_tokens(de.ty_generics, de_ty_generics);
    EXPECT_EQ(shape(de_ty_generics), shape_of(c.ty_generics));
    EXPECT_EQ(de.where_clause, split.where_clause);
  }
}

// Tokens from the declaration keep their spans; the inserted comma, `'de`
// and its commas are the call site's.
TEST(ImplGenericsTest, SpansComeFromTheDeclarationOrTheCallSite) {
  Source src("struct S<T: Clone, 'a> where T: Copy;");
  DeriveInput input = derive_input(src);
  SplitGenerics split = split_for_impl(input.generics);
  TokenStream impl_generics;
  to_tokens(split.impl_generics, impl_generics);
  // `<'a` then an inserted `,` then `T: Clone,` and `>`.
  ASSERT_EQ(shape(impl_generics), "< 'a , T : Clone , >");
  EXPECT_EQ(spanned(src, impl_generics),
            (std::vector<std::string>{"<@1:9", "'@1:20", "a@1:21", "T@1:10", ":@1:11", "Clone@1:13",
                                      ",@1:18", ">@1:22"}));

  TokenStream where_clause;
  where_clause_to_tokens(split.where_clause, where_clause);
  EXPECT_EQ(spanned(src, where_clause),
            (std::vector<std::string>{"where@1:24", "T@1:30", ":@1:31", "Copy@1:33"}));

  TokenStream de_impl_generics;
  to_tokens(split_with_de_lifetime(input.generics).de_impl_generics, de_impl_generics);
  ASSERT_EQ(shape(de_impl_generics), "< 'de , 'a , T : Clone , >");
  EXPECT_EQ(spanned(src, de_impl_generics),
            (std::vector<std::string>{"<@1:9", "'@1:20", "a@1:21", "T@1:10", ":@1:11", "Clone@1:13",
                                      ">@1:22"}));
  // The `'de` apostrophe is joint, as a lifetime needs.
  ASSERT_NE(de_impl_generics[1].punct(), nullptr);
  EXPECT_TRUE(de_impl_generics[1].punct()->joint());
}

// Without a parameter list, `'de`'s angle brackets are the call site's.
TEST(ImplGenericsTest, DeImplGenericsWithoutParametersIsCallSite) {
  Source src("enum E {}");
  DeriveInput input = derive_input(src);
  TokenStream out;
  to_tokens(split_with_de_lifetime(input.generics).de_impl_generics, out);
  EXPECT_EQ(shape(out), "< 'de >");
  EXPECT_TRUE(spanned(src, out).empty());
}

TEST(ImplGenericsTest, DeImplGenericsLeavesTheGenericsUnchanged) {
  Source src("struct S<'a, T: Clone = u8,>(&'a T) where T: Copy;");
  DeriveInput input = derive_input(src);
  TokenStream before = tokens_of(input.generics);
  TokenStream out;
  DeSplitGenerics split = split_with_de_lifetime(input.generics);
  to_tokens(split.de_impl_generics, out);
  to_tokens(split.de_impl_generics, out);
  EXPECT_EQ(shape(out), shape_of("<'de, 'a, T: Clone> <'de, 'a, T: Clone>"));
  EXPECT_EQ(shape(tokens_of(input.generics)), shape(before));
  EXPECT_EQ(input.generics.params.size(), 2u);
}

struct AppendCase {
  const char* input;
  const char* where_clause;
};

// The appending rule: created clause, one separator, never a final comma.
TEST(ImplGenericsTest, AddWherePredicate) {
  const AppendCase cases[] = {
      {"struct S;", "where A: X, B: Y"},
      {"struct S<T> where T: Copy;", "where T: Copy, A: X, B: Y"},
      {"struct S<T> where T: Copy,;", "where T: Copy, A: X, B: Y"},
      {"struct S<T> where T: Copy, 'a: 'b, { a: T }", "where T: Copy, 'a: 'b, A: X, B: Y"},
      {"struct S<T> where { a: T }", "where A: X, B: Y"},
  };
  for (const AppendCase& c : cases) {
    SCOPED_TRACE(c.input);
    Source src(c.input);
    DeriveInput input = derive_input(src);
    ASSERT_TRUE(add_where_predicate_tokens(input.generics, quote_text("A: X")).ok());
    ASSERT_TRUE(add_where_predicate_tokens(input.generics, quote_text("B: Y")).ok());
    ASSERT_TRUE(input.generics.where_clause.has_value());
    EXPECT_FALSE(input.generics.where_clause->predicates.trailing());
    TokenStream out;
    where_clause_to_tokens(&*input.generics.where_clause, out);
    EXPECT_EQ(shape(out), shape_of(c.where_clause));
  }
}

// A written trailing comma is the separator, with its own span; a created
// `where` and inserted commas are the call site's.
TEST(ImplGenericsTest, AddWherePredicateSpans) {
  {
    Source src("struct S<T> where T: Copy,;");
    DeriveInput input = derive_input(src);
    ASSERT_TRUE(add_where_predicate_tokens(input.generics, quote_text("A: X")).ok());
    TokenStream out;
    where_clause_to_tokens(&*input.generics.where_clause, out);
    EXPECT_EQ(spanned(src, out),
              (std::vector<std::string>{"where@1:13", "T@1:19", ":@1:20", "Copy@1:22", ",@1:26"}));
  }
  {
    Source src("struct S;");
    DeriveInput input = derive_input(src);
    ASSERT_TRUE(add_where_predicate_tokens(input.generics, quote_text("A: X")).ok());
    TokenStream out;
    where_clause_to_tokens(&*input.generics.where_clause, out);
    EXPECT_EQ(shape(out), "where A : X");
    EXPECT_TRUE(spanned(src, out).empty());
  }
}

// Appending predicates as tokens gives what parsing them in and printing the
// clause gives, spans and spacing included, for the derives' bounds with
// plain companion paths (each with spans of its own) and every clause form.
TEST(ImplGenericsTest, PredicateTokensPrintAsParsedPredicates) {
  static const Template kFromStr("Self: #krate::__private__::FromStr");
  static const Template kErr(
      "<Self as #krate::__private__::FromStr>::Err: #krate::__private__::Display");
  const char* inputs[] = {
      "struct S;",
      "struct S<T> where T: Copy;",
      "struct S<T> where T: Copy,;",
      "struct S<T> where T: Copy, 'a: 'b, { a: T }",
      "struct S<T> where { a: T }",
  };
  const char* paths[] = {"::tarvex", "::other::tarvex", "self::reexport", "tarvex", "crate::a::b"};
  for (const char* text : inputs) {
    for (const char* path_text : paths) {
      for (std::size_t count : {1, 2}) {
        SCOPED_TRACE(std::string(text) + " / " + path_text + " / " + std::to_string(count));
        Source src(text);
        TokenStream krate = src.lex_more(path_text);
        ASSERT_TRUE(is_plain_path_tokens(krate));
        TokenStream bounds[] = {kFromStr.expand({{"krate", &krate}}),
                                kErr.expand({{"krate", &krate}})};
        DeriveInput parsed = derive_input(src);
        for (std::size_t i = 0; i < count; ++i) {
          ASSERT_TRUE(add_where_predicate_tokens(parsed.generics, bounds[i]).ok());
        }
        TokenStream want;
        where_clause_to_tokens(&*parsed.generics.where_clause, want);
        DeriveInput input = derive_input(src);
        const TokenStream* extra[] = {&bounds[0], &bounds[1]};
        TokenStream got;
        where_clause_to_tokens_with(
            input.generics.where_clause ? &*input.generics.where_clause : nullptr, extra, count,
            got);
        EXPECT_EQ(dump(got, &src.map), dump(want, &src.map));
        EXPECT_EQ(print(got), print(want));
      }
    }
  }
  // Without predicates to add, the clause prints as it is.
  Source src("struct S<T> where T: Copy,;");
  DeriveInput input = derive_input(src);
  TokenStream plain;
  where_clause_to_tokens(&*input.generics.where_clause, plain);
  TokenStream with;
  where_clause_to_tokens_with(&*input.generics.where_clause, nullptr, 0, with);
  EXPECT_EQ(dump(with, &src.map), dump(plain, &src.map));
}

TEST(ImplGenericsTest, PlainPathTokens) {
  for (const char* plain : {"::tarvex", "a::b", "r#x", ""}) {
    EXPECT_TRUE(is_plain_path_tokens(quote_text(plain))) << plain;
  }
  for (const char* other : {"a<T>", "a::b<'c>", "<T as U>::x", "(a)"}) {
    EXPECT_FALSE(is_plain_path_tokens(quote_text(other))) << other;
  }
}

TEST(ImplGenericsTest, AddWherePredicateRejectsTokensThatAreNoPredicate) {
  Source src("struct S<T> where T: Copy;");
  DeriveInput input = derive_input(src);
  for (const char* bad : {"", "A X", "A: X,", "A: X B: Y"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(add_where_predicate_tokens(input.generics, quote_text(bad)).ok());
  }
  EXPECT_EQ(input.generics.where_clause->predicates.size(), 1u);
  EXPECT_FALSE(input.generics.where_clause->predicates.trailing());
}

}  // namespace
}  // namespace tarvex
