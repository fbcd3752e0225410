// The special members of the meta and attribute nodes, compiled here only.

#include "platform/syntax/syntax.h"

namespace tarvex {

Meta::Meta() = default;
TARVEX_DEFINE_NODE_MEMBERS(Meta);

TARVEX_DEFINE_NODE_MEMBERS(Attribute);

}  // namespace tarvex
