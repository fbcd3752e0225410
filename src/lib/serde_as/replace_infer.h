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

/// `replace_infer_type_with_type` done on `ty` itself: its nodes are changed
/// in place, so `ty` must be the caller's own.
void replace_infer_in_place(Type& ty, const Type& replacement);

/// What one look at the positions `replace_infer_type_with_type` visits finds.
struct TypeScan {
  /// `has_type_embedded` of the name looked for.
  bool embeds_name = false;
  /// False when the replacement would print exactly as `ty` does: no `_` in a
  /// visited position, and no trailing or joint comma among a visited last
  /// segment's arguments (the printed text does not show the commas' spans).
  bool changes_text = false;
};
TypeScan scan_type(const Type& ty, const Ident& name);

/// Whether a path type whose last segment is `name` (`BorrowCow`,
/// `tarvex::BorrowCow<'a>`) stands in one of the positions that
/// `replace_infer_type_with_type` visits.
bool has_type_embedded(const Type& ty, const Ident& name);

}  // namespace tarvex
