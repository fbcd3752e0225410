// The special members of the field, variant and item nodes, compiled here only.

#include "platform/syntax/syntax.h"

namespace tarvex {

Fields::Fields() = default;
TARVEX_DEFINE_NODE_MEMBERS(Fields);

TARVEX_DEFINE_NODE_MEMBERS(Field);

TARVEX_DEFINE_NODE_MEMBERS(Variant);

TARVEX_DEFINE_NODE_MEMBERS(ItemStruct);

TARVEX_DEFINE_NODE_MEMBERS(ItemEnum);

TARVEX_DEFINE_NODE_MEMBERS(DeriveInput);

}  // namespace tarvex
