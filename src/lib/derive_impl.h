// The frame both derives share: the impl header written around the
// templates of a derive's trait and of its where-clause bounds and body.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/quote.h"
#include "platform/syntax/syntax.h"

namespace tarvex {

/// A derive's impl around the header's generics, type and where clause, in
/// two templates with the hole `#krate`: the trait, after `impl` and the impl
/// generics (`#krate::serde::Serialize for`), and the rest, after the input's
/// where predicates: the bounds the derive adds to them, joined by commas,
/// then the body (`Self: #krate::__private__::Display { fn serialize... }`),
/// whose groups are filled once with the default companion path (keep it in
/// a function static made with `made_permanent`).
struct DeriveImpl {
  DeriveImpl(std::string_view trait, std::string_view rest);
  DeriveImpl(const DeriveImpl&) = delete;
  DeriveImpl& operator=(const DeriveImpl&) = delete;

  Template trait;
  Template rest;
  /// Whether the rest filled with `::tarvex` starts with where predicates
  /// (it does).
  Status default_parse;
};

/// `#[automatically_derived] impl`, the impl generics (with `'de` first when
/// `de_lifetime`), `impl.trait`, the input's name and type generics (`S<T>`),
/// the input's where clause and `impl.rest`, with `#krate` filled with
/// `crate_path`. The rest goes in as it is when its bounds are known to
/// print as they came: with the default path or a plain one. With any other
/// path the bounds are parsed into the where clause. Built from fixed text
/// and a path that already parsed, so the parses hold for any input; an
/// error is still passed on rather than assumed away.
Result<TokenStream> expand_derive_impl(const DeriveImpl& impl, DeriveInput& input,
                                       const Path& crate_path, bool de_lifetime);

}  // namespace tarvex
