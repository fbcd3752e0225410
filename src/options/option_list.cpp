// Parsing option lists and turning attributes into them.
#include "options/option_list.h"

#include <utility>

#include "diagnostics/diagnostics.h"

namespace tarvex {

// `lit` is looked at first; `parse_item` sets one of the two members for each literal it reads. An
// `OptionLit` with neither set falls back to the call site.
Span OptionLit::span() const {
  if (lit) return lit->span;
  if (bool_lit) return bool_lit->span;
  return kCallSite;
}

Span OptionItem::span() const {
  if (const OptionLit* l = literal()) return l->span();
  return meta()->span();
}

// The key path of a meta item into `path`: one identifier not followed by
// `::` is the whole path, as the general parser would make it.
static Status parse_key_path(ParseStream& in, Path& path) {
  // The check past the identifier keeps the cursor still: `crate = "x"` is taken here as one
  // segment, while `a::b` goes whole to `parse_mod_path`, which must see its first segment too.
  const TokenTree* first = in.peek();
  if (first != nullptr && first->ident() != nullptr && !in.peek_punct2(':', ':', 1)) {
    path.segments.items.emplace_back(*first->ident(), Monostate{});
    in.advance();
    return ok_status();
  }
  ASSIGN_OR_RETURN(path, parse_mod_path(in));
  return ok_status();
}

// `key`, `key(...)` or `key = value`, at a key path, into `item`.
static Status parse_meta_item(ParseStream& in, OptionItem& item) {
  Path path;
  RETURN_IF_ERROR(parse_key_path(in, path));
  if (const TokenTree* next = in.peek()) {
    // A group with invisible delimiters is no argument list. It stays unread, so the key ends as a
    // bare path and the caller meets the group next.
    const Group* group = next->group();
    if (group != nullptr && group->delimiter != Delimiter::None) {
      MetaList& list = get<MetaList>(item.emplace<Meta>(std::in_place_type<MetaList>));
      list.path = path;
      list.group = *group;
      in.advance();
      return ok_status();
    }
  }
  if (Opt<Punct> eq = in.consume_punct('=')) {
    MetaNameValue& nv = get<MetaNameValue>(item.emplace<Meta>(std::in_place_type<MetaNameValue>));
    nv.path = path;
    nv.eq = *eq;
    // `item` already holds the name-value form when the expression fails to parse, so after an
    // error its content is not a finished item.
    return parse_expr_into(in, nv.value);
  }
  item.emplace<Meta>(path);
  return ok_status();
}

// As `parse_option_item`, into `item`.
static Status parse_item(ParseStream& in, OptionItem& item) {
  const TokenTree* first = in.peek();
  if (first == nullptr) return in.error_expected(text::kIdentifierOrLiteral);
  // A `$m:meta` of a declarative macro, in an invisible group.
  if (in.peek_group(Delimiter::None) && (!in.peek(1) || in.peek_punct(',', 1))) {
    // The group's content goes through `parse_item` again, so groups nested in groups recurse; the
    // guard bounds that depth.
    DepthGuard guard(in);
    if (!guard.ok()) return too_deep(in);
    const Group& g = *in.next().group();
    ParseStream inner = in.open(g);
    RETURN_IF_ERROR(parse_item(inner, item));
    // The group must hold exactly one item: with `a, b` inside, the `,` left after `a` is an
    // error.
    RETURN_IF_ERROR(inner.expect_end());
    // The group is kept on a meta item; a literal is stored without it.
    if (Meta* meta = get_if<Meta>(&item)) meta->group = g;
    return ok_status();
  }
  if (const Literal* lit = first->literal()) {
    item.emplace<OptionLit>().lit = *lit;
    in.advance();
    return ok_status();
  }
  if (const Ident* ident = first->ident()) {
    // `true = ...` is a meta item with the key `true`.
    if ((ident->is("true") || ident->is("false")) && !in.peek_punct('=', 1)) {
      item.emplace<OptionLit>().bool_lit = *ident;
      in.advance();
      return ok_status();
    }
    return parse_meta_item(in, item);
  }
  // Index 2 is the token just after a leading `::`. In `::a::b` that is `a`, so a key path starts
  // here; `::` before anything but an identifier falls to the error below.
  const TokenTree* after = in.peek(2);
  if (in.peek_punct2(':', ':') && after != nullptr && after->ident() != nullptr) {
    return parse_meta_item(in, item);
  }
  return in.error_expected(text::kIdentifierOrLiteral);
}

Result<OptionItem> parse_option_item(ParseStream& in) { return result_of(in, parse_item); }

Status parse_option_items(const TokenStream& tokens, Span end_span, List<OptionItem>& items) {
  ParseContext ctx;
  ParseStream in(tokens, ctx, end_span);
  while (!in.at_end()) {
    // The item is appended first and filled in place, so after a failure the last element is the
    // unfinished one.
    RETURN_IF_ERROR(parse_item(in, items.emplace_back()));
    if (in.at_end()) break;
    // `a, b,` passes: after the last comma the loop condition finds the end. `a b` fails here, and
    // `a,,b` fails in `parse_item` at the second comma.
    RETURN_IF_ERROR(in.expect_punct(','));
  }
  return ok_status();
}

// Items gathered in the arena, handed over in one block.
static std::vector<OptionItem> to_vector(const List<OptionItem>& items) {
  return std::vector<OptionItem>(items.begin(), items.end());
}

Result<std::vector<OptionItem>> parse_option_list(const TokenStream& tokens, Span end_span) {
  List<OptionItem> items;
  RETURN_IF_ERROR(parse_option_items(tokens, end_span, items));
  return to_vector(items);
}

std::string path_as_written(const Path& path) {
  // `key()` is joined to the `::` here because the leading colon is kept apart from the segments.
  std::string out = path.leading_colon ? "::" : "";
  return out + path.key();
}

OptionError name_value_error(const Path& path) {
  return OptionError::custom(text::fill(text::kNameValueNotSupported, path_as_written(path)))
      .with_span(path.span());
}

std::optional<OptionError> attribute_option_items(const Attribute& attr, List<OptionItem>& items) {
  const Meta& meta = attr.meta;
  if (const MetaNameValue* nv = get_if<MetaNameValue>(&meta)) {
    return name_value_error(nv->path);
  }
  const MetaList* list = get_if<MetaList>(&meta);
  // What remains is a bare path such as `#[name]`: no items and no error.
  if (list == nullptr) return std::nullopt;
  // The group's span serves as the end position, so a list that breaks off early, as in
  // `#[name(key =)]`, is reported at its own parentheses.
  Status parsed = parse_option_items(list->group.stream(), list->group.span, items);
  if (!parsed.ok()) return OptionError::from_syntax(parsed.error());
  return std::nullopt;
}

Result<std::vector<OptionItem>, OptionError> attribute_option_list(const Attribute& attr) {
  List<OptionItem> items;
  // A value here means failure; items gathered before it are dropped with the local list.
  if (std::optional<OptionError> error = attribute_option_items(attr, items)) {
    return std::move(*error);
  }
  return to_vector(items);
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
