// The record reader's loop over items and attributes.
#include "options/record.h"

#include <cstdint>

#include "diagnostics/diagnostics.h"
#include "options/similarity.h"

namespace tarvex {
namespace {

// The state of one reading: which options were seen, and the errors so far.
struct Reading {
  Reading(const OptionTable& t, void* r) : table(t), record(static_cast<char*>(r)) {}

  // Records one more error.
  void add(const OptionError& error);

  const OptionTable& table;
  char* record;
  std::uint32_t seen = 0;
  List<OptionError> errors;
};

void Reading::add(const OptionError& error) { errors.push_back(error); }

// True when `path` is the one segment that `key` spells as written (a raw
// identifier with its `r#`). Like `Path::key()`, without making the text.
bool path_has_key(const Path& path, std::string_view key) {
  if (path.segments.size() != 1) return false;
  const Ident& ident = path.segments.items[0].ident;
  if (!ident.raw) return ident.text == key;
  return key.size() == ident.text.size() + 2 && key.substr(0, 2) == "r#" &&
         ident.text == key.substr(2);
}

// Moves `value` into the member of kind `kind` at `slot`.
void store(ValueKind kind, OptionValue& value, char* slot) {
  switch (kind) {
    case ValueKind::Type:
      if (Type* v = get_if<Type>(&value)) *reinterpret_cast<Opt<Type>*>(slot) = *v;
      return;
    case ValueKind::Path:
      if (Path* v = get_if<Path>(&value)) *reinterpret_cast<Opt<Path>*>(slot) = *v;
      return;
    case ValueKind::String:
      if (Text* v = get_if<Text>(&value)) *reinterpret_cast<Opt<Text>*>(slot) = *v;
      return;
    case ValueKind::Boolean:
      if (bool* v = get_if<bool>(&value)) *reinterpret_cast<Opt<bool>*>(slot) = *v;
      return;
    case ValueKind::Flag:
      if (Flag* v = get_if<Flag>(&value)) *reinterpret_cast<Flag*>(slot) = *v;
      return;
    case ValueKind::WordOrString:
      if (WordOrString* v = get_if<WordOrString>(&value)) {
        *reinterpret_cast<Opt<WordOrString>*>(slot) = *v;
      }
      return;
  }
}

// One item: a literal, a declared key (first time or again), or another key.
void read_item(Reading& r, const OptionItem& item) {
  if (const OptionLit* lit = item.literal()) {
    r.add(OptionError::unsupported_format(text::kFormatLiteral).with_span(lit->span()));
    return;
  }
  const Meta& meta = *item.meta();
  const Path& path = meta.path();
  const OptionTable& table = r.table;
  for (std::size_t i = 0; i < table.count; ++i) {
    const OptionEntry& entry = table.entries[i];
    if (!path_has_key(path, entry.key)) continue;
    std::uint32_t bit = std::uint32_t{1} << i;
    if (r.seen & bit) {
      r.add(OptionError::duplicate_field(entry.key).with_span(item.span()));
      return;
    }
    r.seen |= bit;
    if (read_plain_value_into(meta, entry.kind, r.record + entry.offset)) return;
    Result<OptionValue, OptionError> value = read_value(meta, entry.kind);
    if (value.ok()) {
      store(entry.kind, value.value(), r.record + entry.offset);
    } else {
      OptionError& error = value.error();
      error.set_span_if_unset(item.span());
      error.add_location(entry.key);
      r.add(error);
    }
    return;
  }
  if (table.unknown == UnknownKeys::Skip) return;
  // An unknown field, with the declared key most like it as a suggestion.
  std::string_view keys[32];
  for (std::size_t i = 0; i < table.count; ++i) keys[i] = table.entries[i].key;
  const std::string key = path.key();
  const std::size_t best = most_similar(key, keys, table.count);
  OptionError error = OptionError::unknown_field(
      key, best < table.count ? std::optional<std::string_view>(keys[best]) : std::nullopt);
  error.set_span_if_unset(item.span());
  r.add(error);
}

void read_items(Reading& r, const OptionItem* first, const OptionItem* last) {
  for (; first != last; ++first) read_item(r, *first);
}

std::optional<OptionError> finish(Reading& r) {
  if (r.errors.empty()) return std::nullopt;
  return OptionError::from_errors(r.errors.data(), r.errors.size());
}

}  // namespace

std::optional<OptionError> read_options(const OptionTable& table,
                                        const std::vector<OptionItem>& items, void* record) {
  Reading r(table, record);
  read_items(r, items.data(), items.data() + items.size());
  return finish(r);
}

std::optional<OptionError> read_options(const OptionTable& table, const List<Attribute>& attrs,
                                        void* record) {
  Reading r(table, record);
  if (table.attribute.empty()) return std::nullopt;
  for (const Attribute& attr : attrs) {
    if (attr.bang || !attr.path_is(table.attribute)) continue;
    List<OptionItem> items;
    if (std::optional<OptionError> error = attribute_option_items(attr, items)) {
      r.add(*error);
      continue;
    }
    read_items(r, items.begin(), items.end());
  }
  return finish(r);
}

}  // namespace tarvex
