// The field function of `skip_serializing_none`.
#include "lib/skip_serializing_none.h"

#include "diagnostics/diagnostics.h"
#include "lib/walkers.h"
#include "platform/quote.h"
#include "utils/attributes.h"

namespace tarvex {
namespace {

bool is_serialize_always(const Attribute& attr) { return attr.path_is("serialize_always"); }

bool has_serialize_always(const Field& field) {
  for (const Attribute& attr : field.attrs) {
    if (is_serialize_always(attr)) return true;
  }
  return false;
}

// The field's attributes without its `#[serialize_always]` markers, in a list
// of their own (none at all when the markers were all it had).
void remove_serialize_always(Field& field) {
  List<Attribute> kept;
  for (const Attribute& attr : field.attrs) {
    if (!is_serialize_always(attr)) kept.push_back(attr);
  }
  field.attrs = kept;
}

// `#[serde(skip_serializing_if = "Option::is_none")]` after the field's
// attributes, every token at the call site.
void add_skip_if_none(Field& field) {
  struct Words {
    Path serde;
    TokenStream args;
  };
  static const Words kWords = made_permanent([] {
    return Words{attribute_path(Ident("serde")),
                 quote_text("skip_serializing_if = \"Option::is_none\"")};
  });
  add_list_attribute(field.attrs, kWords.serde, kWords.args);
}

// The message for a marker next to the field's own `skip_serializing_if`,
// naming the field if it has a name.
std::optional<std::string> marker_with_skip_if(const Field& field) {
  std::string text(text::kSerializeAlwaysWithSkipIf);
  if (field.ident) {
    text += ": `";
    text += field.ident->written();
    text += '`';
  }
  text += '.';
  return text;
}

}  // namespace

// `a: Option<u8>` gains the skip annotation; `#[serialize_always] a: Option<u8>`
// loses its marker; `#[serialize_always] b: u8` is an error.
std::optional<std::string> skip_serializing_none_add_attr_to_field(Field& field) {
  bool marked = has_serialize_always(field);
  if (!is_std_option(field.ty)) {
    if (marked) return std::string(text::kSerializeAlwaysNotOption);
    return std::nullopt;
  }
  bool has_skip_if = field_has_attribute(field, "serde", "skip_serializing_if");
  if (marked) remove_serialize_always(field);
  if (has_skip_if && marked) return marker_with_skip_if(field);
  if (!has_skip_if && !marked) add_skip_if_none(field);
  return std::nullopt;
}

}  // namespace tarvex
