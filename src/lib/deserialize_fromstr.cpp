// The `Deserialize` implementation through `FromStr`.
#include "lib/deserialize_fromstr.h"

#include "lib/derive_impl.h"
#include "platform/quote.h"

namespace tarvex {

// Fills one fixed impl template, built on the first call and shared by later ones, with the
// companion path and the input's name and generics. The generated `deserialize` hands a local
// visitor to the deserializer; the visitor parses the string it receives and turns a parse failure
// into the deserializer's own error.
Result<TokenStream> deserialize_fromstr(DeriveInput&& input, const Path& crate_path) {
  // The visitor is declared inside `deserialize`, so it adds no name to the
  // user's scope.
  static const DeriveImpl kImpl = made_permanent([] {
    // The bounds come first and the brace group last, because `add_bounds` drops the final token
    // and parses the rest as predicates. `Helper` needs its own `__S` with the bounds restated: a
    // Rust item nested in a function cannot use the outer `Self` or generics. `Err: Display` is
    // there for `Error::custom`. Bytes that are not UTF-8 fail before `FromStr` runs.
    return DeriveImpl("#krate::serde::Deserialize<'de> for", R"(
    Self: #krate::__private__::FromStr,
    <Self as #krate::__private__::FromStr>::Err: #krate::__private__::Display
    {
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
  )");
  });

  // The trait template names `'de` without declaring it, so the impl generics must: `S<T>` gets
  // `impl<'de, T>`.
  return expand_derive_impl(kImpl, input, crate_path, /*de_lifetime=*/true);
}

}  // namespace tarvex
