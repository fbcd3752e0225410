// Building the attributes the macros add to an item or a field.
#pragma once

#include <string_view>

#include "platform/syntax/syntax.h"

namespace tarvex {

/// The path `name` of an added attribute: one segment, made once and shared
/// by every attribute it names (nothing changes an added attribute's path in
/// place).
Path attribute_path(const Ident& name);

/// Appends `#[path(args)]` to `attrs`: the parentheses and the brackets at
/// the call site, `path` and `args` shared as given.
void add_list_attribute(List<Attribute>& attrs, const Path& path, const TokenStream& args);

/// Appends `#[path(key = "text")]` to `attrs`, the `=` and the string at the
/// call site.
void add_string_attribute(List<Attribute>& attrs, const Path& path, const Ident& key,
                          std::string_view text);

}  // namespace tarvex
