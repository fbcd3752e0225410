// The `Serialize` implementation through `Display`.
#include "lib/serialize_display.h"

#include "lib/derive_impl.h"
#include "platform/quote.h"

namespace tarvex {

// Fills a derive template, built on the first call and kept for later ones, from `input` and the
// companion path. The generated `serialize` passes the value to the serializer's `collect_str`, so
// the expansion is asked for no deserializing lifetime.
Result<TokenStream> serialize_display(DeriveInput&& input, const Path& crate_path) {
  static const DeriveImpl kImpl = made_permanent([] {
    return DeriveImpl("#krate::serde::Serialize for", R"(
    Self: #krate::__private__::Display
    {
        fn serialize<__S>(&self, serializer: __S) -> #krate::__private__::Result<__S::Ok, __S::Error>
        where
            __S: #krate::serde::Serializer,
        {
            serializer.collect_str(&self)
        }
    }
  )");
  });

  return expand_derive_impl(kImpl, input, crate_path, /*de_lifetime=*/false);
}

}  // namespace tarvex
