// Conversion types of `#[serde_as(...)]`: replacing their `_` placeholders
// and searching them for a named type.
#pragma once

#include "platform/syntax/syntax.h"

namespace tarvex {

/// Replaces every `_` of `ty` that stands in a visited type position by a
/// copy of `replacement`: `Vec<_>` becomes `Vec<::tarvex::Same>`. Visited are
/// the elements of arrays, slices, pointers, references, parentheses,
/// invisible groups and tuples, and the type arguments (angle or
/// parenthesised) of a path's last segment; function pointers, `impl` and
/// `dyn` types, macros, `!`, qualified selves, bindings, array lengths and
/// earlier segments are kept as written. The commas between a last segment's
/// arguments are written anew (call-site span, no trailing comma); a tuple
/// keeps its own commas. The nodes are changed in place, so `ty` must be the
/// caller's own.
void replace_infer_in_place(Type& ty, const Type& replacement);

/// `replace_infer_in_place` on a copy of `ty` (whose parts it shares).
inline Type replace_infer_type_with_type(Type ty, const Type& replacement) {
  replace_infer_in_place(ty, replacement);
  return ty;
}

/// What one look at the positions `replace_infer_in_place` visits finds.
struct TypeScan {
  /// Whether a path type whose last segment is the name looked for
  /// (`BorrowCow`, `tarvex::BorrowCow<'a>`) stands in one of them.
  bool embeds_name = false;
  /// False when the replacement would print exactly as `ty` does: no `_` in a
  /// visited position, and no trailing or joint comma among a visited last
  /// segment's arguments (the printed text does not show the commas' spans).
  bool changes_text = false;
};
TypeScan scan_type(const Type& ty, const Ident& name);

/// `scan_type(ty, name).embeds_name`.
inline bool has_type_embedded(const Type& ty, const Ident& name) {
  return scan_type(ty, name).embeds_name;
}

}  // namespace tarvex
