// Character classes of the Rust lexical grammar, and UTF-8 helpers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvex {

/// Decodes the UTF-8 character at `text[pos]` into `cp` and gives its length
/// in bytes; a malformed sequence decodes as U+FFFD of length 1, and the end
/// of the text as 0 of length 0.
std::size_t decode_utf8(std::string_view text, std::size_t pos, char32_t& cp);

/// The length of the valid UTF-8 prefix of `text` (its size when all valid).
std::size_t valid_utf8_prefix(std::string_view text);

/// True when all of `text` is well-formed UTF-8: no overlong forms, no
/// surrogates, nothing above U+10FFFF, no sequence cut short (`"é"` passes,
/// `"\xC3"` fails). ASCII is settled here, without a call.
inline bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) {
      return valid_utf8_prefix(text.substr(i)) == text.size() - i;
    }
  }
  return true;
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
