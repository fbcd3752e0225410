// Token templates: Rust text with `#name` holes, lexed once.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/tokens.h"

namespace tarvex {

/// One hole's value.
struct Hole {
  std::string_view name;
  const TokenStream* tokens;
};

/// A template such as `impl #impl_generics #krate::serde::Serialize for #ident`.
/// The text is lexed when the template is made (keep templates in function
/// statics, so that happens once); template tokens carry the call site, and
/// each hole is replaced by its tokens with their own spans. A hole may stand
/// inside a group. A `#` not followed by an identifier is an ordinary `#`.
class Template {
 public:
  explicit Template(std::string_view text);
  /// The tokens with every hole filled. A hole with no value in `holes` is
  /// left empty.
  TokenStream expand(const std::vector<Hole>& holes) const;

 private:
  TokenStream tokens_;
};

/// Lexes fixed text into tokens with call-site spans (for text that is not a
/// template, such as `::tarvex`). The text must lex; it is the engine's own.
TokenStream quote_text(std::string_view text);

}  // namespace tarvex
