// Option records: a record is a plain struct described by a table of its
// options (key, value kind, where the value goes), and one reader fills it
// from an option list, a field's attributes or a derive input's attributes,
// gathering every problem into one option error.
//
//   struct SerdeContainerOptions {
//     Opt<Path> crate_path;
//     Opt<bool> schemars;
//   };
//   static const OptionEntry kEntries[] = {
//       {"crate", ValueKind::Path, offsetof(SerdeContainerOptions, crate_path)},
//       {"schemars", ValueKind::Boolean, offsetof(SerdeContainerOptions, schemars)},
//   };
//   static const OptionTable kTable = option_table(kEntries, "", UnknownKeys::Reject);
//   Result<SerdeContainerOptions, OptionError> r =
//       read_record<SerdeContainerOptions>(kTable, items);
//
// The member that an entry names holds what its kind gives: `Opt<Type>` for
// a type, `Opt<Path>` a path, `Opt<Text>` a string, `Opt<bool>` a boolean,
// `Flag` a flag, `Opt<WordOrString>` a word-or-string. The record must be a
// standard-layout struct (for `offsetof`) whose value-initialised state sets
// nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "options/option_error.h"
#include "options/option_list.h"
#include "options/value.h"

namespace tarvex {

/// What a record does with a key it does not declare.
enum class UnknownKeys {
  /// An unknown-field error, with a did-you-mean suggestion from the keys.
  Reject,
  /// Skipped without a word, value and all.
  Skip,
};

/// The `lexed` of an entry that keeps no tokens.
constexpr std::size_t kNoLexedTokens = ~std::size_t{0};

/// One option of a record: its key as written (`crate`, `r#as`; never a
/// path of several segments), its value kind, and the offset of the member
/// its value goes to. A type or path entry may also name a `TokenStream`
/// member (`lexed`): a value read from a plain string (see
/// `read_plain_string_into`) leaves the string's lexed tokens there, which
/// print as the parsed value does; a value read otherwise leaves it as it
/// was, so an empty member says only that the tokens are not at hand.
struct OptionEntry {
  std::string_view key;
  ValueKind kind;
  std::size_t offset;
  std::size_t lexed = kNoLexedTokens;
};

/// A record's options in declaration order (at most 32), the attribute it is
/// read from (empty for a container record, read from an option list), and
/// its way with unknown keys.
struct OptionTable {
  const OptionEntry* entries;
  std::size_t count;
  std::string_view attribute;
  UnknownKeys unknown;
};

/// The table of `entries`: `option_table(kEntries, "serde_as", UnknownKeys::Reject)`.
template <std::size_t N>
constexpr OptionTable option_table(const OptionEntry (&entries)[N], std::string_view attribute,
                                   UnknownKeys unknown) {
  static_assert(N <= 32, "the reader marks the options seen in 32 bits");
  return OptionTable{entries, N, attribute, unknown};
}

/// Reads `items` in order into `record`: literals are errors, declared keys
/// are read once (a second time is a duplicate), other keys are rejected or
/// skipped. Gives the recorded errors made one (itself for one, a composite
/// for more), or nothing; on an error `record` is partly written.
std::optional<OptionError> read_options(const OptionTable& table,
                                        const std::vector<OptionItem>& items, void* record);

/// As `read_options`, for every outer attribute among `attrs` whose path is
/// exactly the table's attribute, in source order, as one sequence of items;
/// an attribute whose list cannot be had (name-value form, syntax error)
/// gives one error and is skipped.
std::optional<OptionError> read_options(const OptionTable& table, const List<Attribute>& attrs,
                                        void* record);

/// The record `R` read from an option list (container options) or from the
/// table's attributes among `attrs` (field and derive options).
template <class R, class Source>
Result<R, OptionError> read_record(const OptionTable& table, const Source& source) {
  R record{};
  std::optional<OptionError> error = read_options(table, source, &record);
  if (error) return std::move(*error);
  return record;
}

}  // namespace tarvex
