// The special members of the path nodes, compiled here only.

#include "platform/syntax/syntax.h"

namespace tarvex {

TypeParamBound::TypeParamBound() = default;
TypeParamBound::TypeParamBound(const TypeParamBound&) = default;
TypeParamBound::TypeParamBound(TypeParamBound&&) noexcept = default;
TypeParamBound& TypeParamBound::operator=(const TypeParamBound&) = default;
TypeParamBound& TypeParamBound::operator=(TypeParamBound&&) noexcept = default;
TypeParamBound::~TypeParamBound() = default;

GenericArgument::GenericArgument() = default;
GenericArgument::GenericArgument(const GenericArgument&) = default;
GenericArgument::GenericArgument(GenericArgument&&) noexcept = default;
GenericArgument& GenericArgument::operator=(const GenericArgument&) = default;
GenericArgument& GenericArgument::operator=(GenericArgument&&) noexcept = default;
GenericArgument::~GenericArgument() = default;

Path::Path(const Path&) = default;
Path::Path(Path&&) noexcept = default;
Path& Path::operator=(const Path&) = default;
Path& Path::operator=(Path&&) noexcept = default;
Path::~Path() = default;

TraitBound::TraitBound(const TraitBound&) = default;
TraitBound::TraitBound(TraitBound&&) noexcept = default;
TraitBound& TraitBound::operator=(const TraitBound&) = default;
TraitBound& TraitBound::operator=(TraitBound&&) noexcept = default;
TraitBound::~TraitBound() = default;

}  // namespace tarvex
