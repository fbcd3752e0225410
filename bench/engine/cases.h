// Inputs for the engine benchmarks: for each of the six macros, an item of a
// given size (fields, or generic parameters for the two string derives) in
// the shapes real code gives them, lexed once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "entry/entry.h"
#include "platform/lexer.h"
#include "platform/tokens.h"

namespace tarvex::bench {

/// One macro of the table, with the name the benchmarks report it under.
struct MacroCase {
  MacroId id;
  const char* name;
};

/// The six macros in table order.
const std::vector<MacroCase>& macro_cases();

/// The sizes every macro is measured at.
const std::vector<std::size_t>& sizes();

/// Source text for one call: the attribute's arguments (empty for a derive)
/// and the item.
struct CaseText {
  std::string args;
  std::string item;
};

/// The text of macro `id` on an item of `n` fields or generic parameters,
/// e.g. for `serde_as` and n = 2:
/// `struct Record { #[serde_as(as = "Vec<DisplayFromStr>")] f0: Vec<u64>, ... }`.
CaseText case_text(MacroId id, std::size_t n);

/// A case lexed as the compiler would hand it over, and the same tokens as
/// the loader's wire buffers (for the whole C entry).
struct LexedCase {
  SourceMap map;
  TokenStream args;
  TokenStream item;
  std::vector<std::uint8_t> args_wire;
  std::vector<std::uint8_t> item_wire;
  /// Span handles in use (the loader's span table size).
  std::uint32_t span_count = 1;
  /// Why lexing or encoding failed; empty on success.
  std::string failure;
};

/// Lexes and encodes `case_text(id, n)`.
LexedCase lex_case(MacroId id, std::size_t n);

/// True when `tokens` hold a `compile_error!` anywhere at the top level, which
/// means the case did not expand as meant.
bool has_compile_error(const TokenStream& tokens);

}  // namespace tarvex::bench
