// The options of the Display and FromStr derives, read from `#[tarvex(...)]`
// on the derive input, and the companion path they give.
#pragma once

#include "platform/result.h"
#include "platform/syntax/syntax.h"

namespace tarvex {

/// `#[tarvex(crate = "::my::tarvex")]`: where the generated code finds the
/// companion library.
struct DeriveOptions {
  Opt<Path> crate_path;

  /// Reads every `#[tarvex(...)]` among the input's outer attributes (only
  /// those whose path is exactly `tarvex`). On any problem the result is a
  /// ready token stream of compile errors, one per problem in source order.
  static Result<DeriveOptions, TokenStream> from_derive_input(const DeriveInput& input);

  /// The companion path: a copy of `crate_path`, or `::tarvex` with call-site
  /// spans when no `crate` was given.
  static Path get_tarvex_path(const DeriveOptions& options);
};

}  // namespace tarvex
