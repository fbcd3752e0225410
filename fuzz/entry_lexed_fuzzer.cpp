// Fuzz target: one entry point (TARVEX_FUZZ_MACRO, a MacroId number) on
// arguments and item lexed from the input, split at its first NUL. The answer
// must be tokens a driver can rebuild, spanned by the input or the call site,
// whose text form lexes back to them; the same input must expand the same way
// twice.
#include <cstddef>
#include <cstdint>

#include "entry/entry.h"
#include "fuzz/fuzz_support.h"
#include "platform/arena.h"
#include "platform/lexer.h"
#include "platform/print.h"
#include "platform/token_equal.h"

using namespace tarvex;

namespace {
constexpr MacroId kMacro = static_cast<MacroId>(TARVEX_FUZZ_MACRO);
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Everything one input makes goes with it.
  ArenaScope scope;
  fuzz::TextInput text = fuzz::split_text(data, size);
  SourceMap map;
  Result<TokenStream> args = lex(text.args, map, map.add_file("args.rs"));
  Result<TokenStream> item = lex(text.item, map, map.add_file("item.rs"));
  if (!args.ok() || !item.ok()) return 0;
  const TokenStream out = expand(kMacro, *args, *item);
  fuzz::check_expansion(kMacro, out, static_cast<std::uint32_t>(map.size()));
  if (!tokens_equal(out, expand(kMacro, *args, *item), true)) {
    fuzz::fail(std::string(fuzz::macro_name(kMacro)) + " expands the same input differently");
  }
  return 0;
}
