// Fuzz target: one entry point (TARVEX_FUZZ_MACRO, a MacroId number) on
// token trees built straight from the input (see build_tokens), shapes no
// lexer makes included. When every input token is one a driver can make, so
// must every answer token be; any answer must print.
#include <cstddef>
#include <cstdint>

#include "entry/entry.h"
#include "fuzz/fuzz_support.h"
#include "platform/arena.h"
#include "platform/print.h"

using namespace tarvex;

namespace {
constexpr MacroId kMacro = static_cast<MacroId>(TARVEX_FUZZ_MACRO);
// The builder gives spans below 256.
constexpr std::uint32_t kSpanCount = 256;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Everything one input makes goes with it.
  ArenaScope scope;
  const fuzz::BuiltInput in = fuzz::build_tokens(data, size);
  const TokenStream out = expand(kMacro, in.args, in.item);
  if (fuzz::encodable(in.args) && fuzz::encodable(in.item)) {
    const std::string problem = fuzz::check_answered(kMacro, out, kSpanCount);
    if (!problem.empty()) fuzz::fail(problem);
  }
  (void)print(out);
  return 0;
}
