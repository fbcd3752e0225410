// The `Serialize` implementation through `Display`.
#include "lib/serialize_display.h"

#include <utility>

#include "platform/quote.h"
#include "platform/token_equal.h"
#include "utils/companion_path.h"
#include "utils/generics.h"

namespace tarvex {

Result<TokenStream> serialize_display(DeriveInput input, Path crate_path) {
  const TokenStream& default_krate = default_companion_path_tokens();
  static const Template kDisplayBound =
      made_permanent([] { return Template("Self: #krate::__private__::Display"); });
  // The bound with the default companion path, parsed once.
  static const Result<WherePredicate> kDefaultBound = made_permanent([&] {
    return parse_all<WherePredicate>(kDisplayBound.expand({{"krate", &default_krate}}),
                                     parse_where_predicate);
  });
  static const Template kImpl = made_permanent([&] {
    return Template(R"(
    #[automatically_derived]
    impl #impl_generics #krate::serde::Serialize for #ident #ty_generics #where_clause {
        fn serialize<__S>(&self, serializer: __S) -> #krate::__private__::Result<__S::Ok, __S::Error>
        where
            __S: #krate::serde::Serializer,
        {
            serializer.collect_str(&self)
        }
    }
  )",
                    {{"krate", default_krate}});
  });

  TokenStream krate = tokens_of(crate_path);
  // The bound's tokens go into the where clause as they are when they are
  // known to print as they came: the template's with the default path or a
  // plain one. Any other path is parsed in, and its error passed on.
  static const TokenStream kDefaultBoundTokens = made_permanent([&] {
    return kDisplayBound.expand({{"krate", &default_krate}});
  });
  TokenStream bound;
  const TokenStream* extra = nullptr;
  if (identical_tokens(krate, default_krate)) {
    if (!kDefaultBound.ok()) return kDefaultBound.error();
    extra = &kDefaultBoundTokens;
  } else if (is_plain_path_tokens(krate)) {
    bound = kDisplayBound.expand({{"krate", &krate}});
    extra = &bound;
  } else {
    Status added =
        add_where_predicate_tokens(input.generics, kDisplayBound.expand({{"krate", &krate}}));
    if (!added.ok()) return std::move(added).error();
  }

  SplitGenerics split = split_for_impl(input.generics);
  TokenStream impl_generics;
  to_tokens(split.impl_generics, impl_generics);
  TokenStream ty_generics;
  to_tokens(split.ty_generics, ty_generics);
  TokenStream where_clause;
  where_clause_to_tokens_with(split.where_clause, &extra, extra ? 1 : 0, where_clause);
  TokenStream ident{input.ident};

  return kImpl.expand({
      {"impl_generics", &impl_generics},
      {"krate", &krate},
      {"ident", &ident},
      {"ty_generics", &ty_generics},
      {"where_clause", &where_clause},
  });
}

}  // namespace tarvex
