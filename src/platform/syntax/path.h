// Paths, generic arguments and bounds: `::a::B<'x, T, N = 3>`, `Fn(A) -> R`,
// `?Sized + for<'a> Tr<'a> + 'b`.
#pragma once

#include "platform/result.h"
#include "platform/syntax/common.h"
#include "platform/syntax/parse_stream.h"
#include "platform/variant.h"

namespace tarvex {

struct Type;
struct Expr;
struct GenericArgument;
struct TypeParamBound;
struct LifetimeParam;

/// The delimiters of a node that owns a group. `source` is the group exactly
/// as parsed; printing hands it back while the node prints the same tokens
/// inside it, which keeps the input's own group, and makes a group of `span`
/// around them otherwise.
struct GroupToken {
  Span span = kCallSite;
  Opt<Group> source;
};

/// `<'a, T, N = 3>`, with `::` before it in a turbofish.
struct AngleBracketedArgs {
  Opt<Punct2> colon2;
  Punct lt{'<'};
  Punctuated<GenericArgument> args;
  Punct gt{'>'};
};

/// `-> R`, or nothing.
struct ReturnType {
  Opt<Punct2> arrow;
  Opt<Box<Type>> ty;
};

/// `(A, B) -> C` after a path segment, as in `Fn(A, B) -> C`.
struct ParenthesizedArgs {
  GroupToken paren;
  Punctuated<Type> inputs;
  ReturnType output;
};

/// One segment: `B`, `B<T>`, `B::<T>`, `Fn(A) -> R`.
struct PathSegment {
  Ident ident;
  OneOf<Monostate, AngleBracketedArgs, ParenthesizedArgs> args;

  bool has_args() const { return args.index() != 0; }
};

/// `::a::b::C<T>`.
struct Path {
  Path() = default;

  Opt<Punct2> leading_colon;
  Punctuated<PathSegment, Punct2> segments;
  /// The invisible group a `$p:path` of a declarative macro came in; printing
  /// puts the segments back inside one of the same span.
  OptionalBox<Group> group;

  Span span() const;
  /// True when the path is exactly the one plain identifier `name`: no leading
  /// `::`, one segment, no arguments, not raw.
  bool is_ident(std::string_view name) const;
  /// The segments' identifiers as written, joined by `::` (no leading `::`, no
  /// arguments; a raw identifier keeps its `r#`).
  std::string key() const;
};

/// `for<'a, 'b>`.
struct BoundLifetimes {
  Ident for_tok{Text::literal("for")};
  Punct lt{'<'};
  Punctuated<LifetimeParam> lifetimes;
  Punct gt{'>'};
};

/// `Trait`, `?Sized`, `for<'a> Tr<'a>`, `(Tr)`, `~const Tr`, `async Fn()`.
struct TraitBound {
  TraitBound() = default;

  /// Set when the bound is written in parentheses.
  Opt<GroupToken> paren;
  /// Modifier tokens before the path, as written: `?`, `~` `const`, `const`, `async`.
  TokenStream modifiers;
  Opt<BoundLifetimes> lifetimes;
  /// True when `for<...>` was written before the modifiers (`for<'a> ?Tr`),
  /// false for `?for<'a> Tr` or no modifiers.
  bool lifetimes_first = false;
  Path path;
};

/// Bound syntax kept as written (`use<'a, T>`).
struct BoundVerbatim {
  TokenStream tokens;
};

/// One bound of a type parameter, trait object or `impl` type.
struct TypeParamBound : OneOf<TraitBound, Lifetime, BoundVerbatim> {
  using OneOf::OneOf;
  // Every member makes itself: a new element of a list is not zeroed
  // first, as it would be with a defaulted constructor.
  TypeParamBound() {}
};

/// `Item = T`, `Item<'a> = T`.
struct AssocType {
  Ident ident;
  Opt<AngleBracketedArgs> generics;
  Punct eq{'='};
  Box<Type> ty;
};

/// `N = 3`.
struct AssocConst {
  Ident ident;
  Opt<AngleBracketedArgs> generics;
  Punct eq{'='};
  Box<Expr> value;
};

/// `Item: Bound + Other`.
struct Constraint {
  Ident ident;
  Opt<AngleBracketedArgs> generics;
  Punct colon{':'};
  Punctuated<TypeParamBound> bounds;
};

/// A const argument: `3`, `{ N + 1 }`, `-1`.
struct ConstArg {
  Box<Expr> value;
};

/// A path in expression or type position (`a::B<T>`, `Vec::<T>`).
Result<Path> parse_path(ParseStream& in);
/// A path in expression position: generic arguments only after a turbofish
/// (`Vec::<T>::new`), never `Fn(A)` arguments, so `a < b` is no argument list.
Result<Path> parse_expr_path(ParseStream& in);
/// A mod-style path (`a::b`, no generic arguments); keywords are accepted as
/// segments, as in attribute and option paths (`crate`, `r#as`, `self`).
Result<Path> parse_mod_path(ParseStream& in);
Result<AngleBracketedArgs> parse_angle_args(ParseStream& in);
Result<GenericArgument> parse_generic_argument(ParseStream& in);
/// `Bound + Bound ...` (at least one), stopping before a token that cannot
/// continue the list.
Result<Punctuated<TypeParamBound>> parse_bounds(ParseStream& in);
Result<TypeParamBound> parse_bound(ParseStream& in);
Result<BoundLifetimes> parse_bound_lifetimes(ParseStream& in);
Result<ReturnType> parse_return_type(ParseStream& in);

void to_tokens(const Path& node, TokenStream& out);
void to_tokens(const AngleBracketedArgs& node, TokenStream& out);
void to_tokens(const ParenthesizedArgs& node, TokenStream& out);
void to_tokens(const GenericArgument& node, TokenStream& out);
void to_tokens(const TypeParamBound& node, TokenStream& out);
void to_tokens(const Punctuated<TypeParamBound>& node, TokenStream& out);
void to_tokens(const BoundLifetimes& node, TokenStream& out);
void to_tokens(const ReturnType& node, TokenStream& out);
void to_tokens(const Lifetime& node, TokenStream& out);

}  // namespace tarvex
