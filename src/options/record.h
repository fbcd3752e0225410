// Option records: a record declares its options (key and value kind) once, and
// the reader fills it from an option list, a field's attributes or a derive
// input's attributes, gathering every problem into one option error.
//
//   struct SerdeContainerOptions {
//     std::optional<Path> crate_path;
//     std::optional<bool> schemars;
//   };
//   static const OptionRecord<SerdeContainerOptions> kRecord({
//       {"crate", &SerdeContainerOptions::crate_path},
//       {"schemars", &SerdeContainerOptions::schemars},
//   });
//   Result<SerdeContainerOptions, OptionError> r = kRecord.from_list(items);
//
// The value kind follows from the member's type: std::optional<Type> reads a
// type, std::optional<Path> a path, std::optional<std::string> a string,
// std::optional<bool> a boolean, Flag a flag, std::optional<WordOrString> a
// word-or-string.
#pragma once

#include <functional>
#include <optional>
#include <string>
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

/// One declared option, without the record's type: key and value kind.
struct OptionDecl {
  std::string key;
  ValueKind kind;
};

/// The reading of one record, without its type: seen marks, values read and
/// errors recorded. `OptionRecord` wraps it; a record with needs of its own
/// can drive it directly.
class RecordReader {
 public:
  RecordReader(const std::vector<OptionDecl>& options, UnknownKeys unknown);

  /// Reads items in order: literals are errors, declared keys are read once
  /// (a second time is a duplicate), other keys are rejected or skipped.
  void read_items(const std::vector<OptionItem>& items);
  /// Reads every outer attribute whose path is exactly the identifier `name`,
  /// in source order, as one sequence of items; an attribute whose list
  /// cannot be had (name-value form, syntax error) gives one error and is
  /// skipped.
  void read_attributes(std::string_view name, const List<Attribute>& attrs);

  /// The value read for option `i` (in declaration order), if any.
  std::optional<OptionValue>& value(std::size_t i) { return values_[i]; }
  bool has_errors() const { return !errors_.empty(); }
  /// The recorded errors made one: itself for one, a composite for more.
  OptionError take_error();

 private:
  void read_item(const OptionItem& item);

  const std::vector<OptionDecl>* options_;
  UnknownKeys unknown_;
  std::vector<bool> seen_;
  std::vector<std::optional<OptionValue>> values_;
  std::vector<OptionError> errors_;
};

namespace detail {

/// The value kind that a record member of type `M` holds.
template <class M>
struct MemberKind;
template <>
struct MemberKind<std::optional<Type>> {
  static constexpr ValueKind kind = ValueKind::Type;
  using Value = Type;
};
template <>
struct MemberKind<std::optional<Path>> {
  static constexpr ValueKind kind = ValueKind::Path;
  using Value = Path;
};
template <>
struct MemberKind<std::optional<std::string>> {
  static constexpr ValueKind kind = ValueKind::String;
  using Value = Text;
};
template <>
struct MemberKind<std::optional<bool>> {
  static constexpr ValueKind kind = ValueKind::Boolean;
  using Value = bool;
};
template <>
struct MemberKind<Flag> {
  static constexpr ValueKind kind = ValueKind::Flag;
  using Value = Flag;
};
template <>
struct MemberKind<std::optional<WordOrString>> {
  static constexpr ValueKind kind = ValueKind::WordOrString;
  using Value = WordOrString;
};

}  // namespace detail

/// The declaration of record `R`: its options in order, the attribute it is
/// read from (for field and derive records), and its way with unknown keys.
template <class R>
class OptionRecord {
 public:
  /// One option: `{"crate", &Options::crate_path}`.
  struct Option {
    template <class M>
    Option(std::string key, M R::*member)
        : decl{std::move(key), detail::MemberKind<M>::kind},
          set([member](R& record, OptionValue&& value) {
            using Value = typename detail::MemberKind<M>::Value;
            if (Value* v = get_if<Value>(&value)) record.*member = std::move(*v);
          }) {}

    OptionDecl decl;
    std::function<void(R&, OptionValue&&)> set;
  };

  /// A container record, read from an option list.
  OptionRecord(std::vector<Option> options, UnknownKeys unknown = UnknownKeys::Reject)
      : OptionRecord(std::string(), std::move(options), unknown) {}
  /// A record read from the attributes `#[attribute(...)]`.
  OptionRecord(std::string attribute, std::vector<Option> options,
               UnknownKeys unknown = UnknownKeys::Reject)
      : attribute_(std::move(attribute)), options_(std::move(options)), unknown_(unknown) {
    for (const Option& o : options_) decls_.push_back(o.decl);
  }

  const std::string& attribute() const { return attribute_; }
  const std::vector<OptionDecl>& decls() const { return decls_; }

  /// From the items of an option list (container options).
  Result<R, OptionError> from_list(const std::vector<OptionItem>& items) const {
    RecordReader reader(decls_, unknown_);
    reader.read_items(items);
    return finish(reader);
  }
  /// From the record's attributes among `attrs`.
  Result<R, OptionError> from_attributes(const List<Attribute>& attrs) const {
    // No attribute of the record's: nothing to read, so nothing set.
    bool any = false;
    for (const Attribute& attr : attrs) {
      any = any || (!attribute_.empty() && !attr.bang && attr.path_is(attribute_));
    }
    if (!any) return R{};
    RecordReader reader(decls_, unknown_);
    reader.read_attributes(attribute_, attrs);
    return finish(reader);
  }
  /// From a field's attributes (field options).
  Result<R, OptionError> from_field(const Field& field) const {
    return from_attributes(field.attrs);
  }
  /// From a derive input's outer attributes (derive options).
  Result<R, OptionError> from_derive_input(const DeriveInput& input) const {
    return from_attributes(input.attrs);
  }

 private:
  Result<R, OptionError> finish(RecordReader& reader) const {
    if (reader.has_errors()) return reader.take_error();
    R record{};
    for (std::size_t i = 0; i < options_.size(); ++i) {
      if (std::optional<OptionValue>& v = reader.value(i)) options_[i].set(record, std::move(*v));
    }
    return record;
  }

  std::string attribute_;
  std::vector<Option> options_;
  std::vector<OptionDecl> decls_;
  UnknownKeys unknown_;
};

}  // namespace tarvex
