// The special members of the generics nodes, compiled here only.

#include "platform/syntax/syntax.h"

namespace tarvex {

GenericParam::GenericParam() = default;
GenericParam::GenericParam(const GenericParam&) = default;
GenericParam::GenericParam(GenericParam&&) noexcept = default;
GenericParam& GenericParam::operator=(const GenericParam&) = default;
GenericParam& GenericParam::operator=(GenericParam&&) noexcept = default;
GenericParam::~GenericParam() = default;

WherePredicate::WherePredicate() = default;
WherePredicate::WherePredicate(const WherePredicate&) = default;
WherePredicate::WherePredicate(WherePredicate&&) noexcept = default;
WherePredicate& WherePredicate::operator=(const WherePredicate&) = default;
WherePredicate& WherePredicate::operator=(WherePredicate&&) noexcept = default;
WherePredicate::~WherePredicate() = default;

LifetimeParam::LifetimeParam(const LifetimeParam&) = default;
LifetimeParam::LifetimeParam(LifetimeParam&&) noexcept = default;
LifetimeParam& LifetimeParam::operator=(const LifetimeParam&) = default;
LifetimeParam& LifetimeParam::operator=(LifetimeParam&&) noexcept = default;
LifetimeParam::~LifetimeParam() = default;

}  // namespace tarvex
