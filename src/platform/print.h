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

}  // namespace tarvex
