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

// True when `ident` spells `key` as written (a raw identifier with its
// `r#`). Like `Path::key()` of a one-segment path, without making the text.
bool ident_has_key(const Ident& ident, std::string_view key) {
  if (ident.raw) {
    if (key.size() < 2 || key[0] != 'r' || key[1] != '#') return false;
    key.remove_prefix(2);
  }
  // Keys are a few characters long: compared in place, without a call.
  if (ident.text.size() != key.size()) return false;
  const char* text = ident.text.data();
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (text[i] != key[i]) return false;
  }
  return true;
}

// The index of the first entry whose key `ident` spells, or the table's
// count when none does.
std::size_t find_entry(const OptionTable& table, const Ident& ident) {
  // A key as written is as long as the identifier, with `r#` for a raw one:
  // keys of other lengths are passed over without a look at their text.
  const std::size_t size = ident.text.size() + (ident.raw ? 2 : 0);
  std::size_t i = 0;
  while (i < table.count &&
         (table.entries[i].key.size() != size || !ident_has_key(ident, table.entries[i].key))) {
    ++i;
  }
  return i;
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

// Where `entry` keeps a plain string's lexed tokens in the record, if it does.
TokenStream* lexed_slot(const Reading& r, const OptionEntry& entry) {
  if (entry.lexed == kNoLexedTokens) return nullptr;
  return reinterpret_cast<TokenStream*>(r.record + entry.lexed);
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
  // A key is one segment; a leading `::` is not looked at.
  const std::size_t i =
      path.segments.size() == 1 ? find_entry(table, path.segments.items[0].ident) : table.count;
  if (i < table.count) {
    const OptionEntry& entry = table.entries[i];
    std::uint32_t bit = std::uint32_t{1} << i;
    if (r.seen & bit) {
      r.add(OptionError::duplicate_field(entry.key).with_span(item.span()));
      return;
    }
    r.seen |= bit;
    if (read_plain_value_into(meta, entry.kind, r.record + entry.offset, lexed_slot(r, entry))) {
      return;
    }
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

// True when `t` is the punctuation character `c`.
bool is_punct_char(const TokenTree& t, char c) {
  const Punct* p = t.punct();
  return p != nullptr && p->ch == c;
}

// Gives back the options seen before a plain reading began (`seen`), and
// false: the reading is left to the general one.
bool unmark(Reading& r, std::uint32_t seen) {
  r.seen = seen;
  return false;
}

// An attribute's list `tokens` read straight from its tokens, without its
// items being made, when each item has the form `key` or `key = literal`
// (such a list parses without fail) and reads without an error: a declared
// key met for the first time with a bare-key value (`no_default`) or a
// plain string holding a type or path (`as = "Vec<u8>"`), or an unknown key
// the table skips. True then, with every value stored. At the first item
// that is not such, the options its items marked seen are unmarked and the
// answer is false, so that the general reading reads the whole list again:
// its items decide as they did here, and it gives the errors and the
// other values (what this reading stored it stores again).
bool read_plain_list(Reading& r, const TokenStream& tokens) {
  const OptionTable& table = r.table;
  const std::uint32_t seen = r.seen;
  const TokenTree* t = tokens.begin();
  const TokenTree* const end = tokens.end();
  while (t != end) {
    const Ident* key = t->ident();
    if (key == nullptr) return unmark(r, seen);
    const Literal* lit = nullptr;
    if (end - t > 1 && is_punct_char(t[1], '=')) {
      if (end - t == 2 || (lit = t[2].literal()) == nullptr) return unmark(r, seen);
      t += 2;
    } else if (key->is("true") || key->is("false")) {
      // A boolean literal, not a key.
      return unmark(r, seen);
    }
    // Past the item, and the `,` that follows it unless it ends the list.
    if (++t != end && !is_punct_char(*t++, ',')) return unmark(r, seen);
    const std::size_t i = find_entry(table, *key);
    if (i == table.count) {
      if (table.unknown == UnknownKeys::Skip) continue;
      return unmark(r, seen);
    }
    const std::uint32_t bit = std::uint32_t{1} << i;
    const OptionEntry& entry = table.entries[i];
    char* slot = r.record + entry.offset;
    if ((r.seen & bit) != 0 ||
        !(lit != nullptr ? read_plain_string_into(*lit, entry.kind, slot, lexed_slot(r, entry))
                         : read_word_into(key->span, entry.kind, slot))) {
      return unmark(r, seen);
    }
    r.seen |= bit;
  }
  return true;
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
    const MetaList* list = get_if<MetaList>(&attr.meta);
    if (list != nullptr && read_plain_list(r, list->group.stream())) continue;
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
