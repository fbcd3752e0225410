// Reading `#[tarvex(...)]` with the option reader.
#include "utils/derive_options.h"

#include <utility>

#include "options/option_error.h"
#include "options/record.h"
#include "utils/companion_path.h"

namespace tarvex {

// The record: one path-valued option `crate`, read from `#[tarvex(...)]`.
static const OptionRecord<DeriveOptions>& derive_record() {
  static const OptionRecord<DeriveOptions> record("tarvex",
                                                  {
                                                      {"crate", &DeriveOptions::crate_path},
                                                  });
  return record;
}

Result<DeriveOptions, TokenStream> DeriveOptions::from_derive_input(const DeriveInput& input) {
  Result<DeriveOptions, OptionError> read = derive_record().from_derive_input(input);
  if (!read.ok()) return to_compile_errors(read.error());
  return std::move(read).value();
}

Path DeriveOptions::get_tarvex_path(const DeriveOptions& options) {
  if (options.crate_path) return *options.crate_path;
  return default_companion_path();
}

}  // namespace tarvex
