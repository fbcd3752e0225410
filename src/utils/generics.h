// Printing a type's generics into an `impl` header: impl generics (no
// defaults), type generics, the where clause, and the impl generics with
// `'de` in front for `Deserialize` implementations.
#pragma once

#include <cstddef>

#include "platform/syntax/syntax.h"

namespace tarvex {

/// The part between `impl` and the trait: `<'a, T: Clone, const N: usize>`
/// for `<'a, T: Clone = u8, const N: usize = 3>`; nothing for no parameters.
class ImplGenerics {
 public:
  explicit ImplGenerics(const Generics& generics) : generics_(&generics) {}
  const Generics& generics() const { return *generics_; }

 private:
  const Generics* generics_;
};

/// The part after the type's name: `<'a, T, N>`; nothing for no parameters.
class TypeGenerics {
 public:
  explicit TypeGenerics(const Generics& generics) : generics_(&generics) {}
  const Generics& generics() const { return *generics_; }

 private:
  const Generics* generics_;
};

/// The impl generics with the lifetime `'de` first and the declared
/// parameters after it: `<'de, 'a, T: Clone>`, `<'de>` for no parameters.
/// Printing works on a copy; the generics are never changed.
class DeImplGenerics {
 public:
  explicit DeImplGenerics(const Generics& generics) : generics_(&generics) {}
  const Generics& generics() const { return *generics_; }

 private:
  const Generics* generics_;
};

/// Three views on one set of generics, valid while the generics live
/// unchanged: finish editing the where clause before splitting.
struct SplitGenerics {
  ImplGenerics impl_generics;
  TypeGenerics ty_generics;
  /// Null when the generics have no where clause.
  const WhereClause* where_clause;
};

/// As `SplitGenerics`, with `DeImplGenerics` in place of the impl generics.
struct DeSplitGenerics {
  DeImplGenerics de_impl_generics;
  TypeGenerics ty_generics;
  const WhereClause* where_clause;
};

/// Impl generics, type generics and where clause of `generics`.
SplitGenerics split_for_impl(const Generics& generics);

/// As `split_for_impl`, with the impl generics replaced by `DeImplGenerics`.
DeSplitGenerics split_with_de_lifetime(const Generics& generics);

/// Appends `predicate` to the where clause, creating `where` (call-site) if
/// there is none. A `,` goes in first unless the clause is empty or already
/// ends in a comma; no comma follows the new predicate. So `where T: Copy,`
/// plus `Self: X` gives `where T: Copy, Self: X`.
void add_where_predicate(Generics& generics, const WherePredicate& predicate);

/// Parses `tokens` (template tokens such as `Self: ::tarvex::__private__::Display`)
/// as one where predicate and appends it as `add_where_predicate` does; the
/// syntax error if they are no predicate, and the generics unchanged.
Status add_where_predicate_tokens(Generics& generics, const TokenStream& tokens);

/// The tokens `where_clause_to_tokens` gives for `clause` once every
/// `extra[i]` (the tokens of one predicate, in order) was added with
/// `add_where_predicate_tokens`, without parsing them: the caller vouches
/// that they are one predicate that prints as it came (the tokens of a
/// template and of plain paths do).
void where_clause_to_tokens_with(const WhereClause* clause, const TokenStream* const* extra,
                                 std::size_t extra_count, TokenStream& out);

/// The start of `where_clause_to_tokens_with`'s tokens when at least one
/// predicate is added: `where` (the clause's own, or a call-site one) and the
/// clause's predicates with their commas; true when a `,` must go before the
/// first added predicate.
bool where_clause_start(const WhereClause* clause, TokenStream& out);

/// True for tokens made only of identifiers and `:` punctuation (`::a::b`),
/// which a path parses from and prints back exactly.
bool is_plain_path_tokens(const TokenStream& tokens);

void to_tokens(const ImplGenerics& node, TokenStream& out);
void to_tokens(const TypeGenerics& node, TokenStream& out);
void to_tokens(const DeImplGenerics& node, TokenStream& out);
/// `where` and the predicates with their commas as they stand; nothing for
/// a null or empty clause.
void where_clause_to_tokens(const WhereClause* clause, TokenStream& out);

}  // namespace tarvex
