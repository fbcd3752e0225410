// Attributes and meta items: parsing, then printing.
#include "platform/syntax/attr.h"

#include <utility>

#include "diagnostics/diagnostics.h"
#include "platform/syntax/internal.h"
#include "platform/syntax/syntax.h"
#include "platform/token_equal.h"

namespace tarvex {

namespace {

// True for a `=` that stands alone as the name-value separator: not the
// start of `==` or `=>`.
bool peek_eq(const ParseStream& in) {
  return in.peek_punct('=') && !in.peek_punct2('=', '=') && !in.peek_punct2('=', '>');
}

}  // namespace

const Path& Meta::path() const {
  if (const MetaList* list = get_if<MetaList>(this)) return list->path;
  if (const MetaNameValue* nv = get_if<MetaNameValue>(this)) return nv->path;
  return get<Path>(*this);
}

namespace {

// `name` as the one segment of `path`, as the path parser makes it.
void add_segment(Path& path, const Ident& name) {
  path.segments.items.emplace_back(name, Monostate{});
}

// A meta item into `out`, a default one.
Status parse_meta_into(ParseStream& in, Meta& out) {
  // A `$m:meta` (or a `$p:path` standing alone) in an invisible group.
  if (in.peek_group(Delimiter::None) && (!in.peek(1) || in.peek_punct(',', 1))) {
    DepthGuard guard(in);
    if (!guard.ok()) return too_deep(in);
    const Group& g = *in.next().group();
    ParseStream inner = in.open(g);
    RETURN_IF_ERROR(parse_meta_into(inner, out));
    RETURN_IF_ERROR(inner.expect_end());
    out.group = g;
    return ok_status();
  }
  Path path;
  RETURN_IF_ERROR(syntax_internal::parse_mod_path_into(in, path));
  // The form decides where the path goes; it is copied there once.
  Path* slot;
  const TokenTree* t = in.peek();
  if (t && t->group() && t->group()->delimiter != Delimiter::None) {
    MetaList& list = out.emplace<MetaList>();
    list.group = *t->group();
    in.advance();
    slot = &list.path;
  } else if (peek_eq(in)) {
    MetaNameValue& nv = out.emplace<MetaNameValue>();
    nv.eq = *in.next().punct();
    RETURN_IF_ERROR(parse_expr_into(in, nv.value));
    slot = &nv.path;
  } else {
    slot = &out.emplace<Path>();
  }
  *slot = path;
  return ok_status();
}

// `name` or `name(...)` (any delimiter but an invisible one), the whole of
// an attribute's bracket and the usual forms, made into `out` from one look
// at the tokens, as `parse_meta_into` would make them; false, with `out`
// untouched, for any other tokens.
bool make_named_meta(const TokenStream& tokens, Meta& out) {
  if (tokens.empty() || tokens.size() > 2 || !tokens[0].ident()) return false;
  Path* path;
  if (tokens.size() == 1) {
    path = &out.emplace<Path>();
  } else {
    const Group* g = tokens[1].group();
    if (!g || g->delimiter == Delimiter::None) return false;
    MetaList& list = out.emplace<MetaList>();
    list.group = *g;
    path = &list.path;
  }
  add_segment(*path, *tokens[0].ident());
  return true;
}

// An outer attribute at `#` into `attr`, a default one.
Status parse_outer_attribute_into(ParseStream& in, Attribute& attr) {
  if (!in.peek_punct('#')) return in.error_expected_token("#");
  if (in.peek_punct('!', 1)) return in.error(text::kInnerAttribute);
  attr.pound = *in.next().punct();
  if (!in.peek_group(Delimiter::Bracket)) return in.error_expected(text::kWantBracket);
  const Group& g = *in.next().group();
  if (!make_named_meta(g.stream(), attr.meta)) {
    ParseStream inner = in.open(g);
    RETURN_IF_ERROR(parse_meta_into(inner, attr.meta));
    RETURN_IF_ERROR(inner.expect_end());
  }
  attr.bracket.span = g.span;
  attr.bracket.source = g;
  return ok_status();
}

}  // namespace

Result<Meta> parse_meta(ParseStream& in) { return result_of(in, parse_meta_into); }

Result<Attribute> parse_outer_attribute(ParseStream& in) {
  return result_of(in, parse_outer_attribute_into);
}

Status parse_outer_attributes_into(ParseStream& in, List<Attribute>& attrs) {
  // A list's first block has room for four: a macro that adds an attribute
  // to a field or item with up to three needs no second allocation.
  while (in.peek_punct('#')) RETURN_IF_ERROR(parse_outer_attribute_into(in, attrs.emplace_back()));
  return ok_status();
}

Result<List<Attribute>> parse_outer_attributes(ParseStream& in) {
  // Most nodes have no attribute: that is seen without a call.
  List<Attribute> attrs;
  if (in.peek_punct('#')) RETURN_IF_ERROR(parse_outer_attributes_into(in, attrs));
  return attrs;
}

Result<Punctuated<Meta>> parse_meta_list(ParseStream& in) {
  Punctuated<Meta> list;
  while (!in.at_end()) {
    RETURN_IF_ERROR(parse_meta_into(in, list.items.emplace_back()));
    if (in.at_end()) break;
    RETURN_IF_ERROR(syntax_internal::expect_sep(in, ',', list.seps));
  }
  return list;
}

namespace {

// The identifier of a path that is one plain name (`serde`, `r#as`): one
// segment without arguments or a `::` before or after it, not in an
// invisible group. Such a path prints as that one token; null for any other.
const Ident* single_name(const Path& path) {
  if (path.group || path.leading_colon || path.segments.items.size() != 1 ||
      !path.segments.seps.empty() || path.segments.items[0].has_args()) {
    return nullptr;
  }
  return &path.segments.items[0].ident;
}

// A meta's path: a plain name as its one token, any other by its printer.
void print_meta_path(const Path& path, TokenStream& out) {
  if (const Ident* name = single_name(path)) {
    syntax_internal::push(out, *name);
  } else {
    to_tokens(path, out);
  }
}

// The meta without its group.
void print_meta_inner(const Meta& node, TokenStream& out) {
  if (const Path* path = get_if<Path>(&node)) {
    print_meta_path(*path, out);
  } else if (const MetaList* list = get_if<MetaList>(&node)) {
    print_meta_path(list->path, out);
    append_token(out, list->group);
  } else if (const MetaNameValue* nv = get_if<MetaNameValue>(&node)) {
    print_meta_path(nv->path, out);
    append_token(out, nv->eq);
    to_tokens(nv->value, out);
  }
}

// What a look at a meta beside the tokens it was parsed from finds.
enum class Match { Same, Differs, NotLooked };

// True when `t` (an identifier, punctuation or group) is the token at `at` of
// `tokens`, spans and all; moves past it.
template <class T>
bool next_is(const T& t, const TokenStream& tokens, std::size_t& at) {
  if (at >= tokens.size() || !identical_token(t, tokens[at])) return false;
  ++at;
  return true;
}

bool next_is(const Punct2& p, const TokenStream& tokens, std::size_t& at) {
  return next_is(p.first, tokens, at) && next_is(p.second, tokens, at);
}

// Whether the path, one without arguments or an invisible group, prints
// exactly the tokens from `at` (then moves past them).
Match match_plain_path(const Path& path, const TokenStream& tokens, std::size_t& at) {
  if (path.group) return Match::NotLooked;
  for (const PathSegment& seg : path.segments.items) {
    if (seg.has_args()) return Match::NotLooked;
  }
  if (path.leading_colon && !next_is(*path.leading_colon, tokens, at)) return Match::Differs;
  const Punctuated<PathSegment, Punct2>& segs = path.segments;
  for (std::size_t i = 0; i < segs.items.size(); ++i) {
    if (!next_is(segs.items[i].ident, tokens, at)) return Match::Differs;
    if (i < segs.seps.size() && !next_is(segs.seps[i], tokens, at)) return Match::Differs;
  }
  return Match::Same;
}

// Whether the meta prints exactly `tokens`, found token by token as
// `print_meta_inner` would print them, without printing. A meta or path in
// an invisible group and a path with arguments are not looked at.
Match match_meta(const Meta& node, const TokenStream& tokens) {
  if (node.group) return Match::NotLooked;
  const MetaList* list = get_if<MetaList>(&node);
  const MetaNameValue* nv = get_if<MetaNameValue>(&node);
  const Path& path = list ? list->path : nv ? nv->path : get<Path>(node);
  std::size_t at = 0;
  if (const Ident* name = single_name(path)) {
    if (!next_is(*name, tokens, at)) return Match::Differs;
  } else {
    Match looked = match_plain_path(path, tokens, at);
    if (looked != Match::Same) return looked;
  }
  if (list) {
    if (!next_is(list->group, tokens, at)) return Match::Differs;
  } else if (nv) {
    if (!next_is(nv->eq, tokens, at)) return Match::Differs;
    // The value is most often one literal: its tokens are compared one by
    // one, a group among them by its block first.
    const TokenStream& value = nv->value.tokens;
    if (tokens.size() - at != value.size()) return Match::Differs;
    for (const TokenTree& t : value) {
      if (!identical_token(t, tokens[at])) return Match::Differs;
      ++at;
    }
  }
  return at == tokens.size() ? Match::Same : Match::Differs;
}

}  // namespace

void to_tokens(const Meta& node, TokenStream& out) {
  if (!node.group) {
    print_meta_inner(node, out);
    return;
  }
  TokenStream inner;
  print_meta_inner(node, inner);
  syntax_internal::print_in_groups(*node.group, std::move(inner), out);
}

void to_tokens(const Attribute& node, TokenStream& out) {
  // Every attribute prints through here: its `#` and a bracket as parsed
  // are appended in place.
  out.emplace_back(node.pound);
  if (node.bang) append_token(out, *node.bang);
  // Whether the meta prints the bracket's tokens as parsed is mostly seen
  // without printing it.
  Match match = Match::Differs;
  if (node.bracket.source) match = match_meta(node.meta, node.bracket.source->stream());
  if (match == Match::Same) {
    out.emplace_back(*node.bracket.source);
    return;
  }
  // Room for the bracket's tokens as parsed, or for `path(...)` or
  // `path = value` with a short path, at once.
  TokenStream inner;
  inner.reserve(node.bracket.source ? node.bracket.source->stream().size() : 4);
  if (node.meta.group) {
    to_tokens(node.meta, inner);
  } else {
    print_meta_inner(node.meta, inner);
  }
  if (match == Match::NotLooked) {
    syntax_internal::emit_group(node.bracket, Delimiter::Bracket, inner, out);
  } else {
    append_token(out, Group(Delimiter::Bracket, inner, node.bracket.span));
  }
}

void to_tokens(const List<Attribute>& attrs, TokenStream& out) {
  for (const Attribute& attr : attrs) to_tokens(attr, out);
}

}  // namespace tarvex
