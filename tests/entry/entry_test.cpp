#include "entry/entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace tarvex
