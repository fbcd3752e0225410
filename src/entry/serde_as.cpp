// The entry point of `#[serde_as]`.
#include "lib/serde_as/serde_as.h"

#include "entry/entry.h"

namespace tarvex {

// `#[serde_as] struct S { #[serde_as(as = "Vec<_>")] a: Vec<u8> }` gives `S`
// with `a` routed through `::tarvex::As::<Vec<::tarvex::Same>>`.
TokenStream serde_as(const TokenStream& args, const TokenStream& item) {
  return expand_serde_as(args, item);
}

}  // namespace tarvex
