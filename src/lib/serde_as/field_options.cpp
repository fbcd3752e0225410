// Reading the field records of `serde_as`.
#include "lib/serde_as/field_options.h"

#include "options/record.h"

namespace tarvex {

// `#[serde_as(r#as = "Vec<_>")] #[serde_as(no_default)]` read as one record.
Result<SerdeAsOptions, OptionError> SerdeAsOptions::from_field(const Field& field) {
  static const OptionRecord<SerdeAsOptions> kRecord(
      "serde_as", {
                      {"r#as", &SerdeAsOptions::as_type},
                      {"deserialize_as", &SerdeAsOptions::deserialize_as},
                      {"serialize_as", &SerdeAsOptions::serialize_as},
                      {"no_default", &SerdeAsOptions::no_default},
                  });
  return kRecord.from_field(field);
}

bool SerdeAsOptions::has_any_set() const {
  return as_type.has_value() || deserialize_as.has_value() || serialize_as.has_value();
}

// `#[serde(rename = "x", with = "m")]` gives `with` and skips `rename`.
Result<SerdeOptions, OptionError> SerdeOptions::from_field(const Field& field) {
  static const OptionRecord<SerdeOptions> kRecord(
      "serde",
      {
          {"with", &SerdeOptions::with},
          {"deserialize_with", &SerdeOptions::deserialize_with},
          {"serialize_with", &SerdeOptions::serialize_with},
          {"borrow", &SerdeOptions::borrow},
          {"default", &SerdeOptions::default_},
      },
      UnknownKeys::Skip);
  return kRecord.from_field(field);
}

bool SerdeOptions::has_any_set() const {
  return with.has_value() || deserialize_with.has_value() || serialize_with.has_value();
}

}  // namespace tarvex
