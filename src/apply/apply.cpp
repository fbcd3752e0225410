#include "apply/apply.h"

#include <utility>

#include "apply/type_pattern.h"
#include "utils/companion_path.h"

namespace tarvex {
namespace {

// `more` after the attributes of `attrs`.
void append_attributes(List<Attribute>& attrs, const List<Attribute>& more) {
  attrs.extend(more.begin(), more.end());
}

// Whether one of the item's outer attributes is `#[serde_as ...]` with the
// path exactly `serde_as`. That attribute's own expansion adds the consume
// derive; adding it here as well would make the derive's helper `serde_as`
// clash with the imported attribute macro of the same name.
bool has_later_serde_as(const TokenStream& item) {
  for (std::size_t i = 0; i + 1 < item.size(); i += 2) {
    const Punct* pound = item[i].punct();
    const Group* bracket = item[i + 1].group();
    if (!pound || pound->ch != '#' || !bracket || bracket->delimiter != Delimiter::Bracket) {
      return false;
    }
    const TokenStream& inner = bracket->stream();
    if (inner.empty() || !inner[0].ident() || !inner[0].ident()->is("serde_as")) continue;
    const Punct* next = inner.size() > 1 ? inner[1].punct() : nullptr;
    if (next && next->ch == ':') continue;
    return true;
  }
  return false;
}

// The attributes of every rule whose pattern matches the field's type, in
// the rules' order, appended to the field's own; nothing for a field marked
// `#[tarvex(skip_apply)]`.
void apply_rules(const Punctuated<AddAttributesRule>& rules, Field& field) {
  if (field_has_attribute(field, "tarvex", "skip_apply")) return;
  // The first rules that match are noted and their attributes counted, so
  // the list grows once; past the noted ones, the rules are matched again.
  constexpr std::size_t kNoted = 8;
  const AddAttributesRule* matched[kNoted];
  std::size_t count = 0;
  std::size_t extra = 0;
  for (const AddAttributesRule& rule : rules.items) {
    if (!ty_pattern_matches_ty(rule.ty, field.ty)) continue;
    if (count < kNoted) matched[count] = &rule;
    ++count;
    extra += rule.attrs.size();
  }
  if (count == 0) return;
  field.attrs.reserve(field.attrs.size() + extra);
  if (count <= kNoted) {
    for (std::size_t i = 0; i < count; ++i) append_attributes(field.attrs, matched[i]->attrs);
    return;
  }
  for (const AddAttributesRule& rule : rules.items) {
    if (ty_pattern_matches_ty(rule.ty, field.ty)) append_attributes(field.attrs, rule.attrs);
  }
}

}  // namespace

AccumulatingFieldFunction prepare_apply_attribute_to_field(const ApplyInput& input) {
  // The rules are nodes: the function keeps its own copy, sharing their
  // elements.
  Punctuated<AddAttributesRule> rules = input.rules;
  return [rules](Field& field) -> std::optional<OptionError> {
    apply_rules(rules, field);
    return std::nullopt;
  };
}

Result<TokenStream> expand_apply(const TokenStream& args, const TokenStream& item) {
  Result<ApplyInput> input = parse_apply_input(args);
  if (!input.ok()) return std::move(input).error();

  Result<ApplyContainerOptions, OptionError> options =
      ApplyContainerOptions::from_list(input->metas);
  if (!options.ok()) return options.error().to_message_list();

  Path crate_path =
      options->crate_path ? std::move(*options->crate_path) : default_companion_path();
  AccumulatingFieldFunction function = prepare_apply_attribute_to_field(*input);
  Result<TokenStream, OptionError> out = apply_function_to_struct_and_enum_fields_accumulated(
      item, crate_path, function, /*add_consume_derive=*/!has_later_serde_as(item));
  if (!out.ok()) return out.error().to_message_list();
  return std::move(out).value();
}

}  // namespace tarvex
