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
  if (!ident.raw) return ident.text == key;
  return key.size() == ident.text.size() + 2 && key.substr(0, 2) == "r#" &&
         ident.text == key.substr(2);
}

// The index of the first entry whose key `ident` spells, or the table's
// count when none does.
std::size_t find_entry(const OptionTable& table, const Ident& ident) {
  std::size_t i = 0;
  while (i < table.count && !ident_has_key(ident, table.entries[i].key)) ++i;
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
  std::size_t i =
      path.segments.size() == 1 ? find_entry(table, path.segments.items[0].ident) : table.count;
  if (i < table.count) {
    const OptionEntry& entry = table.entries[i];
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

// True when the item that began `n` tokens ahead ends there: at a `,` or
// at the end of the list.
bool item_ends(const ParseStream& in, std::size_t n) {
  return in.peek(n) == nullptr || in.peek_punct(',', n);
}

// An item of the form `key` or `key = literal`, read from its tokens
// without the item being made, when that reading records no error: the key
// is skipped (an unknown key the table skips) or its value stored, the
// cursor moved past the item, and true. False, with nothing recorded and
// the cursor where it was, for every other form or reading: `read_item`
// then gives the value or the error as the general reading does.
bool read_plain_item(Reading& r, ParseStream& in) {
  const TokenTree* first = in.peek();
  const Ident* key = first != nullptr ? first->ident() : nullptr;
  if (key == nullptr) return false;
  const Literal* lit = nullptr;
  std::size_t width = 1;
  if (!item_ends(in, 1)) {
    const TokenTree* value = in.peek(2);
    if (!in.peek_punct('=', 1) || value == nullptr) return false;
    lit = value->literal();
    if (lit == nullptr || !item_ends(in, 3)) return false;
    width = 3;
  } else if (key->is("true") || key->is("false")) {
    // A boolean literal, not a key.
    return false;
  }
  const OptionTable& table = r.table;
  const std::size_t i = find_entry(table, *key);
  if (i == table.count) {
    if (table.unknown != UnknownKeys::Skip) return false;
    in.advance(width);
    return true;
  }
  const std::uint32_t bit = std::uint32_t{1} << i;
  if (r.seen & bit) return false;
  const OptionEntry& entry = table.entries[i];
  char* slot = r.record + entry.offset;
  if (lit != nullptr ? !read_plain_string_into(*lit, entry.kind, slot)
                     : !read_word_into(key->span, entry.kind, slot)) {
    return false;
  }
  r.seen |= bit;
  in.advance(width);
  return true;
}

// Every item of an attribute's list (`tokens`, the group's span `end_span`),
// each read as soon as it is parsed.
Status read_list_items(Reading& r, const TokenStream& tokens, Span end_span) {
  ParseContext ctx;
  ParseStream in(tokens, ctx, end_span);
  while (!in.at_end()) {
    if (!read_plain_item(r, in)) {
      OptionItem item;
      RETURN_IF_ERROR(parse_option_item_into(in, item));
      read_item(r, item);
    }
    if (in.at_end()) break;
    RETURN_IF_ERROR(in.expect_punct(','));
  }
  return ok_status();
}

// One attribute's list. A syntax error anywhere in it spoils the whole
// list: what its items recorded before the error (options seen, errors) is
// taken back, so the list gives the syntax error alone, as if its items had
// all been parsed before any was read. What they stored stays, unread: the
// reading fails.
void read_list(Reading& r, const MetaList& list) {
  const std::uint32_t seen = r.seen;
  const std::size_t errors = r.errors.size();
  Status parsed = read_list_items(r, list.group.stream(), list.group.span);
  if (parsed.ok()) return;
  r.seen = seen;
  while (r.errors.size() > errors) r.errors.pop_back();
  r.add(OptionError::from_syntax(parsed.error()));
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
    // The forms as `attribute_option_items` takes them.
    const Meta& meta = attr.meta;
    if (const MetaNameValue* nv = get_if<MetaNameValue>(&meta)) {
      r.add(name_value_error(nv->path));
    } else if (const MetaList* list = get_if<MetaList>(&meta)) {
      read_list(r, *list);
    }
  }
  return finish(r);
}

}  // namespace tarvex
