#include "entry/entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/print.h"
#include "platform/token_equal.h"
#include "support/test_util.h"

namespace tarvex {
namespace {

// The answers the entry layer writes for itself rather than for a macro: one
// compile error at the call site, and nothing else.
TEST(EntryTest, OwnFailuresAreOneCompileErrorAtTheCallSite) {
  test::Source src("struct S;");
  struct Case {
    const char* name;
    TokenStream out;
    std::string error;
  } cases[] = {
      {"macro number 0", expand(static_cast<MacroId>(0), {}, src.tokens),
       "call site: tarvex_macros has no macro number 0"},
      {"macro number 7", expand(static_cast<MacroId>(7), {}, src.tokens),
       "call site: tarvex_macros has no macro number 7"},
      {"internal error", internal_error_tokens("a \"quoted\" cause"),
       "call site: internal error in tarvex_macros: a \"quoted\" cause"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(test::compile_errors(src, c.out), std::vector<std::string>{c.error});
    // `::core::compile_error! { "..." }`: eight tokens.
    EXPECT_EQ(c.out.size(), 8u);
  }
}

// Nodes share their tokens with the input, so an edit that changed them in
// place would change what the compiler handed over, and every later use of
// it. Each macro, run twice on the same tokens, leaves them as they were and
// answers the same both times.
TEST(EntryTest, AnExpansionLeavesItsInputAsItCame) {
  struct Case {
    MacroId id;
    const char* args;
    const char* item;
  } cases[] = {
      {MacroId::SkipSerializingNone, "",
       "struct S { #[serialize_always] a: Option<u8>, #[serde(rename = \"b\")] b: Option<u8> }"},
      {MacroId::SerdeAs, "",
       "struct S { #[serde_as(as = \"Vec<_>\", x(as))] #[serde(default)] a: Vec<u8>, "
       "b: (u8, Option<u8>) }"},
      {MacroId::SerdeAs, "crate = \"::c\"", "enum E { A(#[serde_as(as = \"_\")] u8) }"},
      {MacroId::Apply, "Option<_> => #[serde(default)], _ => #[a]",
       "struct S { #[tarvex(skip_apply)] a: Option<u8>, b: Option<u8> }"},
      {MacroId::SerializeDisplay, "", "#[tarvex(crate = \"c\")] struct S<T: X>(T) where T: Y;"},
      {MacroId::DeserializeFromStr, "", "struct S<'a, T = u8, const N: usize = 3>(&'a T);"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    test::Source args(c.args);
    test::Source item(c.item);
    const std::string item_before = print(item.tokens);
    const std::string args_before = print(args.tokens);
    TokenStream first = expand(c.id, args.tokens, item.tokens);
    TokenStream second = expand(c.id, args.tokens, item.tokens);
    EXPECT_EQ(print(item.tokens), item_before);
    EXPECT_EQ(print(args.tokens), args_before);
    EXPECT_TRUE(identical_tokens(item.tokens, test::Source(c.item).tokens, false));
    EXPECT_TRUE(identical_tokens(first, second));
  }
}

}  // namespace
}  // namespace tarvex
