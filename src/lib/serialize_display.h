// `#[derive(SerializeDisplay)]`: a serde `Serialize` implementation that
// writes the value's `Display` text.
#pragma once

#include "platform/syntax/syntax.h"

namespace tarvex {

/// The implementation for `input`, naming the companion library through
/// `crate_path`:
///   #[automatically_derived]
///   impl<T> ::tarvex::serde::Serialize for S<T> where Self: ::tarvex::__private__::Display {
///       fn serialize<__S>(&self, serializer: __S) -> ... { serializer.collect_str(&self) }
///   }
/// Reads only the input's name and generics, whose where clause may gain the
/// bounds (the input is taken over). The error (the derive's where
/// predicates failing to parse) cannot arise for any input; it is passed on
/// rather than assumed away.
Result<TokenStream> serialize_display(DeriveInput&& input, const Path& crate_path);

}  // namespace tarvex
