// Comparing token streams by what they say, not where they came from.
#pragma once

#include "platform/tokens.h"

namespace tarvex {

/// Whether two streams hold the same tokens: identifiers by text and raw flag,
/// literals by their written text, punctuation by character (and by spacing
/// when `compare_spacing`), groups by delimiter and contents. Spans never
/// count. Deep groups are compared without recursion.
bool tokens_equal(const TokenStream& a, const TokenStream& b, bool compare_spacing);

/// True when the two streams hold the same tokens, spans included: as
/// `tokens_equal` with spacing, and every token's span and (with
/// `compare_origins`) each group's origin equal too. Without origins it is
/// the comparison a driver can make, which numbers no groups. Two groups
/// that share one token block (copies of one group) are equal at once.
bool identical_tokens(const TokenStream& a, const TokenStream& b, bool compare_origins = true);
/// As `identical_tokens` with origins, for the `n` tokens at `a` and the `m`
/// at `b`.
bool identical_tokens(const TokenTree* a, std::size_t n, const TokenTree* b, std::size_t m);
/// As `identical_tokens` with origins, for one token each; a group is looked
/// into only when it does not share its tokens with the other.
bool identical_token(const TokenTree& a, const TokenTree& b);
/// As above, for a token held as what it is.
bool identical_token(const Ident& a, const TokenTree& b);
bool identical_token(const Punct& a, const TokenTree& b);
bool identical_token(const Group& a, const TokenTree& b);

}  // namespace tarvex
