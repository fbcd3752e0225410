// The C functions the Rust loader calls, and the exception firewall around
// them. Input buffers are records of bridge/wire.h, answers its compact layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" {

/// Expands one macro use. `macro_id` is a `tarvex::MacroId`; `args` and
/// `item` are token buffers whose span handles are below `span_count`
/// (handle 0 is the call site). On return 0, `*out` holds the answer's
/// buffer in the compact layout (`bridge::encode_compact`, never empty),
/// `*out_len` bytes, to be released with `tarvex_free`; every failure,
/// including a malformed buffer or an internal fault, is answered with
/// compile errors in that buffer. Return 1 means no answer could be made at
/// all (memory ran out even for an error); 2 means `out` or `out_len` is null.
int tarvex_expand(std::uint32_t macro_id, std::uint32_t span_count, const std::uint8_t* args,
                  std::size_t args_len, const std::uint8_t* item, std::size_t item_len,
                  std::uint8_t** out, std::size_t* out_len);

/// Which inputs the macro `macro_id` reads: bit 0 its arguments, bit 1 the
/// item. The driver may pass an input the macro does not read as an empty
/// buffer and save encoding it; an unknown id reads both (and is answered
/// with an error).
std::uint32_t tarvex_inputs_read(std::uint32_t macro_id);

/// Releases a buffer that `tarvex_expand` returned; null is allowed.
void tarvex_free(std::uint8_t* buf);
}

namespace tarvex::bridge {

constexpr int kAnswered = 0;
constexpr int kNoAnswer = 1;
constexpr int kBadCall = 2;

/// The work behind one call: produces the answer buffer. It may throw.
using Work = std::vector<std::uint8_t> (*)(const void* context);

/// Runs `work(context)` so that no exception escapes: its buffer is handed
/// over in `*out`/`*out_len`, and any exception (`std::bad_alloc` included)
/// becomes the answer `::core::compile_error! { "internal error in
/// tarvex_macros: ..." }` at the call site. Gives one of the codes above.
int run_guarded(Work work, const void* context, std::uint8_t** out, std::size_t* out_len) noexcept;

/// The compact answer holding one compile error at the call site, the text
/// being `internal error in tarvex_macros: ` then `what`.
std::vector<std::uint8_t> internal_error(std::string_view what);

}  // namespace tarvex::bridge
