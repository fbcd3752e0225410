// Formatting the expansion with rustfmt, run as a child process without a
// shell.
#pragma once

#include <optional>
#include <string>

namespace tarvex::cli {

/// What running rustfmt gave: the formatted text, or why there is none.
struct Formatted {
  std::optional<std::string> text;
  /// Empty on success; else one sentence for a warning, e.g. "rustfmt was
  /// not found".
  std::string problem;
};

/// Formats `text` with `PROGRAM --edition 2021 --emit stdout` reading a
/// temporary file, where PROGRAM is `$RUSTFMT` when set and `rustfmt`
/// otherwise, looked up on `PATH`. The arguments are passed to the program
/// as they are (no shell, no quoting); the temporary files are created
/// exclusively and removed afterwards. Where processes cannot be started
/// this way (no POSIX), formatting is unavailable and says so.
Formatted rustfmt(const std::string& text);

}  // namespace tarvex::cli
