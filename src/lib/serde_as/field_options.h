// The field options that `serde_as` reads: its own `#[serde_as(...)]` record
// and the few `#[serde(...)]` options that conflict with it or already do its
// work.
#pragma once

#include "options/option_error.h"
#include "options/value.h"
#include "platform/syntax/syntax.h"

namespace tarvex {

/// `#[serde_as(as = "Vec<_>", deserialize_as = "..", serialize_as = "..",
/// no_default)]`. The key `as` is a keyword, so the reader meets it only as
/// `r#as`: field rewriting renames the keys before reading.
struct SerdeAsOptions {
  Opt<Type> as_type;
  Opt<Type> deserialize_as;
  Opt<Type> serialize_as;
  Flag no_default;
  /// The tokens each conversion type was parsed from, when it was written
  /// as a plain string (empty otherwise): they print as the type does.
  TokenStream as_tokens;
  TokenStream deserialize_as_tokens;
  TokenStream serialize_as_tokens;

  /// Reads every `#[serde_as(...)]` of the field; unknown keys are errors
  /// with a did-you-mean hint among `r#as`, `deserialize_as`, `serialize_as`,
  /// `no_default`.
  static Result<SerdeAsOptions, OptionError> from_field(const Field& field);
  /// Whether a conversion type is given (`as`, `deserialize_as` or
  /// `serialize_as`).
  bool has_any_set() const;
};

/// `#[serde(with = "m", deserialize_with = "f", serialize_with = "g", borrow,
/// default = "d")]`; every other serde option is skipped unread.
struct SerdeOptions {
  Opt<Text> with;
  Opt<Text> deserialize_with;
  Opt<Text> serialize_with;
  Opt<WordOrString> borrow;
  Opt<WordOrString> default_;

  /// Reads every `#[serde(...)]` of the field.
  static Result<SerdeOptions, OptionError> from_field(const Field& field);
  /// Whether serde's own conversion is given (`with`, `deserialize_with` or
  /// `serialize_with`); `borrow` and `default` do not count.
  bool has_any_set() const;
};

}  // namespace tarvex
