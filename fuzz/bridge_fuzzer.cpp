// Fuzz target: the C entry on arbitrary buffers. The input is a byte whose
// low three bits are the macro number (0 and 7 name no macro; the bits above
// are not read), a u16 span count, a u16 arguments length, the arguments
// buffer and then the item buffer. Every call must answer (return 0) with a
// compact answer the loader accepts, which reads back (token runs and
// references resolved against the input) as exactly the expansion of the
// decoded buffers, spans and call site included. With TARVEX_FUZZ_SHOW set,
// each answer is printed to standard error (tests/hostile/measure.py reads
// it).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "bridge/abi.h"
#include "bridge/wire.h"
#include "entry/entry.h"
#include "fuzz/fuzz_support.h"
#include "platform/arena.h"
#include "platform/print.h"
#include "platform/token_equal.h"
#include "wire/wire_check.h"

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Everything one input makes goes with it.
  ArenaScope scope;
  fuzz::ByteReader head(data, size);
  const std::uint8_t first = head.u8();
  const std::uint32_t macro_id = first % 8;
  const std::uint32_t span_count = head.u16();
  std::size_t args_len = head.u16();
  const std::size_t used = size < 5 ? size : 5;
  const std::uint8_t* rest = data + used;
  const std::size_t rest_len = size - used;
  if (args_len > rest_len) args_len = rest_len;
  // An empty buffer comes as null, as the loader's empty Vec may.
  const std::uint8_t* args = args_len == 0 ? nullptr : rest;
  const std::uint8_t* item = rest_len == args_len ? nullptr : rest + args_len;
  const std::size_t item_len = rest_len - args_len;

  std::uint8_t* out = nullptr;
  std::size_t out_len = 0;
  const int rc =
      tarvex_expand(macro_id, span_count, args, args_len, item, item_len, &out, &out_len);
  if (rc != bridge::kAnswered) fuzz::fail("tarvex_expand gave no answer: " + std::to_string(rc));
  if (out == nullptr || out_len == 0) fuzz::fail("an empty compact answer");
  const std::vector<std::uint8_t> answer(out, out + out_len);
  tarvex_free(out);

  // The answer may refer to the input's groups and leaves only when both
  // buffers decoded, and to the leaves of an input only when the macro reads
  // it: the loader does not send the others, so their handles name nothing.
  std::vector<bridge::InputGroup> groups;
  bridge::InputLeaves leaves(std::min<std::size_t>(span_count, args_len + item_len));
  const std::uint32_t reads = tarvex_inputs_read(macro_id);
  Result<TokenStream> in_args = bridge::decode(args, args_len, span_count, groups,
                                               (reads & kReadsArgs) != 0 ? &leaves : nullptr);
  Result<TokenStream> in_item = bridge::decode(item, item_len, span_count, groups,
                                               (reads & kReadsItem) != 0 ? &leaves : nullptr);
  const bool decoded = in_args.ok() && in_item.ok();
  // The decoder takes identifiers and literals no driver makes (`a:b`,
  // `garbage`), and an answer hands input tokens back by reference, as the
  // driver's own; its tokens must be ones a driver can make only when the
  // input's are (an undecoded input gets an error made of fresh tokens).
  const bool driver_input = !decoded || (fuzz::encodable(*in_args) && fuzz::encodable(*in_item));
  const TokenStream none;
  bridge::ReadAnswer read;
  const std::string problem = fuzz::check_compact_answer(
      answer.data(), answer.size(), span_count == 0 ? 1 : span_count, decoded ? *in_args : none,
      decoded ? *in_item : none, &read, driver_input, reads);
  static const bool show = std::getenv("TARVEX_FUZZ_SHOW") != nullptr;
  if (show && problem.empty()) {
    std::fprintf(stderr, "answer: %s\n", print(read.expansion.tokens).c_str());
  }
  if (!problem.empty()) fuzz::fail("the answer holds " + problem);
  // For a macro and buffers the engine takes, the answer reads back as the
  // expansion, its call site included, or is the error the encoder or the
  // firewall gave.
  const bool known = macro_id >= static_cast<std::uint32_t>(MacroId::SkipSerializingNone) &&
                     macro_id <= static_cast<std::uint32_t>(MacroId::Apply);
  if (known && decoded) {
    std::string error;
    Expansion expected;
    try {
      expected = expand_macro(static_cast<MacroId>(macro_id), *in_args, *in_item);
      Result<std::vector<std::uint8_t>> written =
          bridge::encode_compact(expected.tokens, groups, span_count, &leaves, expected.call_site);
      if (!written.ok()) error = written.error().first().text;
    } catch (const std::bad_alloc&) {
      error = "out of memory";
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (!error.empty()) {
      if (answer != bridge::internal_error(error)) {
        fuzz::fail("the compact answer is not the internal error: " + error);
      }
    } else if (read.expansion.call_site != expected.call_site ||
               !identical_tokens(read.expansion.tokens, expected.tokens, false)) {
      fuzz::fail("the compact answer differs from the expansion:\n" + print(read.expansion.tokens) +
                 "\nexpected:\n" + print(expected.tokens));
    }
  }
  return 0;
}
