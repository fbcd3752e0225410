// Types: parsing every form of the type grammar, then printing.
#include "platform/syntax/ty.h"

#include <string>
#include <utility>
#include <vector>

#include "diagnostics/diagnostics.h"
#include "platform/syntax/internal.h"
#include "platform/syntax/syntax.h"

namespace tarvex {

using syntax_internal::can_start_bound;
using syntax_internal::group_token;
using syntax_internal::peek_bound_lifetimes;
using syntax_internal::peek_segment_ident;
using syntax_internal::print_group;
using syntax_internal::print_path_segment;
using syntax_internal::print_punctuated;
using syntax_internal::push;

namespace syntax_internal {

bool can_start_type(const ParseStream& in) {
  const TokenTree* t = in.peek();
  if (!t) return false;
  if (const Group* g = t->group()) return g->delimiter != Delimiter::Brace;
  // A plain name is a path; only keywords and `_` need the checks below.
  if (syntax_internal::peek_plain_name(in)) return true;
  if (in.peek_punct('!') || in.peek_punct('*') || in.peek_punct('&') || in.peek_punct('<')) {
    return true;
  }
  if (in.peek_punct2(':', ':') || peek_segment_ident(in)) return true;
  static const char* const kStarts[] = {"_", "fn", "unsafe", "extern", "impl", "dyn"};
  for (const char* word : kStarts) {
    if (in.peek_keyword(word)) return true;
  }
  return peek_bound_lifetimes(in);
}

}  // namespace syntax_internal

namespace {

Result<Type> parse_type_with(ParseStream& in, bool allow_plus);

// `+ B + 'c` after the first bound of a trait object; a trailing `+` is kept.
Status parse_more_bounds(ParseStream& in, Punctuated<TypeParamBound>& bounds) {
  while (Opt<Punct> plus = in.consume_punct('+')) {
    bounds.seps.push_back(*plus);
    if (!can_start_bound(in)) break;
    ASSIGN_OR_RETURN(TypeParamBound next, parse_bound(in));
    bounds.items.push_back(std::move(next));
  }
  return ok_status();
}

// The bounds after `impl` or `dyn`: one bound where a `+` ends the type, else
// a `+` list.
Result<Punctuated<TypeParamBound>> parse_object_bounds(ParseStream& in, bool allow_plus) {
  if (allow_plus) return parse_bounds(in);
  Punctuated<TypeParamBound> bounds;
  ASSIGN_OR_RETURN(TypeParamBound first, parse_bound(in));
  bounds.items.push_back(std::move(first));
  return bounds;
}

// A trait object written without `dyn` whose first bound is `first`.
TARVEX_NOINLINE Result<Type> bare_trait_object(ParseStream& in, TraitBound first, bool allow_plus) {
  TypeTraitObject obj;
  obj.bounds.items.push_back(TypeParamBound(std::move(first)));
  if (allow_plus) RETURN_IF_ERROR(parse_more_bounds(in, obj.bounds));
  return Type(std::move(obj));
}

// `(T)`, `(T,)`, `()`, `(A, B)`; `(Tr) + Send` is a trait object.
Result<Type> parse_paren_or_tuple_at(ParseStream& in, const Group& g, bool allow_plus);

// The parenthesised groups from `outer` in that hold nothing but another
// one, outermost first: `((((T))))` is taken in a loop, not a recursion, so
// that the deepest nest rustc compiles costs a frame, not a frame per level.
TARVEX_NOINLINE Result<Type> parse_paren_chain(ParseStream& in, bool allow_plus) {
  List<const Group*> chain;
  const Group* g = in.peek()->group();
  while (g->stream().size() == 1 && g->stream()[0].group() &&
         g->stream()[0].group()->delimiter == Delimiter::Parenthesis) {
    chain.push_back(g);
    g = g->stream()[0].group();
  }
  if (chain.empty()) {
    in.advance();
    return parse_paren_or_tuple_at(in, *g, allow_plus);
  }
  // Each group is a level of nesting: `chain[i]` is `i` levels below this
  // one, which the caller counted, and `g` is `chain.size()` below.
  ParseContext& ctx = in.context();
  if (ctx.depth + chain.size() > kMaxNestingDepth) {
    const std::size_t i = kMaxNestingDepth + 1 - ctx.depth;
    const Group& too_deep_at = i < chain.size() ? *chain[i] : *g;
    return MessageListError(kNestingTooDeep, too_deep_at.span);
  }
  ctx.depth += chain.size();
  // The innermost group of the chain, read where its enclosing group holds it.
  ParseStream last = in.open(*chain.back());
  last.advance();
  Result<Type> innermost = parse_paren_or_tuple_at(last, *g, false);
  ctx.depth -= chain.size();
  if (!innermost.ok()) return innermost;
  in.advance();
  Type ty = std::move(innermost).value();
  for (std::size_t i = chain.size(); i-- > 0;) {
    TypeParen paren;
    paren.paren = group_token(*chain[i]);
    paren.elem = Box<Type>(std::move(ty));
    ty = Type(std::move(paren));
  }
  return ty;
}

// `(T)`, `(A, B)`, `()` or `(Tr) + Send` at the group `g`, already consumed.
Result<Type> parse_paren_or_tuple_at(ParseStream& in, const Group& g, bool allow_plus) {
  ParseStream inner = in.open(g);
  if (inner.at_end()) {
    TypeTuple tuple;
    tuple.paren = group_token(g);
    return Type(std::move(tuple));
  }
  ASSIGN_OR_RETURN(Type first, parse_type(inner));
  if (inner.at_end()) {
    if (allow_plus && in.peek_punct('+')) {
      TraitBound bound;
      bool is_bound = false;
      if (TypePath* tp = get_if<TypePath>(&first)) {
        if (!tp->qself) {
          bound.path = std::move(tp->path);
          is_bound = true;
        }
      } else if (TypeTraitObject* obj = get_if<TypeTraitObject>(&first)) {
        if (!obj->dyn_tok && obj->bounds.size() == 1 && obj->bounds.seps.empty()) {
          TraitBound* tb = get_if<TraitBound>(&obj->bounds.items[0]);
          if (tb && !tb->paren) {
            bound = std::move(*tb);
            is_bound = true;
          }
        }
      }
      if (is_bound) {
        bound.paren = group_token(g);
        return bare_trait_object(in, std::move(bound), true);
      }
    }
    TypeParen paren;
    paren.paren = group_token(g);
    paren.elem = Box<Type>(std::move(first));
    return Type(std::move(paren));
  }
  TypeTuple tuple;
  tuple.paren = group_token(g);
  tuple.elems.items.push_back(std::move(first));
  for (;;) {
    ASSIGN_OR_RETURN(Punct comma, inner.expect_punct(','));
    tuple.elems.seps.push_back(comma);
    if (inner.at_end()) break;
    ASSIGN_OR_RETURN(Type elem, parse_type(inner));
    tuple.elems.items.push_back(std::move(elem));
    if (inner.at_end()) break;
  }
  return Type(std::move(tuple));
}

// `[T]` or `[T; N]`.
TARVEX_NOINLINE Result<Type> finish_array_or_slice(ParseStream& inner, const Group& g,
                                                   Box<Type> elem);

// The rest is done in a frame of its own: nested arrays then cost little
// stack per level.
TARVEX_NOINLINE Result<Type> parse_array_or_slice(ParseStream& in) {
  const Group& g = *in.next().group();
  ParseStream inner = in.open(g);
  Result<Type> elem = parse_type(inner);
  if (!elem.ok()) return std::move(elem).error();
  return finish_array_or_slice(inner, g, Box<Type>(*elem));
}

// `[T]` or `[T; N]` once `T` is read.
TARVEX_NOINLINE Result<Type> finish_array_or_slice(ParseStream& inner, const Group& g,
                                                   Box<Type> elem) {
  if (inner.at_end()) {
    TypeSlice slice;
    slice.bracket = group_token(g);
    slice.elem = std::move(elem);
    return Type(std::move(slice));
  }
  TypeArray array;
  array.bracket = group_token(g);
  array.elem = std::move(elem);
  ASSIGN_OR_RETURN(array.semi, inner.expect_punct(';'));
  ASSIGN_OR_RETURN(Expr len, parse_expr(inner));
  RETURN_IF_ERROR(inner.expect_end());
  array.len = Box<Expr>(std::move(len));
  return Type(std::move(array));
}

// A type in an invisible group.
TARVEX_NOINLINE Result<Type> parse_type_group(ParseStream& in) {
  const Group& g = *in.next().group();
  ParseStream inner = in.open(g);
  ASSIGN_OR_RETURN(Type elem, parse_type(inner));
  RETURN_IF_ERROR(inner.expect_end());
  TypeGroup group;
  group.group = group_token(g);
  group.elem = Box<Type>(std::move(elem));
  return Type(std::move(group));
}

// `*const T`, `*mut T`.
TARVEX_NOINLINE Result<Type> parse_ptr(ParseStream& in) {
  TypePtr ptr;
  ptr.star = *in.next().punct();
  Lookahead look(in);
  if (look.peek_keyword("const")) {
    ptr.const_tok = *in.next().ident();
  } else if (look.peek_keyword("mut")) {
    ptr.mut_tok = *in.next().ident();
  } else {
    return look.error();
  }
  ASSIGN_OR_RETURN(Type elem, parse_type_no_plus(in));
  ptr.elem = Box<Type>(std::move(elem));
  return Type(std::move(ptr));
}

// `&'a mut T`; `&&T` arrives as two `&` and is a reference to a reference.
TARVEX_NOINLINE Result<Type> parse_reference(ParseStream& in) {
  TypeReference ref;
  ref.and_tok = *in.next().punct();
  if (in.peek_lifetime()) {
    ASSIGN_OR_RETURN(Lifetime lt, in.expect_lifetime());
    ref.lifetime = std::move(lt);
  }
  ref.mut_tok = in.consume_keyword("mut");
  ASSIGN_OR_RETURN(Type elem, parse_type_no_plus(in));
  ref.elem = Box<Type>(std::move(elem));
  return Type(std::move(ref));
}

// `...` next: three dots, the first two joint.
bool peek_dots(const ParseStream& in) {
  return in.peek_punct2('.', '.') && in.peek_punct2('.', '.', 1);
}

// The inputs of a function pointer, inside its parentheses.
Status parse_bare_fn_inputs(ParseStream& in, TypeBareFn& fn) {
  while (!in.at_end()) {
    ASSIGN_OR_RETURN(List<Attribute> attrs, parse_outer_attributes(in));
    Opt<Pair<Ident, Punct>> name;
    if ((in.peek_ident() || in.peek_keyword("_")) && in.peek_punct(':', 1) &&
        !in.peek_punct2(':', ':', 1)) {
      Ident id = *in.next().ident();
      name = Pair<Ident, Punct>{id, *in.next().punct()};
    }
    if (peek_dots(in)) {
      BareVariadic v;
      v.attrs = std::move(attrs);
      v.name = std::move(name);
      for (Punct& dot : v.dots) dot = *in.next().punct();
      v.comma = in.consume_punct(',');
      RETURN_IF_ERROR(in.expect_end());
      fn.variadic = std::move(v);
      break;
    }
    BareFnArg arg;
    arg.attrs = std::move(attrs);
    arg.name = std::move(name);
    ASSIGN_OR_RETURN(Type ty, parse_type(in));
    arg.ty = Box<Type>(std::move(ty));
    fn.inputs.items.push_back(std::move(arg));
    if (in.at_end()) break;
    ASSIGN_OR_RETURN(Punct comma, in.expect_punct(','));
    fn.inputs.seps.push_back(comma);
  }
  return ok_status();
}

// `unsafe extern "C" fn(a: u8, ...) -> R`, after any `for<...>`.
TARVEX_NOINLINE Result<Type> parse_bare_fn(ParseStream& in, Opt<BoundLifetimes> lifetimes) {
  Type ty(std::in_place_type<Box<TypeBareFn>>);
  TypeBareFn& fn = *get<Box<TypeBareFn>>(ty);
  fn.lifetimes = std::move(lifetimes);
  fn.unsafety = in.consume_keyword("unsafe");
  if (Opt<Ident> ext = in.consume_keyword("extern")) {
    Abi abi;
    abi.extern_tok = *ext;
    const TokenTree* t = in.peek();
    if (t && t->literal() && t->literal()->is_string()) abi.name = *in.next().literal();
    fn.abi = std::move(abi);
  }
  ASSIGN_OR_RETURN(fn.fn_tok, in.expect_keyword("fn"));
  ASSIGN_OR_RETURN(Group g, in.expect_group(Delimiter::Parenthesis));
  fn.paren = group_token(g);
  ParseStream inner = in.open(g);
  RETURN_IF_ERROR(parse_bare_fn_inputs(inner, fn));
  ASSIGN_OR_RETURN(fn.output, parse_return_type(in));
  return ty;
}

// `for<'a>` then a function pointer or a bound of a trait object.
TARVEX_NOINLINE Result<Type> parse_for_type(ParseStream& in, bool allow_plus) {
  ASSIGN_OR_RETURN(BoundLifetimes lifetimes, parse_bound_lifetimes(in));
  if (in.peek_keyword("fn") || in.peek_keyword("unsafe") || in.peek_keyword("extern")) {
    return parse_bare_fn(in, std::move(lifetimes));
  }
  TraitBound bound;
  bound.lifetimes = std::move(lifetimes);
  ASSIGN_OR_RETURN(bound.path, parse_path(in));
  return bare_trait_object(in, std::move(bound), allow_plus);
}

// `impl Tr + 'a`.
TARVEX_NOINLINE Result<Type> parse_impl_trait(ParseStream& in, bool allow_plus) {
  TypeImplTrait ty;
  ty.impl_tok = *in.next().ident();
  ASSIGN_OR_RETURN(ty.bounds, parse_object_bounds(in, allow_plus));
  return Type(std::move(ty));
}

// `dyn Tr + 'a`; `dyn* Tr` is kept as its tokens.
TARVEX_NOINLINE Result<Type> parse_dyn(ParseStream& in, bool allow_plus) {
  std::size_t start = in.pos();
  TypeTraitObject obj;
  obj.dyn_tok = *in.next().ident();
  bool star = in.consume_punct('*').has_value();
  ASSIGN_OR_RETURN(obj.bounds, parse_object_bounds(in, allow_plus));
  if (!star) return Type(std::move(obj));
  TypeVerbatim verbatim;
  verbatim.tokens.assign(in.tokens().begin() + static_cast<std::ptrdiff_t>(start),
                         in.tokens().begin() + static_cast<std::ptrdiff_t>(in.pos()));
  return Type(std::move(verbatim));
}

// `<T as Tr>::Name`, `<T>::Name`: the trait's segments come first in the path.
TARVEX_NOINLINE Result<Type> parse_qualified_path(ParseStream& in) {
  QSelf qself;
  qself.lt = *in.next().punct();
  ASSIGN_OR_RETURN(Type self_ty, parse_type(in));
  qself.ty = Box<Type>(std::move(self_ty));
  Path path;
  if (Opt<Ident> as_tok = in.consume_keyword("as")) {
    qself.as_tok = std::move(as_tok);
    ASSIGN_OR_RETURN(path, parse_path(in));
    qself.position = path.segments.size();
  }
  ASSIGN_OR_RETURN(qself.gt, in.expect_punct('>'));
  ASSIGN_OR_RETURN(Punct2 colon2, in.expect_punct2(':', ':'));
  if (qself.position == 0) {
    path.leading_colon = colon2;
  } else {
    path.segments.seps.push_back(colon2);
  }
  if (!peek_segment_ident(in)) return in.error_expected(text::kWantIdentifier);
  ASSIGN_OR_RETURN(Path rest, parse_path(in));
  for (PathSegment& seg : rest.segments.items) path.segments.items.push_back(std::move(seg));
  for (Punct2& sep : rest.segments.seps) path.segments.seps.push_back(sep);
  TypePath ty;
  ty.qself = std::move(qself);
  ty.path = std::move(path);
  return Type(std::move(ty));
}

// True when any segment has arguments (`a::B<T>`), so `!` cannot make a macro.
bool path_has_args(const Path& path) {
  for (const PathSegment& seg : path.segments.items) {
    if (seg.has_args()) return true;
  }
  return false;
}

// `m!(..)` after the macro's path.
TARVEX_NOINLINE Result<Type> parse_type_macro(ParseStream& in, Path& path) {
  TypeMacro mac;
  mac.path = std::move(path);
  mac.bang = *in.next().punct();
  Lookahead look(in);
  if (!look.peek_group(Delimiter::Parenthesis) && !look.peek_group(Delimiter::Bracket) &&
      !look.peek_group(Delimiter::Brace)) {
    return look.error();
  }
  mac.delim = *in.next().group();
  return Type(std::move(mac));
}

// `Tr + Send`, a trait object without `dyn`, after the first bound's path.
TARVEX_NOINLINE Result<Type> parse_bare_object_after_path(ParseStream& in, Path& path) {
  TraitBound bound;
  bound.path = std::move(path);
  return bare_trait_object(in, std::move(bound), true);
}

// `a::B<T>`, `m!(..)`, or `Tr + Send` as a trait object written without `dyn`.
// What follows the path decides; apart from the path's frame, which nested
// generic arguments recurse through.
TARVEX_NOINLINE Result<Type> finish_path_type(ParseStream& in, bool allow_plus, Path& path) {
  if (in.peek_punct('!') && !in.peek_punct2('!', '=') && !path_has_args(path)) {
    return parse_type_macro(in, path);
  }
  if (allow_plus && in.peek_punct('+')) return parse_bare_object_after_path(in, path);
  return Type(TypePath{{}, path});
}

TARVEX_NOINLINE Result<Type> parse_path_type(ParseStream& in, bool allow_plus) {
  Result<Path> path = parse_path(in);
  if (!path.ok()) return std::move(path).error();
  return finish_path_type(in, allow_plus, *path);
}

// Any type, chosen by its first token; `allow_plus` lets `A + B` continue it.
Result<Type> parse_type_with(ParseStream& in, bool allow_plus) {
  DepthGuard guard(in);
  if (!guard.ok()) return too_deep(in);
  const TokenTree* t = in.peek();
  if (!t) return in.error_expected(text::kWantType);
  if (const Group* g = t->group()) {
    switch (g->delimiter) {
      case Delimiter::None:
        return parse_type_group(in);
      case Delimiter::Parenthesis:
        return parse_paren_chain(in, allow_plus);
      case Delimiter::Bracket:
        return parse_array_or_slice(in);
      case Delimiter::Brace:
        return in.error_expected(text::kWantType);
    }
  }
  // A plain name starts a path; only keywords and `_` need the checks below.
  if (syntax_internal::peek_plain_name(in)) return parse_path_type(in, allow_plus);
  if (Opt<Punct> bang = in.consume_punct('!')) {
    TypeNever never;
    never.bang = *bang;
    return Type(std::move(never));
  }
  if (in.peek_punct('*')) return parse_ptr(in);
  if (in.peek_punct('&')) return parse_reference(in);
  if (in.peek_punct('<')) return parse_qualified_path(in);
  if (Opt<Ident> underscore = in.consume_keyword("_")) {
    TypeInfer infer;
    infer.underscore = *underscore;
    return Type(std::move(infer));
  }
  if (in.peek_keyword("fn") || in.peek_keyword("unsafe") || in.peek_keyword("extern")) {
    return parse_bare_fn(in, {});
  }
  if (peek_bound_lifetimes(in)) return parse_for_type(in, allow_plus);
  if (in.peek_keyword("impl")) return parse_impl_trait(in, allow_plus);
  // `dyn::a` is a path in the editions where `dyn` is an identifier.
  if (in.peek_keyword("dyn") && !in.peek_punct2(':', ':', 1)) return parse_dyn(in, allow_plus);
  if (in.peek_punct2(':', ':') || peek_segment_ident(in)) return parse_path_type(in, allow_plus);
  return in.error_expected(text::kWantType);
}

// `#[a] name: T`.
void print_bare_fn_arg(const BareFnArg& arg, TokenStream& out) {
  to_tokens(arg.attrs, out);
  if (arg.name) {
    push(out, arg.name->first);
    push(out, arg.name->second);
  }
  to_tokens(*arg.ty, out);
}

// `a: u8, ...`: the inputs inside a function pointer's parentheses.
void print_bare_fn_inputs(const TypeBareFn& fn, TokenStream& out) {
  print_punctuated(fn.inputs, out, print_bare_fn_arg);
  if (!fn.variadic) return;
  const BareVariadic& v = *fn.variadic;
  to_tokens(v.attrs, out);
  if (v.name) {
    push(out, v.name->first);
    push(out, v.name->second);
  }
  for (const Punct& dot : v.dots) push(out, dot);
  if (v.comma) push(out, *v.comma);
}

// `((((T))))`: the parentheses are printed in a loop from the inside out, as
// they were parsed, so that printing the deepest nest rustc compiles costs a
// frame, not one per level. Each level's group is handed out by `emit_group`.
void print_paren_chain(const TypeParen& top, TokenStream& out) {
  List<const TypeParen*> chain{&top};
  while (const TypeParen* inner = get_if<TypeParen>(&*chain.back()->elem)) {
    chain.push_back(inner);
  }
  TokenStream tokens = syntax_internal::group_buffer(chain.back()->paren);
  to_tokens(*chain.back()->elem, tokens);
  for (std::size_t i = chain.size(); i-- > 1;) {
    TokenStream wrapped;
    syntax_internal::emit_group(chain[i]->paren, Delimiter::Parenthesis, tokens, wrapped);
    tokens = wrapped;
  }
  syntax_internal::emit_group(top.paren, Delimiter::Parenthesis, tokens, out);
}

// `<T as Tr>::Name`: the trait's segments print inside the angle brackets.
void print_qualified_path(const QSelf& qself, const Path& path, TokenStream& out) {
  const auto& segs = path.segments;
  std::size_t position = qself.position < segs.size() ? qself.position : segs.size();
  push(out, qself.lt);
  to_tokens(*qself.ty, out);
  if (qself.as_tok) push(out, *qself.as_tok);
  // The trait, in the invisible group it came in when it was a `$p:path`.
  TokenStream trait_tokens;
  TokenStream& trait_out = path.group ? trait_tokens : out;
  if (position > 0 && path.leading_colon) push(trait_out, *path.leading_colon);
  for (std::size_t i = 0; i < position; ++i) {
    print_path_segment(segs.items[i], trait_out);
    if (i + 1 < position && i < segs.seps.size()) push(trait_out, segs.seps[i]);
  }
  if (path.group) syntax_internal::print_in_groups(*path.group, std::move(trait_tokens), out);
  push(out, qself.gt);
  Punct2 colon2{Punct(':', Spacing::Joint), Punct(':')};
  if (position == 0 && path.leading_colon) colon2 = *path.leading_colon;
  if (position > 0 && position - 1 < segs.seps.size()) colon2 = segs.seps[position - 1];
  push(out, colon2);
  for (std::size_t i = position; i < segs.size(); ++i) {
    print_path_segment(segs.items[i], out);
    if (i < segs.seps.size()) push(out, segs.seps[i]);
  }
}

}  // namespace

Result<Type> parse_type(ParseStream& in) {
  // A plain name starts a path type: the common case, and the one nested
  // generic arguments recurse through, takes this small frame instead of
  // that of every form `parse_type_with` chooses from.
  if (!syntax_internal::peek_plain_name(in)) return parse_type_with(in, true);
  DepthGuard guard(in);
  if (!guard.ok()) return too_deep(in);
  Result<Path> path = parse_path(in);
  if (!path.ok()) return std::move(path).error();
  return finish_path_type(in, true, *path);
}

Result<Type> parse_type_no_plus(ParseStream& in) { return parse_type_with(in, false); }

namespace {

// The first token of a bound: `(`, `?`, `for` or the path.
Span bound_span(const TypeParamBound& bound) {
  if (const TraitBound* b = get_if<TraitBound>(&bound)) {
    if (b->paren) return b->paren->span;
    if (b->lifetimes && (b->lifetimes_first || b->modifiers.empty())) {
      return b->lifetimes->for_tok.span;
    }
    if (!b->modifiers.empty()) return b->modifiers.front().span();
    return b->path.span();
  }
  if (const Lifetime* lt = get_if<Lifetime>(&bound)) return lt->span();
  const BoundVerbatim& v = get<BoundVerbatim>(bound);
  return v.tokens.empty() ? kCallSite : v.tokens.front().span();
}

// The span of each type form's first token (`&` of `&T`, `[` of `[T]`).
struct SpanOf {
  Span operator()(const TypeArray& t) const { return t.bracket.span; }
  Span operator()(const Box<TypeBareFn>& b) const {
    const TypeBareFn& t = *b;
    if (t.lifetimes) return t.lifetimes->for_tok.span;
    if (t.unsafety) return t.unsafety->span;
    if (t.abi) return t.abi->extern_tok.span;
    return t.fn_tok.span;
  }
  Span operator()(const TypeGroup& t) const { return t.group.span; }
  Span operator()(const TypeImplTrait& t) const { return t.impl_tok.span; }
  Span operator()(const TypeInfer& t) const { return t.underscore.span; }
  Span operator()(const TypeMacro& t) const { return t.path.span(); }
  Span operator()(const TypeNever& t) const { return t.bang.span; }
  Span operator()(const TypeParen& t) const { return t.paren.span; }
  Span operator()(const TypePath& t) const { return t.qself ? t.qself->lt.span : t.path.span(); }
  Span operator()(const TypePtr& t) const { return t.star.span; }
  Span operator()(const TypeReference& t) const { return t.and_tok.span; }
  Span operator()(const TypeSlice& t) const { return t.bracket.span; }
  Span operator()(const TypeTraitObject& t) const {
    if (t.dyn_tok) return t.dyn_tok->span;
    return t.bounds.empty() ? kCallSite : bound_span(t.bounds.items[0]);
  }
  Span operator()(const TypeTuple& t) const { return t.paren.span; }
  Span operator()(const TypeVerbatim& t) const {
    return t.tokens.empty() ? kCallSite : t.tokens.front().span();
  }
};

// Prints each type form: its tokens in source order, groups as parsed or rebuilt.
struct TypePrinter {
  TokenStream& out;

  void operator()(const TypeArray& t) const {
    print_group(t.bracket, Delimiter::Bracket, out, [&](TokenStream& inner) {
      to_tokens(*t.elem, inner);
      push(inner, t.semi);
      to_tokens(*t.len, inner);
    });
  }
  void operator()(const Box<TypeBareFn>& b) const {
    const TypeBareFn& t = *b;
    if (t.lifetimes) to_tokens(*t.lifetimes, out);
    if (t.unsafety) push(out, *t.unsafety);
    if (t.abi) {
      push(out, t.abi->extern_tok);
      if (t.abi->name) out.emplace_back(*t.abi->name);
    }
    push(out, t.fn_tok);
    print_group(t.paren, Delimiter::Parenthesis, out,
                [&](TokenStream& inner) { print_bare_fn_inputs(t, inner); });
    to_tokens(t.output, out);
  }
  void operator()(const TypeGroup& t) const {
    print_group(t.group, Delimiter::None, out,
                [&](TokenStream& inner) { to_tokens(*t.elem, inner); });
  }
  void operator()(const TypeImplTrait& t) const {
    push(out, t.impl_tok);
    to_tokens(t.bounds, out);
  }
  void operator()(const TypeInfer& t) const { push(out, t.underscore); }
  void operator()(const TypeMacro& t) const {
    to_tokens(t.path, out);
    push(out, t.bang);
    out.emplace_back(t.delim);
  }
  void operator()(const TypeNever& t) const { push(out, t.bang); }
  void operator()(const TypeParen& t) const { print_paren_chain(t, out); }
  void operator()(const TypePath& t) const {
    if (t.qself) {
      print_qualified_path(*t.qself, t.path, out);
    } else {
      to_tokens(t.path, out);
    }
  }
  void operator()(const TypePtr& t) const {
    push(out, t.star);
    if (t.const_tok) push(out, *t.const_tok);
    if (t.mut_tok) push(out, *t.mut_tok);
    to_tokens(*t.elem, out);
  }
  void operator()(const TypeReference& t) const {
    push(out, t.and_tok);
    if (t.lifetime) to_tokens(*t.lifetime, out);
    if (t.mut_tok) push(out, *t.mut_tok);
    to_tokens(*t.elem, out);
  }
  void operator()(const TypeSlice& t) const {
    print_group(t.bracket, Delimiter::Bracket, out,
                [&](TokenStream& inner) { to_tokens(*t.elem, inner); });
  }
  void operator()(const TypeTraitObject& t) const {
    if (t.dyn_tok) push(out, *t.dyn_tok);
    to_tokens(t.bounds, out);
  }
  void operator()(const TypeTuple& t) const {
    print_group(t.paren, Delimiter::Parenthesis, out,
                [&](TokenStream& inner) { print_punctuated(t.elems, inner); });
  }
  void operator()(const TypeVerbatim& t) const {
    out.insert(out.end(), t.tokens.begin(), t.tokens.end());
  }
};

}  // namespace

Span Type::span() const { return visit(SpanOf{}, *this); }

void to_tokens(const Type& node, TokenStream& out) { visit(TypePrinter{out}, node); }

}  // namespace tarvex
