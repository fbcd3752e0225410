// The special members of the type node, compiled here only.

#include "platform/syntax/syntax.h"

namespace tarvex {

Type::Type() : OneOf(std::in_place_type<TypeVerbatim>) {}
TARVEX_DEFINE_NODE_MEMBERS(Type);

}  // namespace tarvex
