#include "utils/companion_path.h"

#include <gtest/gtest.h>

#include "platform/quote.h"
#include "platform/token_equal.h"
#include "support/test_util.h"

namespace tarvex {
namespace {

// Every macro's default is `::tarvex` exactly as the parser reads it from
// call-site text: joint then alone `:`, no raw flag, no span of the input.
TEST(CompanionPathTest, DefaultIsCallSiteColonColonTarvex) {
  const TokenStream parsed = tokens_of(parse_all<Path>(quote_text("::tarvex"), parse_path).value());
  const TokenStream built = tokens_of(default_companion_path());
  EXPECT_TRUE(identical_tokens(built, parsed));
  EXPECT_TRUE(identical_tokens(default_companion_path_tokens(), parsed));
  ASSERT_EQ(built.size(), 3u);
  ASSERT_NE(built[0].punct(), nullptr);
  EXPECT_EQ(built[0].punct()->spacing, Spacing::Joint);
  ASSERT_NE(built[1].punct(), nullptr);
  EXPECT_EQ(built[1].punct()->spacing, Spacing::Alone);
  ASSERT_NE(built[2].ident(), nullptr);
  EXPECT_FALSE(built[2].ident()->raw);
  for (const TokenTree& t : built) EXPECT_EQ(t.span(), kCallSite);
}

}  // namespace
}  // namespace tarvex
