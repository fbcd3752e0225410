// Reading the container options of `serde_as`.
#include "lib/serde_as/container_options.h"

#include <cstddef>
#include <type_traits>

#include "options/record.h"
#include "utils/companion_path.h"

namespace tarvex {

static_assert(std::is_standard_layout<SerdeContainerOptions>::value, "read by offset");

// `crate = "::a"` or `crate = ::a`, then `schemars`, `schemars = false`.
Result<SerdeContainerOptions, OptionError> SerdeContainerOptions::from_list(
    const std::vector<OptionItem>& items) {
  static constexpr OptionEntry kEntries[] = {
      {"crate", ValueKind::Path, offsetof(SerdeContainerOptions, crate_path)},
      {"schemars", ValueKind::Boolean, offsetof(SerdeContainerOptions, schemars)},
  };
  static constexpr OptionTable kTable = option_table(kEntries, "", UnknownKeys::Reject);
  return read_record<SerdeContainerOptions>(kTable, items);
}

// `#[serde_as(crate = "::x")]` gives `::x`; `#[serde_as]` gives `::tarvex`.
Path companion_path(const SerdeContainerOptions& options) {
  if (options.crate_path) return *options.crate_path;
  return default_companion_path();
}

}  // namespace tarvex
