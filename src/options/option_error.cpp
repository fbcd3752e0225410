// Option errors: makers, span and location rules, texts and flattening.
#include "options/option_error.h"

#include "diagnostics/diagnostics.h"
#include "options/compile_error.h"
#include "options/similarity.h"

namespace tarvex {
namespace {

// Appends `pattern` with its first `{}` replaced by `value`, as `text::fill`
// makes it.
void append_filled(std::string& out, std::string_view pattern, std::string_view value) {
  // Only the first `{}` is a slot: `x {} y {}` filled with `k` gives `x k y {}`. The value is
  // appended without being searched, so braces inside a user's key come out as written.
  const std::size_t at = pattern.find("{}");
  if (at == std::string_view::npos) {
    out += pattern;
    return;
  }
  out.append(pattern.data(), at);
  out += value;
  out.append(pattern.data() + at + 2, pattern.size() - at - 2);
}

}  // namespace

OptionError OptionError::make(OptionErrorKind kind, std::string_view data) {
  return OptionError(kind, Text(data));
}

OptionError OptionError::custom(std::string_view text) {
  return make(OptionErrorKind::Custom, text);
}

OptionError OptionError::duplicate_field(std::string_view name) {
  return make(OptionErrorKind::DuplicateField, name);
}

OptionError OptionError::unknown_field(std::string_view key,
                                       const std::optional<std::string_view>& suggestion) {
  OptionError e = make(OptionErrorKind::UnknownField, key);
  if (suggestion) e.suggestion_ = Text(*suggestion);
  return e;
}

OptionError OptionError::unknown_field_among(std::string_view key,
                                             const std::vector<std::string_view>& alternatives) {
  const std::size_t best = most_similar(key, alternatives.data(), alternatives.size());
  OptionError e = make(OptionErrorKind::UnknownField, key);
  // `best` is an index only while it is below the number of alternatives; otherwise, as with an
  // empty list, the error carries no suggestion.
  if (best < alternatives.size()) e.suggestion_ = Text(alternatives[best]);
  return e;
}

OptionError OptionError::unsupported_format(std::string_view format) {
  return make(OptionErrorKind::UnsupportedFormat, format);
}

OptionError OptionError::unexpected_type(std::string_view kind) {
  return make(OptionErrorKind::UnexpectedType, kind);
}

OptionError OptionError::unknown_value(std::string_view value) {
  return make(OptionErrorKind::UnknownValue, value);
}

OptionError OptionError::from_list(const std::vector<OptionError>& errors) {
  return from_errors(errors.data(), errors.size());
}

OptionError OptionError::from_errors(const OptionError* errors, std::size_t count) {
  // A single error is given back as it is, keeping its own kind, span and location instead of
  // gaining a composite around it.
  if (count == 1) return errors[0];
  // No errors at all give a `Custom` error with empty text, not an empty composite, which would
  // flatten to no leaves.
  OptionError e(count == 0 ? OptionErrorKind::Custom : OptionErrorKind::Composite, Text());
  if (count != 0) e.members_ = List<OptionError>(errors, errors + count);
  return e;
}

OptionError OptionError::from_syntax(const MessageListError& error) {
  OptionError e(OptionErrorKind::Custom, error.first().text);
  // Only the first message survives, placed at its start; its end and any further messages are
  // dropped.
  e.set_span_if_unset(error.first().start);
  return e;
}

std::vector<std::string> OptionError::location() const {
  std::vector<std::string> out(location_.size());
  for (std::size_t i = 0; i < location_.size(); ++i) out[i] = location_[i].view();
  return out;
}

void OptionError::set_span_if_unset(Span span) {
  // The first span set wins, so an outer caller can offer a wider one, such as the whole field's,
  // without losing a more exact one set earlier.
  if (has_span_) return;
  has_span_ = true;
  span_ = span;
}

OptionError OptionError::with_span(Span span) const {
  OptionError copy = *this;
  copy.set_span_if_unset(span);
  return copy;
}

void OptionError::add_location(std::string_view name) {
  // A new list: copies of this error share the old one.
  List<Text> names{Text(name)};
  // The new name goes in front, so names are added from the inside out: adding `b` and then `a`
  // reads as `a`, `b`.
  for (const Text& t : location_) names.push_back(t);
  location_ = names;
}

OptionError OptionError::at(std::string_view name) const {
  OptionError copy = *this;
  copy.add_location(name);
  return copy;
}

// Kinds with one slot choose a pattern and leave the switch for the shared fill at the end; the
// others write their whole text and return. The error's own location is left to
// `append_full_text`.
void OptionError::append_text(std::string& out) const {
  std::string_view pattern;
  switch (kind_) {
    case OptionErrorKind::Custom:
      out += data_.view();
      return;
    case OptionErrorKind::DuplicateField:
      pattern = text::kDuplicateField;
      break;
    case OptionErrorKind::UnknownField:
      append_filled(out, text::kUnknownField, data_);
      if (suggestion_) append_filled(out, text::kDidYouMean, *suggestion_);
      return;
    case OptionErrorKind::UnsupportedFormat:
      pattern = text::kUnsupportedFormat;
      break;
    case OptionErrorKind::UnexpectedType:
      pattern = text::kUnexpectedType;
      break;
    case OptionErrorKind::UnknownValue:
      pattern = text::kUnknownValue;
      break;
    case OptionErrorKind::Composite:
      out += text::kMultipleErrorsOpen;
      for (std::size_t i = 0; i < members_.size(); ++i) {
        if (i > 0) out += text::kMultipleErrorsSeparator;
        // Members are written with their locations, since the joined text has no other place to
        // show them.
        members_[i].append_full_text(out);
      }
      out += text::kMultipleErrorsClose;
      return;
    default:
      out += data_.view();
      return;
  }
  append_filled(out, pattern, data_);
}

void OptionError::append_full_text(std::string& out) const {
  append_text(out);
  if (location_.empty()) return;
  out += text::kLocationPrefix;
  for (std::size_t i = 0; i < location_.size(); ++i) {
    if (i > 0) out += text::kLocationSeparator;
    out += location_[i].view();
  }
}

std::string OptionError::text() const {
  std::string out;
  append_text(out);
  return out;
}

std::string OptionError::full_text() const {
  std::string out;
  append_full_text(out);
  return out;
}

// Composites nest only as deep as they were built, one level per caller that
// grouped errors, so the recursion is bounded by the program. Appending to a
// copy of `outer` leaves `outer` as it was (see `List`).
void OptionError::flatten_into(const List<Text>& outer, List<OptionError>& out) const {
  // The path runs from outermost to innermost: a composite at `a` holding an error at `b` gives
  // that leaf the location `a`, `b`.
  List<Text> location = outer;
  for (const Text& t : location_) location.push_back(t);
  if (kind_ != OptionErrorKind::Composite) {
    OptionError leaf = *this;
    // The joined path replaces the leaf's own location, which is already its last part; appending
    // would repeat it.
    leaf.location_ = location;
    out.push_back(leaf);
    return;
  }
  // Only the location is handed down. A composite's span does not reach its members, so a member
  // without one stays without.
  for (const OptionError& member : members_) member.flatten_into(location, out);
}

// The result holds no composites, and an error that is not a composite gives exactly one element,
// itself.
std::vector<OptionError> OptionError::flatten() const {
  List<OptionError> leaves;
  flatten_into(List<Text>(), leaves);
  return std::vector<OptionError>(leaves.begin(), leaves.end());
}

MessageListError OptionError::leaf_message() const {
  std::string text;
  // With a span the message already points at its place, so the location is left out of the text;
  // without one it goes to the call site and the location is spelled out.
  if (has_span_) {
    append_text(text);
    return MessageListError(text, span_);
  }
  append_full_text(text);
  return MessageListError(text, kCallSite);
}

MessageListError OptionError::to_message_list() const {
  List<OptionError> leaves;
  flatten_into(List<Text>(), leaves);
  // Reached when a composite has no members at any depth; its own text then stands as the one
  // message.
  if (leaves.empty()) return MessageListError(text(), has_span_ ? span_ : kCallSite);
  // The first leaf starts the list because `combine` needs an error to add to; the rest follow in
  // member order.
  MessageListError out = leaves[0].leaf_message();
  for (std::size_t i = 1; i < leaves.size(); ++i) out.combine(leaves[i].leaf_message());
  return out;
}

TokenStream to_compile_errors(const OptionError& error) {
  return to_compile_errors(error.to_message_list());
}

}  // namespace tarvex
