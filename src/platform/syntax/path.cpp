// Paths, generic arguments and bounds: parsing, then printing.
#include "platform/syntax/path.h"

#include <cstddef>
#include <string>
#include <utility>

#include "diagnostics/diagnostics.h"
#include "platform/syntax/internal.h"
#include "platform/syntax/syntax.h"
#include "platform/token_equal.h"

namespace tarvex {

using syntax_internal::can_start_bound;
using syntax_internal::const_arg_length;
using syntax_internal::group_token;
using syntax_internal::parse_bound_into;
using syntax_internal::parse_bounds_into;
using syntax_internal::parse_expr_tokens;
using syntax_internal::parse_path_into;
using syntax_internal::parse_type_into;
using syntax_internal::peek_bound_lifetimes;
using syntax_internal::peek_char;
using syntax_internal::peek_colon2;
using syntax_internal::peek_delim;
using syntax_internal::peek_plain_name;
using syntax_internal::peek_segment_ident;
using syntax_internal::peek_word;
using syntax_internal::print_punctuated;
using syntax_internal::push;

namespace syntax_internal {

bool peek_segment_ident(const ParseStream& in, std::size_t n) {
  const TokenTree* t = in.peek(n);
  if (!t || !t->ident()) return false;
  const Ident& id = *t->ident();
  if (id.raw) return true;
  if (id.text.size() == 1) return id.text[0] != '_';
  // `gen` is a keyword only from the 2024 edition on; a crate of an earlier
  // edition may name a module or type with it, and the compiler passes it on
  // as an identifier.
  return !is_keyword(id.text) || is_segment_keyword(id.text) || id.text == "gen";
}

bool peek_word(const ParseStream& in, std::string_view word, std::size_t n) {
  return in.peek_keyword(word, n);
}

bool peek_char(const ParseStream& in, char c, std::size_t n) { return in.peek_punct(c, n); }

bool peek_colon2(const ParseStream& in, std::size_t n) { return in.peek_punct2(':', ':', n); }

bool peek_delim(const ParseStream& in, Delimiter d) { return in.peek_group(d); }

bool peek_bound_lifetimes(const ParseStream& in) {
  return in.peek_keyword("for") && in.peek_punct('<', 1);
}

bool can_start_bound(const ParseStream& in) {
  if (peek_plain_name(in) || in.peek_punct2(':', ':') || peek_segment_ident(in)) return true;
  if (in.peek_lifetime() || peek_char(in, '?') || peek_char(in, '~')) return true;
  if (peek_delim(in, Delimiter::Parenthesis) || peek_delim(in, Delimiter::Bracket)) return true;
  // A `$p:path` or `$l:lifetime` of a declarative macro.
  if (peek_delim(in, Delimiter::None)) return true;
  if (peek_bound_lifetimes(in) || peek_word(in, "const") || peek_word(in, "async")) {
    return true;
  }
  return peek_word(in, "use") && in.peek_punct('<', 1);
}

std::size_t const_arg_length(const ParseStream& in) {
  if (in.peek_literal() || peek_word(in, "true") || peek_word(in, "false")) return 1;
  if (in.peek_group(Delimiter::Brace)) return 1;
  if (in.peek_punct('-') && in.peek_literal(1)) return 2;
  // A literal or an expression that a declarative macro passed in an
  // invisible group (`$e:expr`, `$b:block`); a group that could hold a type
  // is read as one.
  if (in.peek_group(Delimiter::None)) {
    const Group& g = *in.peek()->group();
    ParseStream inner(g.stream(), in.context());
    if (inner.peek_group(Delimiter::None)) return 0;
    std::size_t n = const_arg_length(inner);
    if (n != 0 && n == g.stream().size()) return 1;
    if (inner.at_end() || inner.peek_lifetime()) return 0;
    if (!can_start_type(inner)) return 1;
    // `N * 2` begins like a type: only what is no whole type is an expression.
    Result<Type> ty = parse_type(inner);
    return ty.ok() && inner.at_end() ? 0 : 1;
  }
  return 0;
}

Status parse_expr_tokens(ParseStream& in, std::size_t n, Expr& out) {
  TokenStream tokens(in.tokens().begin() + static_cast<std::ptrdiff_t>(in.pos()),
                     in.tokens().begin() + static_cast<std::ptrdiff_t>(in.pos() + n));
  Span end_span = in.peek(n) ? in.peek(n)->span() : in.end_span();
  ParseStream sub(tokens, in.context(), end_span);
  RETURN_IF_ERROR(parse_expr_into(sub, out));
  RETURN_IF_ERROR(sub.expect_end());
  in.advance(n);
  return ok_status();
}

void push(TokenStream& out, const Punct& p) { out.emplace_back(p); }
void push(TokenStream& out, const Ident& id) { out.emplace_back(id); }
void push(TokenStream& out, const Punct2& p) {
  out.emplace_back(p.first);
  out.emplace_back(p.second);
}
void push(TokenStream& out, const Group& g) { out.emplace_back(g); }
void push(TokenStream& out, const Literal& lit) { out.emplace_back(lit); }

TypeParamBound& add_bound(Punctuated<TypeParamBound>& list) { return list.items.emplace_back(); }
Type& add_type(Punctuated<Type>& list) { return list.items.emplace_back(); }
void push_joint(TokenStream& out, char first, char second) {
  push(out, Punct2{Punct(first, Spacing::Joint), Punct(second)});
}
Status expect_punct_into(ParseStream& in, char c, Punct& out) {
  if (!in.peek_punct(c)) return in.expect_punct(c).error();
  out = *in.next().punct();
  return ok_status();
}

Status expect_sep(ParseStream& in, char c, List<Punct>& seps) {
  if (!in.peek_punct(c)) return in.expect_punct(c).error();
  seps.push_back(*in.next().punct());
  return ok_status();
}

Status expect_group_at(ParseStream& in, Delimiter d, const Group*& out) {
  if (!in.peek_group(d)) return in.expect_group(d).error();
  out = in.next().group();
  return ok_status();
}

void take_sep(ParseStream& in, List<Punct>& seps) { seps.push_back(*in.next().punct()); }

void take_ident(ParseStream& in, Opt<Ident>& out) { out = *in.next().ident(); }

MessageListError comma_or_gt_error(const ParseStream& in) {
  Lookahead look(in);
  look.peek_punct(',');
  look.peek_punct('>');
  return look.error();
}

TokenStream group_buffer(const GroupToken& g) {
  TokenStream tokens;
  tokens.reserve(g.source ? g.source->stream().size() : 8);
  return tokens;
}

void emit_group(const GroupToken& g, Delimiter d, const TokenStream& tokens, TokenStream& out) {
  if (g.source && g.source->delimiter == d && identical_tokens(tokens, g.source->stream())) {
    out.emplace_back(*g.source);
    return;
  }
  out.emplace_back(Group(d, tokens, g.span));
}

void print_in_groups(const Group& outer, TokenStream inner, TokenStream& out) {
  List<Span> spans;
  const Group* innermost = &outer;
  for (;;) {
    spans.push_back(innermost->span);
    const TokenStream& ts = innermost->stream();
    if (ts.size() != 1 || !ts[0].group() || ts[0].group()->delimiter != Delimiter::None) break;
    innermost = ts[0].group();
  }
  // Each group of the chain holds only the next: the same innermost tokens
  // make the same chain.
  if (identical_tokens(inner, innermost->stream())) {
    push(out, outer);
    return;
  }
  for (std::size_t i = spans.size(); i-- > 1;) {
    TokenStream wrapped{Group(Delimiter::None, std::move(inner), spans[i])};
    inner = std::move(wrapped);
  }
  push(out, Group(Delimiter::None, std::move(inner), spans[0]));
}

// The arguments after a segment's name: `<T>`, `::<T>`, `(A) -> R`.
void print_segment_args(const PathSegment& seg, TokenStream& out) {
  if (const AngleBracketedArgs* a = get_if<AngleBracketedArgs>(&seg.args)) {
    to_tokens(*a, out);
  } else if (const ParenthesizedArgs* p = get_if<ParenthesizedArgs>(&seg.args)) {
    to_tokens(*p, out);
  }
}

void print_path_segment(const PathSegment& seg, TokenStream& out) {
  // Every path prints through here: the token is appended in place.
  out.emplace_back(seg.ident);
  if (seg.has_args()) print_segment_args(seg, out);
}

void print_segments(const Path& path, std::size_t from, std::size_t to, std::size_t seps_to,
                    TokenStream& out) {
  const Punctuated<PathSegment, Punct2>& segs = path.segments;
  for (std::size_t i = from; i < to; ++i) {
    print_path_segment(segs.items[i], out);
    if (i < seps_to && i < segs.seps.size()) push(out, segs.seps[i]);
  }
}

}  // namespace syntax_internal

namespace {

using syntax_internal::parse_path_with;
using syntax_internal::PathStyle;

Status parse_angle_args_into(ParseStream& in, AngleBracketedArgs& args);

// `(A, B) -> C` after a segment name.
TARVEX_NOINLINE Status parse_parenthesized_args(ParseStream& in, ParenthesizedArgs& args) {
  const Group* g = nullptr;
  RETURN_IF_ERROR(syntax_internal::expect_group_at(in, Delimiter::Parenthesis, g));
  args.paren = group_token(*g);
  ParseStream inner = in.open(*g);
  while (!inner.at_end()) {
    RETURN_IF_ERROR(parse_type_into(inner, syntax_internal::add_type(args.inputs), true));
    if (inner.at_end()) break;
    RETURN_IF_ERROR(syntax_internal::expect_sep(inner, ',', args.inputs.seps));
  }
  return syntax_internal::parse_return_type_into(in, args.output);
}

// A path alone in an invisible group (a `$p:path`).
TARVEX_NOINLINE Status parse_grouped_path(ParseStream& in, Path& path, PathStyle style) {
  DepthGuard guard(in);
  if (!guard.ok()) return too_deep(in);
  const Group& g = *in.next().group();
  ParseStream inner = in.open(g);
  RETURN_IF_ERROR(parse_path_with(inner, path, style));
  RETURN_IF_ERROR(inner.expect_end());
  // The outermost group: printing finds any inner ones inside it.
  path.group = g;
  return ok_status();
}

// The next two tokens, punctuation both (`::`): taken for every `::` of a
// path, so made in place.
TARVEX_PEEK Punct2 next_punct2(ParseStream& in) {
  Punct2 p;
  p.first = *in.next().punct();
  p.second = *in.next().punct();
  return p;
}

}  // namespace

Status syntax_internal::parse_path_with(ParseStream& in, Path& path, PathStyle style,
                                        bool name_next) {
  if (!name_next) {
    if (in.peek_group(Delimiter::None)) return parse_grouped_path(in, path, style);
    if (in.peek_punct2(':', ':')) {
      path.leading_colon = next_punct2(in);
    } else {
      path.leading_colon.reset();
    }
  } else {
    path.leading_colon.reset();
  }
  for (;;) {
    // `B`, `B<T>`, `B::<T>`, `Fn(A) -> R`; a mod-style segment is any
    // identifier and has no arguments.
    if (!name_next) {
      const TokenTree* t = in.peek();
      bool named = style == PathStyle::Mod ? t && t->ident() : peek_segment_ident(in);
      if (!named) return in.error_expected(text::kWantIdentifier);
    }
    name_next = false;
    PathSegment& seg = path.segments.items.emplace_back(*in.next().ident(), Monostate{});
    // What follows the name is looked at once: a `:` is a turbofish, the
    // `::` before the next segment or the end; any other token may begin
    // `<T>` or `(A) -> R`, after which a `::` may follow.
    const TokenTree* t = in.peek();
    const Punct* p = t ? t->punct() : nullptr;
    if (!p || p->ch != ':') {
      if (style != PathStyle::Type || !t) break;
      if (p) {
        // `<=` is an operator, never the start of an argument list.
        if (p->ch != '<' || in.peek_punct2('<', '=')) break;
        RETURN_IF_ERROR(parse_angle_args_into(in, seg.args.emplace<AngleBracketedArgs>()));
      } else {
        const Group* g = t->group();
        if (!g || g->delimiter != Delimiter::Parenthesis) break;
        RETURN_IF_ERROR(parse_parenthesized_args(in, seg.args.emplace<ParenthesizedArgs>()));
      }
    } else if (style != PathStyle::Mod && in.peek_punct('<', 2) && in.peek_punct2(':', ':')) {
      // A turbofish, `::<T>`.
      RETURN_IF_ERROR(parse_angle_args_into(in, seg.args.emplace<AngleBracketedArgs>()));
    }
    if (!in.peek_punct2(':', ':')) break;
    // A mod-style path stops before `::` that leads nowhere it can follow.
    if (style == PathStyle::Mod && !(in.peek(2) && in.peek(2)->ident())) break;
    path.segments.seps.push_back(next_punct2(in));
  }
  return ok_status();
}

namespace {

// A path of the given style, as a value.
Result<Path> path_result(ParseStream& in, PathStyle style) {
  Path path;
  RETURN_IF_ERROR(parse_path_with(in, path, style));
  return path;
}

// The generic argument list of `Item<'a>` when a parsed type is the name part
// of a binding or constraint (`Item<'a> = T`, `Item: Tr`), else false.
bool binding_name(const Type& ty, Ident& ident, Opt<AngleBracketedArgs>& generics) {
  const TypePath* tp = get_if<TypePath>(&ty);
  if (!tp || tp->qself || tp->path.leading_colon || tp->path.segments.size() != 1) return false;
  const PathSegment& seg = tp->path.segments.items[0];
  if (holds_alternative<ParenthesizedArgs>(seg.args)) return false;
  if (const AngleBracketedArgs* args = get_if<AngleBracketedArgs>(&seg.args)) {
    if (args->colon2) return false;
    generics = *args;
  }
  ident = seg.ident;
  return true;
}

// The name part of a binding or constraint, `Item<'a>`, into its node.
TARVEX_NOINLINE void set_binding_name(Ident& ident_out, Opt<AngleBracketedArgs>& generics_out,
                                      const Ident& ident, const Opt<AngleBracketedArgs>& generics) {
  ident_out = ident;
  generics_out = generics;
}

// `= T`, `= 3` or `: Bound` after the name of a binding or constraint, made
// in `arg`.
TARVEX_NOINLINE Status parse_binding(ParseStream& in, GenericArgument& arg, const Ident& ident,
                                     const Opt<AngleBracketedArgs>& generics) {
  if (in.peek_punct(':')) {
    Constraint& c = *arg.emplace<Box<Constraint>>();
    set_binding_name(c.ident, c.generics, ident, generics);
    c.colon = *in.next().punct();
    if (can_start_bound(in)) return parse_bounds_into(in, c.bounds);
    return ok_status();
  }
  Punct eq = *in.next().punct();
  // An identifier but `true` or `false` is no const argument: the type of
  // `Item = T`.
  if (std::size_t n = in.peek_ident() ? 0 : const_arg_length(in)) {
    AssocConst& c = arg.emplace<AssocConst>();
    set_binding_name(c.ident, c.generics, ident, generics);
    c.eq = eq;
    return parse_expr_tokens(in, n, *c.value);
  }
  AssocType& a = arg.emplace<AssocType>();
  set_binding_name(a.ident, a.generics, ident, generics);
  a.eq = eq;
  return parse_type_into(in, *a.ty, true);
}

// The type argument `arg` holds becomes the binding or constraint whose name
// part it is when `=` or `:` follows it. Apart from the type argument's own
// frame, so that the recursion through nested arguments does not carry
// these locals.
TARVEX_NOINLINE Status finish_type_argument(ParseStream& in, GenericArgument& arg) {
  Ident ident;
  Opt<AngleBracketedArgs> generics;
  if ((in.peek_punct('=') || in.peek_punct(':')) && binding_name(get<Type>(arg), ident, generics)) {
    return parse_binding(in, arg, ident, generics);
  }
  return ok_status();
}

// A type argument, or the name part of a binding (`Item<'a> = T`): parsed as
// a type first, then turned into the name when `=` or `:` follows. `named`:
// the caller has seen that a plain name comes next.
Status parse_type_argument(ParseStream& in, GenericArgument& arg, bool named) {
  Type& ty = arg.emplace<Type>();
  RETURN_IF_ERROR(named ? syntax_internal::parse_named_type_into(in, ty, true)
                        : parse_type_into(in, ty, true));
  if (in.peek_punct('=') || in.peek_punct(':')) return finish_type_argument(in, arg);
  return ok_status();
}

// A const argument of `n` tokens, made in `arg`; apart, so that the frame of
// the arguments that nest does not hold it.
TARVEX_NOINLINE Status parse_const_arg(ParseStream& in, std::size_t n, GenericArgument& arg) {
  return parse_expr_tokens(in, n, *arg.emplace<ConstArg>().value);
}

// Any other generic argument: a lifetime, a const argument or a type. A
// keyword or `_` is neither lifetime nor const argument unless it is `true`
// or `false`: only whether it can begin a type is asked.
TARVEX_NOINLINE Status parse_other_argument(ParseStream& in, GenericArgument& arg) {
  const TokenTree* t = in.peek();
  if (!t || !t->ident() || peek_word(in, "true") || peek_word(in, "false")) {
    if (in.peek_lifetime()) {
      ASSIGN_OR_RETURN(arg.emplace<Lifetime>(), in.expect_lifetime());
      return ok_status();
    }
    if (std::size_t n = const_arg_length(in)) return parse_const_arg(in, n, arg);
  }
  if (!syntax_internal::can_start_type(in)) return in.error_expected(text::kWantGenericArgument);
  return parse_type_argument(in, arg, false);
}

// A plain name that `,` or `>` follows (`u8` in `Vec<u8>`): the path type
// of that one name, made in `arg` as `parse_type_argument` would make it,
// refused at the same depth; apart, so that the frame of the arguments that
// nest does not hold its guard.
TARVEX_NOINLINE Status parse_name_argument(ParseStream& in, GenericArgument& arg) {
  DepthGuard guard(in);
  if (!guard.ok()) return too_deep(in);
  TypePath& ty = arg.emplace<Type>().emplace<TypePath>();
  ty.path.segments.items.emplace_back(*in.next().ident(), Monostate{});
  return ok_status();
}

// One generic argument, made in `arg`. A plain name is no lifetime or const
// argument: a type, or a binding's name, read without the frame of the
// other forms; one that ends the argument is its path type at once.
Status parse_generic_argument_into(ParseStream& in, GenericArgument& arg) {
  if (peek_plain_name(in)) {
    if (in.peek_punct(',', 1) || in.peek_punct('>', 1)) return parse_name_argument(in, arg);
    return parse_type_argument(in, arg, true);
  }
  return parse_other_argument(in, arg);
}

Status parse_angle_args_into(ParseStream& in, AngleBracketedArgs& args) {
  if (in.peek_punct2(':', ':')) {
    args.colon2 = next_punct2(in);
  } else {
    args.colon2.reset();
  }
  RETURN_IF_ERROR(syntax_internal::expect_punct_into(in, '<', args.lt));
  while (!in.peek_punct('>')) {
    RETURN_IF_ERROR(parse_generic_argument_into(in, args.args.items.emplace_back()));
    if (in.peek_punct(',')) {
      syntax_internal::take_sep(in, args.args.seps);
    } else if (!in.peek_punct('>')) {
      return syntax_internal::comma_or_gt_error(in);
    }
  }
  args.gt = *in.next().punct();
  return ok_status();
}

// Moves the next token of `in` to the end of `tokens`.
void take_next(ParseStream& in, TokenStream& tokens) { tokens.push_back(in.next()); }

// `Tr`, `?Sized`, `~const Tr`, `for<'a> Tr<'a>`, without parentheses, made
// in `out`.
TARVEX_NOINLINE Status parse_trait_bound(ParseStream& in, TypeParamBound& out) {
  TraitBound& bound = out.emplace<TraitBound>();
  // A path that begins with a name or `::` has no lifetimes or modifiers
  // before it: the path alone.
  if (peek_plain_name(in)) return syntax_internal::parse_named_path_into(in, bound.path);
  if (in.peek_punct2(':', ':') || peek_segment_ident(in)) return parse_path_into(in, bound.path);
  if (peek_bound_lifetimes(in)) {
    RETURN_IF_ERROR(syntax_internal::parse_opt_bound_lifetimes(in, bound.lifetimes));
  }
  for (;;) {
    if (peek_char(in, '?') || peek_word(in, "const") || peek_word(in, "async")) {
      take_next(in, bound.modifiers);
    } else if (peek_char(in, '~') && peek_word(in, "const", 1)) {
      take_next(in, bound.modifiers);
      take_next(in, bound.modifiers);
    } else if (peek_delim(in, Delimiter::Bracket)) {
      // `[const] Tr`.
      const Group& g = *in.peek()->group();
      if (g.stream().size() != 1 || !g.stream()[0].ident() || !g.stream()[0].ident()->is("const")) {
        return in.error_expected(text::kWantTraitBound);
      }
      take_next(in, bound.modifiers);
    } else {
      break;
    }
  }
  if (bound.lifetimes) {
    bound.lifetimes_first = !bound.modifiers.empty();
  } else if (peek_bound_lifetimes(in)) {
    RETURN_IF_ERROR(syntax_internal::parse_opt_bound_lifetimes(in, bound.lifetimes));
  }
  if (!peek_colon2(in) && !peek_segment_ident(in) && !peek_delim(in, Delimiter::None)) {
    return in.error_expected(text::kWantTraitBound);
  }
  return parse_path_into(in, bound.path);
}

// `use<'a, T>`: kept as its tokens.
TARVEX_NOINLINE Status parse_use_bound(ParseStream& in, BoundVerbatim& bound) {
  take_next(in, bound.tokens);
  take_next(in, bound.tokens);
  while (!in.peek_punct('>')) {
    if (in.at_end()) return in.error_expected_token(">");
    take_next(in, bound.tokens);
  }
  take_next(in, bound.tokens);
  return ok_status();
}

// `for<'a> ?Tr`: a trait bound without its parentheses, in the order written.
void print_trait_bound_inner(const TraitBound& b, TokenStream& out) {
  if (b.lifetimes && b.lifetimes_first) to_tokens(*b.lifetimes, out);
  if (!b.modifiers.empty()) append_tokens(out, b.modifiers);
  if (b.lifetimes && !b.lifetimes_first) to_tokens(*b.lifetimes, out);
  to_tokens(b.path, out);
}

}  // namespace

Span Path::span() const {
  if (leading_colon) return leading_colon->span();
  if (!segments.empty()) return segments.items[0].ident.span;
  return kCallSite;
}

bool Path::is_ident(std::string_view name) const {
  return !leading_colon && segments.size() == 1 && !segments.items[0].has_args() &&
         segments.items[0].ident.is(name);
}

std::string Path::key() const {
  std::string key;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) key += "::";
    key += segments.items[i].ident.written();
  }
  return key;
}

const Type* GenericArgument::type() const { return get_if<Type>(this); }

namespace syntax_internal {

Status parse_path_into(ParseStream& in, Path& out) {
  return parse_path_with(in, out, PathStyle::Type);
}

Status parse_named_path_into(ParseStream& in, Path& out) {
  return parse_path_with(in, out, PathStyle::Type, true);
}

Status parse_mod_path_into(ParseStream& in, Path& out) {
  return parse_path_with(in, out, PathStyle::Mod);
}

Status parse_bounds_into(ParseStream& in, Punctuated<TypeParamBound>& bounds) {
  for (;;) {
    RETURN_IF_ERROR(parse_bound_into(in, bounds.items.emplace_back()));
    Opt<Punct> plus = in.consume_punct('+');
    if (!plus) break;
    bounds.seps.push_back(*plus);
    if (!can_start_bound(in)) break;
  }
  return ok_status();
}

Status parse_bound_into(ParseStream& in, TypeParamBound& out) {
  DepthGuard guard(in);
  if (!guard.ok()) return too_deep(in);
  if (in.peek_lifetime()) {
    ASSIGN_OR_RETURN(out.emplace<Lifetime>(), in.expect_lifetime());
    return ok_status();
  }
  // Every bound passes here: the keyword test stays in place.
  if (in.peek_keyword("use") && in.peek_punct('<', 1)) {
    return parse_use_bound(in, out.emplace<BoundVerbatim>());
  }
  if (!in.peek_group(Delimiter::Parenthesis)) return parse_trait_bound(in, out);
  const Group& g = *in.next().group();
  ParseStream inner = in.open(g);
  RETURN_IF_ERROR(parse_trait_bound(inner, out));
  RETURN_IF_ERROR(inner.expect_end());
  get<TraitBound>(out).paren = group_token(g);
  return ok_status();
}

Status parse_bound_lifetimes_into(ParseStream& in, BoundLifetimes& b) {
  ASSIGN_OR_RETURN(b.for_tok, in.expect_keyword("for"));
  RETURN_IF_ERROR(expect_punct_into(in, '<', b.lt));
  while (!in.peek_punct('>')) {
    RETURN_IF_ERROR(parse_lifetime_param_into(in, b.lifetimes.items.emplace_back()));
    if (in.peek_punct(',')) {
      syntax_internal::take_sep(in, b.lifetimes.seps);
    } else if (!in.peek_punct('>')) {
      return syntax_internal::comma_or_gt_error(in);
    }
  }
  b.gt = *in.next().punct();
  return ok_status();
}

Status parse_opt_bound_lifetimes(ParseStream& in, Opt<BoundLifetimes>& out) {
  return parse_bound_lifetimes_into(in, out.emplace());
}

Status parse_return_type_into(ParseStream& in, ReturnType& r) {
  r.arrow = in.consume_punct2('-', '>');
  if (!r.arrow) return ok_status();
  return parse_type_into(in, *r.ty.emplace(), false);
}

}  // namespace syntax_internal

Result<Path> parse_path(ParseStream& in) { return path_result(in, PathStyle::Type); }

Result<Path> parse_expr_path(ParseStream& in) { return path_result(in, PathStyle::Expr); }

Result<Path> parse_mod_path(ParseStream& in) { return path_result(in, PathStyle::Mod); }

Result<AngleBracketedArgs> parse_angle_args(ParseStream& in) {
  return result_of(in, parse_angle_args_into);
}

Result<GenericArgument> parse_generic_argument(ParseStream& in) {
  return result_of(in, parse_generic_argument_into);
}

Result<Punctuated<TypeParamBound>> parse_bounds(ParseStream& in) {
  return result_of(in, parse_bounds_into);
}

Result<TypeParamBound> parse_bound(ParseStream& in) { return result_of(in, parse_bound_into); }

Result<BoundLifetimes> parse_bound_lifetimes(ParseStream& in) {
  return result_of(in, syntax_internal::parse_bound_lifetimes_into);
}

Result<ReturnType> parse_return_type(ParseStream& in) {
  return result_of(in, syntax_internal::parse_return_type_into);
}

namespace {

// The names that begin a path before any segment with arguments, with the
// `::` before and after each (`::core::fmt::` of `::core::fmt::Debug<T>`),
// written into room made for all their tokens at once: the number of
// segments written, or 0 when fewer than three tokens would be (a lone
// name is appended as cheaply by itself).
// `::` written into the two slots at `at`; the slot after them.
TARVEX_NOINLINE TokenTree* put_colon2(TokenTree* at, const Punct2& p) {
  new (at) TokenTree(p.first);
  new (at + 1) TokenTree(p.second);
  return at + 2;
}

TARVEX_NOINLINE std::size_t print_leading_names(const Path& node, TokenStream& out) {
  const auto& segs = node.segments;
  std::size_t k = 0;
  while (k < segs.items.size() && !segs.items[k].has_args()) ++k;
  if (k == 0 || (k == 1 && !node.leading_colon)) return 0;
  const std::size_t seps = segs.seps.size() < k ? segs.seps.size() : k;
  TokenTree* at = out.append_slots(k + 2 * seps + (node.leading_colon ? 2 : 0));
  if (node.leading_colon) at = put_colon2(at, *node.leading_colon);
  for (std::size_t i = 0; i < k; ++i) {
    new (at++) TokenTree(segs.items[i].ident);
    if (i < seps) at = put_colon2(at, segs.seps[i]);
  }
  return k;
}

// The segments of `node`, without its group. Every path prints through here:
// each segment's name is appended in place, and its arguments printed only
// when it has some.
void print_path_inner(const Path& node, TokenStream& out) {
  const auto& segs = node.segments;
  std::size_t i = 0;
  if (segs.items.size() > 1 || node.leading_colon) {
    i = print_leading_names(node, out);
    if (i == 0 && node.leading_colon) push(out, *node.leading_colon);
  } else if (segs.seps.empty() && !segs.items.empty() && !segs.items[0].has_args()) {
    // One name alone (`u8`, `T`): the commonest path of all.
    out.emplace_back(segs.items[0].ident);
    return;
  }
  for (; i < segs.items.size(); ++i) {
    const PathSegment& seg = segs.items[i];
    push(out, seg.ident);
    if (seg.has_args()) syntax_internal::print_segment_args(seg, out);
    if (i < segs.seps.size()) push(out, segs.seps[i]);
  }
}

// A path printed again inside the groups it came in: its segments may have
// been edited, and each group keeps its own span.
TARVEX_NOINLINE void print_grouped_path(const Path& node, TokenStream& out) {
  TokenStream inner;
  print_path_inner(node, inner);
  syntax_internal::print_in_groups(*node.group, std::move(inner), out);
}

// The path of a type argument that prints as its path alone: a type path
// with no `<T as Tr>` and no invisible group of its own, or null.
const Path* plain_argument_path(const GenericArgument& arg) {
  const Type* ty = get_if<Type>(&arg);
  const TypePath* tp = ty ? get_if<TypePath>(ty) : nullptr;
  return tp && !tp->qself && !tp->path.group ? &tp->path : nullptr;
}

}  // namespace

void to_tokens(const Path& node, TokenStream& out) {
  if (node.group) return print_grouped_path(node, out);
  print_path_inner(node, out);
}

void to_tokens(const AngleBracketedArgs& node, TokenStream& out) {
  // Every argument list prints through here: its tokens are appended in
  // place, and an argument that is a plain path (`Vec<Option<u8>>`) prints
  // its segments straight away.
  if (node.colon2) push(out, *node.colon2);
  out.emplace_back(node.lt);
  const Punctuated<GenericArgument>& args = node.args;
  for (std::size_t i = 0; i < args.items.size(); ++i) {
    if (const Path* path = plain_argument_path(args.items[i])) {
      print_path_inner(*path, out);
    } else {
      to_tokens(args.items[i], out);
    }
    if (i < args.seps.size()) push(out, args.seps[i]);
  }
  out.emplace_back(node.gt);
}

void to_tokens(const ParenthesizedArgs& node, TokenStream& out) {
  TokenStream inner = syntax_internal::group_buffer(node.paren);
  print_punctuated(node.inputs, inner);
  syntax_internal::emit_group(node.paren, Delimiter::Parenthesis, inner, out);
  to_tokens(node.output, out);
}

void to_tokens(const GenericArgument& node, TokenStream& out) {
  if (const Lifetime* lt = get_if<Lifetime>(&node)) {
    to_tokens(*lt, out);
  } else if (const Type* ty = get_if<Type>(&node)) {
    to_tokens(*ty, out);
  } else if (const ConstArg* c = get_if<ConstArg>(&node)) {
    to_tokens(*c->value, out);
  } else if (const AssocType* a = get_if<AssocType>(&node)) {
    push(out, a->ident);
    if (a->generics) to_tokens(*a->generics, out);
    push(out, a->eq);
    to_tokens(*a->ty, out);
  } else if (const AssocConst* ac = get_if<AssocConst>(&node)) {
    push(out, ac->ident);
    if (ac->generics) to_tokens(*ac->generics, out);
    push(out, ac->eq);
    to_tokens(*ac->value, out);
  } else if (const Box<Constraint>* boxed = get_if<Box<Constraint>>(&node)) {
    const Constraint* cn = &**boxed;
    push(out, cn->ident);
    if (cn->generics) to_tokens(*cn->generics, out);
    push(out, cn->colon);
    to_tokens(cn->bounds, out);
  }
}

void to_tokens(const TypeParamBound& node, TokenStream& out) {
  if (const TraitBound* b = get_if<TraitBound>(&node)) {
    if (b->paren) {
      TokenStream inner = syntax_internal::group_buffer(*b->paren);
      print_trait_bound_inner(*b, inner);
      syntax_internal::emit_group(*b->paren, Delimiter::Parenthesis, inner, out);
    } else {
      print_trait_bound_inner(*b, out);
    }
  } else if (const Lifetime* lt = get_if<Lifetime>(&node)) {
    to_tokens(*lt, out);
  } else if (const BoundVerbatim* v = get_if<BoundVerbatim>(&node)) {
    append_tokens(out, v->tokens);
  }
}

void to_tokens(const Punctuated<TypeParamBound>& node, TokenStream& out) {
  print_punctuated(node, out);
}

void to_tokens(const BoundLifetimes& node, TokenStream& out) {
  push(out, node.for_tok);
  push(out, node.lt);
  print_punctuated(node.lifetimes, out);
  push(out, node.gt);
}

void to_tokens(const ReturnType& node, TokenStream& out) {
  if (!node.ty) return;
  if (node.arrow) {
    push(out, *node.arrow);
  } else {
    syntax_internal::push_joint(out, '-', '>');
  }
  to_tokens(**node.ty, out);
}

void to_tokens(const Lifetime& node, TokenStream& out) {
  if (node.group) {
    push(out, *node.group);
    return;
  }
  push(out, node.apostrophe);
  push(out, node.ident);
}

}  // namespace tarvex
