// `tarvex-expand --roundtrip`: parse every struct, enum and union declaration
// in Rust files as a derive input, print it back and compare the tokens.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "platform/lexer.h"
#include "platform/tokens.h"

namespace tarvex::cli {

/// One declaration found in a file's tokens: `tokens[begin, end)` of the
/// module-level list (or an inline module's) it stands in.
struct Declaration {
  const TokenStream* tokens = nullptr;
  std::size_t begin = 0;
  std::size_t end = 0;
};

/// The struct, enum and union declarations of a lexed file: at module level
/// and inside inline `mod x { }` blocks, each from its outer attributes and
/// visibility to its closing brace or `;`. Function bodies, impl blocks and
/// macro bodies are groups of their own and are not entered.
std::vector<Declaration> find_declarations(const TokenStream& file);

/// The counts of one run.
struct RoundtripCounts {
  std::size_t passed = 0;
  std::size_t failed = 0;
  /// Files that did not lex (reported, not counted as declarations).
  std::size_t skipped_files = 0;
};

/// Checks every declaration of one source text, reporting each failure to
/// `out` as `NAME:LINE:COL: message`.
void roundtrip_source(const std::string& name, const std::string& text, std::ostream& out,
                      RoundtripCounts& counts);

/// The whole mode: every `.rs` file under `paths` (a file named directly is
/// read whatever its name), then the closing line `N passed, M failed`.
/// Gives the exit code: 1 when any declaration failed, 2 on a path that
/// cannot be read, else 0.
int run_roundtrip(const std::vector<std::string>& paths, std::ostream& out);

}  // namespace tarvex::cli
