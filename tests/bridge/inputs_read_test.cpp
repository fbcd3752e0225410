// Which inputs each macro reads: the driver leaves the others out, so leaving
// them out must not change any answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "bridge/abi.h"
#include "entry/entry.h"
#include "platform/print.h"
#include "support/test_util.h"

namespace tarvex {
namespace {

TEST(InputsReadTest, EachMacroReadsWhatItExpands) {
  struct Case {
    std::uint32_t id;
    std::uint32_t reads;
  };
  const Case cases[] = {
      {static_cast<std::uint32_t>(MacroId::SkipSerializingNone), kReadsItem},
      {static_cast<std::uint32_t>(MacroId::SerdeAs), kReadsArgs | kReadsItem},
      {static_cast<std::uint32_t>(MacroId::DeserializeFromStr), kReadsItem},
      {static_cast<std::uint32_t>(MacroId::SerializeDisplay), kReadsItem},
      {static_cast<std::uint32_t>(MacroId::ConsumeSerdeAsAttributes), 0},
      {static_cast<std::uint32_t>(MacroId::Apply), kReadsArgs | kReadsItem},
      // An unknown id reads both, and the engine answers it with an error.
      {0, kReadsArgs | kReadsItem},
      {7, kReadsArgs | kReadsItem},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(tarvex_inputs_read(c.id), c.reads);
  }
}

// Every macro answers an input it does not read alike whether it is there or
// not: valid, invalid and deeply nested arguments, items it would reject.
TEST(InputsReadTest, AnInputLeftOutChangesNoAnswer) {
  const std::string deep = std::string(300, '(') + std::string(300, ')');
  const char* args[] = {"", "crate = \"::x\"", "a b c [1, 2] # !", "Option => #[serde(default)]"};
  const char* items[] = {
      "struct S { a: Option<u8>, #[serde_as(as = \"_\")] b: u8 }",
      "enum E { A(Option<u8>) }",
      "fn f() {}",
      "",
  };
  const MacroId ids[] = {MacroId::SkipSerializingNone,      MacroId::SerdeAs,
                         MacroId::DeserializeFromStr,       MacroId::SerializeDisplay,
                         MacroId::ConsumeSerdeAsAttributes, MacroId::Apply};
  for (MacroId id : ids) {
    const std::uint32_t reads = inputs_read(id);
    for (std::string a : {std::string(args[0]), std::string(args[1]), std::string(args[2]),
                          std::string(args[3]), deep}) {
      for (const char* i : items) {
        SCOPED_TRACE(std::to_string(static_cast<std::uint32_t>(id)) + " args `" + a + "` item `" +
                     i + "`");
        test::Source src(i);
        TokenStream arg_tokens = src.lex_more(a);
        const Expansion whole = expand_macro(id, arg_tokens, src.tokens);
        const Expansion left_out =
            expand_macro(id, (reads & kReadsArgs) ? arg_tokens : TokenStream(),
                         (reads & kReadsItem) ? src.tokens : TokenStream());
        EXPECT_EQ(print(left_out.tokens), print(whole.tokens));
        EXPECT_EQ(left_out.call_site, whole.call_site);
      }
    }
  }
}

}  // namespace
}  // namespace tarvex
