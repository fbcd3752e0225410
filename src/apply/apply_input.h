// The arguments of `#[apply(...)]`: container options, then rules
// `Pattern => #[attr] ...` separated by commas.
#pragma once

#include <optional>
#include <vector>

#include "options/option_error.h"
#include "options/option_list.h"
#include "platform/syntax/syntax.h"

namespace tarvex {

/// One rule: `Option<_> => #[serde(default)] #[a]`.
struct AddAttributesRule {
  Type ty;
  Punct2 arrow;
  List<Attribute> attrs;
};

/// The whole argument list.
struct ApplyInput {
  /// The container options as written (`crate = "..."`), not yet read.
  std::vector<OptionItem> metas;
  Punctuated<AddAttributesRule> rules;
};

/// apply's own container options: only `crate` (`serde_as` has more).
struct ApplyContainerOptions {
  Opt<Path> crate_path;

  /// Reads the options; every problem is reported together.
  static Result<ApplyContainerOptions, OptionError> from_list(const std::vector<OptionItem>& metas);
};

/// Reads the arguments in one pass; the first syntax error ends the reading.
/// Running out of tokens early is reported at the call site.
Result<ApplyInput> parse_apply_input(const TokenStream& args);

/// One rule at the cursor.
Result<AddAttributesRule> parse_add_attributes_rule(ParseStream& in);

}  // namespace tarvex
