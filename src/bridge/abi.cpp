// The C entry of the engine: decode, expand, encode, with nothing thrown
// across the boundary.
#include "bridge/abi.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "bridge/wire.h"
#include "entry/entry.h"
#include "platform/arena.h"

namespace tarvex::bridge {
namespace {

// The arguments of one `tarvex_expand` call.
struct Call {
  std::uint32_t macro_id;
  std::uint32_t span_count;
  const std::uint8_t* args;
  std::size_t args_len;
  const std::uint8_t* item;
  std::size_t item_len;
};

// Copies `bytes` into a buffer the caller frees with `tarvex_free`; false
// when memory runs out.
bool hand_over(const std::vector<std::uint8_t>& bytes, std::uint8_t** out, std::size_t* out_len) {
  if (bytes.empty()) {
    *out = nullptr;
    *out_len = 0;
    return true;
  }
  auto* buf = static_cast<std::uint8_t*>(std::malloc(bytes.size()));
  if (buf == nullptr) return false;
  std::memcpy(buf, bytes.data(), bytes.size());
  *out = buf;
  *out_len = bytes.size();
  return true;
}

// Copies at most `cap - 1` characters of `text` into `dst`, always ending it.
void copy_reason(char* dst, std::size_t cap, const char* text) {
  std::size_t n = text == nullptr ? 0 : std::strlen(text);
  if (n >= cap) n = cap - 1;
  if (n > 0) std::memcpy(dst, text, n);
  dst[n] = '\0';
}

// The bytes of an encoded answer, or the internal error for an answer that
// could not be encoded.
std::vector<std::uint8_t> bytes_of(Result<std::vector<std::uint8_t>>& bytes) {
  if (!bytes.ok()) return internal_error(bytes.error().first().text);
  return std::move(bytes).value();
}

// The answer to a buffer the decoder refused: nesting too deep is the user's
// input, one compile error at the group where the limit was reached; any
// other fault is the driver's, an internal error.
std::vector<std::uint8_t> decode_error(const MessageListError& e, std::uint32_t span_count) {
  if (!is_too_deep(e)) return internal_error(e.first().text);
  Result<std::vector<std::uint8_t>> bytes = encode_compact(input_error_tokens(e), {}, span_count);
  return bytes_of(bytes);
}

// The internal error for a macro number outside the table.
std::vector<std::uint8_t> unknown_macro(std::uint32_t id) {
  char text[40] = "unknown macro id ";
  std::size_t n = std::strlen(text);
  char digits[20];
  for (char c : decimal(id, digits)) text[n++] = c;
  return internal_error(std::string_view(text, n));
}

// The whole expansion of one call: both buffers decoded into one group
// numbering (arguments first), the macro run, the answer encoded.
std::vector<std::uint8_t> expand_call(const void* context) {
  // The engine's stack is counted from the C entry on.
  StackScope stack;
  const Call& c = *static_cast<const Call*>(context);
  if (c.macro_id < static_cast<std::uint32_t>(MacroId::SkipSerializingNone) ||
      c.macro_id > static_cast<std::uint32_t>(MacroId::Apply)) {
    return unknown_macro(c.macro_id);
  }
  if ((c.args == nullptr && c.args_len != 0) || (c.item == nullptr && c.item_len != 0)) {
    return internal_error("a token buffer is missing");
  }
  const auto id = static_cast<MacroId>(c.macro_id);
  std::vector<InputGroup> groups;
  // Every leaf record takes at least six bytes, so the driver's own handles
  // stay below the buffers' size; larger handles are simply never found.
  const std::size_t leaf_bytes = c.args_len + c.item_len;
  InputLeaves leaves(c.span_count < leaf_bytes ? c.span_count : leaf_bytes);
  // Arguments the macro never reads (`skip_serializing_none`'s) are only
  // checked and their groups numbered, so that no depth of them is an error.
  TokenStream args;
  if ((inputs_read(id) & kReadsArgs) == 0) {
    Status skimmed = skim(c.args, c.args_len, c.span_count, groups);
    if (!skimmed.ok()) return decode_error(skimmed.error(), c.span_count);
  } else {
    Result<TokenStream> decoded = decode(c.args, c.args_len, c.span_count, groups, &leaves);
    if (!decoded.ok()) return decode_error(decoded.error(), c.span_count);
    args = *decoded;
  }
  Result<TokenStream> item = decode(c.item, c.item_len, c.span_count, groups, &leaves);
  if (!item.ok()) return decode_error(item.error(), c.span_count);
  const Expansion answer = expand_macro(id, args, *item);
  Result<std::vector<std::uint8_t>> bytes =
      encode_compact(answer.tokens, groups, c.span_count, &leaves, answer.call_site);
  return bytes_of(bytes);
}

}  // namespace

std::vector<std::uint8_t> internal_error(std::string_view what) {
  Result<std::vector<std::uint8_t>> bytes = encode_compact(internal_error_tokens(what), {}, 1);
  // Only a broken literal writer fails here; `value()` then throws, and the
  // firewall answers with its own text instead.
  return std::move(bytes).value();
}

int run_guarded(Work work, const void* context, std::uint8_t** out, std::size_t* out_len) noexcept {
  if (out == nullptr || out_len == nullptr) return kBadCall;
  *out = nullptr;
  *out_len = 0;
  // The reason is copied out of the exception, which is gone after its catch.
  char reason[256];
  try {
    // Every node, list and text of the expansion lives until the answer is
    // written, and goes with the scope.
    ArenaScope scope;
    std::vector<std::uint8_t> answer = work(context);
    if (hand_over(answer, out, out_len)) return kAnswered;
    copy_reason(reason, sizeof reason, "out of memory");
  } catch (const std::bad_alloc&) {
    copy_reason(reason, sizeof reason, "out of memory");
  } catch (const std::exception& e) {
    copy_reason(reason, sizeof reason, e.what());
  } catch (...) {
    copy_reason(reason, sizeof reason, "unknown exception");
  }
  try {
    ArenaScope scope;
    if (hand_over(internal_error(reason), out, out_len)) return kAnswered;
  } catch (...) {
    // Memory is gone even for the error; the loader writes its own.
  }
  *out = nullptr;
  *out_len = 0;
  return kNoAnswer;
}

}  // namespace tarvex::bridge

extern "C" int tarvex_expand(std::uint32_t macro_id, std::uint32_t span_count,
                             const std::uint8_t* args, std::size_t args_len,
                             const std::uint8_t* item, std::size_t item_len, std::uint8_t** out,
                             std::size_t* out_len) {
  const tarvex::bridge::Call call{macro_id, span_count, args, args_len, item, item_len};
  return tarvex::bridge::run_guarded(&tarvex::bridge::expand_call, &call, out, out_len);
}

extern "C" std::uint32_t tarvex_inputs_read(std::uint32_t macro_id) {
  if (macro_id < static_cast<std::uint32_t>(tarvex::MacroId::SkipSerializingNone) ||
      macro_id > static_cast<std::uint32_t>(tarvex::MacroId::Apply)) {
    return tarvex::kReadsArgs | tarvex::kReadsItem;
  }
  return tarvex::inputs_read(static_cast<tarvex::MacroId>(macro_id));
}

extern "C" void tarvex_free(std::uint8_t* buf) { std::free(buf); }
