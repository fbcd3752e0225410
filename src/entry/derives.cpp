// The entry points of `#[derive(DeserializeFromStr)]` and
// `#[derive(SerializeDisplay)]`.
#include <utility>

#include "entry/entry.h"
#include "lib/deserialize_fromstr.h"
#include "lib/serialize_display.h"
#include "options/compile_error.h"
#include "platform/syntax/syntax.h"
#include "utils/derive_options.h"

namespace tarvex {

namespace {

// The shared flow of both derives: parse the item as a derive input, read
// `#[tarvex(...)]`, and hand the input and the companion path to `build`.
// Any failure is the whole output, as compile errors; the options' errors
// come already written.
TokenStream derive_with_options(const TokenStream& item,
                                Result<TokenStream> (*build)(DeriveInput&&, const Path&)) {
  Result<DeriveInput> input = parse_all<DeriveInput>(item, parse_derive_input);
  if (!input.ok()) return to_compile_errors(input.error());
  Result<DeriveOptions, TokenStream> options = DeriveOptions::from_derive_input(input.value());
  if (!options.ok()) return std::move(options).error();
  Path crate_path = DeriveOptions::get_tarvex_path(options.value());
  Result<TokenStream> out = build(std::move(input).value(), crate_path);
  if (!out.ok()) return to_compile_errors(out.error());
  return std::move(out).value();
}

}  // namespace

// `#[derive(DeserializeFromStr)] struct S;` gives
// `impl<'de> ::tarvex::serde::Deserialize<'de> for S where Self: ... { ... }`.
TokenStream derive_deserialize_fromstr(const TokenStream& item) {
  return derive_with_options(item, deserialize_fromstr);
}

// `#[derive(SerializeDisplay)] struct S;` gives
// `impl ::tarvex::serde::Serialize for S where Self: ... { ... }`.
TokenStream derive_serialize_display(const TokenStream& item) {
  return derive_with_options(item, serialize_display);
}

}  // namespace tarvex
