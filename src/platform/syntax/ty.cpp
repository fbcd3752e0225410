// Types: parsing every form of the type grammar, then printing.
#include "platform/syntax/ty.h"

#include <utility>

#include "diagnostics/diagnostics.h"
#include "platform/syntax/internal.h"
#include "platform/syntax/syntax.h"

namespace tarvex {

using syntax_internal::can_start_bound;
using syntax_internal::expect_punct_into;
using syntax_internal::expect_sep;
using syntax_internal::group_token;
using syntax_internal::peek_bound_lifetimes;
using syntax_internal::peek_char;
using syntax_internal::peek_colon2;
using syntax_internal::peek_delim;
using syntax_internal::peek_segment_ident;
using syntax_internal::peek_word;
using syntax_internal::print_path_segment;
using syntax_internal::print_punctuated;
using syntax_internal::push;
using syntax_internal::take_ident;

namespace syntax_internal {

bool can_start_type(const ParseStream& in) {
  const TokenTree* t = in.peek();
  if (!t) return false;
  if (const Group* g = t->group()) return g->delimiter != Delimiter::Brace;
  // Each kind of token is looked at once: a punctuation by its character, an
  // identifier by its text.
  if (const Punct* p = t->punct()) {
    if (p->ch == '!' || p->ch == '*' || p->ch == '&' || p->ch == '<') return true;
    return peek_colon2(in);
  }
  if (!t->ident()) return false;
  // A plain name is a path; only keywords and `_` need the checks below.
  if (syntax_internal::peek_plain_name(in) || peek_segment_ident(in)) return true;
  static const char* const kStarts[] = {"_", "fn", "unsafe", "extern", "impl", "dyn"};
  for (const char* word : kStarts) {
    if (in.peek_keyword(word)) return true;
  }
  return peek_bound_lifetimes(in);
}

}  // namespace syntax_internal

namespace {

using syntax_internal::parse_bound_into;
using syntax_internal::parse_bounds_into;
using syntax_internal::parse_path_into;
using syntax_internal::parse_type_into;

// `+ B + 'c` after the first bound of a trait object; a trailing `+` is kept.
Status parse_more_bounds(ParseStream& in, Punctuated<TypeParamBound>& bounds) {
  while (in.peek_punct('+')) {
    syntax_internal::take_sep(in, bounds.seps);
    if (!can_start_bound(in)) break;
    RETURN_IF_ERROR(parse_bound_into(in, bounds.items.emplace_back()));
  }
  return ok_status();
}

// The bounds after `impl` or `dyn`: one bound where a `+` ends the type, else
// a `+` list.
Status parse_object_bounds(ParseStream& in, Punctuated<TypeParamBound>& bounds, bool allow_plus) {
  if (allow_plus) return parse_bounds_into(in, bounds);
  return parse_bound_into(in, syntax_internal::add_bound(bounds));
}

// A trait object written without `dyn`, made in `out`: its first bound, a
// trait bound whose path the caller reads into the one returned.
TraitBound& start_bare_object(Type& out) {
  TypeTraitObject& obj = out.emplace<TypeTraitObject>();
  return get<TraitBound>(syntax_internal::add_bound(obj.bounds));
}

// The bounds after the first of a trait object written without `dyn`.
Status finish_bare_object(ParseStream& in, Type& out, bool allow_plus) {
  if (!allow_plus) return ok_status();
  return parse_more_bounds(in, get<TypeTraitObject>(out).bounds);
}

// `(T)`, `(T,)`, `()`, `(A, B)`; `(Tr) + Send` is a trait object.
Status parse_paren_or_tuple_at(ParseStream& in, const Group& g, Type& out, bool allow_plus);

// The parenthesised groups from `outer` in that hold nothing but another
// one, outermost first: `((((T))))` is taken in a loop, not a recursion, so
// that the deepest nest rustc compiles costs a frame, not a frame per level.
TARVEX_NOINLINE Status parse_paren_chain(ParseStream& in, Type& out, bool allow_plus) {
  List<const Group*> chain;
  const Group* g = in.peek()->group();
  while (g->stream().size() == 1 && g->stream()[0].group() &&
         g->stream()[0].group()->delimiter == Delimiter::Parenthesis) {
    chain.push_back(g);
    g = g->stream()[0].group();
  }
  if (chain.empty()) {
    in.advance();
    return parse_paren_or_tuple_at(in, *g, out, allow_plus);
  }
  // Each group is a level of nesting: `chain[i]` is `i` levels below this
  // one, which the caller counted, and `g` is `chain.size()` below.
  ParseContext& ctx = in.context();
  if (ctx.depth + chain.size() > kMaxNestingDepth) {
    const std::size_t i = kMaxNestingDepth + 1 - ctx.depth;
    const Group& too_deep_at = i < chain.size() ? *chain[i] : *g;
    return MessageListError(kNestingTooDeep, too_deep_at.span);
  }
  // The parentheses, outermost first, each around the next.
  Type* innermost = &out;
  for (const Group* level : chain) {
    TypeParen& paren = innermost->emplace<TypeParen>();
    paren.paren = group_token(*level);
    innermost = &*paren.elem;
  }
  ctx.depth += chain.size();
  // The innermost group of the chain, read where its enclosing group holds it.
  ParseStream last = in.open(*chain.back());
  last.advance();
  Status done = parse_paren_or_tuple_at(last, *g, *innermost, false);
  ctx.depth -= chain.size();
  if (!done.ok()) return done;
  in.advance();
  return ok_status();
}

// The trait bound `(Tr)` of `(Tr) + Send` when `first`, what the group `g`
// holds, is a path or a lone bound: then the trait object it begins is made
// in `out`, else false.
TARVEX_NOINLINE bool paren_bound_object(const Type& first, const Group& g, Type& out) {
  const TypePath* tp = get_if<TypePath>(&first);
  const TraitBound* tb = nullptr;
  if (tp) {
    if (tp->qself) return false;
  } else if (const TypeTraitObject* obj = get_if<TypeTraitObject>(&first)) {
    if (obj->dyn_tok || obj->bounds.size() != 1 || !obj->bounds.seps.empty()) return false;
    tb = get_if<TraitBound>(&obj->bounds.items[0]);
    if (!tb || tb->paren) return false;
  } else {
    return false;
  }
  // The bound is made in `out`, which `first` is not part of.
  TraitBound& bound = start_bare_object(out);
  if (tb) {
    bound = *tb;
  } else {
    bound.path = tp->path;
  }
  bound.paren = group_token(g);
  return true;
}

// `(T)`, `(A, B)`, `()` or `(Tr) + Send` at the group `g`, already consumed.
Status parse_paren_or_tuple_at(ParseStream& in, const Group& g, Type& out, bool allow_plus) {
  ParseStream inner = in.open(g);
  if (inner.at_end()) {
    out.emplace<TypeTuple>().paren = group_token(g);
    return ok_status();
  }
  Box<Type> first;
  RETURN_IF_ERROR(parse_type_into(inner, *first, true));
  if (inner.at_end()) {
    if (allow_plus && in.peek_punct('+') && paren_bound_object(*first, g, out)) {
      return finish_bare_object(in, out, true);
    }
    TypeParen& paren = out.emplace<TypeParen>();
    paren.paren = group_token(g);
    paren.elem = first;
    return ok_status();
  }
  TypeTuple& tuple = out.emplace<TypeTuple>();
  tuple.paren = group_token(g);
  syntax_internal::add_type(tuple.elems) = *first;
  for (;;) {
    RETURN_IF_ERROR(expect_sep(inner, ',', tuple.elems.seps));
    if (inner.at_end()) break;
    RETURN_IF_ERROR(parse_type_into(inner, syntax_internal::add_type(tuple.elems), true));
    if (inner.at_end()) break;
  }
  return ok_status();
}

// `[T]` or `[T; N]` once `T` is read.
TARVEX_NOINLINE Status finish_array_or_slice(ParseStream& inner, const Group& g, Box<Type> elem,
                                             Type& out) {
  if (inner.at_end()) {
    TypeSlice& slice = out.emplace<TypeSlice>();
    slice.bracket = group_token(g);
    slice.elem = elem;
    return ok_status();
  }
  TypeArray& array = out.emplace<TypeArray>();
  array.bracket = group_token(g);
  array.elem = elem;
  RETURN_IF_ERROR(expect_punct_into(inner, ';', array.semi));
  RETURN_IF_ERROR(parse_expr_into(inner, *array.len));
  return inner.expect_end();
}

// The rest is done in a frame of its own: nested arrays then cost little
// stack per level.
TARVEX_NOINLINE Status parse_array_or_slice(ParseStream& in, Type& out) {
  const Group& g = *in.next().group();
  ParseStream inner = in.open(g);
  Box<Type> elem;
  RETURN_IF_ERROR(parse_type_into(inner, *elem, true));
  return finish_array_or_slice(inner, g, elem, out);
}

// A type in an invisible group.
TARVEX_NOINLINE Status parse_type_group(ParseStream& in, Type& out) {
  const Group& g = *in.next().group();
  ParseStream inner = in.open(g);
  TypeGroup& group = out.emplace<TypeGroup>();
  group.group = group_token(g);
  RETURN_IF_ERROR(parse_type_into(inner, *group.elem, true));
  return inner.expect_end();
}

// `*const T`, `*mut T`.
TARVEX_NOINLINE Status parse_ptr(ParseStream& in, Type& out) {
  TypePtr& ptr = out.emplace<TypePtr>();
  ptr.star = *in.next().punct();
  Lookahead look(in);
  if (look.peek_keyword("const")) {
    take_ident(in, ptr.const_tok);
  } else if (look.peek_keyword("mut")) {
    take_ident(in, ptr.mut_tok);
  } else {
    return look.error();
  }
  return parse_type_into(in, *ptr.elem, false);
}

// `&'a mut T`; `&&T` arrives as two `&` and is a reference to a reference.
TARVEX_NOINLINE Status parse_reference(ParseStream& in, Type& out) {
  TypeReference& ref = out.emplace<TypeReference>();
  ref.and_tok = *in.next().punct();
  if (in.peek_lifetime()) {
    ASSIGN_OR_RETURN(ref.lifetime.emplace(), in.expect_lifetime());
  }
  ref.mut_tok = in.consume_keyword("mut");
  return parse_type_into(in, *ref.elem, false);
}

// The tokens of `name:` or `_:` before an input of a function pointer: 2,
// or 0 when there is no name.
std::size_t input_name_width(const ParseStream& in) {
  if (!in.peek_ident() && !peek_word(in, "_")) return 0;
  return peek_char(in, ':', 1) && !peek_colon2(in, 1) ? 2 : 0;
}

// An input's `name:`, `width` tokens, into `name`.
void take_input_name(ParseStream& in, std::size_t width, Opt<Pair<Ident, Punct>>& name) {
  if (width == 0) return;
  Pair<Ident, Punct>& pair = name.emplace();
  pair.first = *in.next().ident();
  pair.second = *in.next().punct();
}

// `...` after an input's attributes and `name:`: the rest of the inputs.
Status parse_bare_variadic(ParseStream& in, BareVariadic& v, std::size_t width) {
  take_input_name(in, width, v.name);
  for (Punct& dot : v.dots) dot = *in.next().punct();
  v.comma = in.consume_punct(',');
  return in.expect_end();
}

// The inputs of a function pointer, inside its parentheses.
Status parse_bare_fn_inputs(ParseStream& in, TypeBareFn& fn) {
  while (!in.at_end()) {
    ASSIGN_OR_RETURN(List<Attribute> attrs, parse_outer_attributes(in));
    // `...` (three dots, the first two joint) after any `name:` is variadic.
    std::size_t width = input_name_width(in);
    if (in.peek_punct2('.', '.', width) && in.peek_punct2('.', '.', width + 1)) {
      BareVariadic& v = fn.variadic.emplace();
      v.attrs = attrs;
      return parse_bare_variadic(in, v, width);
    }
    BareFnArg& arg = fn.inputs.items.emplace_back();
    arg.attrs = attrs;
    take_input_name(in, width, arg.name);
    RETURN_IF_ERROR(parse_type_into(in, *arg.ty, true));
    if (in.at_end()) break;
    RETURN_IF_ERROR(expect_sep(in, ',', fn.inputs.seps));
  }
  return ok_status();
}

// `extern "C"`, `extern` next.
void parse_abi(ParseStream& in, Opt<Abi>& out) {
  Abi& abi = out.emplace();
  abi.extern_tok = *in.next().ident();
  const TokenTree* t = in.peek();
  if (t && t->literal() && t->literal()->is_string()) abi.name = *in.next().literal();
}

// `unsafe extern "C" fn(a: u8, ...) -> R`, after any `for<...>`.
TARVEX_NOINLINE Status parse_bare_fn(ParseStream& in, Type& out, const BoundLifetimes* lifetimes) {
  TypeBareFn& fn = *out.emplace<Box<TypeBareFn>>();
  if (lifetimes) fn.lifetimes = *lifetimes;
  if (peek_word(in, "unsafe")) take_ident(in, fn.unsafety);
  if (peek_word(in, "extern")) parse_abi(in, fn.abi);
  if (!peek_word(in, "fn")) return in.expect_keyword("fn").error();
  fn.fn_tok = *in.next().ident();
  const Group* g = nullptr;
  RETURN_IF_ERROR(syntax_internal::expect_group_at(in, Delimiter::Parenthesis, g));
  fn.paren = group_token(*g);
  ParseStream inner = in.open(*g);
  RETURN_IF_ERROR(parse_bare_fn_inputs(inner, fn));
  return syntax_internal::parse_return_type_into(in, fn.output);
}

// `fn`, `unsafe` or `extern` next: a function pointer.
bool peek_bare_fn(const ParseStream& in) {
  return peek_word(in, "fn") || peek_word(in, "unsafe") || peek_word(in, "extern");
}

// `for<'a>` then a function pointer or a bound of a trait object.
TARVEX_NOINLINE Status parse_for_type(ParseStream& in, Type& out, bool allow_plus) {
  BoundLifetimes lifetimes;
  RETURN_IF_ERROR(syntax_internal::parse_bound_lifetimes_into(in, lifetimes));
  if (peek_bare_fn(in)) return parse_bare_fn(in, out, &lifetimes);
  TraitBound& bound = start_bare_object(out);
  bound.lifetimes = lifetimes;
  RETURN_IF_ERROR(parse_path_into(in, bound.path));
  return finish_bare_object(in, out, allow_plus);
}

// `impl Tr + 'a`.
TARVEX_NOINLINE Status parse_impl_trait(ParseStream& in, Type& out, bool allow_plus) {
  TypeImplTrait& ty = out.emplace<TypeImplTrait>();
  ty.impl_tok = *in.next().ident();
  return parse_object_bounds(in, ty.bounds, allow_plus);
}

// `dyn Tr + 'a`; `dyn* Tr` is kept as its tokens.
TARVEX_NOINLINE Status parse_dyn(ParseStream& in, Type& out, bool allow_plus) {
  std::size_t start = in.pos();
  TypeTraitObject& obj = out.emplace<TypeTraitObject>();
  take_ident(in, obj.dyn_tok);
  bool star = in.consume_punct('*').has_value();
  RETURN_IF_ERROR(parse_object_bounds(in, obj.bounds, allow_plus));
  if (star) {
    const TokenTree* first = in.tokens().begin();
    out.emplace<TypeVerbatim>().tokens.assign(first + start, first + in.pos());
  }
  return ok_status();
}

// `<T as Tr>::Name`, `<T>::Name`: the trait's segments come first in the path.
TARVEX_NOINLINE Status parse_qualified_path(ParseStream& in, Type& out) {
  TypePath& ty = out.emplace<TypePath>();
  ty.qself = QSelf();
  QSelf& qself = *ty.qself;
  Path& path = ty.path;
  qself.lt = *in.next().punct();
  RETURN_IF_ERROR(parse_type_into(in, *qself.ty, true));
  if (peek_word(in, "as")) {
    take_ident(in, qself.as_tok);
    RETURN_IF_ERROR(parse_path_into(in, path));
    qself.position = path.segments.size();
  }
  RETURN_IF_ERROR(expect_punct_into(in, '>', qself.gt));
  Opt<Punct2> colon2 = in.consume_punct2(':', ':');
  if (!colon2) return in.expect_punct2(':', ':').error();
  if (qself.position == 0) {
    path.leading_colon = colon2;
  } else {
    path.segments.seps.push_back(*colon2);
  }
  if (!peek_segment_ident(in)) return in.error_expected(text::kWantIdentifier);
  // The rest of the segments follow the trait's in the same path; as a name
  // comes next, reading them finds no leading `::` and no group, and the
  // path's own `::` is put back.
  Opt<Punct2> leading_colon = path.leading_colon;
  RETURN_IF_ERROR(parse_path_into(in, path));
  path.leading_colon = leading_colon;
  return ok_status();
}

// True when any segment has arguments (`a::B<T>`), so `!` cannot make a macro.
bool path_has_args(const Path& path) {
  for (const PathSegment& seg : path.segments.items) {
    if (seg.has_args()) return true;
  }
  return false;
}

// `m!(..)` after the macro's path, which `out` holds.
TARVEX_NOINLINE Status parse_type_macro(ParseStream& in, Type& out) {
  Path path = get<TypePath>(out).path;
  TypeMacro& mac = out.emplace<TypeMacro>();
  mac.path = path;
  mac.bang = *in.next().punct();
  Lookahead look(in);
  if (!look.peek_group(Delimiter::Parenthesis) && !look.peek_group(Delimiter::Bracket) &&
      !look.peek_group(Delimiter::Brace)) {
    return look.error();
  }
  mac.delim = *in.next().group();
  return ok_status();
}

// `Tr + Send`, a trait object without `dyn`, after the first bound's path,
// which `out` holds.
TARVEX_NOINLINE Status parse_bare_object_after_path(ParseStream& in, Type& out) {
  Path path = get<TypePath>(out).path;
  start_bare_object(out).path = path;
  return finish_bare_object(in, out, true);
}

// After the path of a type that `out` holds: `m!(..)` when `!` follows, a
// trait object without `dyn` when `+` follows, else the path type itself.
Status finish_path_type(ParseStream& in, Type& out, bool allow_plus) {
  if (in.peek_punct('!') && !in.peek_punct2('!', '=') && !path_has_args(get<TypePath>(out).path)) {
    return parse_type_macro(in, out);
  }
  if (allow_plus && in.peek_punct('+')) return parse_bare_object_after_path(in, out);
  return ok_status();
}

// `a::B<T>`, `m!(..)`, or `Tr + Send` as a trait object written without `dyn`.
// What follows the path decides; apart from the path's frame, which nested
// generic arguments recurse through.
// `named`: the caller has seen that a segment's name comes first.
TARVEX_NOINLINE Status parse_path_type(ParseStream& in, Type& out, bool allow_plus, bool named) {
  TypePath& ty = out.emplace<TypePath>();
  RETURN_IF_ERROR(
      syntax_internal::parse_path_with(in, ty.path, syntax_internal::PathStyle::Type, named));
  return finish_path_type(in, out, allow_plus);
}

// Any type but a plain name's path (the caller has seen that none comes
// next), chosen by its first token.
TARVEX_NOINLINE Status parse_type_with(ParseStream& in, Type& out, bool allow_plus) {
  DepthGuard guard(in);
  if (!guard.ok()) return too_deep(in);
  const TokenTree* t = in.peek();
  if (!t) return in.error_expected(text::kWantType);
  if (const Group* g = t->group()) {
    switch (g->delimiter) {
      case Delimiter::None:
        return parse_type_group(in, out);
      case Delimiter::Parenthesis:
        return parse_paren_chain(in, out, allow_plus);
      case Delimiter::Bracket:
        return parse_array_or_slice(in, out);
      case Delimiter::Brace:
        break;
    }
  } else if (const Punct* p = t->punct()) {
    // A punctuation is looked at by its character alone.
    switch (p->ch) {
      case '!':
        out.emplace<TypeNever>().bang = *in.next().punct();
        return ok_status();
      case '*':
        return parse_ptr(in, out);
      case '&':
        return parse_reference(in, out);
      case '<':
        return parse_qualified_path(in, out);
      case ':':
        if (peek_colon2(in)) return parse_path_type(in, out, allow_plus, false);
        break;
      default:
        break;
    }
  } else if (t->ident()) {
    // Not a plain name, which `parse_type_into` took: a keyword or `_`.
    if (peek_word(in, "_")) {
      out.emplace<TypeInfer>().underscore = *in.next().ident();
      return ok_status();
    }
    // A path keyword (`Self`) starts a path; none of the forms below begins
    // with one.
    if (peek_segment_ident(in)) return parse_path_type(in, out, allow_plus, false);
    if (peek_bare_fn(in)) return parse_bare_fn(in, out, nullptr);
    if (peek_bound_lifetimes(in)) return parse_for_type(in, out, allow_plus);
    if (peek_word(in, "impl")) return parse_impl_trait(in, out, allow_plus);
    // `dyn::a` is a path in the editions where `dyn` is an identifier.
    if (peek_word(in, "dyn") && !peek_colon2(in, 1)) return parse_dyn(in, out, allow_plus);
  }
  return in.error_expected(text::kWantType);
}

// A type as a value.
Result<Type> type_result(ParseStream& in, bool allow_plus) {
  Type ty;
  RETURN_IF_ERROR(parse_type_into(in, ty, allow_plus));
  return ty;
}

}  // namespace

namespace syntax_internal {

Status parse_type_into(ParseStream& in, Type& out, bool allow_plus) {
  // A plain name starts a path type: the common case, and the one nested
  // generic arguments recurse through, takes this small frame instead of
  // that of every form `parse_type_with` chooses from.
  if (!peek_plain_name(in)) return parse_type_with(in, out, allow_plus);
  return parse_named_type_into(in, out, allow_plus);
}

Status parse_named_type_into(ParseStream& in, Type& out, bool allow_plus) {
  DepthGuard guard(in);
  if (!guard.ok()) return too_deep(in);
  // `parse_path_type` in place: the frame of every nested argument's type.
  TypePath& ty = out.emplace<TypePath>();
  RETURN_IF_ERROR(parse_path_with(in, ty.path, PathStyle::Type, true));
  return finish_path_type(in, out, allow_plus);
}

}  // namespace syntax_internal

Result<Type> parse_type(ParseStream& in) { return type_result(in, true); }

Result<Type> parse_type_no_plus(ParseStream& in) { return type_result(in, false); }

namespace {

// `#[a] name:` before an input of a function pointer.
void print_input_start(const List<Attribute>& attrs, const Opt<Pair<Ident, Punct>>& name,
                       TokenStream& out) {
  to_tokens(attrs, out);
  if (name) {
    push(out, name->first);
    push(out, name->second);
  }
}

// `for<'a> unsafe extern "C" fn(a: u8, ...) -> R`.
void print_bare_fn(const TypeBareFn& fn, TokenStream& out) {
  if (fn.lifetimes) to_tokens(*fn.lifetimes, out);
  if (fn.unsafety) push(out, *fn.unsafety);
  if (fn.abi) {
    push(out, fn.abi->extern_tok);
    if (fn.abi->name) push(out, *fn.abi->name);
  }
  push(out, fn.fn_tok);
  TokenStream inner = syntax_internal::group_buffer(fn.paren);
  for (std::size_t i = 0; i < fn.inputs.size(); ++i) {
    const BareFnArg& arg = fn.inputs.items[i];
    print_input_start(arg.attrs, arg.name, inner);
    to_tokens(*arg.ty, inner);
    if (i < fn.inputs.seps.size()) push(inner, fn.inputs.seps[i]);
  }
  if (fn.variadic) {
    const BareVariadic& v = *fn.variadic;
    print_input_start(v.attrs, v.name, inner);
    for (const Punct& dot : v.dots) push(inner, dot);
    if (v.comma) push(inner, *v.comma);
  }
  syntax_internal::emit_group(fn.paren, Delimiter::Parenthesis, inner, out);
  to_tokens(fn.output, out);
}

// `[T]`, `[T; N]` (with `semi` and `len`) or a type in an invisible group:
// `elem` and what follows it in the group `g`.
void print_elem_group(const GroupToken& g, Delimiter d, const Type& elem, const Punct* semi,
                      const Expr* len, TokenStream& out) {
  TokenStream inner = syntax_internal::group_buffer(g);
  to_tokens(elem, inner);
  if (semi) {
    push(inner, *semi);
    to_tokens(*len, inner);
  }
  syntax_internal::emit_group(g, d, inner, out);
}

// `*const T`, `&'a mut T`: the pointer's tokens, then its element.
void print_pointer(const Punct& sigil, const Lifetime* lifetime, const Opt<Ident>& const_tok,
                   const Opt<Ident>& mut_tok, const Type& elem, TokenStream& out) {
  push(out, sigil);
  if (lifetime) to_tokens(*lifetime, out);
  if (const_tok) push(out, *const_tok);
  if (mut_tok) push(out, *mut_tok);
  to_tokens(elem, out);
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
  syntax_internal::print_segments(path, 0, position, position - 1, trait_out);
  if (path.group) syntax_internal::print_in_groups(*path.group, std::move(trait_tokens), out);
  push(out, qself.gt);
  // The `::` after the `>`: the one stored after the trait, or the path's
  // leading one, or a new one.
  const Punct2* colon2 = nullptr;
  if (position == 0 && path.leading_colon) colon2 = &*path.leading_colon;
  if (position > 0 && position - 1 < segs.seps.size()) colon2 = &segs.seps[position - 1];
  if (colon2) {
    push(out, *colon2);
  } else {
    syntax_internal::push_joint(out, ':', ':');
  }
  syntax_internal::print_segments(path, position, segs.size(), segs.size(), out);
}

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
    print_elem_group(t.bracket, Delimiter::Bracket, *t.elem, &t.semi, &*t.len, out);
  }
  void operator()(const Box<TypeBareFn>& b) const { print_bare_fn(*b, out); }
  void operator()(const TypeGroup& t) const {
    print_elem_group(t.group, Delimiter::None, *t.elem, nullptr, nullptr, out);
  }
  void operator()(const TypeImplTrait& t) const {
    push(out, t.impl_tok);
    to_tokens(t.bounds, out);
  }
  void operator()(const TypeInfer& t) const { push(out, t.underscore); }
  void operator()(const TypeMacro& t) const {
    to_tokens(t.path, out);
    push(out, t.bang);
    push(out, t.delim);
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
    print_pointer(t.star, nullptr, t.const_tok, t.mut_tok, *t.elem, out);
  }
  void operator()(const TypeReference& t) const {
    print_pointer(t.and_tok, t.lifetime ? &*t.lifetime : nullptr, Opt<Ident>(), t.mut_tok, *t.elem,
                  out);
  }
  void operator()(const TypeSlice& t) const {
    print_elem_group(t.bracket, Delimiter::Bracket, *t.elem, nullptr, nullptr, out);
  }
  void operator()(const TypeTraitObject& t) const {
    if (t.dyn_tok) push(out, *t.dyn_tok);
    to_tokens(t.bounds, out);
  }
  void operator()(const TypeTuple& t) const {
    TokenStream inner = syntax_internal::group_buffer(t.paren);
    print_punctuated(t.elems, inner);
    syntax_internal::emit_group(t.paren, Delimiter::Parenthesis, inner, out);
  }
  void operator()(const TypeVerbatim& t) const { append_tokens(out, t.tokens); }
};

}  // namespace

Span Type::span() const { return visit(SpanOf{}, *this); }

namespace {

// Every form but a plain path type, printed by its printer.
TARVEX_NOINLINE void print_type_form(const Type& node, TokenStream& out) {
  visit(TypePrinter{out}, node);
}

}  // namespace

void to_tokens(const Type& node, TokenStream& out) {
  // Most types are plain paths: printed without the choice among every form.
  const TypePath* path = get_if<TypePath>(&node);
  if (path && !path->qself) return to_tokens(path->path, out);
  print_type_form(node, out);
}

}  // namespace tarvex
