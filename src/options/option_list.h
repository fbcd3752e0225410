// Option lists: the comma-separated items inside `#[serde_as(...)]`, the
// arguments of an attribute macro, or a list-form value.
#pragma once

#include <optional>
#include <vector>

#include "options/option_error.h"
#include "platform/syntax/syntax.h"
#include "platform/variant.h"

namespace tarvex {

/// A literal item: `"x"`, `5`, or `true` when no `=` follows it.
struct OptionLit {
  /// Any literal token other than a boolean.
  Opt<Literal> lit;
  /// `true` or `false`.
  Opt<Ident> bool_lit;

  Span span() const;
};

/// One item of an option list: a literal, or a meta item (`key`, `key(...)`,
/// `key = value`).
struct OptionItem : OneOf<OptionLit, Meta> {
  using OneOf::OneOf;

  const OptionLit* literal() const { return get_if<OptionLit>(this); }
  const Meta* meta() const { return get_if<Meta>(this); }
  /// The span of the first token: the literal, or the key's first token.
  Span span() const;
};

/// One item at the cursor: a literal (a boolean followed by `=` starts a meta
/// item instead), or a meta item whose key path may hold keywords (`crate`,
/// `r#as`). Any other start is "expected identifier or literal".
Result<OptionItem> parse_option_item(ParseStream& in);

/// Every item of `tokens`, separated by commas, one trailing comma allowed:
/// `crate = "::a", schemars`. Running out of tokens early is reported at
/// `end_span` (the enclosing group's span, or the call site).
Result<std::vector<OptionItem>> parse_option_list(const TokenStream& tokens,
                                                  Span end_span = kCallSite);
/// As `parse_option_list`, the items appended to `items`; on an error the
/// items before it are left there.
Status parse_option_items(const TokenStream& tokens, Span end_span, List<OptionItem>& items);

/// The attribute's path as written, for the name-value error: a leading `::`
/// if present, then the segments' identifiers joined by `::` (`::a::tarvex`).
std::string path_as_written(const Path& path);

/// "Name-value arguments are not supported. Use #[{path}(...)]" at the path.
OptionError name_value_error(const Path& path);

/// The option list of an attribute: the parsed items of `#[name(...)]` (any
/// delimiter), none for `#[name]`, the name-value error for `#[name = value]`,
/// or the list's syntax error made an option error.
Result<std::vector<OptionItem>, OptionError> attribute_option_list(const Attribute& attr);
/// As `attribute_option_list`, the items appended to `items`; on an error
/// the items before it are left there.
std::optional<OptionError> attribute_option_items(const Attribute& attr, List<OptionItem>& items);

void to_tokens(const OptionLit& node, TokenStream& out);
void to_tokens(const OptionItem& node, TokenStream& out);

}  // namespace tarvex
