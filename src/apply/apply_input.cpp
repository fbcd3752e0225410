#include "apply/apply_input.h"

#include <cstddef>
#include <type_traits>

#include "options/record.h"

namespace tarvex {

static_assert(std::is_standard_layout<ApplyContainerOptions>::value, "read by offset");

namespace {

// An option is `key = value`: the token after the next is an `=` that does
// not begin `=>`. So a one-token rule type (`_ =>`, `Option =>`) is never
// taken for an option.
bool at_option(const ParseStream& in) {
  const TokenTree* second = in.peek(1);
  const Punct* eq = second ? second->punct() : nullptr;
  if (!eq || eq->ch != '=') return false;
  return !(eq->joint() && in.peek_punct('>', 2));
}

}  // namespace

Result<AddAttributesRule> parse_add_attributes_rule(ParseStream& in) {
  AddAttributesRule rule;
  ASSIGN_OR_RETURN(rule.ty, parse_type(in));
  ASSIGN_OR_RETURN(rule.arrow, in.expect_punct2('=', '>'));
  while (in.peek_punct('#')) {
    ASSIGN_OR_RETURN(Attribute attr, parse_outer_attribute(in));
    rule.attrs.push_back(std::move(attr));
  }
  return rule;
}

Result<ApplyInput> parse_apply_input(const TokenStream& args) {
  ParseContext ctx;
  ParseStream in(args, ctx, kCallSite);
  ApplyInput input;

  while (at_option(in)) {
    ASSIGN_OR_RETURN(OptionItem item, parse_option_item(in));
    input.metas.push_back(std::move(item));
    if (!in.consume_punct(',')) break;
  }

  while (!in.at_end()) {
    ASSIGN_OR_RETURN(AddAttributesRule rule, parse_add_attributes_rule(in));
    input.rules.items.push_back(std::move(rule));
    if (in.at_end()) break;
    ASSIGN_OR_RETURN(Punct comma, in.expect_punct(','));
    input.rules.seps.push_back(comma);
  }
  return input;
}

Result<ApplyContainerOptions, OptionError> ApplyContainerOptions::from_list(
    const std::vector<OptionItem>& metas) {
  static const OptionEntry kEntries[] = {
      {"crate", ValueKind::Path, offsetof(ApplyContainerOptions, crate_path)},
  };
  static const OptionTable kTable = option_table(kEntries, "", UnknownKeys::Reject);
  return read_record<ApplyContainerOptions>(kTable, metas);
}

}  // namespace tarvex
