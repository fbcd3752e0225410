// Attributes and meta items: `#[path]`, `#[path(...)]`, `#[path = value]`.
#pragma once

#include <string_view>

#include "platform/syntax/expr.h"
#include "platform/syntax/path.h"
#include "platform/variant.h"

namespace tarvex {

/// `path(...)`, `path[...]` or `path{...}`; the group is kept as written.
struct MetaList {
  Path path;
  Group group;
};

/// `path = value`.
struct MetaNameValue {
  Path path;
  Punct eq{'='};
  Expr value;
};

/// A meta item: a path alone, a path with a delimited list, or `path = value`.
struct Meta : OneOf<Path, MetaList, MetaNameValue> {
  using OneOf::OneOf;
  Meta() = default;
  const Path& path() const;
  Span span() const { return path().span(); }

  /// The invisible group a `$m:meta` of a declarative macro came in; printing
  /// puts the meta back inside one of the same span.
  OptionalBox<Group> group;
};

/// `#[meta]` (outer) or `#![meta]` (inner).
struct Attribute {
  // Every member makes itself: a new element of a list is not zeroed
  // first, as it would be with a defaulted constructor.
  Attribute() {}

  Punct pound{'#'};
  Opt<Punct> bang;
  GroupToken bracket;
  Meta meta;

  /// The attribute's span: that of its `#`.
  Span span() const { return pound.span; }
  /// True when the path is exactly the single plain identifier `name`.
  bool path_is(std::string_view name) const { return meta.path().is_ident(name); }
};

/// A meta item; its path is mod-style with keywords allowed (`crate = ...`).
Result<Meta> parse_meta(ParseStream& in);
/// One outer attribute at `#`; `#!` is an error ("expected outer attribute").
Result<Attribute> parse_outer_attribute(ParseStream& in);
/// Every outer attribute up to the first token that is not `#`.
Result<List<Attribute>> parse_outer_attributes(ParseStream& in);
/// `parse_outer_attributes` appending to `attrs`, the list of the node that
/// holds them, so that no list is copied on its way up.
Status parse_outer_attributes_into(ParseStream& in, List<Attribute>& attrs);
/// Meta items separated by commas, one trailing comma allowed, every token used.
Result<Punctuated<Meta>> parse_meta_list(ParseStream& in);

void to_tokens(const Meta& node, TokenStream& out);
void to_tokens(const Attribute& node, TokenStream& out);
void to_tokens(const List<Attribute>& attrs, TokenStream& out);

}  // namespace tarvex
