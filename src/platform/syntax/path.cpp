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

Result<Path> parse_path_with(ParseStream& in, PathStyle style);

// A path alone in an invisible group (a `$p:path`).
TARVEX_NOINLINE Result<Path> parse_grouped_path(ParseStream& in, PathStyle style) {
  DepthGuard guard(in);
  if (!guard.ok()) return too_deep(in);
  const Group& g = *in.next().group();
  ParseStream inner = in.open(g);
  ASSIGN_OR_RETURN(Path path, parse_path_with(inner, style));
  RETURN_IF_ERROR(inner.expect_end());
  // The outermost group: printing finds any inner ones inside it.
  path.group = g;
  return path;
}

// `::a::b<T>`: segments in the given style, separated by `::`.
Result<Path> parse_path_with(ParseStream& in, PathStyle style) {
  if (in.peek_group(Delimiter::None)) return parse_grouped_path(in, style);
  Path path;
  path.leading_colon = in.consume_punct2(':', ':');
  for (;;) {
    // `B`, `B<T>`, `B::<T>`, `Fn(A) -> R`; which argument forms count depends
    // on where the path stands. Each segment is made from its name and
    // arguments in the list, so that no segment sits in this frame, which
    // nested argument lists recurse through.
    if (style == PathStyle::Mod) {
      ASSIGN_OR_RETURN(Ident ident, in.expect_any_ident());
      path.segments.items.emplace_back(ident, Monostate{});
    } else {
      if (!peek_segment_ident(in)) return in.error_expected(text::kWantIdentifier);
      const Ident& ident = *in.next().ident();
      bool turbofish = in.peek_punct2(':', ':') && in.peek_punct('<', 2);
      // `<=` is an operator, never the start of an argument list.
      bool angle = style == PathStyle::Type && in.peek_punct('<') && !in.peek_punct2('<', '=');
      if (turbofish || angle) {
        Result<AngleBracketedArgs> args = parse_angle_args(in);
        if (!args.ok()) return std::move(args).error();
        path.segments.items.emplace_back(ident, *args);
      } else if (style == PathStyle::Type && in.peek_group(Delimiter::Parenthesis)) {
        Result<ParenthesizedArgs> args = parse_parenthesized_args(in);
        if (!args.ok()) return std::move(args).error();
        path.segments.items.emplace_back(ident, *args);
      } else {
        path.segments.items.emplace_back(ident, Monostate{});
      }
    }
    if (!in.peek_punct2(':', ':')) break;
    // A mod-style path stops before `::` that leads nowhere it can follow.
    if (style == PathStyle::Mod && !(in.peek(2) && in.peek(2)->ident())) break;
    path.segments.seps.push_back(*in.consume_punct2(':', ':'));
  }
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

// The type argument `ty`, or the binding or constraint whose name part it is
// when `=` or `:` follows it. Apart from the type argument's own frame, so
// that the recursion through nested arguments does not carry these locals.
TARVEX_NOINLINE Result<GenericArgument> finish_type_argument(ParseStream& in, const Type& ty) {
  Ident ident;
  Opt<AngleBracketedArgs> generics;
  if ((in.peek_punct('=') || in.peek_punct(':')) && binding_name(ty, ident, generics)) {
    return parse_binding(in, std::move(ident), std::move(generics));
  }
  return GenericArgument(ty);
}

// A type argument, or the name part of a binding (`Item<'a> = T`): parsed as
// a type first, then turned into the name when `=` or `:` follows.
TARVEX_NOINLINE Result<GenericArgument> parse_type_argument(ParseStream& in) {
  Result<Type> ty = parse_type(in);
  if (!ty.ok()) return std::move(ty).error();
  return finish_type_argument(in, *ty);
}

// Appends the type argument `ty`, or the binding whose name part it is, to
// `list`; apart from the argument list's frame, which nested arguments
// recurse through.
TARVEX_NOINLINE Status append_type_argument(ParseStream& in, const Type& ty,
                                            List<GenericArgument>& list) {
  Result<GenericArgument> arg = finish_type_argument(in, ty);
  if (!arg.ok()) return std::move(arg).error();
  list.emplace_back(*arg);
  return ok_status();
}

// A lifetime argument.
TARVEX_NOINLINE Result<GenericArgument> parse_lifetime_argument(ParseStream& in) {
  ASSIGN_OR_RETURN(Lifetime lt, in.expect_lifetime());
  return GenericArgument(lt);
}

// A const argument of `n` tokens.
TARVEX_NOINLINE Result<GenericArgument> parse_const_argument(ParseStream& in, std::size_t n) {
  ASSIGN_OR_RETURN(Box<Expr> value, parse_expr_tokens(in, n));
  return GenericArgument(ConstArg{value});
}

// The error for a token after a generic argument that is neither `,` nor `>`.
TARVEX_NOINLINE MessageListError arg_separator_error(ParseStream& in) {
  Lookahead look(in);
  look.peek_punct(',');
  look.peek_punct('>');
  return look.error();
}

// `Tr`, `?Sized`, `~const Tr`, `for<'a> Tr<'a>`, without parentheses; made in
// the value returned, so that it is copied once.
TARVEX_NOINLINE Result<TypeParamBound> parse_trait_bound(ParseStream& in) {
  TypeParamBound out(std::in_place_type<TraitBound>);
  TraitBound& bound = get<TraitBound>(out);
  // A plain name has no lifetimes or modifiers before it: the path alone.
  if (peek_plain_name(in)) {
    ASSIGN_OR_RETURN(bound.path, parse_path(in));
    return out;
  }
  if (peek_bound_lifetimes(in)) {
    ASSIGN_OR_RETURN(bound.lifetimes, parse_bound_lifetimes(in));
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
    ASSIGN_OR_RETURN(bound.lifetimes, parse_bound_lifetimes(in));
  }
  if (!in.peek_punct2(':', ':') && !peek_segment_ident(in) && !in.peek_group(Delimiter::None)) {
    return in.error_expected(text::kWantTraitBound);
  }
  ASSIGN_OR_RETURN(bound.path, parse_path(in));
  return out;
}

// `use<'a, T>`: kept as its tokens.
TARVEX_NOINLINE Result<BoundVerbatim> parse_use_bound(ParseStream& in) {
  BoundVerbatim bound;
  bound.tokens.push_back(in.next());
  bound.tokens.push_back(in.next());
  while (!in.peek_punct('>')) {
    if (in.at_end()) return in.error_expected_token(">");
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

Result<Path> parse_expr_path(ParseStream& in) { return parse_path_with(in, PathStyle::Expr); }

Result<Path> parse_mod_path(ParseStream& in) { return parse_path_with(in, PathStyle::Mod); }

Result<AngleBracketedArgs> parse_angle_args(ParseStream& in) {
  AngleBracketedArgs args;
  args.colon2 = in.consume_punct2(':', ':');
  ASSIGN_OR_RETURN(args.lt, in.expect_punct('<'));
  while (!in.peek_punct('>')) {
    if (peek_plain_name(in)) {
      // What `parse_generic_argument` does with a plain name, here: a type
      // argument, the common case, is appended as the type itself, without
      // the frames of the other argument forms.
      Result<Type> ty = parse_type(in);
      if (!ty.ok()) return std::move(ty).error();
      if (in.peek_punct('=') || in.peek_punct(':')) {
        RETURN_IF_ERROR(append_type_argument(in, *ty, args.args.items));
      } else {
        args.args.items.emplace_back(*ty);
      }
    } else {
      Result<GenericArgument> arg = parse_generic_argument(in);
      if (!arg.ok()) return std::move(arg).error();
      args.args.items.emplace_back(*arg);
    }
    if (in.peek_punct(',')) {
      args.args.seps.push_back(*in.next().punct());
    } else if (in.peek_punct('>')) {
      break;
    } else {
      return arg_separator_error(in);
    }
  }
  args.gt = *in.next().punct();
  return args;
}

Result<GenericArgument> parse_generic_argument(ParseStream& in) {
  // A plain name is no lifetime or const argument: a type, or a binding's name.
  if (peek_plain_name(in)) return parse_type_argument(in);
  if (in.peek_lifetime()) return parse_lifetime_argument(in);
  if (std::size_t n = const_arg_length(in)) return parse_const_argument(in, n);
  if (!syntax_internal::can_start_type(in)) return in.error_expected(text::kWantGenericArgument);
  return parse_type_argument(in);
}

Result<Punctuated<TypeParamBound>> parse_bounds(ParseStream& in) {
  Punctuated<TypeParamBound> bounds;
  for (;;) {
    Result<TypeParamBound> bound = parse_bound(in);
    if (!bound.ok()) return std::move(bound).error();
    bounds.items.emplace_back(*bound);
    Opt<Punct> plus = in.consume_punct('+');
    if (!plus) break;
    bounds.seps.push_back(*plus);
    if (!can_start_bound(in)) break;
  }
  return bounds;
}

Result<TypeParamBound> parse_bound(ParseStream& in) {
  DepthGuard guard(in);
  if (!guard.ok()) return too_deep(in);
  if (in.peek_lifetime()) {
    ASSIGN_OR_RETURN(Lifetime lt, in.expect_lifetime());
    return TypeParamBound(lt);
  }
  if (in.peek_keyword("use") && in.peek_punct('<', 1)) {
    ASSIGN_OR_RETURN(BoundVerbatim verbatim, parse_use_bound(in));
    return TypeParamBound(verbatim);
  }
  if (!in.peek_group(Delimiter::Parenthesis)) return parse_trait_bound(in);
  const Group& g = *in.next().group();
  ParseStream inner = in.open(g);
  Result<TypeParamBound> bound = parse_trait_bound(inner);
  if (!bound.ok()) return bound;
  RETURN_IF_ERROR(inner.expect_end());
  get<TraitBound>(*bound).paren = group_token(g);
  return bound;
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
