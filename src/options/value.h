// Reading one option's value from a meta item, by the option's value kind.
#pragma once

#include <string_view>

#include "options/option_error.h"
#include "platform/syntax/syntax.h"
#include "platform/variant.h"

namespace tarvex {

/// How an option's value is written and what it gives.
enum class ValueKind {
  /// A type from a string's content: `as = "Vec<_>"`.
  Type,
  /// A path from a string's content or a path expression: `crate = "::a"`,
  /// `crate = ::a`.
  Path,
  /// A string's content: `with = "module"`.
  String,
  /// `key`, `key = true`, `key = "false"`.
  Boolean,
  /// The bare key: `no_default`.
  Flag,
  /// The bare key or a string's content: `default`, `default = "f"`.
  WordOrString,
};

/// A flag option: present when the bare key was written, with the key's span.
struct Flag {
  Opt<Span> span;

  bool present() const { return span.has_value(); }
  explicit operator bool() const { return present(); }
};

/// A word-or-string option that was written: `default` or `default = "f"`.
struct WordOrString {
  /// The string's content; nothing for the bare key.
  Opt<Text> value;
};

/// A value read by kind: Type, Path, String (Text), Boolean (bool),
/// Flag, WordOrString, in the order of `ValueKind`.
using OptionValue = OneOf<Type, Path, Text, bool, Flag, WordOrString>;

/// The name that unexpected-type errors give a literal: `string`,
/// `byte string`, `unknown` (C string), `byte`, `char`, `int`, `float`,
/// `verbatim` (a malformed literal).
std::string_view literal_kind_name(const Literal& lit);

/// The value of `meta` as `kind`: word, list and name-value forms, invisible
/// groups read through, string contents parsed with every token given the
/// string's span. An error carries the innermost span that is known (the
/// literal's, the expression's, a syntax error's), or none for a wrong form.
Result<OptionValue, OptionError> read_value(const Meta& meta, ValueKind kind);

/// `read_value` for a type or path (`kind`) written as a plain string
/// (`key = "Vec<u8>"`) whose content needs no unescaping and parses whole:
/// the value put straight into `slot`, the record's `Opt<Type>` or
/// `Opt<Path>` member, and true. False, with the member left empty, for any
/// other kind, form or content: `read_value` then gives the value or the
/// error.
bool read_plain_value_into(const Meta& meta, ValueKind kind, void* slot,
                           TokenStream* lexed = nullptr);
/// As `read_plain_value_into`, for the literal of a `key = "..."` item.
/// With `lexed`, a value read also leaves there the tokens it was parsed
/// from (every one at the literal's span).
bool read_plain_string_into(const Literal& lit, ValueKind kind, void* slot,
                            TokenStream* lexed = nullptr);

/// `read_value` for the bare key (`key` alone, its span `key_span`) of a
/// boolean, flag or word-or-string (`kind`): the value put straight into
/// `slot`, the record's member, and true. False, with nothing stored, for
/// the kinds that take no bare key.
bool read_word_into(Span key_span, ValueKind kind, void* slot);

/// The value of a literal as `kind` (`bool_lit` for `true`/`false`); errors
/// are placed at the literal.
Result<OptionValue, OptionError> read_literal_value(const Opt<Literal>& lit,
                                                    const Opt<Ident>& bool_lit, ValueKind kind);

}  // namespace tarvex
