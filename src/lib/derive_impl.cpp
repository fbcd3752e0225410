// The impl frame of the derives.
#include "lib/derive_impl.h"

#include "platform/token_equal.h"
#include "utils/companion_path.h"
#include "utils/generics.h"

namespace tarvex {
namespace {

Status parse_check(const TokenStream& tokens) {
  Result<WherePredicate> parsed = parse_all<WherePredicate>(tokens, parse_where_predicate);
  if (!parsed.ok()) return parsed.error();
  return ok_status();
}

}  // namespace

DeriveBound::DeriveBound(std::string_view text)
    : tmpl(text),
      default_tokens(expand_with_krate(tmpl, default_companion_path_tokens())),
      default_parse(parse_check(default_tokens)) {}

DeriveImpl::DeriveImpl(std::string_view trait, std::string_view body)
    : trait(trait), body(body, {{"krate", default_companion_path_tokens()}}) {}

namespace {

// What the impl's where clause is printed from: the input's clause, then
// each bound, as the tokens filled for the default path (`krate` null) or
// filled here with `krate`.
struct WhereParts {
  const WhereClause* clause;
  const DeriveBound* const* bounds;
  std::size_t count;
  const TokenStream* krate;
};

// Room for a usual impl header's tokens at once (the list still grows for
// more), rather than growing from a few tokens: the fixed words and bounds,
// and a number of tokens for each parameter and predicate.
constexpr std::size_t kHeaderRoom = 64;
constexpr std::size_t kRoomPerItem = 16;

// The clause with the bounds after its predicates, each joined by the comma
// `add_where_predicate` would put in.
void print_where_clause(const WhereParts& parts, TokenStream& out) {
  if (parts.count == 0) return where_clause_to_tokens(parts.clause, out);
  bool needs_comma = where_clause_start(parts.clause, out);
  for (std::size_t i = 0; i < parts.count; ++i) {
    if (needs_comma) append_token(out, TokenTree(Punct(',')));
    if (parts.krate == nullptr) {
      append_tokens(out, parts.bounds[i]->default_tokens);
    } else {
      parts.bounds[i]->tmpl.expand_into({{"krate", parts.krate}}, out);
    }
    needs_comma = true;
  }
}

}  // namespace

// `Self: #krate::__private__::Display` for `struct S<T>` gives
// `impl<T> ::tarvex::serde::Serialize for S<T> where Self: ::tarvex::__private__::Display`
// between the trait's template and the body's.
Result<TokenStream> expand_derive_impl(const DeriveImpl& impl, DeriveInput& input,
                                       const Path& crate_path, const DeriveBound* const* bounds,
                                       std::size_t count, bool de_lifetime) {
  // The default path's tokens are made once; any other path is printed.
  const bool default_path = is_default_companion_path(crate_path);
  TokenStream printed;
  if (!default_path) printed = tokens_of(crate_path);
  const TokenStream& krate = default_path ? default_companion_path_tokens() : printed;
  WhereParts where{nullptr, bounds, count, nullptr};
  if (default_path || identical_tokens(krate, default_companion_path_tokens())) {
    for (std::size_t i = 0; i < count; ++i) {
      if (!bounds[i]->default_parse.ok()) return bounds[i]->default_parse.error();
    }
  } else if (is_plain_path_tokens(krate)) {
    where.krate = &krate;
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      Status added =
          add_where_predicate_tokens(input.generics, expand_with_krate(bounds[i]->tmpl, krate));
      if (!added.ok()) return added.error();
    }
    where.count = 0;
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
  impl.trait.expand_into({{"krate", &krate}}, out);
  // `S<T>`: the name and the type generics.
  append_token(out, TokenTree(input.ident));
  to_tokens(split.ty_generics, out);
  where.clause = split.where_clause;
  print_where_clause(where, out);
  impl.body.expand_into({{"krate", &krate}}, out);
  return out;
}

}  // namespace tarvex
