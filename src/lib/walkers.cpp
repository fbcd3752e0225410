// The two field walkers: parse the annotated item as a struct or an enum, run
// a field function on every field, and print the edited item.
#include "lib/walkers.h"

#include <utility>

#include "diagnostics/diagnostics.h"
#include "platform/quote.h"
#include "platform/variant.h"
#include "utils/attributes.h"

namespace tarvex {
namespace {

// The item a walker edits: `struct S { .. }` or `enum E { .. }`.
using StructOrEnum = OneOf<ItemStruct, ItemEnum>;

// A struct if the whole stream is one, else an enum if it is one. Nesting
// too deep for the parser is that error, wherever it was met; anything else
// is the item-kind error at the call site.
Result<StructOrEnum> parse_struct_or_enum(const TokenStream& item) {
  Result<ItemStruct> s = parse_all<ItemStruct>(item, parse_item_struct);
  if (s.ok()) return StructOrEnum(s.value());
  if (is_too_deep(s.error())) return s.error();
  Result<ItemEnum> e = parse_all<ItemEnum>(item, parse_item_enum);
  if (e.ok()) return StructOrEnum(e.value());
  if (is_too_deep(e.error())) return e.error();
  return MessageListError(text::kNotStructOrEnum, kCallSite);
}

// The tokens of the edited item.
TokenStream print_item(const StructOrEnum& item) {
  // One list for either kind, with room for a short item's tokens at once.
  TokenStream out;
  out.reserve(8);
  if (const ItemStruct* s = get_if<ItemStruct>(&item)) {
    to_tokens(*s, out);
  } else {
    to_tokens(get<ItemEnum>(item), out);
  }
  return out;
}

// Appends the messages of every failing field to `running`, in field order.
void walk_fields(Fields& fields, const FieldFunction& function, Opt<MessageListError>& running) {
  Punctuated<Field>* list = fields.list();
  if (!list) return;
  for (Field& field : list->items) {
    std::optional<std::string> message = function(field);
    if (!message) continue;
    MessageListError error(*message, field.span());
    if (running) {
      running->combine(error);
    } else {
      running = error;
    }
  }
}

// Every failure of the fields, each with the field's span unless it has one,
// as one error (a composite for several) appended to `errors`.
void walk_fields(Fields& fields, const AccumulatingFieldFunction& function,
                 List<OptionError>& errors) {
  Punctuated<Field>* list = fields.list();
  if (!list) return;
  List<OptionError> found;
  for (Field& field : list->items) {
    std::optional<OptionError> error = function(field);
    if (!error) continue;
    error->set_span_if_unset(field.span());
    found.push_back(*error);
  }
  if (!found.empty()) errors.push_back(OptionError::from_errors(found.data(), found.size()));
}

// `#[serde_as]` on a variant of `e`: an error at its `#` each.
void reject_serde_as_on_variants(const ItemEnum& e, List<OptionError>& errors) {
  for (const Variant& variant : e.variants.items) {
    for (const Attribute& attr : variant.attrs) {
      if (!attr.path_is("serde_as")) continue;
      errors.push_back(OptionError::custom(text::kSerdeAsOnVariant).with_span(attr.span()));
    }
  }
}

// `#[derive({crate}::__private_consume_serde_as_attributes)]` appended to
// `attrs`, every template token at the call site and the companion path with
// its own spans.
void add_consume_derive(List<Attribute>& attrs, const Path& crate_path) {
  struct Words {
    Path derive;
    // What follows the companion path.
    TokenStream tail;
  };
  static const Words kWords = made_permanent([] {
    return Words{attribute_path(Ident("derive")),
                 quote_text("::__private_consume_serde_as_attributes")};
  });
  TokenStream args = tokens_of(crate_path);
  append_tokens(args, kWords.tail);
  add_list_attribute(attrs, kWords.derive, args);
}

}  // namespace

// `{ a: Option<u8>, b: u8 }` calls `function` on `a`, then on `b`.
Status apply_on_fields(Fields& fields, const FieldFunction& function) {
  Opt<MessageListError> running;
  walk_fields(fields, function, running);
  if (running) return *running;
  return ok_status();
}

// `#[m] struct S { a: A }` or `#[m] enum E { V(A), W { b: B } }`: every field
// through `function`, then the item printed.
Result<TokenStream> apply_function_to_struct_and_enum_fields(const TokenStream& item,
                                                             const FieldFunction& function) {
  Result<StructOrEnum> parsed = parse_struct_or_enum(item);
  if (!parsed.ok()) return parsed.error();
  Opt<MessageListError> running;
  if (ItemStruct* s = get_if<ItemStruct>(&*parsed)) {
    walk_fields(s->fields, function, running);
  } else {
    for (Variant& variant : get<ItemEnum>(*parsed).variants.items) {
      walk_fields(variant.fields, function, running);
    }
  }
  if (running) return *running;
  return print_item(*parsed);
}

// As above, and on success `#[derive({crate}::__private_consume_serde_as_attributes)]`
// goes after the item's own attributes.
Result<TokenStream, OptionError> apply_function_to_struct_and_enum_fields_accumulated(
    const TokenStream& item, const Path& crate_path, const AccumulatingFieldFunction& function,
    bool add_consume_derive_attr) {
  Result<StructOrEnum> parsed = parse_struct_or_enum(item);
  if (!parsed.ok()) return OptionError::from_syntax(parsed.error());
  List<OptionError> errors;
  ItemStruct* s = get_if<ItemStruct>(&*parsed);
  if (s) {
    walk_fields(s->fields, function, errors);
  } else {
    ItemEnum& e = get<ItemEnum>(*parsed);
    // Attributes on variants are reported before any field error.
    reject_serde_as_on_variants(e, errors);
    for (Variant& variant : e.variants.items) walk_fields(variant.fields, function, errors);
  }
  if (!errors.empty()) return OptionError::from_errors(errors.data(), errors.size());
  if (add_consume_derive_attr) {
    add_consume_derive(s ? s->attrs : get<ItemEnum>(*parsed).attrs, crate_path);
  }
  return print_item(*parsed);
}

}  // namespace tarvex
