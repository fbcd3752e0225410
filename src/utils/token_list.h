// Appending one token list to another, in one place for every caller.
#pragma once

#include "platform/tokens.h"

namespace tarvex {

/// Appends the tokens of `more` to `out` (their room made at once).
void append_tokens(TokenStream& out, const TokenStream& more);

}  // namespace tarvex
