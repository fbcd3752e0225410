// Fuzz target: the C entry on arbitrary buffers. The input is a byte whose
// low three bits are the macro number (0 and 7 name no macro; the bits above
// are not read), a u16 span count, a u16 arguments length, the arguments
// buffer and then the item buffer. Every call must answer (return 0) with a
// compact answer the loader accepts, which stands for exactly the records of
// the expansion of the decoded buffers, token runs and references included.
// With TARVEX_FUZZ_SHOW set, an answer that holds no references to the input
// is printed to standard error (tests/hostile/measure.py reads it).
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
#include "platform/print.h"

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
  const int rc = tarvex_expand(macro_id, span_count, args, args_len, item, item_len, &out, &out_len);
  if (rc != bridge::kAnswered) fuzz::fail("tarvex_expand gave no answer: " + std::to_string(rc));
  if (out == nullptr || out_len == 0) fuzz::fail("an empty compact answer");
  Result<std::vector<std::uint8_t>> records = bridge::compact_to_records(out, out_len);

  // The answer may refer to the input's groups and leaves only when both
  // buffers decoded.
  std::vector<bridge::InputGroup> groups;
  std::vector<std::uint32_t> leaf_uses;
  std::size_t group_count = 0;
  bridge::InputLeaves leaves(std::min<std::size_t>(span_count, args_len + item_len));
  Result<TokenStream> in_args = bridge::decode(args, args_len, span_count, groups, &leaves);
  Result<TokenStream> in_item = bridge::decode(item, item_len, span_count, groups, &leaves);
  if (in_args.ok() && in_item.ok()) {
    group_count = groups.size();
    fuzz::count_leaf_spans(*in_args, leaf_uses);
    fuzz::count_leaf_spans(*in_item, leaf_uses);
  }
  const std::string problem = fuzz::check_compact_answer(
      out, out_len, span_count == 0 ? 1 : span_count, group_count, leaf_uses);
  tarvex_free(out);
  static const bool show = std::getenv("TARVEX_FUZZ_SHOW") != nullptr;
  if (show && records.ok()) {
    std::vector<bridge::InputGroup> none;
    Result<TokenStream> answer = bridge::decode(records->data(), records->size(), UINT32_MAX, none);
    std::fprintf(stderr, "answer: %s\n",
                 answer.ok() ? print(*answer).c_str() : "(refers to the input)");
  }
  if (!problem.empty()) fuzz::fail("the answer holds " + problem);
  // For a macro and buffers the engine takes, the answer is the expansion
  // written as records, or the error the encoder or the firewall gave.
  const bool known = macro_id >= static_cast<std::uint32_t>(MacroId::SkipSerializingNone) &&
                     macro_id <= static_cast<std::uint32_t>(MacroId::Apply);
  if (known && in_args.ok() && in_item.ok()) {
    std::string error;
    std::vector<std::uint8_t> expected;
    try {
      Result<std::vector<std::uint8_t>> written =
          bridge::encode(expand(static_cast<MacroId>(macro_id), *in_args, *in_item), groups,
                         span_count, &leaves);
      if (written.ok()) {
        expected = std::move(written).value();
      } else {
        error = written.error().first().text;
      }
    } catch (const std::bad_alloc&) {
      error = "out of memory";
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (!error.empty()) {
      const std::vector<std::uint8_t> packed = bridge::internal_error(error);
      expected = bridge::compact_to_records(packed.data(), packed.size()).value();
    }
    if (*records != expected) fuzz::fail("the compact answer differs from the expansion's records");
  }
  return 0;
}
