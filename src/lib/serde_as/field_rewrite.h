// The field function of `#[serde_as]`: a field marked `#[serde_as(...)]` is
// checked and gains the serde annotations that route it through the
// companion's `As` adapter.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/serde_as/field_options.h"
#include "options/option_error.h"
#include "platform/print.h"
#include "platform/syntax/syntax.h"

namespace tarvex {

/// The field function of `#[serde_as]`, made once for every field of one
/// item: the companion path's printed start of the adapter text and
/// `{crate}::Same` are made once, not once per field.
class SerdeAsFieldRewriter {
 public:
  explicit SerdeAsFieldRewriter(const Path& crate_path);
  /// Rewrites one field. Every top-level `as` key in the field's
  /// `#[serde_as(...)]` lists becomes `r#as` (left so in the output); a field
  /// with a `serde_as` attribute then has its records read and checked and
  /// gains, in order, `#[serde(borrow)]` and `#[serde(default)]` where their
  /// rules hold and `#[serde(with = "{crate}::As::<R>")]` (or the
  /// `deserialize_with` / `serialize_with` pair), `R` being the conversion
  /// type with each `_` made `{crate}::Same`. A field without `serde_as` is
  /// left exactly as it was. The check messages carry no span: the walker
  /// gives the field's to a single one; two make a composite.
  std::optional<OptionError> rewrite(Field& field) const;

 private:
  // The printed `{crate}::As::<` that every adapter text starts with.
  PrintedStart start_;
  Type same_;
  // The room the adapter texts are written in, one field after another.
  mutable std::string text_;
};

/// `SerdeAsFieldRewriter(crate_path).rewrite(field)`, for a single field.
inline std::optional<OptionError> serde_as_add_attr_to_field(Field& field, const Path& crate_path) {
  return SerdeAsFieldRewriter(crate_path).rewrite(field);
}

/// Appends `#[serde(default)]` when `no_default` and serde's `default` are
/// both absent and both `ty` and the field's type are written as `Option`.
void emit_default_annotation(const SerdeAsOptions& serde_as_options,
                             const SerdeOptions& serde_options, const Type& ty, Field& field);

}  // namespace tarvex
