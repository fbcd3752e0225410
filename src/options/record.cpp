// The record reader's loop over items and attributes.
#include "options/record.h"

#include "diagnostics/diagnostics.h"

namespace tarvex {

RecordReader::RecordReader(const std::vector<OptionDecl>& options, UnknownKeys unknown)
    : options_(&options),
      unknown_(unknown),
      seen_(options.size(), false),
      values_(options.size()) {}

// One item: a literal, a declared key (first time or again), or another key.
void RecordReader::read_item(const OptionItem& item) {
  if (const OptionLit* lit = item.literal()) {
    errors_.push_back(
        OptionError::unsupported_format(std::string(text::kFormatLiteral)).with_span(lit->span()));
    return;
  }
  const Meta& meta = *item.meta();
  std::string key = meta.path().key();
  for (std::size_t i = 0; i < options_->size(); ++i) {
    const OptionDecl& decl = (*options_)[i];
    if (decl.key != key) continue;
    if (seen_[i]) {
      errors_.push_back(OptionError::duplicate_field(key).with_span(item.span()));
      return;
    }
    seen_[i] = true;
    Result<OptionValue, OptionError> value = read_value(meta, decl.kind);
    if (value.ok()) {
      values_[i] = std::move(value).value();
    } else {
      errors_.push_back(std::move(value).error().with_span(item.span()).at(key));
    }
    return;
  }
  if (unknown_ == UnknownKeys::Skip) return;
  std::vector<std::string_view> alternatives;
  for (const OptionDecl& decl : *options_) alternatives.push_back(decl.key);
  errors_.push_back(OptionError::unknown_field_among(key, alternatives).with_span(item.span()));
}

void RecordReader::read_items(const std::vector<OptionItem>& items) {
  for (const OptionItem& item : items) read_item(item);
}

void RecordReader::read_attributes(std::string_view name, const List<Attribute>& attrs) {
  if (name.empty()) return;
  for (const Attribute& attr : attrs) {
    if (attr.bang || !attr.path_is(name)) continue;
    Result<std::vector<OptionItem>, OptionError> items = attribute_option_list(attr);
    if (!items.ok()) {
      errors_.push_back(std::move(items).error());
      continue;
    }
    read_items(items.value());
  }
}

OptionError RecordReader::take_error() { return OptionError::from_list(std::move(errors_)); }

}  // namespace tarvex
