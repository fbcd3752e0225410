// `tarvex-expand PATH...`: expands every use of this crate's six macros in
// Rust files as the compiler would, and prints the result.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/lexer.h"

namespace tarvex::cli {

/// One message about the input, placed like the compiler's.
struct Diagnostic {
  enum class Level { Error, Warning };
  Level level = Level::Error;
  std::string message;
  /// Nothing when the message has no position in the file.
  std::optional<Location> at;
};

/// What expanding one source text gave.
struct ExpandOutput {
  /// The expanded source, one top-level item per line, as the engine's raw
  /// printer writes it.
  std::string text;
  /// In the order found.
  std::vector<Diagnostic> diagnostics;
  /// False when the text did not lex (then `text` is empty and
  /// `diagnostics` holds the lexer's message).
  bool lexed = true;

  bool has_errors() const;
};

/// Expands `text`, read from the file `name`.
///
/// Which attributes are ours: a path whose segment before the last names
/// the crate (`tarvex`, `tarvex_macros`, or a name that a `use` or
/// `extern crate` declaration of the file gives one of them), or a single
/// name that a `use` declaration of the file brings in from there (renames
/// and globs included, `#[macro_use] extern crate` as a glob, a name imported
/// by name from elsewhere shadowing a glob); a file's declarations count
/// wherever they stand in it; `__private_consume_serde_as_attributes` under any
/// path, as the macros' own output names it. Another crate's `apply` is
/// left alone.
///
/// The attributes of an item run in the order written, as the compiler
/// runs them: an attribute macro of ours gets the item without itself and
/// its output is expanded again; a `#[derive(...)]` list has its derives of
/// ours run on the item as it stands then, their impls placed after the
/// item and their names (and, once the item no longer has them, their
/// helper attributes) removed from it. A derive list written before an
/// attribute macro of ours gives a warning, since that derive does not see
/// what the attribute changes; so does an `apply` whose rules add
/// `serde_as` attributes written below `serde_as`. Items at every depth are
/// expanded: in
/// modules, function bodies, impl and trait blocks; macro calls are left as
/// they are. A struct, enum or union that does not parse gets the parser's
/// syntax error and no macro runs on it.
ExpandOutput expand_source(const std::string& name, const std::string& text);

/// How diagnostics are printed: like the compiler's human-readable
/// messages (position, source line, caret) or one line each,
/// `NAME:LINE:COL: error: MESSAGE`.
enum class ErrorFormat { Human, Short };

/// `diagnostic`, about the file `name` whose text is `source`, in `format`.
std::string render(const Diagnostic& diagnostic, const std::string& name, const std::string& source,
                   ErrorFormat format);

/// The whole mode: `[--raw] [--error-format=human|short] PATH...` (`-` for
/// standard input; a directory is walked for `.rs` files). Prints each
/// expansion to `out` (through rustfmt unless `--raw`, with a warning when
/// that cannot be done) and each diagnostic to `err`. Gives 0, 1 when there
/// was any error in the input, 2 when the arguments or a file are wrong.
int run_expand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tarvex::cli
