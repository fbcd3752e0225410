// Character classes of the Rust lexical grammar, and UTF-8 helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tarvex {

/// Decodes the UTF-8 character at `text[pos]` into `cp` and gives its length
/// in bytes; a malformed sequence decodes as U+FFFD of length 1, and the end
/// of the text as 0 of length 0.
std::size_t decode_utf8(std::string_view text, std::size_t pos, char32_t& cp);

/// The length of the valid UTF-8 prefix of `text` (its size when all valid).
std::size_t valid_utf8_prefix(std::string_view text);

/// True when no byte of `text` is above 0x7F: a word of eight at a time,
/// the last bytes in two words of four that may overlap, or up to three
/// bytes one by one.
inline bool is_ascii(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size();
  std::uint64_t seen = 0;
  for (; n >= 8; n -= 8, p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    seen |= word;
  }
  if (n >= 4) {
    std::uint32_t a;
    std::uint32_t b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    seen |= a | b;
  } else if (n > 0) {
    seen |= p[0] | p[n / 2] | p[n - 1];
  }
  return (seen & 0x8080808080808080u) == 0;
}

/// True when all of `text` is well-formed UTF-8: no overlong forms, no
/// surrogates, nothing above U+10FFFF, no sequence cut short (`"é"` passes,
/// `"\xC3"` fails). ASCII is settled here, without a call.
inline bool is_utf8(std::string_view text) {
  return is_ascii(text) || valid_utf8_prefix(text) == text.size();
}

/// Appends `cp` to `out` as UTF-8.
void append_utf8(std::string& out, char32_t cp);

/// XID_Start: may begin an identifier (`_` aside).
bool is_xid_start(char32_t cp);
/// XID_Continue: may continue an identifier.
bool is_xid_continue(char32_t cp);
/// `_` or XID_Start, as the compiler's lexer tests the first character.
inline bool is_id_start(char32_t cp) { return cp == '_' || is_xid_start(cp); }
inline bool is_id_continue(char32_t cp) { return is_xid_continue(cp); }
/// Pattern_White_Space: the characters Rust source treats as whitespace.
bool is_pattern_white_space(char32_t cp);
/// True for a character that `{:?}` writes as a `\u{..}` escape: control,
/// format, separator (space aside), private-use, unassigned and combining.
bool needs_unicode_escape(char32_t cp);

/// `\u{1f}`: the escape form of a code point, lower-case hex.
std::string unicode_escape(char32_t cp);

/// A character as diagnostics show it: printable ASCII as is, anything else
/// in its escaped form (`\n`, `\u{200b}`).
std::string escaped_char(char32_t cp);

}  // namespace tarvex
