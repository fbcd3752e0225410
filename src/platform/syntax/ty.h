// Types: every form of the Rust type grammar.
#pragma once

#include <utility>

#include "platform/syntax/path.h"
#include "platform/variant.h"

namespace tarvex {

struct Attribute;

/// `[T; N]`.
struct TypeArray {
  GroupToken bracket;
  Box<Type> elem;
  Punct semi{';'};
  Box<Expr> len;
};

/// `extern "C"`, `extern`.
struct Abi {
  Ident extern_tok{Text::literal("extern")};
  Opt<Literal> name;
};

/// One input of a function pointer: `u8`, `name: u8`, `_: u8`, `#[a] x: u8`.
struct BareFnArg {
  List<Attribute> attrs;
  Opt<Pair<Ident, Punct>> name;
  Box<Type> ty;
};

/// `...` at the end of an `extern` function pointer's inputs.
struct BareVariadic {
  List<Attribute> attrs;
  Opt<Pair<Ident, Punct>> name;
  Punct dots[3] = {Punct('.', Spacing::Joint), Punct('.', Spacing::Joint), Punct('.')};
  Opt<Punct> comma;
};

/// `for<'a> unsafe extern "C" fn(a: u8, ...) -> R`.
struct TypeBareFn {
  Opt<BoundLifetimes> lifetimes;
  Opt<Ident> unsafety;
  Opt<Abi> abi;
  Ident fn_tok{Text::literal("fn")};
  GroupToken paren;
  Punctuated<BareFnArg> inputs;
  Opt<BareVariadic> variadic;
  ReturnType output;
};

/// A type in an invisible group, as a declarative macro passes a `$t:ty`.
struct TypeGroup {
  GroupToken group;
  Box<Type> elem;
};

/// `impl Trait + 'a`.
struct TypeImplTrait {
  Ident impl_tok{Text::literal("impl")};
  Punctuated<TypeParamBound> bounds;
};

/// `_`.
struct TypeInfer {
  Ident underscore{Text::literal("_")};
};

/// `m!(...)` in type position; the group is kept as written.
struct TypeMacro {
  Path path;
  Punct bang{'!'};
  Group delim;
};

/// `!`.
struct TypeNever {
  Punct bang{'!'};
};

/// `(T)`.
struct TypeParen {
  GroupToken paren;
  Box<Type> elem;
};

/// `<T as Trait>::` in front of a path. `position` counts the path's leading
/// segments that belong to the trait (0 for `<T>::Name`).
struct QSelf {
  Punct lt{'<'};
  Box<Type> ty;
  std::size_t position = 0;
  Opt<Ident> as_tok;
  Punct gt{'>'};
};

/// `a::B<T>` or `<T as Trait>::Name`; the rare `<T as Trait>` is boxed.
struct TypePath {
  OptionalBox<QSelf> qself;
  Path path;
};

/// `*const T`, `*mut T`.
struct TypePtr {
  Punct star{'*'};
  Opt<Ident> const_tok;
  Opt<Ident> mut_tok;
  Box<Type> elem;
};

/// `&'a mut T`.
struct TypeReference {
  Punct and_tok{'&'};
  Opt<Lifetime> lifetime;
  Opt<Ident> mut_tok;
  Box<Type> elem;
};

/// `[T]`.
struct TypeSlice {
  GroupToken bracket;
  Box<Type> elem;
};

/// `dyn Trait + Send`, or a bare trait object written without `dyn`.
struct TypeTraitObject {
  Opt<Ident> dyn_tok;
  Punctuated<TypeParamBound> bounds;
};

/// `()`, `(A,)`, `(A, B)`.
struct TypeTuple {
  GroupToken paren;
  Punctuated<Type> elems;
};

/// Type syntax kept only as tokens.
struct TypeVerbatim {
  TokenStream tokens;
};

/// A function pointer, the largest form, is boxed so that every type stays small.
struct Type : OneOf<TypeArray, Box<TypeBareFn>, TypeGroup, TypeImplTrait, TypeInfer, TypeMacro,
                    TypeNever, TypeParen, TypePath, TypePtr, TypeReference, TypeSlice,
                    TypeTraitObject, TypeTuple, TypeVerbatim> {
  using OneOf::OneOf;
  /// An empty verbatim type: the first alternative, an array, would hold a
  /// boxed element type and so build types without end.
  Type() : OneOf(std::in_place_type<TypeVerbatim>) {}
  Span span() const;
};

/// One generic argument. A type argument is held in place; a constraint, the
/// largest and rarest form, is boxed.
struct GenericArgument : OneOf<Lifetime, Type, ConstArg, AssocType, AssocConst, Box<Constraint>> {
  using OneOf::OneOf;
  // Every member makes itself: a new element of a list is not zeroed
  // first, as it would be with a defaulted constructor.
  GenericArgument() {}
  const Type* type() const;
};

/// A type, with `+` bounds allowed (`dyn A + Send`), as in a field or a
/// generic argument.
Result<Type> parse_type(ParseStream& in);
/// A type where a `+` ends it (after `&`, `*const`, in `impl Fn() -> T + ..`).
Result<Type> parse_type_no_plus(ParseStream& in);

void to_tokens(const Type& node, TokenStream& out);

}  // namespace tarvex
