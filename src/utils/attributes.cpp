// Building the attributes the macros add.
#include "utils/attributes.h"

namespace tarvex {

// `serde` and `(default)` give `#[serde(default)]`.
void add_list_attribute(List<Attribute>& attrs, const Ident& name, const TokenStream& args) {
  MetaList& list = attrs.emplace_back().meta.emplace<MetaList>();
  list.path.segments.items.emplace_back().ident = name;
  list.group = Group(Delimiter::Parenthesis, args);
}

// `serde`, `with` and `m` give `#[serde(with = "m")]`.
void add_string_attribute(List<Attribute>& attrs, const Ident& name, const Ident& key,
                          std::string_view text) {
  add_list_attribute(attrs, name, TokenStream{key, Punct('='), Literal::string(text)});
}

}  // namespace tarvex
