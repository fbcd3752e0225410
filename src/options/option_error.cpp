// Option errors: makers, span and location rules, texts and flattening.
#include "options/option_error.h"

#include <utility>

#include "diagnostics/diagnostics.h"
#include "options/compile_error.h"
#include "options/similarity.h"

namespace tarvex {

OptionError OptionError::custom(std::string_view text) {
  return OptionError(OptionErrorKind::Custom, std::string(text));
}

OptionError OptionError::duplicate_field(std::string name) {
  return OptionError(OptionErrorKind::DuplicateField, std::move(name));
}

OptionError OptionError::unknown_field(std::string key, std::optional<std::string> suggestion) {
  OptionError e(OptionErrorKind::UnknownField, std::move(key));
  e.suggestion_ = std::move(suggestion);
  return e;
}

OptionError OptionError::unknown_field_among(std::string key,
                                             const std::vector<std::string_view>& alternatives) {
  std::optional<std::string> suggestion = did_you_mean(key, alternatives);
  return unknown_field(std::move(key), std::move(suggestion));
}

OptionError OptionError::unsupported_format(std::string format) {
  return OptionError(OptionErrorKind::UnsupportedFormat, std::move(format));
}

OptionError OptionError::unexpected_type(std::string kind) {
  return OptionError(OptionErrorKind::UnexpectedType, std::move(kind));
}

OptionError OptionError::unknown_value(std::string_view value) {
  return OptionError(OptionErrorKind::UnknownValue, std::string(value));
}

OptionError OptionError::from_list(std::vector<OptionError> errors) {
  if (errors.size() == 1) return std::move(errors.front());
  if (errors.empty()) return custom(std::string());
  OptionError e(OptionErrorKind::Composite, std::string());
  e.members_ = std::move(errors);
  return e;
}

OptionError OptionError::from_syntax(const MessageListError& error) {
  return custom(error.first().text).with_span(error.first().start);
}

void OptionError::set_span_if_unset(Span span) {
  if (!span_) span_ = span;
}

OptionError OptionError::with_span(Span span) && {
  set_span_if_unset(span);
  return std::move(*this);
}

OptionError OptionError::with_span(Span span) const& {
  OptionError copy = *this;
  return std::move(copy).with_span(span);
}

void OptionError::add_location(std::string name) {
  location_.insert(location_.begin(), std::move(name));
}

OptionError OptionError::at(std::string name) && {
  add_location(std::move(name));
  return std::move(*this);
}

OptionError OptionError::at(std::string name) const& {
  OptionError copy = *this;
  return std::move(copy).at(std::move(name));
}

std::string OptionError::text() const {
  switch (kind_) {
    case OptionErrorKind::Custom:
      return data_;
    case OptionErrorKind::DuplicateField:
      return text::fill(text::kDuplicateField, data_);
    case OptionErrorKind::UnknownField: {
      std::string out = text::fill(text::kUnknownField, data_);
      if (suggestion_) out += text::fill(text::kDidYouMean, *suggestion_);
      return out;
    }
    case OptionErrorKind::UnsupportedFormat:
      return text::fill(text::kUnsupportedFormat, data_);
    case OptionErrorKind::UnexpectedType:
      return text::fill(text::kUnexpectedType, data_);
    case OptionErrorKind::UnknownValue:
      return text::fill(text::kUnknownValue, data_);
    case OptionErrorKind::Composite: {
      std::string out(text::kMultipleErrorsOpen);
      for (std::size_t i = 0; i < members_.size(); ++i) {
        if (i > 0) out += text::kMultipleErrorsSeparator;
        out += members_[i].full_text();
      }
      out += text::kMultipleErrorsClose;
      return out;
    }
  }
  return data_;
}

std::string OptionError::full_text() const {
  std::string out = text();
  if (location_.empty()) return out;
  out += text::kLocationPrefix;
  for (std::size_t i = 0; i < location_.size(); ++i) {
    if (i > 0) out += text::kLocationSeparator;
    out += location_[i];
  }
  return out;
}

// Appends the leaves of this error to `out`, each with `outer` in front of its
// location. Composites nest only as deep as they were built, one level per
// caller that grouped errors, so the recursion is bounded by the program.
void OptionError::flatten_into(const std::vector<std::string>& outer,
                               std::vector<OptionError>& out) const {
  std::vector<std::string> location = outer;
  location.insert(location.end(), location_.begin(), location_.end());
  if (kind_ != OptionErrorKind::Composite) {
    OptionError leaf = *this;
    leaf.location_ = std::move(location);
    out.push_back(std::move(leaf));
    return;
  }
  for (const OptionError& member : members_) member.flatten_into(location, out);
}

std::vector<OptionError> OptionError::flatten() const {
  std::vector<OptionError> out;
  flatten_into({}, out);
  return out;
}

MessageListError OptionError::to_message_list() const {
  std::vector<OptionError> leaves = flatten();
  std::optional<MessageListError> out;
  for (const OptionError& leaf : leaves) {
    MessageListError one = leaf.span_ ? MessageListError(leaf.text(), *leaf.span_)
                                      : MessageListError(leaf.full_text(), kCallSite);
    if (out) {
      out->combine(std::move(one));
    } else {
      out = std::move(one);
    }
  }
  if (!out) return MessageListError(text(), span_.value_or(kCallSite));
  return std::move(*out);
}

TokenStream to_compile_errors(const OptionError& error) {
  return to_compile_errors(error.to_message_list());
}

}  // namespace tarvex
