// `#[derive(DeserializeFromStr)]`: a serde `Deserialize` implementation that
// reads a string (or UTF-8 bytes) and converts it with `FromStr`.
#pragma once

#include "platform/syntax/syntax.h"

namespace tarvex {

/// The implementation for `input`, naming the companion library through
/// `crate_path`:
///   #[automatically_derived]
///   impl<'de, T> ::tarvex::serde::Deserialize<'de> for S<T>
///   where Self: ::tarvex::__private__::FromStr,
///         <Self as ::tarvex::__private__::FromStr>::Err: ::tarvex::__private__::Display
///   { fn deserialize<__D>(deserializer: __D) -> ... { /* visitor */ } }
/// Reads only the input's name and generics, whose where clause may gain the
/// bounds (the input is taken over). The error (the derive's where
/// predicates failing to parse) cannot arise for any input; it is passed on
/// rather than assumed away.
Result<TokenStream> deserialize_fromstr(DeriveInput&& input, const Path& crate_path);

}  // namespace tarvex
