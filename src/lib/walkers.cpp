// The two field walkers: parse the annotated item as a struct or an enum, run
// a field function on every field, and print the edited item.
#include "lib/walkers.h"

#include <utility>
#include <vector>

#include "diagnostics/diagnostics.h"
#include "platform/quote.h"
#include "platform/variant.h"
#include "utils/collect_error.h"

namespace tarvex {
namespace {

// The item a walker edits: `struct S { .. }` or `enum E { .. }`.
using StructOrEnum = OneOf<ItemStruct, ItemEnum>;

// A struct if the whole stream is one, else an enum if it is one. Nesting
// too deep for the parser is that error, wherever it was met; anything else
// is the item-kind error at the call site.
Result<StructOrEnum> parse_struct_or_enum(const TokenStream& item) {
  Result<ItemStruct> s = parse_all<ItemStruct>(item, parse_item_struct);
  if (s.ok()) return StructOrEnum(std::move(s).value());
  if (is_too_deep(s.error())) return std::move(s).error();
  Result<ItemEnum> e = parse_all<ItemEnum>(item, parse_item_enum);
  if (e.ok()) return StructOrEnum(std::move(e).value());
  if (is_too_deep(e.error())) return std::move(e).error();
  return MessageListError(std::string(text::kNotStructOrEnum), kCallSite);
}

// `#[derive({crate}::__private_consume_serde_as_attributes)]`, every template
// token at the call site and the companion path with its own spans.
Attribute consume_derive(const Path& crate_path) {
  static const Template kDerived =
      made_permanent([] { return Template("#krate::__private_consume_serde_as_attributes"); });
  TokenStream krate = tokens_of(crate_path);
  Path derive;
  derive.segments.items.push_back(PathSegment{Ident("derive"), {}});
  Attribute attr;
  attr.meta = MetaList{std::move(derive),
                       Group(Delimiter::Parenthesis, kDerived.expand({{"krate", &krate}}))};
  return attr;
}

}  // namespace

// `{ a: Option<u8>, b: u8 }` calls `function` on `a`, then on `b`.
Status apply_on_fields(Fields& fields, const FieldFunction& function) {
  Punctuated<Field>* list = fields.list();
  if (!list) return ok_status();
  std::vector<Status> results;
  results.reserve(list->size());
  for (Field& field : list->items) {
    std::optional<std::string> message = function(field);
    if (message) {
      results.push_back(MessageListError(std::move(*message), field.span()));
    } else {
      results.push_back(ok_status());
    }
  }
  return IteratorExt::collect_error(std::move(results));
}

// As above; the errors of `(A, B)` are one error or a composite of both.
Result<Unit, OptionError> apply_on_fields(Fields& fields,
                                          const AccumulatingFieldFunction& function) {
  Punctuated<Field>* list = fields.list();
  if (!list) return Unit{};
  std::vector<OptionError> errors;
  for (Field& field : list->items) {
    std::optional<OptionError> error = function(field);
    if (!error) continue;
    error->set_span_if_unset(field.span());
    errors.push_back(std::move(*error));
  }
  if (errors.empty()) return Unit{};
  return OptionError::from_list(std::move(errors));
}

// `#[m] struct S { a: A }` or `#[m] enum E { V(A), W { b: B } }`: every field
// through `function`, then the item printed.
Result<TokenStream> apply_function_to_struct_and_enum_fields(const TokenStream& item,
                                                             const FieldFunction& function) {
  Result<StructOrEnum> parsed = parse_struct_or_enum(item);
  if (!parsed.ok()) return std::move(parsed).error();
  if (ItemStruct* s = get_if<ItemStruct>(&*parsed)) {
    RETURN_IF_ERROR(apply_on_fields(s->fields, function));
    return tokens_of(*s);
  }
  ItemEnum& e = get<ItemEnum>(*parsed);
  std::vector<Status> results;
  results.reserve(e.variants.size());
  for (Variant& variant : e.variants.items) {
    results.push_back(apply_on_fields(variant.fields, function));
  }
  RETURN_IF_ERROR(IteratorExt::collect_error(std::move(results)));
  return tokens_of(e);
}

// As above, and on success `#[derive({crate}::__private_consume_serde_as_attributes)]`
// goes after the item's own attributes.
Result<TokenStream, OptionError> apply_function_to_struct_and_enum_fields_accumulated(
    const TokenStream& item, const Path& crate_path, const AccumulatingFieldFunction& function,
    bool add_consume_derive) {
  Attribute consume = consume_derive(crate_path);
  Result<StructOrEnum> parsed = parse_struct_or_enum(item);
  if (!parsed.ok()) {
    const Message& m = parsed.error().first();
    return OptionError::custom(m.text).with_span(m.start);
  }
  if (ItemStruct* s = get_if<ItemStruct>(&*parsed)) {
    Result<Unit, OptionError> walked = apply_on_fields(s->fields, function);
    if (!walked.ok()) return std::move(walked).error();
    if (add_consume_derive) s->attrs.push_back(std::move(consume));
    return tokens_of(*s);
  }
  ItemEnum& e = get<ItemEnum>(*parsed);
  // Attributes on variants are reported before any field error.
  std::vector<OptionError> errors;
  for (const Variant& variant : e.variants.items) {
    for (const Attribute& attr : variant.attrs) {
      if (attr.path_is("serde_as")) {
        errors.push_back(
            OptionError::custom(std::string(text::kSerdeAsOnVariant)).with_span(attr.span()));
      }
    }
  }
  for (Variant& variant : e.variants.items) {
    Result<Unit, OptionError> walked = apply_on_fields(variant.fields, function);
    if (!walked.ok()) errors.push_back(std::move(walked).error());
  }
  if (!errors.empty()) return OptionError::from_list(std::move(errors));
  if (add_consume_derive) e.attrs.push_back(std::move(consume));
  return tokens_of(e);
}

}  // namespace tarvex
