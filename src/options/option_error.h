// The two error values of option reading: the message list that leaves the
// engine, and the structured option error that the reader builds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "platform/tokens.h"

namespace tarvex {

enum class OptionErrorKind {
  Custom,
  DuplicateField,
  UnknownField,
  UnsupportedFormat,
  UnexpectedType,
  UnknownValue,
  Composite,
};

/// What went wrong with an option (`Duplicate field `crate``), where (the
/// option names leading to it, outermost first), and optionally at which
/// token. A span, once set, is never replaced, so the innermost position that
/// knew one wins. A composite holds two or more errors in order.
///
/// The texts, the location and the members live in the current arena, so an
/// error is a trivially copyable value like the syntax nodes: a copy shares
/// the location and the members, which are never changed in place.
class OptionError {
 public:
  /// An error with exactly `text`.
  static OptionError custom(std::string_view text);
  /// "Duplicate field `{name}`".
  static OptionError duplicate_field(std::string_view name);
  /// "Unknown field: `{key}`", then ". Did you mean `{suggestion}`?" if any.
  static OptionError unknown_field(std::string_view key,
                                   const std::optional<std::string_view>& suggestion);
  /// As `unknown_field`, suggesting the alternative most like `key` (if any
  /// is like it enough).
  static OptionError unknown_field_among(std::string_view key,
                                         const std::vector<std::string_view>& alternatives);
  /// "Unexpected meta-item format `{format}`": `literal`, `word` or `list`.
  static OptionError unsupported_format(std::string_view format);
  /// "Unexpected type `{kind}`", naming a literal or expression kind.
  static OptionError unexpected_type(std::string_view kind);
  /// "Unknown literal value `{value}`".
  static OptionError unknown_value(std::string_view value);
  /// One error gives itself; two or more give a composite in that order.
  /// An empty list gives a custom error with no text (callers never pass one).
  static OptionError from_list(const std::vector<OptionError>& errors);
  /// As `from_list`, for the `count` errors at `errors`.
  static OptionError from_errors(const OptionError* errors, std::size_t count);
  /// A custom error with the syntax error's first message, at its start span.
  static OptionError from_syntax(const MessageListError& error);

  OptionErrorKind kind() const { return kind_; }
  /// The kind's data: the text, name, key, format, kind name or value.
  Text data() const { return data_; }
  /// The suggestion of an unknown-field error.
  const Opt<Text>& suggestion() const { return suggestion_; }
  /// Option names, outermost first.
  std::vector<std::string> location() const;
  std::optional<Span> span() const { return has_span_ ? std::optional<Span>(span_) : std::nullopt; }
  /// The members of a composite (empty otherwise).
  const List<OptionError>& members() const { return members_; }

  /// Sets the span unless one is set already.
  OptionError with_span(Span span) const;
  void set_span_if_unset(Span span);
  /// Puts `name` in front of the location: `e.at("crate")` reads "... at crate".
  OptionError at(std::string_view name) const;
  void add_location(std::string_view name);

  /// The kind's text alone (a composite's: "Multiple errors: (a, b)").
  std::string text() const;
  /// The kind's text, then " at " and the location joined by "/" if any.
  std::string full_text() const;
  /// The single errors in order, composites taken apart recursively; each
  /// member's location is its composite's followed by its own, and a
  /// composite's span is not handed down.
  std::vector<OptionError> flatten() const;
  /// One message per single error: the kind's text at its span, or, without
  /// a span, the full text at the call site.
  MessageListError to_message_list() const;

 private:
  OptionError(OptionErrorKind kind, Text data) : kind_(kind), data_(data) {}
  // An error of `kind` with a copy of `data`: what the makers share.
  static OptionError make(OptionErrorKind kind, std::string_view data);
  // Appends the leaves to `out` (see `flatten`).
  void flatten_into(const List<Text>& outer, List<OptionError>& out) const;
  void append_text(std::string& out) const;
  void append_full_text(std::string& out) const;
  // The one message of a single error (see `to_message_list`).
  MessageListError leaf_message() const;

  OptionErrorKind kind_;
  bool has_span_ = false;
  Span span_ = kCallSite;
  Text data_;
  Opt<Text> suggestion_;
  List<Text> location_;
  List<OptionError> members_;
};

/// The compile-error invocations of an option error, one per single error.
TokenStream to_compile_errors(const OptionError& error);

}  // namespace tarvex
