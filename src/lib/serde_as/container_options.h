// The container options of `#[serde_as(...)]`: `crate = "..."` and `schemars`.
#pragma once

#include <vector>

#include "options/option_error.h"
#include "options/option_list.h"
#include "platform/syntax/syntax.h"

namespace tarvex {

/// `#[serde_as(crate = "::other::tarvex", schemars = true)]`; both optional.
struct SerdeContainerOptions {
  /// The companion path given by `crate`.
  Opt<Path> crate_path;
  /// Read and checked, then left alone: it changes nothing in the output.
  Opt<bool> schemars;

  /// Reads the macro's argument list; every problem is collected, in the
  /// order of the items.
  static Result<SerdeContainerOptions, OptionError> from_list(const std::vector<OptionItem>& items);
};

/// The companion path of one expansion: `crate` if given, else `::tarvex`.
Path companion_path(const SerdeContainerOptions& options);

}  // namespace tarvex
