// `tarvex-expand FILE`: expands every use of the six macros in a Rust file as
// the compiler would, and prints the result.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tarvex::cli {

/// What expanding one source text gave.
struct ExpandOutput {
  /// The expanded source, as the engine's raw printer writes it.
  std::string text;
  /// One `NAME:LINE:COL: error: MESSAGE` per compile error, in output order.
  std::vector<std::string> errors;
  /// False when the text did not lex (then `text` is empty and `errors`
  /// holds the lexer's message).
  bool lexed = true;
};

/// Expands `text`, read from the file `name`. Attribute macros
/// (`skip_serializing_none`, `serde_as`, `apply`, by the last segment of the
/// attribute's path) run in the order written, each on the output of the one
/// before; then the derives (`SerializeDisplay`, `DeserializeFromStr`,
/// `__private_consume_serde_as_attributes`) of the resulting item's
/// `#[derive(...)]` lists, their output placed after the item. Items at
/// module level and in inline `mod` blocks are expanded.
ExpandOutput expand_source(const std::string& name, const std::string& text);

/// The whole mode: `[--raw] FILE` (`-` for standard input). Prints the
/// expansion to `out` (through `rustfmt --edition 2021` when it runs, unless
/// `--raw`) and each error to `err`. Gives 0, 1 when there was any error, 2
/// when the arguments or the file are wrong.
int run_expand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// Whether `args` (the command line after the program name) asks for this
/// mode: a file name, `-`, or `--raw`.
bool is_expand_mode(const std::vector<std::string>& args);

}  // namespace tarvex::cli
