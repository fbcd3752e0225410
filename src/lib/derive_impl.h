// The frame both derives share: the where-clause bounds they add for the
// companion path, and the impl header written between the templates' parts.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/quote.h"
#include "platform/syntax/syntax.h"

namespace tarvex {

/// A bound a derive adds to the input's where clause, written with the hole
/// `#krate` (`Self: #krate::__private__::Display`): lexed, and filled and
/// parsed for the default companion path, when made (keep it in a function
/// static made with `made_permanent`).
struct DeriveBound {
  explicit DeriveBound(std::string_view text);
  DeriveBound(const DeriveBound&) = delete;
  DeriveBound& operator=(const DeriveBound&) = delete;

  Template tmpl;
  /// `tmpl` filled with `::tarvex`.
  TokenStream default_tokens;
  /// Whether `default_tokens` parse as a where predicate (they do).
  Status default_parse;
};

/// A derive's impl around the header's generics, type and where clause, in
/// two templates with the hole `#krate`: the trait, after `impl` and the impl
/// generics (`#krate::serde::Serialize for`), and the body, after the where
/// clause (`{ fn serialize... }`), whose groups are filled once with the
/// default companion path (keep it in a function static made with
/// `made_permanent`).
struct DeriveImpl {
  DeriveImpl(std::string_view trait, std::string_view body);
  DeriveImpl(const DeriveImpl&) = delete;
  DeriveImpl& operator=(const DeriveImpl&) = delete;

  Template trait;
  Template body;
};

/// `#[automatically_derived] impl`, the impl generics (with `'de` first when
/// `de_lifetime`), `impl.trait`, the input's name and type generics (`S<T>`),
/// the where clause ending in the `count` (one or two) `bounds`, and
/// `impl.body`, with `#krate` filled with `crate_path`. The bounds' tokens go
/// in as they are when they are known to print as they came: the templates'
/// with the default path or a plain one. Any other path is parsed in. Built
/// from fixed text and a path that already parsed, so the parses hold for
/// any input; an error is still passed on rather than assumed away.
Result<TokenStream> expand_derive_impl(const DeriveImpl& impl, DeriveInput& input,
                                       const Path& crate_path, const DeriveBound* const* bounds,
                                       std::size_t count, bool de_lifetime);

}  // namespace tarvex
