// Reading `#[tarvex(...)]` with the option reader.
#include "utils/derive_options.h"

#include <cstddef>
#include <type_traits>
#include <utility>

#include "options/option_error.h"
#include "options/record.h"
#include "utils/companion_path.h"

namespace tarvex {

// `offsetof` is guaranteed only for standard-layout types, and the table below finds `crate_path`
// by its offset; a member or base that breaks that layout stops the build here.
static_assert(std::is_standard_layout<DeriveOptions>::value, "read by offset");

Result<DeriveOptions, TokenStream> DeriveOptions::from_derive_input(const DeriveInput& input) {
  // One path-valued option `crate`, read from `#[tarvex(...)]`.
  static constexpr OptionEntry kEntries[] = {
      {"crate", ValueKind::Path, offsetof(DeriveOptions, crate_path)},
  };
  static constexpr OptionTable kTable = option_table(kEntries, "tarvex", UnknownKeys::Reject);
  Result<DeriveOptions, OptionError> read = read_record<DeriveOptions>(kTable, input.attrs);
  // The reader fails with an `OptionError` while this function's error side is a token stream, so
  // the conversion comes first and the value is taken only on success.
  if (!read.ok()) return to_compile_errors(read.error());
  return std::move(read).value();
}

Path DeriveOptions::get_tarvex_path(const DeriveOptions& options) {
  if (options.crate_path) return *options.crate_path;
  return default_companion_path();
}

}  // namespace tarvex
