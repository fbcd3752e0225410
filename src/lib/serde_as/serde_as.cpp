// `#[serde_as]`: container options, companion path, then the field walk.
#include "lib/serde_as/serde_as.h"

#include <utility>
#include <vector>

#include "lib/serde_as/container_options.h"
#include "lib/serde_as/field_rewrite.h"
#include "lib/walkers.h"
#include "options/option_list.h"

namespace tarvex {

// `#[serde_as(crate = "::x")] struct S { #[serde_as(as = "_")] a: u8 }` gives
// the struct with `a` routed through `::x::As::<::x::Same>`.
Result<TokenStream> expand_serde_as(const TokenStream& args, const TokenStream& item) {
  Result<std::vector<OptionItem>> items = parse_option_list(args);
  if (!items.ok()) {
    // Only the first message of a syntax error is reported.
    const Message& first = items.error().first();
    return MessageListError(first.text, first.start, first.end);
  }
  Result<SerdeContainerOptions, OptionError> options =
      SerdeContainerOptions::from_list(items.value());
  if (!options.ok()) return options.error().to_message_list();
  const Path crate_path = companion_path(options.value());
  const SerdeAsFieldRewriter rewriter(crate_path);
  Result<TokenStream, OptionError> walked = apply_function_to_struct_and_enum_fields_accumulated(
      item, crate_path, [&rewriter](Field& field) { return rewriter.rewrite(field); });
  if (!walked.ok()) return walked.error().to_message_list();
  return std::move(walked).value();
}

}  // namespace tarvex
