// Building the attributes the macros add.
#include "utils/attributes.h"

#include <new>

namespace tarvex {

// `serde` gives the path `serde`.
Path attribute_path(const Ident& name) {
  Path path;
  path.segments.items.emplace_back().ident = name;
  return path;
}

// `serde` and `(default)` give `#[serde(default)]`.
void add_list_attribute(List<Attribute>& attrs, const Path& path, const TokenStream& args) {
  MetaList& list = attrs.emplace_back().meta.emplace<MetaList>();
  list.path = path;
  list.group = Group(Delimiter::Parenthesis, args);
}

// `serde`, `with` and `m` give `#[serde(with = "m")]`.
void add_string_attribute(List<Attribute>& attrs, const Path& path, const Ident& key,
                          std::string_view text) {
  // The three tokens are written straight into a list of their size.
  TokenStream args;
  TokenTree* slot = args.append_slots(3);
  new (slot) TokenTree(key);
  new (slot + 1) TokenTree(Punct('='));
  new (slot + 2) TokenTree(Literal::string(text));
  add_list_attribute(attrs, path, args);
}

}  // namespace tarvex
