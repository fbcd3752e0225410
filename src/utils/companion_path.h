// The default companion path, `::tarvex`: where the generated code finds the
// companion library when no `crate` option names another path.
#pragma once

#include "platform/syntax/syntax.h"

namespace tarvex {

class Template;

/// `::tarvex`: a leading `::` (joint, then alone) and the one segment
/// `tarvex`, every token at the call site. The caller owns the path.
Path default_companion_path();

/// The tokens of `default_companion_path()`, made once.
const TokenStream& default_companion_path_tokens();

/// True when `path` prints as `default_companion_path_tokens()`: `::tarvex`
/// with every token at the call site, the first `:` joint, no arguments and
/// no invisible group around it.
bool is_default_companion_path(const Path& path);

/// `tmpl` with its hole `#krate` filled with `krate` (the companion path's
/// tokens) and every other hole left empty.
TokenStream expand_with_krate(const Template& tmpl, const TokenStream& krate);

}  // namespace tarvex
