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

// `Self: #krate::__private__::Display` for `struct S<T>` gives the parts of
// `impl<T> ::tarvex::serde::Serialize for S<T> where Self: ::tarvex::__private__::Display`.
Result<TokenStream> expand_derive_impl(const Template& impl, DeriveInput& input,
                                       const Path& crate_path, const DeriveBound* const* bounds,
                                       std::size_t count, bool de_lifetime) {
  constexpr std::size_t kMaxBounds = 2;
  TokenStream krate = tokens_of(crate_path);
  TokenStream filled[kMaxBounds];
  const TokenStream* extra[kMaxBounds] = {nullptr, nullptr};
  std::size_t extra_count = 0;
  if (identical_tokens(krate, default_companion_path_tokens())) {
    for (std::size_t i = 0; i < count; ++i) {
      if (!bounds[i]->default_parse.ok()) return bounds[i]->default_parse.error();
      extra[extra_count++] = &bounds[i]->default_tokens;
    }
  } else if (is_plain_path_tokens(krate)) {
    for (std::size_t i = 0; i < count; ++i) {
      filled[i] = expand_with_krate(bounds[i]->tmpl, krate);
      extra[extra_count++] = &filled[i];
    }
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      Status added =
          add_where_predicate_tokens(input.generics, expand_with_krate(bounds[i]->tmpl, krate));
      if (!added.ok()) return added.error();
    }
  }

  SplitGenerics split = split_for_impl(input.generics);
  TokenStream impl_generics;
  if (de_lifetime) {
    to_tokens(DeImplGenerics(input.generics), impl_generics);
  } else {
    to_tokens(split.impl_generics, impl_generics);
  }
  TokenStream ty_generics;
  to_tokens(split.ty_generics, ty_generics);
  TokenStream where_clause;
  where_clause_to_tokens_with(split.where_clause, extra, extra_count, where_clause);
  TokenStream ident{input.ident};

  return impl.expand({
      {"impl_generics", &impl_generics},
      {"krate", &krate},
      {"ident", &ident},
      {"ty_generics", &ty_generics},
      {"where_clause", &where_clause},
  });
}

}  // namespace tarvex
