// Matching a field's declared type against an `apply` rule's type pattern.
#pragma once

#include "platform/syntax/syntax.h"

namespace tarvex {

/// Whether `ty` matches `pattern`: `_` stands for any type in the positions
/// that are matched recursively, `_` as an array length for any length, and a
/// path segment without arguments for a segment with any arguments; all else
/// is compared syntactically. Purely syntactic and not symmetric.
bool ty_pattern_matches_ty(const Type& pattern, const Type& ty);

/// The path step of `ty_pattern_matches_ty`: same leading `::`, same number of
/// segments, and every segment agrees.
bool path_pattern_matches_path(const Path& pattern, const Path& path);

}  // namespace tarvex
