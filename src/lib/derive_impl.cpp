// The impl frame of the derives.
#include "lib/derive_impl.h"

#include "utils/companion_path.h"
#include "utils/generics.h"

namespace tarvex {
namespace {

// Adds the where predicates that `tokens` (a derive's rest, filled) starts
// with, joined by commas up to the body's group that ends them, to
// `generics`' where clause.
Status add_bounds(Generics& generics, const TokenStream& tokens) {
  TokenStream bounds(tokens.begin(), tokens.empty() ? tokens.end() : tokens.end() - 1);
  ParseContext ctx;
  ParseStream in(bounds, ctx, kCallSite);
  while (true) {
    Result<WherePredicate> predicate = parse_where_predicate(in);
    if (!predicate.ok()) return predicate.error();
    add_where_predicate(generics, *predicate);
    if (!in.consume_punct(',')) return in.expect_end();
    if (in.at_end()) return ok_status();
  }
}

Status parse_check(const Template& rest) {
  Generics scratch;
  return add_bounds(scratch, expand_with_krate(rest, default_companion_path_tokens()));
}

// Room for a usual impl header's tokens at once (the list still grows for
// more), rather than growing from a few tokens: the fixed words and bounds,
// and a number of tokens for each parameter and predicate.
constexpr std::size_t kHeaderRoom = 64;
constexpr std::size_t kRoomPerItem = 16;

}  // namespace

DeriveImpl::DeriveImpl(std::string_view trait, std::string_view rest)
    : trait(trait),
      rest(rest, {{"krate", default_companion_path_tokens()}}),
      default_parse(parse_check(this->rest)) {}

// `Self: #krate::__private__::Display { ... }` for `struct S<T>` gives
// `impl<T> ::tarvex::serde::Serialize for S<T> where Self: ::tarvex::__private__::Display { ... }`.
Result<TokenStream> expand_derive_impl(const DeriveImpl& impl, DeriveInput& input,
                                       const Path& crate_path, bool de_lifetime) {
  // The default path's tokens are made once (the templates share their
  // groups filled with them); any other path is printed.
  const bool default_path = is_default_companion_path(crate_path);
  TokenStream printed;
  if (!default_path) printed = tokens_of(crate_path);
  const TokenStream& krate = default_path ? default_companion_path_tokens() : printed;
  // The rest follows the clause's predicates as the template's tokens,
  // unless its bounds have to be parsed in.
  TokenStream parsed_rest;
  if (default_path || is_plain_path_tokens(krate)) {
    if (!impl.default_parse.ok()) return impl.default_parse.error();
  } else {
    parsed_rest = expand_with_krate(impl.rest, krate);
    Status added = add_bounds(input.generics, parsed_rest);
    if (!added.ok()) return added.error();
  }
  static const TokenStream kHead =
      made_permanent([] { return quote_text("#[automatically_derived] impl"); });
  // The generics are split once the bounds that had to be parsed are in.
  SplitGenerics split = split_for_impl(input.generics);
  std::size_t items = input.generics.params.items.size();
  if (split.where_clause) items += split.where_clause->predicates.items.size();
  TokenStream out;
  out.reserve(kHeaderRoom + kRoomPerItem * items);
  append_tokens(out, kHead);
  if (de_lifetime) {
    to_tokens(DeImplGenerics(input.generics), out);
  } else {
    to_tokens(split.impl_generics, out);
  }
  impl.trait.expand_into_all(krate, out);
  // `S<T>`: the name and the type generics.
  append_token(out, TokenTree(input.ident));
  to_tokens(split.ty_generics, out);
  if (!parsed_rest.empty()) {
    where_clause_to_tokens(split.where_clause, out);
    append_token(out, parsed_rest.back());
  } else {
    // The comma `add_where_predicate` would put in before the first bound.
    if (where_clause_start(split.where_clause, out)) append_token(out, TokenTree(Punct(',')));
    impl.rest.expand_into_all(krate, out);
  }
  return out;
}

}  // namespace tarvex
