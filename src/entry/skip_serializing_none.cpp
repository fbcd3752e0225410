// The entry point of `#[skip_serializing_none]`.
#include "entry/entry.h"
#include "options/compile_error.h"

namespace tarvex {

// `#[skip_serializing_none] struct S { a: Option<u8> }`: not built yet, so
// the item is refused rather than passed through unchanged.
TokenStream skip_serializing_none(const TokenStream& args, const TokenStream& item) {
  (void)args;
  (void)item;
  return to_compile_errors(
      Error("the attribute `skip_serializing_none` is not available yet in tarvex_macros",
            kCallSite));
}

}  // namespace tarvex
