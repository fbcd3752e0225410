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

Template derive_impl_template(std::string_view text) {
  return Template(text, {{"krate", default_companion_path_tokens()}});
}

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

// An empty list for one part of the impl header, with room for a usual
// header's tokens at once when the part prints any (it still grows for
// more), rather than growing from a few tokens.
TokenStream header_part(bool prints) {
  TokenStream out;
  if (prints) out.reserve(32);
  return out;
}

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

// `Self: #krate::__private__::Display` for `struct S<T>` gives the parts of
// `impl<T> ::tarvex::serde::Serialize for S<T> where Self: ::tarvex::__private__::Display`.
Result<TokenStream> expand_derive_impl(const Template& impl, DeriveInput& input,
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
  // The generics are split once the bounds that had to be parsed are in.
  SplitGenerics split = split_for_impl(input.generics);
  TokenStream impl_generics = header_part(de_lifetime || !input.generics.params.empty());
  if (de_lifetime) {
    to_tokens(DeImplGenerics(input.generics), impl_generics);
  } else {
    to_tokens(split.impl_generics, impl_generics);
  }
  // `S<T>`: the name and the type generics in one list.
  TokenStream self_ty = header_part(true);
  append_token(self_ty, TokenTree(input.ident));
  to_tokens(split.ty_generics, self_ty);
  TokenStream where_clause = header_part(true);
  where.clause = split.where_clause;
  print_where_clause(where, where_clause);

  return impl.expand({
      {"impl_generics", &impl_generics},
      {"krate", &krate},
      {"self_ty", &self_ty},
      {"where_clause", &where_clause},
  });
}

}  // namespace tarvex
