// Appending token lists.
#include "utils/token_list.h"

namespace tarvex {

// `a b` and `c` give `a b c`.
void append_tokens(TokenStream& out, const TokenStream& more) {
  out.reserve(out.size() + more.size());
  for (const TokenTree& tt : more) out.push_back(tt);
}

}  // namespace tarvex
