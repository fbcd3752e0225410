// Reading the container options of `serde_as`.
#include "lib/serde_as/container_options.h"

#include <utility>

#include "options/record.h"
#include "utils/companion_path.h"

namespace tarvex {

// `crate = "::a"` or `crate = ::a`, then `schemars`, `schemars = false`.
Result<SerdeContainerOptions, OptionError> SerdeContainerOptions::from_list(
    const std::vector<OptionItem>& items) {
  static const OptionRecord<SerdeContainerOptions> kRecord({
      {"crate", &SerdeContainerOptions::crate_path},
      {"schemars", &SerdeContainerOptions::schemars},
  });
  return kRecord.from_list(items);
}

// `#[serde_as(crate = "::x")]` gives `::x`; `#[serde_as]` gives `::tarvex`.
Path companion_path(const SerdeContainerOptions& options) {
  if (options.crate_path) return *options.crate_path;
  return default_companion_path();
}

}  // namespace tarvex
