// Scanning and unescaping of literal tokens, shared by the lexer and Literal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/tokens.h"

namespace tarvex {

/// The message of a `LitError` that records nothing yet: empty.
inline constexpr std::string_view kNoLitError{};

/// What is wrong with a literal (or, in the lexer, with any token): a fixed
/// message, the value that fills its `{}` if it has one, and the byte offset
/// it points at. Nothing is formatted until `text()` asks for the message.
struct LitError {
  /// What fills the message's `{}`: nothing, a character as diagnostics show
  /// it (`escaped_char`), a number, or a word as it is.
  enum class Fill : std::uint8_t { None, Char, Number, Word };

  /// One of the fixed texts (`text::k...`, `kNestingTooDeep`), which live
  /// as long as the program: kept by address, a word to store.
  const std::string_view* message = &kNoLitError;
  std::size_t pos = 0;
  Fill fill = Fill::None;
  /// The character (`Char`) or the number (`Number`).
  std::size_t value = 0;
  /// The word (`Word`).
  std::string_view word;

  /// The message with its value filled in.
  std::string text() const;
};

/// One literal found in a text: where it ends (suffix included), its kind and
/// where its suffix starts (offsets into the scanned text).
struct LitScan {
  std::size_t end = 0;
  LitKind kind = LitKind::Invalid;
  std::size_t suffix_start = 0;
};

/// Which escapes and characters a literal body allows.
enum class EscapeMode { Char, Byte, Str, ByteStr, CStr };

/// True when a literal starts at `text[pos]`: a digit, `"`, `'`, or one of
/// the prefixes `b'` `b"` `br"` `br#` `r"` `r#` (not `r#ident`) `c"` `cr"` `cr#`.
bool starts_literal(std::string_view text, std::size_t pos);

/// Scans the literal that starts at `text[pos]` (`'` always as a character
/// literal). With `check`, escapes, digits and raw-string delimiters are
/// validated as the compiler does (`"\q"` or `0b2` fail); without it only the
/// structure is. False, with `err`, when the literal is malformed.
bool scan_literal(std::string_view text, std::size_t pos, bool check, LitScan& out, LitError& err);

/// Processes the escapes of a quoted literal's body (`a\n` for `"a\n"`) and
/// appends the value to `out` when it is not null. `base` is the body's offset,
/// for error positions.
bool unescape(std::string_view body, EscapeMode mode, std::size_t base, std::string* out,
              LitError* err);

}  // namespace tarvex
