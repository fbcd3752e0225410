// The special members of the token tree, compiled here only.

#include "platform/tokens.h"

namespace tarvex {

TokenTree::TokenTree() = default;
TARVEX_DEFINE_NODE_MEMBERS(TokenTree);

}  // namespace tarvex
