// The special members of the generics nodes, compiled here only.

#include "platform/syntax/syntax.h"

namespace tarvex {

GenericParam::GenericParam() = default;
TARVEX_DEFINE_NODE_MEMBERS(GenericParam);

WherePredicate::WherePredicate() = default;
TARVEX_DEFINE_NODE_MEMBERS(WherePredicate);

TARVEX_DEFINE_NODE_MEMBERS(LifetimeParam);

}  // namespace tarvex
