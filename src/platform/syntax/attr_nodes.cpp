// The special members of the meta and attribute nodes, compiled here only.

#include "platform/syntax/syntax.h"

namespace tarvex {

Meta::Meta() = default;
Meta::Meta(const Meta&) = default;
Meta::Meta(Meta&&) noexcept = default;
Meta& Meta::operator=(const Meta&) = default;
Meta& Meta::operator=(Meta&&) noexcept = default;
Meta::~Meta() = default;

Attribute::Attribute(const Attribute&) = default;
Attribute::Attribute(Attribute&&) noexcept = default;
Attribute& Attribute::operator=(const Attribute&) = default;
Attribute& Attribute::operator=(Attribute&&) noexcept = default;
Attribute::~Attribute() = default;

}  // namespace tarvex
