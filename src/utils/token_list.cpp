// Appending token lists.
#include "utils/token_list.h"

namespace tarvex {

// `a b` and `c` give `a b c`.
void append_tokens(TokenStream& out, const TokenStream& more) {
  out.insert(out.end(), more.begin(), more.end());
}

}  // namespace tarvex
