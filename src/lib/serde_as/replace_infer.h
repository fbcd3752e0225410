// Conversion types of `#[serde_as(...)]`: replacing their `_` placeholders
// and searching them for a named type.
#pragma once

#include "platform/syntax/syntax.h"

namespace tarvex {

/// A copy of `ty` with every `_` that stands in a visited type position
/// replaced by a copy of `replacement`: `Vec<_>` gives `Vec<::tarvex::Same>`.
/// Visited are the elements of arrays, slices, pointers, references,
/// parentheses, invisible groups and tuples, and the type arguments (angle or
/// parenthesised) of a path's last segment; function pointers, `impl` and
/// `dyn` types, macros, `!`, qualified selves, bindings, array lengths and
/// earlier segments are kept as written. The commas between a last segment's
/// arguments are written anew (call-site span, no trailing comma); a tuple
/// keeps its own commas.
Type replace_infer_type_with_type(Type ty, const Type& replacement);

/// Whether a path type whose last segment is `name` (`BorrowCow`,
/// `tarvex::BorrowCow<'a>`) stands in one of the positions that
/// `replace_infer_type_with_type` visits.
bool has_type_embedded(const Type& ty, const Ident& name);

}  // namespace tarvex
