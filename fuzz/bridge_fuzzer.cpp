// Fuzz target: the C entries on arbitrary buffers. The input is a byte whose
// low three bits are the macro number (0 and 7 name no macro) and whose bit 3
// picks the loader's entry (answers with token runs) over the plain one, a
// u16 span count, a u16 arguments length, the arguments buffer and then the
// item buffer. Every call must answer (return 0) with a buffer the loader
// accepts; with the loader's entry, the compact answer must also stand for
// exactly the records of the answer with runs. With TARVEX_FUZZ_SHOW set, an answer that holds no references to
// the input is printed to standard error (tests/hostile/measure.py reads it).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bridge/abi.h"
#include "bridge/wire.h"
#include "fuzz/fuzz_support.h"
#include "platform/print.h"

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ByteReader head(data, size);
  const std::uint8_t first = head.u8();
  const std::uint32_t macro_id = first % 8;
  const bool runs = (first & 8) != 0;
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
      runs
          ? tarvex_expand_runs(macro_id, span_count, args, args_len, item, item_len, &out, &out_len)
          : tarvex_expand(macro_id, span_count, args, args_len, item, item_len, &out, &out_len);
  if (rc != bridge::kAnswered) fuzz::fail("tarvex_expand gave no answer: " + std::to_string(rc));
  if ((out == nullptr) != (out_len == 0)) fuzz::fail("an answer buffer and its length disagree");

  // The answer may refer to the input's groups and leaves only when both
  // buffers decoded.
  std::vector<bridge::InputGroup> groups;
  std::vector<std::uint32_t> leaf_uses;
  std::size_t group_count = 0;
  Result<TokenStream> in_args = bridge::decode(args, args_len, span_count, groups);
  Result<TokenStream> in_item = bridge::decode(item, item_len, span_count, groups);
  if (in_args.ok() && in_item.ok()) {
    group_count = groups.size();
    fuzz::count_leaf_spans(*in_args, leaf_uses);
    fuzz::count_leaf_spans(*in_item, leaf_uses);
  }
  const std::string problem = fuzz::check_answer(out, out_len, span_count == 0 ? 1 : span_count,
                                                 group_count, runs ? &leaf_uses : nullptr);
  static const bool show = std::getenv("TARVEX_FUZZ_SHOW") != nullptr;
  if (show) {
    std::vector<bridge::InputGroup> none;
    Result<TokenStream> answer = bridge::decode(out, out_len, UINT32_MAX, none);
    std::fprintf(stderr, "answer: %s\n",
                 answer.ok() ? print(*answer).c_str() : "(refers to the input)");
  }
  if (runs) {
    std::uint8_t* packed = nullptr;
    std::size_t packed_len = 0;
    if (tarvex_expand_compact(macro_id, span_count, args, args_len, item, item_len, &packed,
                              &packed_len) != bridge::kAnswered) {
      fuzz::fail("tarvex_expand_compact gave no answer");
    }
    Result<std::vector<std::uint8_t>> unpacked = bridge::compact_to_records(packed, packed_len);
    tarvex_free(packed);
    if (!unpacked.ok()) fuzz::fail("a malformed compact answer: " + unpacked.error().first().text);
    if (*unpacked != std::vector<std::uint8_t>(out, out + out_len)) {
      fuzz::fail("the compact answer differs from the answer with runs");
    }
  }
  tarvex_free(out);
  if (!problem.empty()) fuzz::fail("the answer holds " + problem);
  return 0;
}
