// The `Deserialize` implementation through `FromStr`.
#include "lib/deserialize_fromstr.h"

#include <utility>

#include "platform/quote.h"
#include "platform/token_equal.h"
#include "utils/companion_path.h"
#include "utils/generics.h"

namespace tarvex {

Result<TokenStream> deserialize_fromstr(DeriveInput input, Path crate_path) {
  const TokenStream& default_krate = default_companion_path_tokens();
  static const Template kFromStrBound =
      made_permanent([] { return Template("Self: #krate::__private__::FromStr"); });
  static const Template kErrDisplayBound = made_permanent([] {
    return Template("<Self as #krate::__private__::FromStr>::Err: #krate::__private__::Display");
  });
  // The bounds with the default companion path, parsed once.
  static const Result<WherePredicate> kDefaultBounds[] = {
      made_permanent([&] {
        return parse_all<WherePredicate>(kFromStrBound.expand({{"krate", &default_krate}}),
                                         parse_where_predicate);
      }),
      made_permanent([&] {
        return parse_all<WherePredicate>(kErrDisplayBound.expand({{"krate", &default_krate}}),
                                         parse_where_predicate);
      }),
  };
  // The visitor is declared inside `deserialize`, so it adds no name to the
  // user's scope.
  static const Template kImpl = made_permanent([&] {
    return Template(R"(
    #[automatically_derived]
    impl #de_impl_generics #krate::serde::Deserialize<'de> for #ident #ty_generics #where_clause {
        fn deserialize<__D>(deserializer: __D) -> #krate::__private__::Result<Self, __D::Error>
        where
            __D: #krate::serde::Deserializer<'de>,
        {
            struct Helper<__S>(#krate::__private__::PhantomData<__S>);
            impl<'de, __S> #krate::serde::de::Visitor<'de> for Helper<__S>
            where
                __S: #krate::__private__::FromStr,
                <__S as #krate::__private__::FromStr>::Err: #krate::__private__::Display,
            {
                type Value = __S;
                fn expecting(&self, formatter: &mut #krate::core::fmt::Formatter<'_>) -> #krate::core::fmt::Result {
                    #krate::__private__::Display::fmt("a string", formatter)
                }
                fn visit_str<__E>(self, value: &str) -> #krate::__private__::Result<Self::Value, __E>
                where
                    __E: #krate::serde::de::Error,
                {
                    value.parse::<Self::Value>().map_err(#krate::serde::de::Error::custom)
                }
                fn visit_bytes<__E>(self, value: &[u8]) -> #krate::__private__::Result<Self::Value, __E>
                where
                    __E: #krate::serde::de::Error,
                {
                    let utf8 = #krate::core::str::from_utf8(value).map_err(#krate::serde::de::Error::custom)?;
                    self.visit_str(utf8)
                }
            }
            deserializer.deserialize_str(Helper(#krate::__private__::PhantomData))
        }
    }
  )",
                    {{"krate", default_krate}});
  });

  TokenStream krate = tokens_of(crate_path);
  const std::vector<Hole> krate_hole{{"krate", &krate}};
  // The bounds' tokens go into the where clause as they are when they are
  // known to print as they came: the templates' with the default path or a
  // plain one. Any other path is parsed in. Built from fixed text and a path
  // that already parsed, so the parses hold for any input; an error is still
  // passed on rather than assumed away.
  static const TokenStream kDefaultBoundTokens[] = {
      made_permanent([&] {
        return kFromStrBound.expand({{"krate", &default_krate}});
      }),
      made_permanent([&] {
        return kErrDisplayBound.expand({{"krate", &default_krate}});
      }),
  };
  TokenStream bounds[2];
  const TokenStream* extra[2] = {nullptr, nullptr};
  std::size_t extra_count = 0;
  if (identical_tokens(krate, default_krate)) {
    for (const Result<WherePredicate>& bound : kDefaultBounds) {
      if (!bound.ok()) return bound.error();
    }
    extra[0] = &kDefaultBoundTokens[0];
    extra[1] = &kDefaultBoundTokens[1];
    extra_count = 2;
  } else if (is_plain_path_tokens(krate)) {
    bounds[0] = kFromStrBound.expand(krate_hole);
    bounds[1] = kErrDisplayBound.expand(krate_hole);
    extra[0] = &bounds[0];
    extra[1] = &bounds[1];
    extra_count = 2;
  } else {
    for (const Template* bound : {&kFromStrBound, &kErrDisplayBound}) {
      Status added = add_where_predicate_tokens(input.generics, bound->expand(krate_hole));
      if (!added.ok()) return std::move(added).error();
    }
  }

  DeSplitGenerics split = split_with_de_lifetime(input.generics);
  TokenStream de_impl_generics;
  to_tokens(split.de_impl_generics, de_impl_generics);
  TokenStream ty_generics;
  to_tokens(split.ty_generics, ty_generics);
  TokenStream where_clause;
  where_clause_to_tokens_with(split.where_clause, extra, extra_count, where_clause);
  TokenStream ident{input.ident};

  return kImpl.expand({
      {"de_impl_generics", &de_impl_generics},
      {"krate", &krate},
      {"ident", &ident},
      {"ty_generics", &ty_generics},
      {"where_clause", &where_clause},
  });
}

}  // namespace tarvex
