// The entry point of `#[serde_as]`.
#include "entry/entry.h"
#include "options/compile_error.h"

namespace tarvex {

// `#[serde_as] struct S { #[serde_as(as = "Vec<_>")] a: Vec<u8> }`: not built
// yet, so the item is refused rather than passed through unchanged.
TokenStream serde_as(const TokenStream& args, const TokenStream& item) {
  (void)args;
  (void)item;
  return to_compile_errors(
      Error("the attribute `serde_as` is not available yet in tarvex_macros", kCallSite));
}

}  // namespace tarvex
