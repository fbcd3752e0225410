// The compile-error token form.
#include "options/compile_error.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

// Checks the tokens of `::core::compile_error! { "text" }` one by one. Each `::` is two tokens, so
// a message takes 2 + 1 + 2 + 1 + 1 + 1 = 8.
TEST(CompileErrorTest, EightTokensPerMessage) {
  MessageListError error("first", 3, 4);
  error.combine(MessageListError("say \"hi\" \\ bye", 5, 6));
  TokenStream out = to_compile_errors(error);
  ASSERT_EQ(out.size(), 16u);
  struct Expect {
    Span start;
    Span end;
    const char* literal;
  };
  const Expect expects[] = {{3, 4, "\"first\""}, {5, 6, "\"say \\\"hi\\\" \\\\ bye\""}};
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    // The second message starts at token 8, directly after the first, with no separator between
    // them.
    const TokenTree* t = &out[k * 8];
    const Expect& e = expects[k];
    // A 0 marks an identifier slot, checked separately below; the spacing listed for such a slot
    // is never compared.
    const char puncts[] = {':', ':', 0, ':', ':', 0, '!'};
    const Spacing spacing[] = {Spacing::Joint, Spacing::Alone, Spacing::Alone, Spacing::Joint,
                               Spacing::Alone, Spacing::Alone, Spacing::Alone};
    for (int i = 0; i < 7; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(t[i].span(), e.start);
      if (puncts[i] != 0) {
        ASSERT_NE(t[i].punct(), nullptr);
        EXPECT_EQ(t[i].punct()->ch, puncts[i]);
        EXPECT_EQ(t[i].punct()->spacing, spacing[i]);
      }
    }
    ASSERT_NE(t[2].ident(), nullptr);
    EXPECT_EQ(t[2].ident()->text, "core");
    EXPECT_FALSE(t[2].ident()->raw);
    ASSERT_NE(t[5].ident(), nullptr);
    EXPECT_EQ(t[5].ident()->text, "compile_error");
    const Group* g = t[7].group();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->delimiter, Delimiter::Brace);
    // The first seven tokens carry the start of the message's range, and the braces and the
    // literal carry its end.
    EXPECT_EQ(g->span, e.end);
    ASSERT_EQ(g->stream().size(), 1u);
    const Literal* lit = g->stream()[0].literal();
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(lit->span, e.end);
    EXPECT_EQ(lit->text(), e.literal);
  }
  std::string value;
  // Token 15 is the last one, the second message's brace group. Reading its literal back must undo
  // the escaping of quotes and backslashes.
  ASSERT_TRUE(out[15].group()->stream()[0].literal()->string_value(value));
  EXPECT_EQ(value, "say \"hi\" \\ bye");
}

TEST(CompileErrorTest, AppendKeepsWhatIsThere) {
  TokenStream out{Ident("before")};
  append_compile_errors(MessageListError("x", 1), out);
  // One token was there before and one message adds eight.
  ASSERT_EQ(out.size(), 9u);
  ASSERT_NE(out[0].ident(), nullptr);
  EXPECT_EQ(out[0].ident()->text, "before");
}

}  // namespace
}  // namespace tarvex
