// `#[apply(...)]`: every field whose type matches a rule's pattern gains the
// rule's attributes.
#pragma once

#include <optional>

#include "apply/apply_input.h"
#include "lib/walkers.h"

namespace tarvex {

/// The per-field function: keeps the rules, in written order, for the walk.
/// It never fails.
AccumulatingFieldFunction prepare_apply_attribute_to_field(const ApplyInput& input);

/// The whole expansion: the rewritten item, or the errors: those of the
/// arguments' syntax, else of their container options, else of the walk.
Result<TokenStream> expand_apply(const TokenStream& args, const TokenStream& item);

}  // namespace tarvex
