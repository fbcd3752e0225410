// Generic parameters and where clauses: `<'a: 'b, T: Clone = u8, const N: usize = 3>`,
// `where T: Copy, 'a: 'b`.
#pragma once

#include "platform/syntax/attr.h"
#include "platform/syntax/expr.h"
#include "platform/syntax/ty.h"
#include "platform/variant.h"

namespace tarvex {

/// `#[a] 'a: 'b + 'c`.
struct LifetimeParam {
  LifetimeParam() = default;

  List<Attribute> attrs;
  Lifetime lifetime;
  Opt<Punct> colon;
  Punctuated<Lifetime> bounds;
};

/// `#[a] T: Clone + 'a = u8`.
struct TypeParam {
  List<Attribute> attrs;
  Ident ident;
  Opt<Punct> colon;
  Punctuated<TypeParamBound> bounds;
  Opt<Punct> eq;
  Opt<Type> default_type;
};

/// `#[a] const N: usize = 3`.
struct ConstParam {
  List<Attribute> attrs;
  Ident const_tok{Text::literal("const")};
  Ident ident;
  Punct colon{':'};
  Type ty;
  Opt<Punct> eq;
  Opt<Expr> default_value;
};

struct GenericParam : OneOf<LifetimeParam, TypeParam, ConstParam> {
  using OneOf::OneOf;
  // Every member makes itself: a new element of a list is not zeroed
  // first, as it would be with a defaulted constructor.
  GenericParam() {}
};

/// `'a: 'b + 'c`.
struct PredicateLifetime {
  Lifetime lifetime;
  Punct colon{':'};
  Punctuated<Lifetime> bounds;
};

/// `for<'a> T: Tr<'a> + Send`.
struct PredicateType {
  Opt<BoundLifetimes> lifetimes;
  Type bounded_ty;
  Punct colon{':'};
  Punctuated<TypeParamBound> bounds;
};

struct WherePredicate : OneOf<PredicateLifetime, PredicateType> {
  using OneOf::OneOf;
  // Every member makes itself: a new element of a list is not zeroed
  // first, as it would be with a defaulted constructor.
  WherePredicate() {}
};

/// `where T: Copy, 'a: 'b,`.
struct WhereClause {
  Ident where_tok{Text::literal("where")};
  Punctuated<WherePredicate> predicates;
};

/// A parameter list (possibly absent) and an optional where clause.
struct Generics {
  Opt<Punct> lt;
  Punctuated<GenericParam> params;
  Opt<Punct> gt;
  Opt<WhereClause> where_clause;
};

/// `<...>` if the next token is `<`, else empty generics. Does not read a
/// where clause: where it stands depends on the item.
Result<Generics> parse_generics(ParseStream& in);
Result<GenericParam> parse_generic_param(ParseStream& in);
/// `#[a] 'a: 'b + 'c`, as in a generic parameter list or `for<...>`.
Result<LifetimeParam> parse_lifetime_param(ParseStream& in);
/// `where ...` if the next token is `where`, else nothing; predicates end
/// before a `{`, a `;` or the end of the stream.
Result<Opt<WhereClause>> parse_where_clause(ParseStream& in);
Result<WherePredicate> parse_where_predicate(ParseStream& in);

/// The parameter list `<...>` (nothing when absent); never the where clause.
void to_tokens(const Generics& node, TokenStream& out);
void to_tokens(const GenericParam& node, TokenStream& out);
void to_tokens(const WhereClause& node, TokenStream& out);
void to_tokens(const WherePredicate& node, TokenStream& out);
void to_tokens(const LifetimeParam& node, TokenStream& out);

}  // namespace tarvex
