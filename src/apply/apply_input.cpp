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

// `Option<_> => #[a] #[b]` at the cursor, read into `rule`.
Status parse_rule_into(ParseStream& in, AddAttributesRule& rule) {
  ASSIGN_OR_RETURN(rule.ty, parse_type(in));
  ASSIGN_OR_RETURN(rule.arrow, in.expect_punct2('=', '>'));
  ASSIGN_OR_RETURN(rule.attrs, parse_outer_attributes(in));
  return ok_status();
}

// The options `key = value,` at the front, into `metas`.
Status parse_options(ParseStream& in, std::vector<OptionItem>& metas) {
  // Gathered in the arena, then handed over in one block.
  List<OptionItem> items;
  while (at_option(in)) {
    Result<OptionItem> item = parse_option_item(in);
    if (!item.ok()) return item.error();
    items.emplace_back(*item);
    if (!in.consume_punct(',')) break;
  }
  metas = std::vector<OptionItem>(items.begin(), items.end());
  return ok_status();
}

// The rules after the options, separated by commas, into `rules`.
Status parse_rules(ParseStream& in, Punctuated<AddAttributesRule>& rules) {
  while (!in.at_end()) {
    RETURN_IF_ERROR(parse_rule_into(in, rules.items.emplace_back()));
    if (in.at_end()) break;
    ASSIGN_OR_RETURN(Punct comma, in.expect_punct(','));
    rules.seps.push_back(comma);
  }
  return ok_status();
}

}  // namespace

Result<AddAttributesRule> parse_add_attributes_rule(ParseStream& in) {
  return result_of(in, parse_rule_into);
}

Result<ApplyInput> parse_apply_input(const TokenStream& args) {
  ParseContext ctx;
  ParseStream in(args, ctx, kCallSite);
  ApplyInput input;
  // The options, then the rules; one way out for an error of either.
  Status read = parse_options(in, input.metas);
  if (read.ok()) read = parse_rules(in, input.rules);
  if (!read.ok()) return std::move(read).error();
  return input;
}

Result<ApplyContainerOptions, OptionError> ApplyContainerOptions::from_list(
    const std::vector<OptionItem>& metas) {
  static constexpr OptionEntry kEntries[] = {
      {"crate", ValueKind::Path, offsetof(ApplyContainerOptions, crate_path)},
  };
  static constexpr OptionTable kTable = option_table(kEntries, "", UnknownKeys::Reject);
  return read_record<ApplyContainerOptions>(kTable, metas);
}

}  // namespace tarvex
