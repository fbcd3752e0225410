// The default companion path, built once here for every macro.
#include "utils/companion_path.h"

#include "platform/quote.h"

namespace tarvex {
namespace {

// The default companion path's one segment.
constexpr char kName[] = "tarvex";

}  // namespace

Path default_companion_path() {
  Path path;
  path.leading_colon = Punct2{Punct(':', Spacing::Joint), Punct(':', Spacing::Alone)};
  // The name is the program's own text: it needs no copy.
  path.segments.items.emplace_back().ident = Ident(Text::borrowed(kName, sizeof(kName) - 1));
  return path;
}

bool is_default_companion_path(const Path& path) {
  if (!path.leading_colon || path.group || path.segments.items.size() != 1 ||
      !path.segments.seps.empty()) {
    return false;
  }
  const Punct2& colons = *path.leading_colon;
  const PathSegment& segment = path.segments.items[0];
  return colons.first.ch == ':' && colons.first.spacing == Spacing::Joint &&
         colons.first.span == kCallSite && colons.second.ch == ':' &&
         colons.second.spacing == Spacing::Alone && colons.second.span == kCallSite &&
         !segment.has_args() && segment.ident.is(kName) && segment.ident.span == kCallSite;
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
