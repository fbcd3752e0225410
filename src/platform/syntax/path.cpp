// Paths, generic arguments and bounds: parsing, then printing.
#include "platform/syntax/path.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics/diagnostics.h"
#include "platform/syntax/internal.h"
#include "platform/syntax/syntax.h"
#include "platform/token_equal.h"

namespace tarvex {

using syntax_internal::can_start_bound;
using syntax_internal::const_arg_length;
using syntax_internal::group_token;
using syntax_internal::parse_expr_tokens;
using syntax_internal::peek_bound_lifetimes;
using syntax_internal::peek_plain_name;
using syntax_internal::peek_segment_ident;
using syntax_internal::print_group;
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

bool can_start_bound(const ParseStream& in) {
  if (peek_plain_name(in)) return true;
  if (in.peek_lifetime() || in.peek_punct('?') || in.peek_punct('~')) return true;
  if (in.peek_group(Delimiter::Parenthesis) || in.peek_group(Delimiter::Bracket)) return true;
  // A `$p:path` or `$l:lifetime` of a declarative macro.
  if (in.peek_group(Delimiter::None)) return true;
  if (peek_bound_lifetimes(in) || in.peek_keyword("const") || in.peek_keyword("async")) {
    return true;
  }
  if (in.peek_keyword("use") && in.peek_punct('<', 1)) return true;
  return in.peek_punct2(':', ':') || peek_segment_ident(in);
}

std::size_t const_arg_length(const ParseStream& in) {
  if (in.peek_literal() || in.peek_keyword("true") || in.peek_keyword("false")) return 1;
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

Result<Box<Expr>> parse_expr_tokens(ParseStream& in, std::size_t n) {
  TokenStream tokens(in.tokens().begin() + static_cast<std::ptrdiff_t>(in.pos()),
                     in.tokens().begin() + static_cast<std::ptrdiff_t>(in.pos() + n));
  Span end_span = in.peek(n) ? in.peek(n)->span() : in.end_span();
  ParseStream sub(tokens, in.context(), end_span);
  ASSIGN_OR_RETURN(Expr value, parse_expr(sub));
  RETURN_IF_ERROR(sub.expect_end());
  in.advance(n);
  return Box<Expr>(std::move(value));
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
    out.emplace_back(outer);
    return;
  }
  for (std::size_t i = spans.size(); i-- > 1;) {
    TokenStream wrapped{Group(Delimiter::None, std::move(inner), spans[i])};
    inner = std::move(wrapped);
  }
  out.emplace_back(Group(Delimiter::None, std::move(inner), spans[0]));
}

void print_path_segment(const PathSegment& seg, TokenStream& out) {
  push(out, seg.ident);
  if (const AngleBracketedArgs* a = get_if<AngleBracketedArgs>(&seg.args)) {
    to_tokens(*a, out);
  } else if (const ParenthesizedArgs* p = get_if<ParenthesizedArgs>(&seg.args)) {
    to_tokens(*p, out);
  }
}

}  // namespace syntax_internal

namespace {

// Where a path stands: type (`Vec<T>`, `Fn(A)`), expression (`Vec::<T>`) or
// mod-style (`crate::a`, no arguments).
enum class PathStyle { Type, Expr, Mod };

// `(A, B) -> C` after a segment name.
TARVEX_NOINLINE Result<ParenthesizedArgs> parse_parenthesized_args(ParseStream& in) {
  ParenthesizedArgs args;
  ASSIGN_OR_RETURN(Group g, in.expect_group(Delimiter::Parenthesis));
  args.paren = group_token(g);
  ParseStream inner = in.open(g);
  while (!inner.at_end()) {
    ASSIGN_OR_RETURN(Type ty, parse_type(inner));
    args.inputs.items.push_back(std::move(ty));
    if (inner.at_end()) break;
    ASSIGN_OR_RETURN(Punct comma, inner.expect_punct(','));
    args.inputs.seps.push_back(comma);
  }
  ASSIGN_OR_RETURN(args.output, parse_return_type(in));
  return args;
}

// `(A, B) -> C` into `seg`.
TARVEX_NOINLINE Status parse_parenthesized_args_into(ParseStream& in, PathSegment& seg) {
  Result<ParenthesizedArgs> args = parse_parenthesized_args(in);
  if (!args.ok()) return std::move(args).error();
  seg.args.emplace<ParenthesizedArgs>(std::move(args).value());
  return ok_status();
}

// `B`, `B<T>`, `B::<T>`, `Fn(A) -> R` into `seg`; which argument forms count
// depends on where the path stands.
TARVEX_NOINLINE Status parse_segment_into(ParseStream& in, PathStyle style, PathSegment& seg) {
  if (style == PathStyle::Mod) {
    ASSIGN_OR_RETURN(seg.ident, in.expect_any_ident());
    return ok_status();
  }
  if (!peek_segment_ident(in)) return in.error_expected(text::kWantIdentifier);
  seg.ident = *in.next().ident();
  bool turbofish = in.peek_punct2(':', ':') && in.peek_punct('<', 2);
  // `<=` is an operator, never the start of an argument list.
  bool angle = style == PathStyle::Type && in.peek_punct('<') && !in.peek_punct2('<', '=');
  if (turbofish || angle) {
    RETURN_IF_ERROR(parse_angle_args_into(in, seg.args.emplace<AngleBracketedArgs>()));
  } else if (style == PathStyle::Type && in.peek_group(Delimiter::Parenthesis)) {
    return parse_parenthesized_args_into(in, seg);
  }
  return ok_status();
}

Status parse_path_with_into(ParseStream& in, PathStyle style, Path& path);

// A path alone in an invisible group (a `$p:path`), into `path`.
TARVEX_NOINLINE Status parse_grouped_path_into(ParseStream& in, PathStyle style, Path& path) {
  DepthGuard guard(in);
  if (!guard.ok()) return too_deep(in);
  const Group& g = *in.next().group();
  ParseStream inner = in.open(g);
  RETURN_IF_ERROR(parse_path_with_into(inner, style, path));
  RETURN_IF_ERROR(inner.expect_end());
  // The outermost group: printing finds any inner ones inside it.
  path.group = g;
  return ok_status();
}

// `::a::b<T>`: segments in the given style, separated by `::`.
Status parse_path_with_into(ParseStream& in, PathStyle style, Path& path) {
  if (in.peek_group(Delimiter::None)) return parse_grouped_path_into(in, style, path);
  path.leading_colon = in.consume_punct2(':', ':');
  // Room for the segments of `a::b::C` read ahead: names joined by `::`.
  std::size_t names = 1;
  while (in.peek_punct2(':', ':', 3 * names - 2) && in.peek(3 * names) &&
         in.peek(3 * names)->ident()) {
    ++names;
  }
  path.segments.items.reserve(names);
  if (names > 1) path.segments.seps.reserve(names - 1);
  for (;;) {
    // Each segment is parsed in place, not moved in.
    RETURN_IF_ERROR(parse_segment_into(in, style, path.segments.items.emplace_back()));
    if (!in.peek_punct2(':', ':')) break;
    // A mod-style path stops before `::` that leads nowhere it can follow.
    if (style == PathStyle::Mod && !(in.peek(2) && in.peek(2)->ident())) break;
    path.segments.seps.push_back(*in.consume_punct2(':', ':'));
  }
  return ok_status();
}

Result<Path> parse_path_with(ParseStream& in, PathStyle style) {
  Path path;
  RETURN_IF_ERROR(parse_path_with_into(in, style, path));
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

// `= T`, `= 3` or `: Bound` after the name of a binding or constraint.
TARVEX_NOINLINE Result<GenericArgument> parse_binding(ParseStream& in, Ident ident,
                                                      Opt<AngleBracketedArgs> generics) {
  if (in.peek_punct(':')) {
    GenericArgument arg(std::in_place_type<Box<Constraint>>);
    Constraint& c = *get<Box<Constraint>>(arg);
    c.ident = std::move(ident);
    c.generics = std::move(generics);
    c.colon = *in.next().punct();
    if (can_start_bound(in)) {
      ASSIGN_OR_RETURN(c.bounds, parse_bounds(in));
    }
    return arg;
  }
  Punct eq = *in.next().punct();
  if (std::size_t n = const_arg_length(in)) {
    AssocConst c;
    c.ident = std::move(ident);
    c.generics = std::move(generics);
    c.eq = eq;
    ASSIGN_OR_RETURN(c.value, parse_expr_tokens(in, n));
    return GenericArgument(std::move(c));
  }
  AssocType a;
  a.ident = std::move(ident);
  a.generics = std::move(generics);
  a.eq = eq;
  ASSIGN_OR_RETURN(Type value, parse_type(in));
  a.ty = Box<Type>(std::move(value));
  return GenericArgument(std::move(a));
}

// A type argument, or the name part of a binding (`Item<'a> = T`), into
// `arg`: parsed as a type first, then turned into the name when `=` or `:`
// follows.
// The binding or constraint whose name part `arg` holds as a type, when `=`
// or `:` follows it. Apart from the type argument's own frame, so that the
// recursion through nested arguments does not carry these locals.
TARVEX_NOINLINE Status finish_binding(ParseStream& in, GenericArgument& arg) {
  Ident ident;
  Opt<AngleBracketedArgs> generics;
  if (binding_name(get<Type>(arg), ident, generics)) {
    ASSIGN_OR_RETURN(arg, parse_binding(in, std::move(ident), std::move(generics)));
  }
  return ok_status();
}

TARVEX_NOINLINE Status parse_type_argument_into(ParseStream& in, GenericArgument& arg) {
  RETURN_IF_ERROR(parse_type_into(in, arg.emplace<Type>()));
  if (in.peek_punct('=') || in.peek_punct(':')) return finish_binding(in, arg);
  return ok_status();
}

// A lifetime argument, into `arg`.
TARVEX_NOINLINE Status parse_lifetime_argument_into(ParseStream& in, GenericArgument& arg) {
  ASSIGN_OR_RETURN(Lifetime lt, in.expect_lifetime());
  arg = GenericArgument(std::move(lt));
  return ok_status();
}

// A const argument of `n` tokens, into `arg`.
TARVEX_NOINLINE Status parse_const_argument_into(ParseStream& in, std::size_t n,
                                                 GenericArgument& arg) {
  ASSIGN_OR_RETURN(Box<Expr> value, parse_expr_tokens(in, n));
  arg = GenericArgument(ConstArg{std::move(value)});
  return ok_status();
}

// One generic argument, into `arg` (left half made on an error).
Status parse_generic_argument_into(ParseStream& in, GenericArgument& arg) {
  // A plain name is no lifetime or const argument: a type, or a binding's name.
  if (peek_plain_name(in)) return parse_type_argument_into(in, arg);
  if (in.peek_lifetime()) return parse_lifetime_argument_into(in, arg);
  if (std::size_t n = const_arg_length(in)) return parse_const_argument_into(in, n, arg);
  if (!syntax_internal::can_start_type(in)) return in.error_expected(text::kWantGenericArgument);
  return parse_type_argument_into(in, arg);
}

// `Tr`, `?Sized`, `~const Tr`, `for<'a> Tr<'a>`, without parentheses, into
// `bound`.
TARVEX_NOINLINE Status parse_trait_bound_into(ParseStream& in, TraitBound& bound) {
  // A plain name has no lifetimes or modifiers before it: the path alone.
  if (peek_plain_name(in)) return parse_path_into(in, bound.path);
  if (peek_bound_lifetimes(in)) {
    ASSIGN_OR_RETURN(BoundLifetimes lifetimes, parse_bound_lifetimes(in));
    bound.lifetimes = std::move(lifetimes);
  }
  for (;;) {
    if (in.peek_punct('?') || in.peek_keyword("const") || in.peek_keyword("async")) {
      bound.modifiers.push_back(in.next());
    } else if (in.peek_punct('~') && in.peek_keyword("const", 1)) {
      bound.modifiers.push_back(in.next());
      bound.modifiers.push_back(in.next());
    } else if (in.peek_group(Delimiter::Bracket)) {
      // `[const] Tr`.
      const Group& g = *in.peek()->group();
      if (g.stream().size() != 1 || !g.stream()[0].ident() || !g.stream()[0].ident()->is("const")) {
        return in.error_expected(text::kWantTraitBound);
      }
      bound.modifiers.push_back(in.next());
    } else {
      break;
    }
  }
  if (bound.lifetimes) {
    bound.lifetimes_first = !bound.modifiers.empty();
  } else if (peek_bound_lifetimes(in)) {
    ASSIGN_OR_RETURN(BoundLifetimes lifetimes, parse_bound_lifetimes(in));
    bound.lifetimes = std::move(lifetimes);
  }
  if (!in.peek_punct2(':', ':') && !peek_segment_ident(in) && !in.peek_group(Delimiter::None)) {
    return in.error_expected(text::kWantTraitBound);
  }
  return parse_path_into(in, bound.path);
}

// `use<'a, T>`: kept as its tokens.
TARVEX_NOINLINE Result<BoundVerbatim> parse_use_bound(ParseStream& in) {
  BoundVerbatim bound;
  bound.tokens.push_back(in.next());
  bound.tokens.push_back(in.next());
  while (!in.peek_punct('>')) {
    if (in.at_end()) return in.error_expected(text::fill(text::kQuotedToken, ">"));
    bound.tokens.push_back(in.next());
  }
  bound.tokens.push_back(in.next());
  return bound;
}

// `'a, 'b: 'a`: the parameters of `for<...>`.
void print_lifetime_list(const Punctuated<LifetimeParam>& list, TokenStream& out) {
  print_punctuated(list, out);
}

// `for<'a> ?Tr`: a trait bound without its parentheses, in the order written.
void print_trait_bound_inner(const TraitBound& b, TokenStream& out) {
  if (b.lifetimes && b.lifetimes_first) to_tokens(*b.lifetimes, out);
  out.insert(out.end(), b.modifiers.begin(), b.modifiers.end());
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

Result<Path> parse_path(ParseStream& in) { return parse_path_with(in, PathStyle::Type); }

Status parse_path_into(ParseStream& in, Path& path) {
  return parse_path_with_into(in, PathStyle::Type, path);
}

Result<Path> parse_expr_path(ParseStream& in) { return parse_path_with(in, PathStyle::Expr); }

Result<Path> parse_mod_path(ParseStream& in) { return parse_path_with(in, PathStyle::Mod); }

Status parse_mod_path_into(ParseStream& in, Path& path) {
  return parse_path_with_into(in, PathStyle::Mod, path);
}

Result<AngleBracketedArgs> parse_angle_args(ParseStream& in) {
  AngleBracketedArgs args;
  RETURN_IF_ERROR(parse_angle_args_into(in, args));
  return args;
}

Status parse_angle_args_into(ParseStream& in, AngleBracketedArgs& args) {
  args.colon2 = in.consume_punct2(':', ':');
  ASSIGN_OR_RETURN(args.lt, in.expect_punct('<'));
  while (!in.peek_punct('>')) {
    // Each argument is parsed in place, not moved in.
    RETURN_IF_ERROR(parse_generic_argument_into(in, args.args.items.emplace_back()));
    Lookahead look(in);
    if (look.peek_punct(',')) {
      args.args.seps.push_back(*in.next().punct());
    } else if (look.peek_punct('>')) {
      break;
    } else {
      return look.error();
    }
  }
  args.gt = *in.next().punct();
  return ok_status();
}

Result<GenericArgument> parse_generic_argument(ParseStream& in) {
  GenericArgument arg;
  RETURN_IF_ERROR(parse_generic_argument_into(in, arg));
  return arg;
}

Result<Punctuated<TypeParamBound>> parse_bounds(ParseStream& in) {
  Punctuated<TypeParamBound> bounds;
  // Each bound is parsed in place, not moved in.
  RETURN_IF_ERROR(parse_bound_into(in, bounds.items.emplace_back()));
  while (Opt<Punct> plus = in.consume_punct('+')) {
    bounds.seps.push_back(*plus);
    if (!can_start_bound(in)) break;
    RETURN_IF_ERROR(parse_bound_into(in, bounds.items.emplace_back()));
  }
  return bounds;
}

Result<TypeParamBound> parse_bound(ParseStream& in) {
  TypeParamBound bound;
  RETURN_IF_ERROR(parse_bound_into(in, bound));
  return bound;
}

Status parse_bound_into(ParseStream& in, TypeParamBound& out) {
  DepthGuard guard(in);
  if (!guard.ok()) return too_deep(in);
  if (in.peek_lifetime()) {
    ASSIGN_OR_RETURN(Lifetime lt, in.expect_lifetime());
    out = TypeParamBound(std::move(lt));
    return ok_status();
  }
  if (in.peek_keyword("use") && in.peek_punct('<', 1)) {
    ASSIGN_OR_RETURN(BoundVerbatim verbatim, parse_use_bound(in));
    out = TypeParamBound(std::move(verbatim));
    return ok_status();
  }
  TraitBound& bound = out.emplace<TraitBound>();
  if (in.peek_group(Delimiter::Parenthesis)) {
    const Group& g = *in.next().group();
    ParseStream inner = in.open(g);
    RETURN_IF_ERROR(parse_trait_bound_into(inner, bound));
    RETURN_IF_ERROR(inner.expect_end());
    bound.paren = group_token(g);
    return ok_status();
  }
  return parse_trait_bound_into(in, bound);
}

Result<BoundLifetimes> parse_bound_lifetimes(ParseStream& in) {
  BoundLifetimes b;
  ASSIGN_OR_RETURN(b.for_tok, in.expect_keyword("for"));
  ASSIGN_OR_RETURN(b.lt, in.expect_punct('<'));
  while (!in.peek_punct('>')) {
    ASSIGN_OR_RETURN(LifetimeParam param, parse_lifetime_param(in));
    b.lifetimes.items.push_back(std::move(param));
    Lookahead look(in);
    if (look.peek_punct(',')) {
      b.lifetimes.seps.push_back(*in.next().punct());
    } else if (look.peek_punct('>')) {
      break;
    } else {
      return look.error();
    }
  }
  b.gt = *in.next().punct();
  return b;
}

Result<ReturnType> parse_return_type(ParseStream& in) {
  ReturnType r;
  r.arrow = in.consume_punct2('-', '>');
  if (r.arrow) {
    ASSIGN_OR_RETURN(Type ty, parse_type_no_plus(in));
    r.ty = Box<Type>(std::move(ty));
  }
  return r;
}

namespace {

// The segments of `node`, without its group.
void print_path_inner(const Path& node, TokenStream& out) {
  if (node.leading_colon) push(out, *node.leading_colon);
  print_punctuated(node.segments, out, syntax_internal::print_path_segment);
}

}  // namespace

void to_tokens(const Path& node, TokenStream& out) {
  if (!node.group) {
    print_path_inner(node, out);
    return;
  }
  // The segments may have been edited: they are printed again inside the
  // groups they came in, each with its own span.
  TokenStream inner;
  print_path_inner(node, inner);
  syntax_internal::print_in_groups(*node.group, std::move(inner), out);
}

void to_tokens(const AngleBracketedArgs& node, TokenStream& out) {
  if (node.colon2) push(out, *node.colon2);
  push(out, node.lt);
  print_punctuated(node.args, out);
  push(out, node.gt);
}

void to_tokens(const ParenthesizedArgs& node, TokenStream& out) {
  print_group(node.paren, Delimiter::Parenthesis, out,
              [&](TokenStream& inner) { print_punctuated(node.inputs, inner); });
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
      print_group(*b->paren, Delimiter::Parenthesis, out,
                  [&](TokenStream& inner) { print_trait_bound_inner(*b, inner); });
    } else {
      print_trait_bound_inner(*b, out);
    }
  } else if (const Lifetime* lt = get_if<Lifetime>(&node)) {
    to_tokens(*lt, out);
  } else if (const BoundVerbatim* v = get_if<BoundVerbatim>(&node)) {
    out.insert(out.end(), v->tokens.begin(), v->tokens.end());
  }
}

void to_tokens(const Punctuated<TypeParamBound>& node, TokenStream& out) {
  print_punctuated(node, out, [](const TypeParamBound& b, TokenStream& o) { to_tokens(b, o); });
}

void to_tokens(const BoundLifetimes& node, TokenStream& out) {
  push(out, node.for_tok);
  push(out, node.lt);
  print_lifetime_list(node.lifetimes, out);
  push(out, node.gt);
}

void to_tokens(const ReturnType& node, TokenStream& out) {
  if (!node.ty) return;
  push(out, node.arrow ? *node.arrow : Punct2{Punct('-', Spacing::Joint), Punct('>')});
  to_tokens(**node.ty, out);
}

void to_tokens(const Lifetime& node, TokenStream& out) {
  if (node.group) {
    out.emplace_back(*node.group);
    return;
  }
  push(out, node.apostrophe);
  push(out, node.ident);
}

}  // namespace tarvex
