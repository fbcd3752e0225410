// The default companion path, built once here for every macro.
#include "utils/companion_path.h"

#include "platform/quote.h"

namespace tarvex {

Path default_companion_path() {
  Path path;
  path.leading_colon = Punct2{Punct(':', Spacing::Joint), Punct(':', Spacing::Alone)};
  path.segments.items.emplace_back().ident = Ident("tarvex");
  return path;
}

const TokenStream& default_companion_path_tokens() {
  static const TokenStream tokens =
      made_permanent([] { return tokens_of(default_companion_path()); });
  return tokens;
}

TokenStream expand_with_krate(const Template& tmpl, const TokenStream& krate) {
  return tmpl.expand({{"krate", &krate}});
}

}  // namespace tarvex
