// The special members of the field, variant and item nodes, compiled here only.

#include "platform/syntax/syntax.h"

namespace tarvex {

Fields::Fields() = default;
Fields::Fields(const Fields&) = default;
Fields::Fields(Fields&&) noexcept = default;
Fields& Fields::operator=(const Fields&) = default;
Fields& Fields::operator=(Fields&&) noexcept = default;
Fields::~Fields() = default;

Field::Field(const Field&) = default;
Field::Field(Field&&) noexcept = default;
Field& Field::operator=(const Field&) = default;
Field& Field::operator=(Field&&) noexcept = default;
Field::~Field() = default;

Variant::Variant(const Variant&) = default;
Variant::Variant(Variant&&) noexcept = default;
Variant& Variant::operator=(const Variant&) = default;
Variant& Variant::operator=(Variant&&) noexcept = default;
Variant::~Variant() = default;

ItemStruct::ItemStruct(const ItemStruct&) = default;
ItemStruct::ItemStruct(ItemStruct&&) noexcept = default;
ItemStruct& ItemStruct::operator=(const ItemStruct&) = default;
ItemStruct& ItemStruct::operator=(ItemStruct&&) noexcept = default;
ItemStruct::~ItemStruct() = default;

ItemEnum::ItemEnum(const ItemEnum&) = default;
ItemEnum::ItemEnum(ItemEnum&&) noexcept = default;
ItemEnum& ItemEnum::operator=(const ItemEnum&) = default;
ItemEnum& ItemEnum::operator=(ItemEnum&&) noexcept = default;
ItemEnum::~ItemEnum() = default;

DeriveInput::DeriveInput(const DeriveInput&) = default;
DeriveInput::DeriveInput(DeriveInput&&) noexcept = default;
DeriveInput& DeriveInput::operator=(const DeriveInput&) = default;
DeriveInput& DeriveInput::operator=(DeriveInput&&) noexcept = default;
DeriveInput::~DeriveInput() = default;

}  // namespace tarvex
