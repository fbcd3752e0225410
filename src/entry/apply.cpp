// The entry point of `#[apply(...)]`.
#include "apply/apply.h"

#include <utility>

#include "entry/entry.h"
#include "options/compile_error.h"

namespace tarvex {

// `#[apply(Option => #[serde(default)])] struct S { a: Option<u8> }`: both
// streams go to the expansion unchanged; its item is the output, or on
// failure only the compile errors.
TokenStream apply(const TokenStream& args, const TokenStream& item) {
  Result<TokenStream> out = expand_apply(args, item);
  if (!out.ok()) return to_compile_errors(out.error());
  return std::move(out).value();
}

}  // namespace tarvex
