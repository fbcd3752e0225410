// Rust source text to tokens, with a source map that resolves the spans the
// lexer hands out to file, line and column.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "platform/tokens.h"

namespace tarvex {

/// Where a span handle made by the lexer points: 1-based line and column,
/// columns counted in characters.
struct Location {
  std::uint32_t file = 0;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
};

/// Spans for tokens the lexer made. Handle 0 stays the call site; every other
/// handle is an index into this map.
class SourceMap {
 public:
  SourceMap();
  /// Registers a file name; gives the file's id.
  std::uint32_t add_file(std::string name);
  const std::string& file_name(std::uint32_t file) const { return files_[file]; }
  Span make_span(Location loc);
  /// The location of a handle this map made; nothing for the call site or an
  /// unknown handle.
  std::optional<Location> locate(Span span) const;
  std::size_t size() const { return locations_.size(); }

 private:
  std::vector<std::string> files_;
  std::vector<Location> locations_;
};

/// Lexes a whole source file (a shebang line is skipped). Doc comments become `#[doc = ...]`
/// attributes as the compiler makes them. Unbalanced delimiters, unterminated
/// literals and comments, and stray characters are errors with a position.
Result<TokenStream> lex(std::string_view source, SourceMap& map, std::uint32_t file);

/// Lexes text that stands inside one token (the content of a string literal):
/// every token gets `span`, and so does every error.
Result<TokenStream> lex_in_span(std::string_view text, Span span);

}  // namespace tarvex
