// The expansion of `#[serde_as(...)]` on a struct or enum.
#pragma once

#include "platform/result.h"
#include "platform/tokens.h"

namespace tarvex {

/// `args` are the tokens between the attribute's parentheses (empty for a
/// bare `#[serde_as]`), `item` the annotated item. Gives the item with every
/// `#[serde_as(...)]` field rewritten and the consume derive added, or the
/// errors: the first message of a syntax error in `args`, else every
/// container-option error, else every error of the walk.
Result<TokenStream> expand_serde_as(const TokenStream& args, const TokenStream& item);

}  // namespace tarvex
