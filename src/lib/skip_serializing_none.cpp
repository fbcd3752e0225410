// The field function of `skip_serializing_none`.
#include "lib/skip_serializing_none.h"

#include <algorithm>
#include <utility>

#include "diagnostics/diagnostics.h"
#include "lib/walkers.h"
#include "platform/quote.h"

namespace tarvex {
namespace {

// `#[serde(skip_serializing_if = "Option::is_none")]`, every token at the call
// site.
Attribute skip_if_none_attribute() {
  static const Group kArgs = made_permanent([] {
    return Group(Delimiter::Parenthesis, quote_text("skip_serializing_if = \"Option::is_none\""));
  });
  Path serde;
  serde.segments.items.push_back(PathSegment{Ident("serde"), {}});
  Attribute attr;
  attr.meta = MetaList{std::move(serde), kArgs};
  return attr;
}

bool is_serialize_always(const Attribute& attr) { return attr.path_is("serialize_always"); }

}  // namespace

// `a: Option<u8>` gains the skip annotation; `#[serialize_always] a: Option<u8>`
// loses its marker; `#[serialize_always] b: u8` is an error.
std::optional<std::string> skip_serializing_none_add_attr_to_field(Field& field) {
  if (!is_std_option(field.ty)) {
    if (std::any_of(field.attrs.begin(), field.attrs.end(), is_serialize_always)) {
      return std::string(text::kSerializeAlwaysNotOption);
    }
    return std::nullopt;
  }
  bool has_skip_if = field_has_attribute(field, "serde", "skip_serializing_if");
  std::size_t before = field.attrs.size();
  field.attrs.erase(std::remove_if(field.attrs.begin(), field.attrs.end(), is_serialize_always),
                    field.attrs.end());
  bool removed_marker = field.attrs.size() != before;
  if (has_skip_if && removed_marker) {
    std::string text(text::kSerializeAlwaysWithSkipIf);
    if (field.ident) text += ": `" + field.ident->written() + "`";
    text += ".";
    return text;
  }
  if (!has_skip_if && !removed_marker) field.attrs.push_back(skip_if_none_attribute());
  return std::nullopt;
}

}  // namespace tarvex
