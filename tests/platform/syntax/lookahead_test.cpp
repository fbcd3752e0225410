// The look-ahead: what each try answers, the error it builds from what it
// tried (one try, two, several, in order), that it never moves the stream,
// and where its error stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/syntax/syntax.h"
#include "support/test_util.h"

namespace tarvex::test {
namespace {

enum class Kind { Punct, Keyword, Ident, Lifetime, Literal, Paren, Brace, Bracket, Invisible };

struct Try {
  Kind kind;
  /// The punctuation character (first byte) or the keyword.
  const char* arg = "";
};

// Runs one try; true when the next token is what it tests.
bool run(Lookahead& look, const Try& t) {
  switch (t.kind) {
    case Kind::Punct:
      return look.peek_punct(t.arg[0]);
    case Kind::Keyword:
      return look.peek_keyword(t.arg);
    case Kind::Ident:
      return look.peek_ident();
    case Kind::Lifetime:
      return look.peek_lifetime();
    case Kind::Literal:
      return look.peek_literal();
    case Kind::Paren:
      return look.peek_group(Delimiter::Parenthesis);
    case Kind::Brace:
      return look.peek_group(Delimiter::Brace);
    case Kind::Bracket:
      return look.peek_group(Delimiter::Bracket);
    case Kind::Invisible:
      return look.peek_group(Delimiter::None);
  }
  return false;
}

TEST(LookaheadTest, AnswersEachTryAndNamesWhatItTried) {
  struct Case {
    const char* src;
    std::vector<Try> tries;
    /// One letter a try: `y` when it matched, `n` when not.
    const char* answers;
    /// The error after all the tries, `line:col: text`.
    const char* error;
  };
  const Case cases[] = {
      // One try: no "one of".
      {"x", {{Kind::Punct, ","}}, "n", "1:1: expected `,`"},
      {"x", {{Kind::Keyword, "struct"}}, "n", "1:1: expected `struct`"},
      {",", {{Kind::Ident}}, "n", "1:1: expected identifier"},
      {"x", {{Kind::Lifetime}}, "n", "1:1: expected lifetime"},
      {"x", {{Kind::Literal}}, "n", "1:1: expected literal"},
      {"x", {{Kind::Paren}}, "n", "1:1: expected `(`"},
      {"", {{Kind::Brace}}, "n", "call site: unexpected end of input, expected `{`"},
      // Two tries, in the order made.
      {"x", {{Kind::Punct, ","}, {Kind::Punct, ">"}}, "nn", "1:1: expected one of: `,`, `>`"},
      {"x", {{Kind::Punct, ">"}, {Kind::Punct, ","}}, "nn", "1:1: expected one of: `>`, `,`"},
      {"",
       {{Kind::Keyword, "const"}, {Kind::Keyword, "mut"}},
       "nn",
       "call site: unexpected end of input, expected one of: `const`, `mut`"},
      // Several, of every kind; each try answers for itself.
      {"'a",
       {{Kind::Ident}, {Kind::Lifetime}, {Kind::Keyword, "const"}},
       "nyn",
       "1:1: expected one of: identifier, lifetime, `const`"},
      {"[x]",
       {{Kind::Paren}, {Kind::Bracket}, {Kind::Brace}, {Kind::Literal}},
       "nynn",
       "1:1: expected one of: `(`, `[`, `{`, literal"},
      {"1",
       {{Kind::Punct, "#"}, {Kind::Literal}, {Kind::Invisible}},
       "nyn",
       "1:1: expected one of: `#`, literal, invisible group"},
      // A keyword is not an identifier; a raw one is.
      {"struct",
       {{Kind::Ident}, {Kind::Keyword, "struct"}},
       "ny",
       "1:1: expected one of: identifier, `struct`"},
      {"r#struct",
       {{Kind::Ident}, {Kind::Keyword, "struct"}},
       "yn",
       "1:1: expected one of: identifier, `struct`"},
      // Only the next token counts, and one matched try does not stop the
      // others from being remembered.
      {"x ,", {{Kind::Punct, ","}, {Kind::Ident}}, "ny", "1:1: expected one of: `,`, identifier"},
      {"  ; x", {{Kind::Punct, ";"}, {Kind::Punct, ";"}}, "yy", "1:3: expected one of: `;`, `;`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    Source src(c.src);
    ParseContext ctx;
    ParseStream in(src.tokens, ctx);
    Lookahead look(in);
    std::string answers;
    for (const Try& t : c.tries) answers += run(look, t) ? 'y' : 'n';
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(in.pos(), 0u);
    EXPECT_EQ(src.describe(look.error()), c.error);
  }
}

TEST(LookaheadTest, ErrorStandsWhereTheLookaheadWasMade) {
  // The stream moves on; the error stays at the token the look-ahead was made
  // on, and the same look-ahead can be asked again.
  Source src("a\n  b c");
  ParseContext ctx;
  ParseStream in(src.tokens, ctx);
  in.advance();
  Lookahead look(in);
  EXPECT_FALSE(look.peek_punct(','));
  EXPECT_TRUE(look.peek_ident());
  in.advance(2);
  ASSERT_TRUE(in.at_end());
  EXPECT_EQ(src.describe(look.error()), "2:3: expected one of: `,`, identifier");
  EXPECT_EQ(src.describe(look.error()), "2:3: expected one of: `,`, identifier");

  // At the end of a group the error stands at the group, as the stream's own
  // errors do.
  Source grouped("x (y)");
  ParseStream outer(grouped.tokens, ctx);
  ParseStream inner = outer.open(*grouped.tokens[1].group());
  inner.advance();
  Lookahead at_end(inner);
  EXPECT_FALSE(at_end.peek_punct(';'));
  EXPECT_FALSE(at_end.peek_group(Delimiter::Brace));
  EXPECT_EQ(grouped.describe(at_end.error()),
            "1:3: unexpected end of input, expected one of: `;`, `{`");
  EXPECT_EQ(grouped.describe(inner.error_expected("`;`")),
            "1:3: unexpected end of input, expected `;`");
}

TEST(LookaheadTest, HoldsAsManyTriesAsItsCapacity) {
  // Every punctuation character can be named; a full look-ahead names all.
  Source src("x");
  ParseContext ctx;
  ParseStream in(src.tokens, ctx);
  Lookahead look(in);
  const char tried[] = "=<>!~+-*/%^&|@.,;:#$?'";
  std::string want = "1:1: expected one of: ";
  for (std::size_t i = 0; i < Lookahead::kCapacity; ++i) {
    EXPECT_FALSE(look.peek_punct(tried[i]));
    if (i > 0) want += ", ";
    want += std::string("`") + tried[i] + "`";
  }
  EXPECT_EQ(src.describe(look.error()), want);
  for (char c : std::string(tried)) {
    SCOPED_TRACE(c);
    Lookahead one(in);
    EXPECT_FALSE(one.peek_punct(c));
    EXPECT_EQ(src.describe(one.error()), std::string("1:1: expected `") + c + "`");
  }
}

}  // namespace
}  // namespace tarvex::test
