/*
 * Checks that the built-in default companion path is, token for token, what parsing call-site
 * `::tarvex` gives, including spacing, raw flag and spans. The first test compares both the built
 * path and its ready-made tokens with the parsed path. The second then uses those tokens as the
 * yardstick for `is_default_companion_path`, so it relies on what the first establishes.
 */
#include "utils/companion_path.h"

#include <gtest/gtest.h>

#include "platform/lexer.h"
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
  // The size and null checks are fatal because the lines after them index into the tokens and
  // follow the pointers.
  ASSERT_EQ(built.size(), 3u);
  ASSERT_NE(built[0].punct(), nullptr);
  EXPECT_EQ(built[0].punct()->spacing, Spacing::Joint);
  ASSERT_NE(built[1].punct(), nullptr);
  EXPECT_EQ(built[1].punct()->spacing, Spacing::Alone);
  ASSERT_NE(built[2].ident(), nullptr);
  EXPECT_FALSE(built[2].ident()->raw);
  for (const TokenTree& t : built) EXPECT_EQ(t.span(), kCallSite);
}

// The structural check agrees with comparing the printed tokens, for the
// default path and for paths that differ from it in one way each.
TEST(CompanionPathTest, DefaultPathCheckAgreesWithItsTokens) {
  auto edited = [](auto edit) {
    Path path = default_companion_path();
    // Gives the path its own copy of the items first, so that the edit cannot reach items it may
    // share with another path.
    path.segments.items = path.segments.items.copy();
    edit(path);
    return path;
  };
  SourceMap map;
  // The same text, but lexed as a file, so its tokens carry spans of that input instead of the
  // call site; this alone makes its row `false`.
  Result<TokenStream> spanned = lex("::tarvex", map, map.add_file("a.rs"));
  ASSERT_TRUE(spanned.ok());
  struct Case {
    const char* what;
    Path path;
    bool is_default;
  };
  // The row with a trailing separator reuses the leading colons as a separator after the sole
  // segment, which gives `::tarvex::`.
  const Case cases[] = {
      {"the default", default_companion_path(), true},
      {"parsed from call-site text", parse_all<Path>(quote_text("::tarvex"), parse_path).value(),
       true},
      {"parsed from input text", parse_all<Path>(*spanned, parse_path).value(), false},
      {"no leading colons", parse_all<Path>(quote_text("tarvex"), parse_path).value(), false},
      {"another name", parse_all<Path>(quote_text("::tarvey"), parse_path).value(), false},
      {"two segments", parse_all<Path>(quote_text("::tarvex::x"), parse_path).value(), false},
      {"arguments", parse_all<Path>(quote_text("::tarvex<T>"), parse_path).value(), false},
      {"a raw name", edited([](Path& p) { p.segments.items[0].ident.raw = true; }), false},
      {"the name's span", edited([](Path& p) { p.segments.items[0].ident.span = 3; }), false},
      {"a colon's span", edited([](Path& p) { p.leading_colon->second.span = 3; }), false},
      {"a colon's spacing",
       edited([](Path& p) { p.leading_colon->first.spacing = Spacing::Alone; }), false},
      {"a trailing separator",
       edited([](Path& p) { p.segments.seps.push_back(p.leading_colon.value()); }), false},
      {"an invisible group",
       edited([](Path& p) { p.group = Group(Delimiter::None, TokenStream()); }), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(is_default_companion_path(c.path), c.is_default);
    // Held to the same `is_default` as the line above, so a row passes only if both checks give
    // the same answer.
    EXPECT_EQ(identical_tokens(tokens_of(c.path), default_companion_path_tokens()), c.is_default);
  }
}

}  // namespace
}  // namespace tarvex
