// Shared by the fuzz targets: reading fuzz bytes, building token streams
// straight from bytes, the checks every target makes on the engine's answers,
// and the way a target reports a broken promise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "entry/entry.h"
#include "platform/tokens.h"
#include "wire/wire_check.h"

namespace tarvex::fuzz {

/// Groups built straight from fuzz bytes nest at most this deep: deep enough
/// for every stage to meet a deep tree, shallow enough for the fuzzers' own
/// thread under a sanitizer (the hostile tests take the engine to its limit).
constexpr std::size_t kMaxBuiltDepth = 1024;

/// Reads fuzz bytes front to back; past the end every read gives 0.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool done() const { return pos_ >= size_; }
  std::size_t remaining() const { return done() ? 0 : size_ - pos_; }
  std::uint8_t u8() { return done() ? 0 : data_[pos_++]; }
  std::uint16_t u16() {
    std::uint16_t lo = u8();
    return static_cast<std::uint16_t>(lo | (u8() << 8));
  }
  /// The next `n` bytes (fewer at the end) as text.
  std::string_view text(std::size_t n);

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

/// A text input split into a macro's arguments and its item: the bytes before
/// the first NUL are the arguments (`Option => #[a]\0struct S { a: u8 }`);
/// with no NUL the arguments are empty and everything is the item.
struct TextInput {
  std::string_view args;
  std::string_view item;
};
TextInput split_text(const std::uint8_t* data, std::size_t size);

/// Arguments and item built from fuzz bytes by `build_tokens`.
struct BuiltInput {
  TokenStream args;
  TokenStream item;
};

/// Interprets fuzz bytes as a small program that builds token trees, so that
/// shapes no lexer makes are tried: a literal `-1` or `garbage`, invisible
/// groups anywhere, joint punctuation last in a group, raw identifiers with
/// odd text, nesting thousands deep, all mixed with real Rust that is lexed
/// from text in the input. Each op is one byte (its value modulo the op
/// count, see the table in fuzz_support.cpp) and its operands.
BuiltInput build_tokens(const std::uint8_t* data, std::size_t size);

/// Writes the builder program that lexes `args` and `item` as text; the seed
/// tool writes the token targets' seeds with it.
std::vector<std::uint8_t> builder_program(std::string_view args, std::string_view item);

/// The tokens as they lex back from their text form: invisible groups
/// flattened, a negative literal split into `-` and the number, and spacing
/// kept only where punctuation follows (elsewhere it cannot show in text).
/// Iterative, so any depth is fine.
TokenStream text_form(const TokenStream& tokens);

/// Checks the tokens of an answer as the loader takes them: identifiers and
/// literals the compiler accepts, punctuation characters, groups no deeper
/// than the wire limit, and (stricter than the loader) every span handle
/// below `span_count` or the call site. Gives what is wrong, or empty.
std::string check_answer_tokens(const TokenStream& tokens, std::uint32_t span_count);

/// Reads a compact answer (what `tarvex_expand` gives) as the loader does,
/// against the input it answers (`bridge::read_answer`, which also checks its
/// references and runs), and checks its tokens (`check_answer_tokens`)
/// unless `check_tokens` is false. What was read goes to `read` when given.
/// `reads` names the inputs the macro reads (`inputs_read`). Gives what is
/// wrong, or empty.
std::string check_compact_answer(const std::uint8_t* data, std::size_t size,
                                 std::uint32_t span_count, const TokenStream& args,
                                 const TokenStream& item, bridge::ReadAnswer* read = nullptr,
                                 bool check_tokens = true,
                                 std::uint32_t reads = kReadsArgs | kReadsItem);

/// Writes the engine's answer `out` as the bridge does (no input to refer
/// to) and reads it back: empty when that works and gives back exactly
/// `out`'s tokens and spans, each span handle below `span_count` or the call
/// site; else what is wrong.
std::string check_answered(MacroId id, const TokenStream& out, std::uint32_t span_count);

/// True when every token of `tokens` is one a driver can make, so the encoder
/// accepts it.
bool encodable(const TokenStream& tokens);

/// Checks what every entry target checks of one expansion of valid tokens:
/// the answer encodes (each token is one a driver can rebuild), every span in
/// it is the call site or one of the input's `span_count` handles, and its
/// text form lexes back to the same tokens. Aborts through `fail` otherwise.
void check_expansion(MacroId id, const TokenStream& out, std::uint32_t span_count);

/// The name a target is known by, for the macro `id`: `serde_as`.
const char* macro_name(MacroId id);

/// Reports a broken promise and aborts, so the fuzzer keeps the input.
[[noreturn]] void fail(const std::string& what);

}  // namespace tarvex::fuzz
