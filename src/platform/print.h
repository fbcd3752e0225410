// The text form of a token stream.
#pragma once

#include <string>

#include "platform/tokens.h"

namespace tarvex {

/// Tokens as source text: deterministic and readable, and lexing the text
/// gives back the same tokens (spacing included). Joint punctuation is written
/// without a space after it (`::tarvex::As::<Vec<::tarvex::Same>>`); string
/// literals are written as they were made.
std::string print(const TokenStream& tokens);

/// The printing of a start that several texts share, done once:
/// `print(start, rest)` is `print` of the start's tokens followed by `rest`'s,
/// without printing the start again. It lives in the arena that was current
/// when it was made.
class PrintedStart {
 public:
  explicit PrintedStart(const TokenStream& start);

 private:
  friend void print_to(const PrintedStart& start, const TokenStream& rest, std::string& out);
  friend void print_to(const PrintedStart& start, const TokenStream& rest, const TokenStream& tail,
                       std::string& out);
  // Where the printer stood after the start: a type of the printer's own.
  const void* state_;
};

/// The text of `start`'s tokens followed by `rest`'s, as `print` gives it.
std::string print(const PrintedStart& start, const TokenStream& rest);
/// As `print(start, rest)`, written over `out`: a text buffer used again
/// keeps its room.
void print_to(const PrintedStart& start, const TokenStream& rest, std::string& out);
/// As `print_to(start, rest, out)` with `tail`'s tokens after `rest`'s,
/// without a list of them all.
void print_to(const PrintedStart& start, const TokenStream& rest, const TokenStream& tail,
              std::string& out);

}  // namespace tarvex
