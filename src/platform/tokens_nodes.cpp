// The special members of the token tree, compiled here only.

#include "platform/tokens.h"

namespace tarvex {

TokenTree::TokenTree() = default;
TokenTree::TokenTree(const TokenTree&) = default;
TokenTree::TokenTree(TokenTree&&) noexcept = default;
TokenTree& TokenTree::operator=(const TokenTree&) = default;
TokenTree& TokenTree::operator=(TokenTree&&) noexcept = default;
TokenTree::~TokenTree() = default;

}  // namespace tarvex
