// Reading the field records of `serde_as`.
#include "lib/serde_as/field_options.h"

#include <cstddef>
#include <type_traits>

#include "options/record.h"

namespace tarvex {

// Reads a field's attributes into two records through tables that pair each key with a value kind
// and the offset of the member it fills. `offsetof` is only dependable on standard-layout types,
// hence the asserts. The field rewriter reads the `serde_as` record first, then serde's, and
// compares the two through their `has_any_set`.
static_assert(std::is_standard_layout<SerdeAsOptions>::value, "read by offset");
static_assert(std::is_standard_layout<SerdeOptions>::value, "read by offset");

// `#[serde_as(r#as = "Vec<_>")] #[serde_as(no_default)]` read as one record.
Result<SerdeAsOptions, OptionError> SerdeAsOptions::from_field(const Field& field) {
  // The second offset of a type entry must name the token member of the same conversion: the
  // rewriter may print those tokens instead of the type, so a mismatch would emit another
  // conversion's type.
  static constexpr OptionEntry kEntries[] = {
      {"r#as", ValueKind::Type, offsetof(SerdeAsOptions, as_type),
       offsetof(SerdeAsOptions, as_tokens)},
      {"deserialize_as", ValueKind::Type, offsetof(SerdeAsOptions, deserialize_as),
       offsetof(SerdeAsOptions, deserialize_as_tokens)},
      {"serialize_as", ValueKind::Type, offsetof(SerdeAsOptions, serialize_as),
       offsetof(SerdeAsOptions, serialize_as_tokens)},
      {"no_default", ValueKind::Flag, offsetof(SerdeAsOptions, no_default)},
  };
  // A plain `as` is not in the table, so with `Reject` the keys have to be renamed before this
  // read.
  static constexpr OptionTable kTable = option_table(kEntries, "serde_as", UnknownKeys::Reject);
  return read_record<SerdeAsOptions>(kTable, field.attrs);
}

// `no_default` does not count: `#[serde_as(no_default)]` alone gives false, which `check_options`
// reports as an empty `serde_as`.
bool SerdeAsOptions::has_any_set() const {
  return as_type.has_value() || deserialize_as.has_value() || serialize_as.has_value();
}

// `#[serde(rename = "x", with = "m")]` gives `with` and skips `rename`.
Result<SerdeOptions, OptionError> SerdeOptions::from_field(const Field& field) {
  // `borrow` and `default` may stand bare or carry a string; either form keeps the rewriter from
  // adding its own.
  static constexpr OptionEntry kEntries[] = {
      {"with", ValueKind::String, offsetof(SerdeOptions, with)},
      {"deserialize_with", ValueKind::String, offsetof(SerdeOptions, deserialize_with)},
      {"serialize_with", ValueKind::String, offsetof(SerdeOptions, serialize_with)},
      {"borrow", ValueKind::WordOrString, offsetof(SerdeOptions, borrow)},
      {"default", ValueKind::WordOrString, offsetof(SerdeOptions, default_)},
  };
  static constexpr OptionTable kTable = option_table(kEntries, "serde", UnknownKeys::Skip);
  return read_record<SerdeOptions>(kTable, field.attrs);
}

// True next to a conversion type is a conflict, since the rewriter would add a second `with`-style
// attribute.
bool SerdeOptions::has_any_set() const {
  return with.has_value() || deserialize_with.has_value() || serialize_with.has_value();
}

}  // namespace tarvex
