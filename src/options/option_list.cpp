// Parsing option lists and turning attributes into them.
#include "options/option_list.h"

#include <utility>

#include "diagnostics/diagnostics.h"

namespace tarvex {

Span OptionLit::span() const {
  if (lit) return lit->span;
  if (bool_lit) return bool_lit->span;
  return kCallSite;
}

Span OptionItem::span() const {
  if (const OptionLit* l = literal()) return l->span();
  return meta()->span();
}

// `key`, `key(...)` or `key = value`, at a key path.
static Result<OptionItem> parse_meta_item(ParseStream& in) {
  Result<Path> path = parse_mod_path(in);
  if (!path.ok()) return std::move(path).error();
  if (const TokenTree* next = in.peek()) {
    const Group* group = next->group();
    if (group != nullptr && group->delimiter != Delimiter::None) {
      // Made in the item returned, so that it is copied once.
      OptionItem item(std::in_place_type<Meta>, std::in_place_type<MetaList>);
      MetaList& list = get<MetaList>(get<Meta>(item));
      list.path = *path;
      list.group = *group;
      in.advance();
      return item;
    }
  }
  if (Opt<Punct> eq = in.consume_punct('=')) {
    OptionItem item(std::in_place_type<Meta>, std::in_place_type<MetaNameValue>);
    MetaNameValue& nv = get<MetaNameValue>(get<Meta>(item));
    nv.path = *path;
    nv.eq = *eq;
    ASSIGN_OR_RETURN(nv.value, parse_expr(in));
    return item;
  }
  return OptionItem(std::in_place_type<Meta>, *path);
}

Result<OptionItem> parse_option_item(ParseStream& in) {
  const TokenTree* first = in.peek();
  if (first == nullptr) return in.error_expected(text::kIdentifierOrLiteral);
  // A `$m:meta` of a declarative macro, in an invisible group.
  if (in.peek_group(Delimiter::None) && (!in.peek(1) || in.peek_punct(',', 1))) {
    DepthGuard guard(in);
    if (!guard.ok()) return too_deep(in);
    const Group& g = *in.next().group();
    ParseStream inner = in.open(g);
    ASSIGN_OR_RETURN(OptionItem item, parse_option_item(inner));
    RETURN_IF_ERROR(inner.expect_end());
    if (Meta* meta = get_if<Meta>(&item)) meta->group = g;
    return item;
  }
  if (const Literal* lit = first->literal()) {
    OptionLit literal;
    literal.lit = *lit;
    in.advance();
    return OptionItem(literal);
  }
  if (const Ident* ident = first->ident()) {
    // `true = ...` is a meta item with the key `true`.
    if ((ident->is("true") || ident->is("false")) && !in.peek_punct('=', 1)) {
      OptionLit literal;
      literal.bool_lit = *ident;
      in.advance();
      return OptionItem(literal);
    }
    return parse_meta_item(in);
  }
  const TokenTree* after = in.peek(2);
  if (in.peek_punct2(':', ':') && after != nullptr && after->ident() != nullptr) {
    return parse_meta_item(in);
  }
  return in.error_expected(text::kIdentifierOrLiteral);
}

Result<std::vector<OptionItem>> parse_option_list(const TokenStream& tokens, Span end_span) {
  ParseContext ctx;
  ParseStream in(tokens, ctx, end_span);
  std::vector<OptionItem> items;
  while (!in.at_end()) {
    ASSIGN_OR_RETURN(OptionItem item, parse_option_item(in));
    items.push_back(item);
    if (in.at_end()) break;
    RETURN_IF_ERROR(in.expect_punct(','));
  }
  return items;
}

std::string path_as_written(const Path& path) {
  std::string out = path.leading_colon ? "::" : "";
  return out + path.key();
}

OptionError name_value_error(const Path& path) {
  return OptionError::custom(text::fill(text::kNameValueNotSupported, path_as_written(path)))
      .with_span(path.span());
}

Result<std::vector<OptionItem>, OptionError> attribute_option_list(const Attribute& attr) {
  const Meta& meta = attr.meta;
  if (const MetaNameValue* nv = get_if<MetaNameValue>(&meta)) {
    return name_value_error(nv->path);
  }
  const MetaList* list = get_if<MetaList>(&meta);
  if (list == nullptr) return std::vector<OptionItem>{};
  Result<std::vector<OptionItem>> items = parse_option_list(list->group.stream(), list->group.span);
  if (!items.ok()) return OptionError::from_syntax(items.error());
  return std::move(items).value();
}

void to_tokens(const OptionLit& node, TokenStream& out) {
  if (node.lit) out.push_back(*node.lit);
  if (node.bool_lit) out.push_back(*node.bool_lit);
}

void to_tokens(const OptionItem& node, TokenStream& out) {
  if (const OptionLit* l = node.literal()) {
    to_tokens(*l, out);
    return;
  }
  to_tokens(*node.meta(), out);
}

}  // namespace tarvex
