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
  return !path.leading_colon && (path.is_ident("true") || path.is_ident("false"));
}

bool has_boolean_literal(const List<Meta>& metas) {
  for (const Meta& meta : metas) {
    if (is_boolean_literal(meta.path())) return true;
  }
  return false;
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

// `#[serde(rename = "a", skip_serializing_if = "f")]` has `serde` /
// `skip_serializing_if`; `#[serde(skip_serializing_if(f))]` does not.
bool field_has_attribute(const Field& field, std::string_view ns, std::string_view name) {
  for (const Attribute& attr : field.attrs) {
    if (!attr.path_is(ns)) continue;
    const MetaList* list = get_if<MetaList>(&attr.meta);
    if (!list) continue;
    Result<Punctuated<Meta>> metas =
        parse_all<Punctuated<Meta>>(list->group.stream(), parse_meta_list, list->group.span);
    // A list that does not parse does not count.
    if (!metas.ok()) continue;
    if (has_boolean_literal(metas->items)) continue;
    for (const Meta& meta : metas->items) {
      if (holds_alternative<MetaList>(meta)) continue;
      if (meta.path().is_ident(name)) return true;
    }
  }
  return false;
}

}  // namespace tarvex
