// The field queries: whether a type is written as `Option`, and whether a
// field carries `#[namespace(name ...)]`.
#include "lib/walkers.h"
#include "platform/variant.h"

namespace tarvex {
namespace {

// `Option`, `std::option::Option`, `::core::option::Option`; the arguments of
// every segment are ignored.
bool is_option_path(const Path& path) {
  const List<PathSegment>& segs = path.segments.items;
  if (!path.leading_colon && segs.size() == 1 && segs[0].ident.is("Option")) return true;
  return segs.size() == 3 && (segs[0].ident.is("std") || segs[0].ident.is("core")) &&
         segs[1].ident.is("option") && segs[2].ident.is("Option");
}

// `true` or `false` as a meta item's path: a boolean literal, which makes the
// list one that does not parse (`#[serde(true, skip_serializing_if)]`).
bool is_boolean_literal(const Path& path) {
  return path.is_ident("true") || path.is_ident("false");
}

bool has_boolean_literal(const List<Meta>& metas) {
  for (const Meta& meta : metas) {
    if (is_boolean_literal(meta.path())) return true;
  }
  return false;
}

bool is_punct_token(const TokenTree& token, char ch) {
  const Punct* p = token.punct();
  return p && p->ch == ch;
}

}  // namespace

// `Option<u8>`, `(Option<u8>)`, `<Option<u8> as IntoIterator>::Item` are
// `Option`; `&Option<u8>`, `::Option<u8>` are not.
bool is_std_option(const Type& ty) {
  // Invisible groups, parentheses and qualified selves are looked through
  // one level at a time; the type tree is finite, so the loop ends.
  const Type* t = &ty;
  for (;;) {
    // A path, the most common form, is looked at first.
    if (const TypePath* tp = get_if<TypePath>(t)) {
      if (!tp->qself) return is_option_path(tp->path);
      t = &*tp->qself->ty;
    } else if (const TypeGroup* g = get_if<TypeGroup>(t)) {
      t = &*g->elem;
    } else if (const TypeParen* p = get_if<TypeParen>(t)) {
      t = &*p->elem;
    } else {
      return false;
    }
  }
}

// `rename = "a", skip_serializing_if = "f"` has `skip_serializing_if`;
// `skip_serializing_if(f)` and `a::b` are left to the parse.
ItemFound plain_list_has_item(const TokenStream& tokens, std::string_view name) {
  ItemFound found = ItemFound::No;
  const std::size_t n = tokens.size();
  std::size_t i = 0;
  while (i < n) {
    const Ident* id = tokens[i++].ident();
    if (!id) return ItemFound::Unknown;
    if (!id->raw) {
      // A boolean literal makes the list one that does not count.
      if (id->text == "true" || id->text == "false") return ItemFound::Unknown;
      if (id->text == name) found = ItemFound::Yes;
    }
    // `= literal`: the literal alone is the whole value.
    if (i < n && is_punct_token(tokens[i], '=')) {
      if (++i == n || !tokens[i++].literal()) return ItemFound::Unknown;
    }
    if (i < n && !is_punct_token(tokens[i++], ',')) return ItemFound::Unknown;
  }
  return found;
}

// `(rename = "a", skip_serializing_if(f), skip_serializing_if)` has
// `skip_serializing_if`; `(true, skip_serializing_if)` does not parse as meant.
bool list_has_item(const Group& list, std::string_view name) {
  Result<Punctuated<Meta>> metas =
      parse_all<Punctuated<Meta>>(list.stream(), parse_meta_list, list.span);
  // A list that does not parse does not count.
  if (!metas.ok()) return false;
  if (has_boolean_literal(metas->items)) return false;
  for (const Meta& meta : metas->items) {
    if (holds_alternative<MetaList>(meta)) continue;
    if (meta.path().is_ident(name)) return true;
  }
  return false;
}

// `#[serde(rename = "a", skip_serializing_if = "f")]` has `serde` /
// `skip_serializing_if`; `#[serde(skip_serializing_if(f))]` does not.
bool field_has_attribute(const Field& field, std::string_view ns, std::string_view name) {
  for (const Attribute& attr : field.attrs) {
    if (!attr.path_is(ns)) continue;
    const MetaList* list = get_if<MetaList>(&attr.meta);
    if (!list) continue;
    ItemFound plain = plain_list_has_item(list->group.stream(), name);
    if (plain == ItemFound::Yes) return true;
    if (plain == ItemFound::Unknown && list_has_item(list->group, name)) return true;
  }
  return false;
}

}  // namespace tarvex
