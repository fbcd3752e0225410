// Reading `#[tarvex(...)]` with the option reader, and the default path.
#include "utils/derive_options.h"

#include <utility>

#include "options/option_error.h"
#include "options/record.h"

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

// `::tarvex`: a leading `::` and the one segment `tarvex`, all call-site.
static Path default_tarvex_path() {
  Path path;
  path.leading_colon = Punct2{Punct(':', Spacing::Joint), Punct(':', Spacing::Alone)};
  PathSegment segment;
  segment.ident = Ident("tarvex");
  path.segments.items.push_back(std::move(segment));
  return path;
}

Path DeriveOptions::get_tarvex_path(const DeriveOptions& options) {
  if (options.crate_path) return *options.crate_path;
  return default_tarvex_path();
}

const TokenStream& DeriveOptions::default_path_tokens() {
  static const TokenStream tokens = tokens_of(default_tarvex_path());
  return tokens;
}

}  // namespace tarvex
