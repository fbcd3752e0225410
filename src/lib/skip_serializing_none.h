// `#[skip_serializing_none]`: every `Option` field is left out of the
// serialized output when it is `None`.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/syntax/syntax.h"

namespace tarvex {

/// The start of the error for a field with both `#[serialize_always]` and its
/// own `skip_serializing_if`; a named field's name follows (`: `a``), then ".".
inline constexpr std::string_view kSerializeAlwaysWithSkipIf =
    "The attributes `serialize_always` and `serde(skip_serializing_if = \"...\")` cannot be used "
    "on the same field";
/// The error for `#[serialize_always]` on a field whose type is not `Option`.
inline constexpr std::string_view kSerializeAlwaysNotOption =
    "`serialize_always` may only be used on fields of type `Option`.";

/// The field function of `skip_serializing_none`: gives an `Option` field
/// `#[serde(skip_serializing_if = "Option::is_none")]` unless it has its own
/// `skip_serializing_if` or a `#[serialize_always]` marker (which is removed);
/// a message text when the field misuses `#[serialize_always]`.
std::optional<std::string> skip_serializing_none_add_attr_to_field(Field& field);

}  // namespace tarvex
