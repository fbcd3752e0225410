// The entry point of `#[apply(...)]`.
#include "apply/apply.h"

#include "entry/entry.h"

namespace tarvex {

// `#[apply(Option => #[serde(default)])] struct S { a: Option<u8> }`: both
// streams go to the expansion unchanged, and its answer is the output.
TokenStream apply(const TokenStream& args, const TokenStream& item) {
  return expand_apply(args, item);
}

}  // namespace tarvex
