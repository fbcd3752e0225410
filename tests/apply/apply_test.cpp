/*
 * Checks how `apply` adds attributes to the fields of structs and enums, working on token streams
 * lexed from short Rust sources. One table compares the whole expansion with expected source text,
 * a second feeds in input that has to be refused and compares the resulting compile errors, and a
 * test between them follows the span of a copied attribute back to the arguments. In each,
 * arguments and item are lexed first, `tarvex::apply` gets them as two separate streams, and the
 * returned stream is inspected.
 */
#include "apply/apply.h"

#include <gtest/gtest.h>

#include "entry/entry.h"
#include "platform/token_equal.h"
#include "support/test_util.h"

namespace tarvex {
namespace {

struct ExpandCase {
  const char* args;
  const char* item;
  const char* expected;
};

TEST(ApplyTest, AppendsTheAttributesOfEveryMatchingRule) {
  // Added attributes go after those the field already has, in rule order, and equal ones are not
  // merged: `_ => #[a], _ => #[a]` gives `#[a] #[a]`. The consume derive is added even when no
  // rule matches, except under a plain `#[serde_as]`; the path form `#[tarvex::serde_as]` does not
  // hold it back. For `skip_apply` the form counts, not the value: `skip_apply = false` still
  // skips the field, while `skip_apply(x)` does not.
  const ExpandCase cases[] = {
      {"Option => #[serde(default)]", "struct S { a: Option<u8>, b: u8 }",
       "#[derive(::tarvex::__private_consume_serde_as_attributes)]"
       "struct S { #[serde(default)] a: Option<u8>, b: u8 }"},
      {"Vec => #[x]", "struct S { a: Option<u8> }",
       "#[derive(::tarvex::__private_consume_serde_as_attributes)] struct S { a: Option<u8> }"},
      {"", "struct Unit;",
       "#[derive(::tarvex::__private_consume_serde_as_attributes)] struct Unit;"},
      {"Option => #[a], _ => #[b]", "struct S { #[c] x: Option<u8> }",
       "#[derive(::tarvex::__private_consume_serde_as_attributes)]"
       "struct S { #[c] #[a] #[b] x: Option<u8> }"},
      {"_ => #[a], _ => #[a]", "struct S(u8);",
       "#[derive(::tarvex::__private_consume_serde_as_attributes)] struct S(#[a] #[a] u8);"},
      // More matching rules than the expansion notes on its first pass, some
      // with two attributes or none: every one in rule order.
      {"_ => #[a1], Vec => #[x], _ => #[a2] #[b2], _ => #[a3], _ => #[a4], _ => #[a5],"
       "_ => #[a6], _ => #[a7], _ =>, _ => #[a9], u8 => #[a10]",
       "struct S { #[c] x: u8 }",
       "#[derive(::tarvex::__private_consume_serde_as_attributes)] struct S { #[c] #[a1] #[a2]"
       "#[b2] #[a3] #[a4] #[a5] #[a6] #[a7] #[a9] #[a10] x: u8 }"},
      {"_ => #[a1], _ => #[a2], _ => #[a3], _ => #[a4], _ => #[a5], _ => #[a6], _ => #[a7],"
       "Option => #[a8]",
       "struct S(Option<u8>, u8);",
       "#[derive(::tarvex::__private_consume_serde_as_attributes)] struct S(#[a1] #[a2] #[a3]"
       "#[a4] #[a5] #[a6] #[a7] #[a8] Option<u8>, #[a1] #[a2] #[a3] #[a4] #[a5] #[a6] #[a7] u8);"},
      {"Option => #[a]", "struct S { #[tarvex(skip_apply)] x: Option<u8>, y: Option<u8> }",
       "#[derive(::tarvex::__private_consume_serde_as_attributes)]"
       "struct S { #[tarvex(skip_apply)] x: Option<u8>, #[a] y: Option<u8> }"},
      {"Option => #[a]", "struct S { #[tarvex(skip_apply = false)] x: Option<u8> }",
       "#[derive(::tarvex::__private_consume_serde_as_attributes)]"
       "struct S { #[tarvex(skip_apply = false)] x: Option<u8> }"},
      {"Option => #[a]",
       "struct S { #[tarvex(skip_apply(x))] x: Option<u8>, #[tarvex] y: Option<u8> }",
       "#[derive(::tarvex::__private_consume_serde_as_attributes)]"
       "struct S { #[tarvex(skip_apply(x))] #[a] x: Option<u8>, #[tarvex] #[a] y: Option<u8> }"},
      {"Option => #[a]", "enum E { A(Option<u8>), B { x: Option<u8> }, C }",
       "#[derive(::tarvex::__private_consume_serde_as_attributes)]"
       "enum E { A(#[a] Option<u8>), B { #[a] x: Option<u8> }, C }"},
      {"crate = \"::other::tarvex\", _ => #[a]", "struct S { x: u8 }",
       "#[derive(::other::tarvex::__private_consume_serde_as_attributes)] struct S { #[a] x: u8 }"},
      // A later `#[serde_as]` adds the consume derive itself.
      {"Option => #[a]", "#[serde_as] struct S { x: Option<u8> }",
       "#[serde_as] struct S { #[a] x: Option<u8> }"},
      {"Option => #[a]", "#[tarvex::serde_as] struct S { x: Option<u8> }",
       "#[tarvex::serde_as] #[derive(::tarvex::__private_consume_serde_as_attributes)]"
       "struct S { #[a] x: Option<u8> }"},
  };
  for (const ExpandCase& c : cases) {
    SCOPED_TRACE(std::string(c.args) + " on " + c.item);
    test::Source args(c.args);
    test::Source item(c.item);
    // The expected text is lexed too, so only its tokens count: pieces joined without a space,
    // such as `]` next to `struct`, compare the same.
    test::Source expected(c.expected);
    TokenStream out = tarvex::apply(args.tokens, item.tokens);
    EXPECT_TRUE(tokens_equal(out, expected.tokens, false)) << print(out);
  }
}

// The copied attributes keep their spans in the arguments, so a diagnostic
// about one points into the `apply` attribute.
TEST(ApplyTest, CopiedAttributesKeepTheirSpans) {
  test::Source src("Option => #[serde(default)]\nstruct S { a: Option<u8> }");
  // The arguments are five tokens: `Option`, `=`, `>`, `#` and the bracket group. Changing the
  // rule's text means changing this count here and in the next line.
  TokenStream args(src.tokens.begin(), src.tokens.begin() + 5);
  TokenStream item(src.tokens.begin() + 5, src.tokens.end());
  TokenStream out = tarvex::apply(args, item);
  // `#[derive(..)] struct S { #[serde(default)] a: Option<u8> }`
  ASSERT_GE(out.size(), 5u);
  // Index 4 is the struct's body, after `#`, the derive's bracket group, `struct` and `S`.
  const Group* body = out[4].group();
  // Fatal checks, because the last line dereferences `body` and reads its first token.
  ASSERT_NE(body, nullptr);
  ASSERT_FALSE(body->stream().empty());
  // `Option` fills columns 1 to 6 and `=>` columns 8 and 9, so the `#` of the copied attribute
  // stands at column 11.
  EXPECT_EQ(src.where(body->stream()[0].span()), "1:11");
}

TEST(ApplyTest, ReportsErrorsAndDropsTheItem) {
  struct Case {
    const char* args;
    const char* item;
    // Each entry is a position, or `call site`, followed by the message. An empty list leaves the
    // wording of the error open and has only the number of errors checked.
    std::vector<std::string> errors;
  } cases[] = {
      {"_ => #[a]",
       "union U { a: u8 }",
       {"call site: The attribute can only be applied to struct or enum definitions."}},
      {"_ => #[a]",
       "fn f() {}",
       {"call site: The attribute can only be applied to struct or enum definitions."}},
      {"Option => #[a], crate = \"::x\"", "struct S;", {}},
      {"crat = \"::x\", Option => #[a]",
       "struct S;",
       {"1:1: Unknown field: `crat`. Did you mean `crate`?"}},
      {"_ => #[a]",
       "enum E { #[serde_as(as = \"X\")] A(u8) }",
       {"1:10: serde_as attribute is not allowed on enum variants"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.args) + " on " + c.item);
    test::Source args(c.args);
    // Lexed through the same `Source` as the arguments, so that `compile_errors` can place spans
    // from either part. Columns start again with the item's text: in `enum E { #[serde_as` the `#`
    // is at 1:10.
    TokenStream item = args.lex_more(c.item);
    TokenStream out = tarvex::apply(args.tokens, item);
    std::vector<std::string> errors = test::compile_errors(args, out);
    if (c.errors.empty()) {
      // A syntax error in the arguments: one error, nothing else.
      EXPECT_EQ(errors.size(), 1u) << print(out);
    } else {
      // Compares the whole list, so an extra, absent or reordered error fails as well.
      EXPECT_EQ(errors, c.errors) << print(out);
    }
    // Only `::core::compile_error! { ... }` invocations: 8 tokens each.
    EXPECT_EQ(out.size(), 8 * errors.size()) << print(out);
  }
}

}  // namespace
}  // namespace tarvex
