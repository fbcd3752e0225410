// The entry point of `#[skip_serializing_none]`.
#include "lib/skip_serializing_none.h"

#include "entry/entry.h"
#include "lib/walkers.h"
#include "options/compile_error.h"

namespace tarvex {

// `#[skip_serializing_none] struct S { a: Option<u8> }`: the arguments are
// never read; every field goes through the field function, and on failure
// only the compile errors come back.
Expansion skip_serializing_none_expansion(const TokenStream& args, const TokenStream& item) {
  (void)args;
  Result<TokenStream> walked =
      apply_function_to_struct_and_enum_fields(item, skip_serializing_none_add_attr_to_field);
  if (!walked.ok()) return Expansion{to_compile_errors(walked.error()), CallSite::Macro};
  return Expansion{std::move(walked).value(), CallSite::FirstTokenHygiene};
}

TokenStream skip_serializing_none(const TokenStream& args, const TokenStream& item) {
  return skip_serializing_none_expansion(args, item).tokens;
}

}  // namespace tarvex
