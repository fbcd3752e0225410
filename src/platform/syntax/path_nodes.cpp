// The special members of the path nodes, compiled here only.

#include "platform/syntax/syntax.h"

namespace tarvex {

TypeParamBound::TypeParamBound() = default;
TARVEX_DEFINE_NODE_MEMBERS(TypeParamBound);

GenericArgument::GenericArgument() = default;
TARVEX_DEFINE_NODE_MEMBERS(GenericArgument);

TARVEX_DEFINE_NODE_MEMBERS(Path);

TARVEX_DEFINE_NODE_MEMBERS(TraitBound);

}  // namespace tarvex
