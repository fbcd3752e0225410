// A compact dump of path, type and generics trees for parser tests, and a
// helper that marks every group of a tree as edited so printing rebuilds it.
//
// Paths dump as written (`a::B<T>`, `Vec::<T>`, `Fn(A) -> B`); every other
// type form is wrapped in its kind: `ref('a mut slice(u8))`,
// `tuple(u8, _,)`, `dyn(Tr + 'a)`, `bare(Tr + Send)`. Expressions dump as
// `const(...)` around their tokens; a trailing separator stays visible.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/print.h"
#include "platform/syntax/syntax.h"
#include "support/test_util.h"
#include "support/token_compare.h"

namespace tarvex::test {

/// Tokens as source text, in the printer's readable form.
inline std::string token_text(const TokenStream& tokens) { return print(tokens); }

// The dumpers call each other in a cycle: a type holds a path, a path holds generic arguments, and
// an argument can hold a type again. These overloads are declared ahead because the helpers in
// `dump_detail` use them before they are defined. A helper that needs to dump another node kind
// needs its declaration here too.
inline std::string dump(const Type& ty);
inline std::string dump(const Path& path);
inline std::string dump(const TypeParamBound& bound);
inline std::string dump(const Punctuated<TypeParamBound>& bounds);
inline std::string dump(const GenericArgument& arg);
inline std::string dump(const GenericParam& param);

namespace dump_detail {

// Joins the items with `sep`, turning each one into text with `each`.
template <class T, class P, class F>
std::string list(const Punctuated<T, P>& items, const char* sep, F each) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += sep;
    out += each(items.items[i]);
  }
  // A trailing separator is written without its closing spaces, so `(u8, _,)` gives `u8, _,` and
  // `Tr + Send +` ends in ` +`. For `" + "` the last non-space is at index 1, so the first two
  // characters are kept.
  if (items.trailing())
    out += std::string(sep).substr(0, std::string(sep).find_last_not_of(' ') + 1);
  return out;
}

inline std::string lifetime(const Lifetime& lt) { return "'" + lt.ident.written(); }

// The wrapper shows how an argument was classified: `Foo<3, N>` dumps as `Foo<const(3), N>`,
// because a bare name is taken as a type.
inline std::string expr(const Expr& e) { return "const(" + token_text(tokens_of(e)) + ")"; }

// `#[a] `: the `#` is glued to its brackets whatever its spacing.
inline std::string attrs(const List<Attribute>& attrs) {
  std::string out;
  for (const Attribute& a : attrs) {
    TokenStream tokens = tokens_of(a);
    // Skips the first printed token, the `#`, and writes it by hand. This relies on an attribute
    // always printing at least that token. The space at the end separates it from whatever
    // follows.
    out += "#" + token_text(TokenStream(tokens.begin() + 1, tokens.end())) + " ";
  }
  return out;
}

// Each lifetime is wrapped as a generic parameter so that `ParamDump` writes its attributes and
// bounds, as in `for<'a, 'b: 'a>`. No space is added after the `>`; callers append one.
inline std::string bound_lifetimes(const BoundLifetimes& b) {
  return "for<" +
         list(b.lifetimes, ", ", [](const LifetimeParam& p) { return dump(GenericParam(p)); }) +
         ">";
}

// Keeps the optional `::`, so `Vec::<u8>` and `Vec<u8>` dump differently, and an empty list still
// shows as `<>`.
inline std::string angle(const AngleBracketedArgs& a) {
  return std::string(a.colon2 ? "::" : "") + "<" +
         list(a.args, ", ", [](const GenericArgument& g) { return dump(g); }) + ">";
}

inline std::string return_type(const ReturnType& r) { return r.ty ? " -> " + dump(**r.ty) : ""; }

inline std::string segment(const PathSegment& seg) {
  std::string out = seg.ident.written();
  if (const AngleBracketedArgs* a = get_if<AngleBracketedArgs>(&seg.args)) {
    out += angle(*a);
  } else if (const ParenthesizedArgs* p = get_if<ParenthesizedArgs>(&seg.args)) {
    out += "(" + list(p->inputs, ", ", [](const Type& t) { return dump(t); }) + ")" +
           return_type(p->output);
  }
  return out;
}

// Writes the segments in the half-open range from `from` to `to`, and nothing when the two are
// equal. A leading `::` of the path is left to the caller, since only the caller knows whether the
// range starts the path.
inline std::string segments(const Path& path, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) out += "::";
    out += segment(path.segments.items[i]);
  }
  return out;
}

inline std::string named(const Opt<Pair<Ident, Punct>>& name) {
  return name ? name->first.written() + ": " : "";
}

// Turns each type form into text, recursing through `dump` for the types inside. The wrappers keep
// apart forms that look alike in source: `(u8)` gives `paren(u8)` but `(u8,)` gives `tuple(u8,)`.
struct TypeDump {
  std::string operator()(const TypeArray& t) const {
    return "array(" + dump(*t.elem) + "; " + expr(*t.len) + ")";
  }
  // The type variant holds function pointers boxed, so this overload unwraps the box and hands
  // over to the one below.
  std::string operator()(const Box<TypeBareFn>& t) const { return (*this)(*t); }
  std::string operator()(const TypeBareFn& t) const {
    // The outer parentheses belong to the wrapper and the inner ones to the argument list, so
    // `fn()` dumps as `fn(())`. Qualifiers go between the two, as in `fn(unsafe (u8))`.
    std::string out = "fn(";
    if (t.lifetimes) out += bound_lifetimes(*t.lifetimes) + " ";
    if (t.unsafety) out += "unsafe ";
    if (t.abi) out += "extern " + (t.abi->name ? t.abi->name->text() + " " : "");
    out += "(" + list(t.inputs, ", ", [](const BareFnArg& a) {
             return attrs(a.attrs) + named(a.name) + dump(*a.ty);
           });
    // The `...` is stored apart from the inputs. If the comma before it is the inputs' trailing
    // separator, `list` has already written it without a space, so only the space is added: `a:
    // u8,` becomes `a: u8, ...`. If the inputs have no trailing separator, both comma and space
    // are written here, and with no inputs neither is.
    if (t.variadic) {
      if (!t.inputs.empty() && !t.inputs.trailing()) out += ", ";
      if (t.inputs.trailing()) out += " ";
      out += attrs(t.variadic->attrs) + named(t.variadic->name) + "..." +
             (t.variadic->comma ? "," : "");
    }
    return out + ")" + return_type(t.output) + ")";
  }
  std::string operator()(const TypeGroup& t) const { return "group(" + dump(*t.elem) + ")"; }
  std::string operator()(const TypeImplTrait& t) const { return "impl(" + dump(t.bounds) + ")"; }
  std::string operator()(const TypeInfer&) const { return "_"; }
  std::string operator()(const TypeMacro& t) const {
    // Wrapping the whole group in a stream prints its delimiters too, so `m![x]` and `m!(x)` stay
    // distinct.
    TokenStream delim{TokenTree(t.delim)};
    return "macro(" + dump(t.path) + "!" + token_text(delim) + ")";
  }
  std::string operator()(const TypeNever&) const { return "!"; }
  std::string operator()(const TypeParen& t) const { return "paren(" + dump(*t.elem) + ")"; }
  std::string operator()(const TypePath& t) const {
    if (!t.qself) return dump(t.path);
    const QSelf& q = *t.qself;
    // The trait path and the rest share one segment list, split at `position`. In `<T as
    // a::Tr<U>>::Out<u8>::More` the position is 2: `a::Tr<U>` goes inside `qself(...)` and
    // `Out<u8>::More` after it. A leading `::` belongs to the trait, so it is written after `as`.
    // Without a trait, as in `<T>::Name`, the position is 0 and all segments follow.
    std::string out = "qself(" + dump(*q.ty);
    if (q.as_tok) {
      out +=
          " as " + std::string(t.path.leading_colon ? "::" : "") + segments(t.path, 0, q.position);
    }
    return out + ")::" + segments(t.path, q.position, t.path.segments.size());
  }
  std::string operator()(const TypePtr& t) const {
    return std::string("ptr(") + (t.const_tok ? "const " : "") + (t.mut_tok ? "mut " : "") +
           dump(*t.elem) + ")";
  }
  std::string operator()(const TypeReference& t) const {
    return "ref(" + (t.lifetime ? lifetime(*t.lifetime) + " " : "") + (t.mut_tok ? "mut " : "") +
           dump(*t.elem) + ")";
  }
  std::string operator()(const TypeSlice& t) const { return "slice(" + dump(*t.elem) + ")"; }
  std::string operator()(const TypeTraitObject& t) const {
    return (t.dyn_tok ? "dyn(" : "bare(") + dump(t.bounds) + ")";
  }
  std::string operator()(const TypeTuple& t) const {
    return "tuple(" + list(t.elems, ", ", [](const Type& e) { return dump(e); }) + ")";
  }
  std::string operator()(const TypeVerbatim& t) const {
    return "verbatim(" + token_text(t.tokens) + ")";
  }
};

struct ParamDump {
  std::string operator()(const LifetimeParam& p) const {
    std::string out = attrs(p.attrs) + lifetime(p.lifetime);
    // The colon is tested apart from the bounds because `'a:` with no bounds is valid and must
    // stay visible. It dumps as `'a:`, while `'b: 'a` gets the space.
    if (p.colon)
      out += ":" + std::string(p.bounds.empty() ? "" : " ") + list(p.bounds, " + ", lifetime);
    return out;
  }
  std::string operator()(const TypeParam& p) const {
    std::string out = attrs(p.attrs) + p.ident.written();
    if (p.colon) out += ":" + std::string(p.bounds.empty() ? "" : " ") + dump(p.bounds);
    if (p.default_type) out += " = " + dump(*p.default_type);
    return out;
  }
  std::string operator()(const ConstParam& p) const {
    std::string out = attrs(p.attrs) + "const " + p.ident.written() + ": " + dump(p.ty);
    if (p.default_value) out += " = " + expr(*p.default_value);
    return out;
  }
};

}  // namespace dump_detail

inline std::string dump(const Type& ty) { return visit(dump_detail::TypeDump{}, ty); }

inline std::string dump(const Path& path) {
  return std::string(path.leading_colon ? "::" : "") +
         dump_detail::segments(path, 0, path.segments.size());
}

inline std::string dump(const TypeParamBound& bound) {
  using namespace dump_detail;
  if (const Lifetime* lt = get_if<Lifetime>(&bound)) return lifetime(*lt);
  if (const BoundVerbatim* v = get_if<BoundVerbatim>(&bound)) {
    return "verbatim(" + token_text(v->tokens) + ")";
  }
  // With lifetimes and verbatim bounds handled above, a trait bound is what remains. A new kind of
  // bound needs its own branch before this `get`.
  const TraitBound& b = get<TraitBound>(bound);
  std::string lifetimes = b.lifetimes ? bound_lifetimes(*b.lifetimes) + " " : "";
  // `?`, `~const`, `const`, `[const]`: glued to what follows unless a word.
  std::string modifiers;
  for (const TokenTree& t : b.modifiers) {
    modifiers += token_text(TokenStream{t});
    // In `~const Tr` the `~` gets no space and the word `const` does, giving `~const Tr`; in
    // `?Sized` nothing is added after `?`.
    if (t.ident() || t.group()) modifiers += " ";
  }
  // Modifiers may stand before or after the `for<...>`, so the order recorded in the node decides
  // which is written first.
  std::string out =
      (b.lifetimes_first ? lifetimes + modifiers : modifiers + lifetimes) + dump(b.path);
  return b.paren ? "paren(" + out + ")" : out;
}

inline std::string dump(const Punctuated<TypeParamBound>& bounds) {
  return dump_detail::list(bounds, " + ", [](const TypeParamBound& b) { return dump(b); });
}

inline std::string dump(const GenericArgument& arg) {
  using namespace dump_detail;
  if (const Lifetime* lt = get_if<Lifetime>(&arg)) return lifetime(*lt);
  if (const Type* ty = arg.type()) return dump(*ty);
  if (const ConstArg* c = get_if<ConstArg>(&arg)) return expr(*c->value);
  // An associated type and an associated constant both use ` = `, but the constant's value is
  // wrapped: `Item = u8` against `N = const(3)`.
  if (const AssocType* a = get_if<AssocType>(&arg)) {
    return a->ident.written() + (a->generics ? angle(*a->generics) : "") + " = " + dump(*a->ty);
  }
  if (const AssocConst* a = get_if<AssocConst>(&arg)) {
    return a->ident.written() + (a->generics ? angle(*a->generics) : "") + " = " + expr(*a->value);
  }
  // What remains is a constraint such as `Item: Clone + Send`, which is boxed in the variant and
  // is written with a colon instead of ` = `.
  const Constraint& c = *get<Box<Constraint>>(arg);
  return c.ident.written() + (c.generics ? angle(*c.generics) : "") + ": " + dump(c.bounds);
}

inline std::string dump(const GenericParam& param) {
  return visit(dump_detail::ParamDump{}, param);
}

// Writes the brackets even when there are no parameters, so an empty list dumps as `<>`.
inline std::string dump(const Generics& g) {
  return "<" + dump_detail::list(g.params, ", ", [](const GenericParam& p) { return dump(p); }) +
         ">";
}

inline std::string dump(const WherePredicate& pred) {
  using namespace dump_detail;
  if (const PredicateLifetime* p = get_if<PredicateLifetime>(&pred)) {
    // Unlike a parameter's colon, a predicate's is written unconditionally; only the space after
    // it depends on there being bounds.
    return lifetime(p->lifetime) + ":" + (p->bounds.empty() ? "" : " ") +
           list(p->bounds, " + ", lifetime);
  }
  const PredicateType& p = get<PredicateType>(pred);
  return (p.lifetimes ? bound_lifetimes(*p.lifetimes) + " " : "") + dump(p.bounded_ty) + ":" +
         (p.bounds.empty() ? "" : " ") + dump(p.bounds);
}

inline std::string dump(const WhereClause& w) {
  return "where " +
         dump_detail::list(w.predicates, ", ", [](const WherePredicate& p) { return dump(p); });
}

// Forgetting the groups as parsed: printing then builds every group of the
// tree anew from its children, as for nodes a macro made (attributes and
// expressions are left as they are).
inline void drop_sources(Type& ty);
inline void drop_sources(Path& path);
inline void drop_sources(TypeParamBound& bound);
inline void drop_sources(GenericArgument& arg);

inline void drop_sources(Punctuated<TypeParamBound>& bounds) {
  for (TypeParamBound& b : bounds.items) drop_sources(b);
}

namespace dump_detail {

inline void drop_return_sources(ReturnType& r) {
  if (r.ty) drop_sources(**r.ty);
}

// Angle brackets are plain punctuation tokens, not a token group, so there is no source to reset
// here, only arguments to visit.
inline void drop_angle_sources(AngleBracketedArgs& a) {
  for (GenericArgument& arg : a.args.items) drop_sources(arg);
}

// Resets the remembered group of each form that is delimited by one, then goes on to its children.
// A form that kept its source could still come back as the input's own group, and the rebuilt
// check in `expect_parse` would then not exercise its printing.
struct SourceDropper {
  void operator()(TypeArray& t) const {
    t.bracket.source.reset();
    drop_sources(*t.elem);
  }
  void operator()(Box<TypeBareFn>& t) const { (*this)(*t); }
  void operator()(TypeBareFn& t) const {
    t.paren.source.reset();
    for (BareFnArg& a : t.inputs.items) drop_sources(*a.ty);
    drop_return_sources(t.output);
  }
  void operator()(TypeGroup& t) const {
    t.group.source.reset();
    drop_sources(*t.elem);
  }
  void operator()(TypeImplTrait& t) const {
    for (TypeParamBound& b : t.bounds.items) drop_sources(b);
  }
  void operator()(TypeInfer&) const {}
  // The macro's delimited part is itself a raw group with no parsed children to rebuild it from,
  // so only the path is visited.
  void operator()(TypeMacro& t) const { drop_sources(t.path); }
  void operator()(TypeNever&) const {}
  void operator()(TypeParen& t) const {
    t.paren.source.reset();
    drop_sources(*t.elem);
  }
  void operator()(TypePath& t) const {
    // The self type is held outside the path, while the segments of the trait are part of it, so
    // these two calls cover the whole of `<T as Tr>::Name`.
    if (t.qself) drop_sources(*t.qself->ty);
    drop_sources(t.path);
  }
  void operator()(TypePtr& t) const { drop_sources(*t.elem); }
  void operator()(TypeReference& t) const { drop_sources(*t.elem); }
  void operator()(TypeSlice& t) const {
    t.bracket.source.reset();
    drop_sources(*t.elem);
  }
  void operator()(TypeTraitObject& t) const {
    for (TypeParamBound& b : t.bounds.items) drop_sources(b);
  }
  void operator()(TypeTuple& t) const {
    t.paren.source.reset();
    for (Type& e : t.elems.items) drop_sources(e);
  }
  void operator()(TypeVerbatim&) const {}
};

}  // namespace dump_detail

inline void drop_sources(Type& ty) { visit(dump_detail::SourceDropper{}, ty); }

inline void drop_sources(Path& path) {
  for (PathSegment& seg : path.segments.items) {
    if (AngleBracketedArgs* a = get_if<AngleBracketedArgs>(&seg.args)) {
      dump_detail::drop_angle_sources(*a);
    } else if (ParenthesizedArgs* p = get_if<ParenthesizedArgs>(&seg.args)) {
      // Only the parenthesized form, as in `Fn(A) -> B`, has a group of its own; the return type
      // stands outside that group and is visited separately.
      p->paren.source.reset();
      for (Type& t : p->inputs.items) drop_sources(t);
      dump_detail::drop_return_sources(p->output);
    }
  }
}

inline void drop_sources(TypeParamBound& bound) {
  if (TraitBound* b = get_if<TraitBound>(&bound)) {
    // The parentheses in `(Tr) + Send` are optional, so the group is reset only where the bound
    // has one.
    if (b->paren) b->paren->source.reset();
    drop_sources(b->path);
  }
}

inline void drop_sources(GenericArgument& arg) {
  if (Type* ty = get_if<Type>(&arg)) drop_sources(*ty);
  if (AssocType* at = get_if<AssocType>(&arg)) {
    if (at->generics) dump_detail::drop_angle_sources(*at->generics);
    drop_sources(*at->ty);
  }
  if (Box<Constraint>* boxed = get_if<Box<Constraint>>(&arg)) {
    // `get_if` gives a pointer to the box, so the first dereference reaches the box and the second
    // the constraint inside.
    Constraint* c = &**boxed;
    if (c->generics) dump_detail::drop_angle_sources(*c->generics);
    drop_sources(c->bounds);
  }
}

inline void drop_sources(GenericParam& param) {
  if (TypeParam* p = get_if<TypeParam>(&param)) {
    drop_sources(p->bounds);
    if (p->default_type) drop_sources(*p->default_type);
  }
  // The default of a const parameter is an expression and stays as parsed; only the parameter's
  // type is visited. Lifetime parameters match neither branch.
  if (ConstParam* p = get_if<ConstParam>(&param)) drop_sources(p->ty);
}

inline void drop_sources(Generics& g) {
  for (GenericParam& p : g.params.items) drop_sources(p);
}

inline void drop_sources(WherePredicate& pred) {
  if (PredicateType* p = get_if<PredicateType>(&pred)) {
    drop_sources(p->bounded_ty);
    drop_sources(p->bounds);
  }
}

inline void drop_sources(WhereClause& w) {
  for (WherePredicate& p : w.predicates.items) drop_sources(p);
}

/// Parses all of `text` with `parse`, then checks the node's dump against
/// `want` and that printing it gives back exactly the input tokens, first as
/// parsed (each group the input's own) and again with every group rebuilt
/// from its children.
template <class T, class F>
void expect_parse(const char* text, F parse, const std::string& want) {
  SCOPED_TRACE(text);
  Source src(text);
  Result<T> r = parse_all<T>(src.tokens, parse);
  // A failed `ASSERT_TRUE` returns from this function alone, so a caller looping over a table goes
  // on with its next case. It also requires the return type to stay `void`.
  ASSERT_TRUE(r.ok()) << src.describe(r.error());
  T node = std::move(r).value();
  EXPECT_EQ(dump(node), want);
  // This must run before `drop_sources`, which changes the node in place: afterwards the printed
  // groups are new ones, so only their tokens can be compared.
  EXPECT_TRUE(same_groups(src.tokens, tokens_of(node)));
  drop_sources(node);
  EXPECT_TRUE(same_tokens(src.tokens, tokens_of(node))) << "with groups rebuilt";
}

/// The first error of parsing all of `text` with `parse`, as `line:col: message`.
template <class T, class F>
std::string parse_error(const char* text, F parse) {
  Source src(text);
  Result<T> r = parse_all<T>(src.tokens, parse);
  // Success is reported as the text `parsed`, so a table can list accepted and rejected inputs
  // side by side. An error at the end of the whole input has no token to point at and starts with
  // `call site:` instead of a line and column.
  if (r.ok()) return "parsed";
  return src.describe(r.error());
}

}  // namespace tarvex::test
