// The special members of the type node, compiled here only.

#include "platform/syntax/syntax.h"

namespace tarvex {

Type::Type() : variant(std::in_place_type<TypeVerbatim>) {}
Type::Type(const Type&) = default;
Type::Type(Type&&) noexcept = default;
Type& Type::operator=(const Type&) = default;
Type& Type::operator=(Type&&) noexcept = default;
Type::~Type() = default;

}  // namespace tarvex
