// The entry point of `#[serde_as]`.
#include "lib/serde_as/serde_as.h"

#include <utility>

#include "entry/entry.h"
#include "options/compile_error.h"

namespace tarvex {

// `#[serde_as] struct S { #[serde_as(as = "Vec<_>")] a: Vec<u8> }` gives `S`
// with `a` routed through `::tarvex::As::<Vec<::tarvex::Same>>`; on failure,
// only the compile errors.
TokenStream serde_as(const TokenStream& args, const TokenStream& item) {
  Result<TokenStream> out = expand_serde_as(args, item);
  if (!out.ok()) return to_compile_errors(out.error());
  return std::move(out).value();
}

}  // namespace tarvex
