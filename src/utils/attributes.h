// Building the attributes the macros add to an item or a field.
#pragma once

#include <string_view>

#include "platform/syntax/syntax.h"

namespace tarvex {

/// Appends `#[name(args)]` to `attrs`: a one-segment path and the
/// parentheses, every token but `args` at the call site.
void add_list_attribute(List<Attribute>& attrs, const Ident& name, const TokenStream& args);

/// Appends `#[name(key = "text")]` to `attrs`, the `=` and the string at the
/// call site.
void add_string_attribute(List<Attribute>& attrs, const Ident& name, const Ident& key,
                          std::string_view text);

}  // namespace tarvex
