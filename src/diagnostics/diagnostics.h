// The system's fixed diagnostic texts, in one place so that code and tests
// name them instead of repeating them. `{}` marks where a value goes
// (`fill`). The syntax-tree parser's and the token buffers' own messages
// stand beside the code that makes them.
#pragma once

#include <string>
#include <string_view>

namespace tarvex::text {

// ---- The option reader

// Option-error kinds.
inline constexpr std::string_view kDuplicateField = "Duplicate field `{}`";
inline constexpr std::string_view kUnknownField = "Unknown field: `{}`";
/// Follows `kUnknownField` when a similar key exists.
inline constexpr std::string_view kDidYouMean = ". Did you mean `{}`?";
inline constexpr std::string_view kUnsupportedFormat = "Unexpected meta-item format `{}`";
inline constexpr std::string_view kUnexpectedType = "Unexpected type `{}`";
inline constexpr std::string_view kUnknownValue = "Unknown literal value `{}`";
/// A composite: the opening, the separator between members, the closing.
inline constexpr std::string_view kMultipleErrorsOpen = "Multiple errors: (";
inline constexpr std::string_view kMultipleErrorsSeparator = ", ";
inline constexpr std::string_view kMultipleErrorsClose = ")";
/// Between an error's text and its location, and between location names.
inline constexpr std::string_view kLocationPrefix = " at ";
inline constexpr std::string_view kLocationSeparator = "/";

// Situations of the option reader.
inline constexpr std::string_view kNameValueNotSupported =
    "Name-value arguments are not supported. Use #[{}(...)]";
/// What an option item must start with (`expected identifier or literal`).
inline constexpr std::string_view kIdentifierOrLiteral = "identifier or literal";
inline constexpr std::string_view kExpectedIdentifierOrLiteral = "expected identifier or literal";

// Format names of unsupported-format errors.
inline constexpr std::string_view kFormatLiteral = "literal";
inline constexpr std::string_view kFormatWord = "word";
inline constexpr std::string_view kFormatList = "list";

// Literal kind names of unexpected-type errors.
inline constexpr std::string_view kLitString = "string";
inline constexpr std::string_view kLitByteString = "byte string";
/// C strings have no name of their own.
inline constexpr std::string_view kLitCString = "unknown";
inline constexpr std::string_view kLitByte = "byte";
inline constexpr std::string_view kLitChar = "char";
inline constexpr std::string_view kLitInt = "int";
inline constexpr std::string_view kLitFloat = "float";
inline constexpr std::string_view kLitBool = "bool";
inline constexpr std::string_view kLitVerbatim = "verbatim";

// ---- The field walkers

/// The item-kind error both walkers give, at the call site.
inline constexpr std::string_view kNotStructOrEnum =
    "The attribute can only be applied to struct or enum definitions.";
/// The accumulating walker's error for a `serde_as` attribute on a variant.
inline constexpr std::string_view kSerdeAsOnVariant =
    "serde_as attribute is not allowed on enum variants";

// ---- skip_serializing_none

/// The start of the error for a field with both `#[serialize_always]` and its
/// own `skip_serializing_if`; a named field's name follows (`: `a``), then ".".
inline constexpr std::string_view kSerializeAlwaysWithSkipIf =
    "The attributes `serialize_always` and `serde(skip_serializing_if = \"...\")` cannot be used "
    "on the same field";
/// The error for `#[serialize_always]` on a field whose type is not `Option`.
inline constexpr std::string_view kSerializeAlwaysNotOption =
    "`serialize_always` may only be used on fields of type `Option`.";

// ---- serde_as fields

/// A `serde_as` attribute without a conversion type (`#[serde_as]`,
/// `#[serde_as(no_default)]`).
inline constexpr std::string_view kEmptySerdeAs =
    "An empty `serde_as` attribute on a field has no effect. You are missing an `as`, "
    "`serialize_as`, or `deserialize_as` parameter.";
/// A conversion type together with serde's own `with`, `deserialize_with` or
/// `serialize_with`.
inline constexpr std::string_view kSerdeAsWithSerdeWith =
    "Cannot combine `serde_as` with serde's `with`, `deserialize_with`, or `serialize_with`.";
/// `as` together with `deserialize_as`.
inline constexpr std::string_view kAsWithDeserializeAs =
    "Cannot combine `as` with `deserialize_as`. Use `serialize_as` to specify different "
    "serialization code.";
/// `as` together with `serialize_as` (and no `deserialize_as`).
inline constexpr std::string_view kAsWithSerializeAs =
    "Cannot combine `as` with `serialize_as`. Use `deserialize_as` to specify different "
    "deserialization code.";

// ---- The lexer

inline constexpr std::string_view kSourceNotUtf8 = "source is not valid UTF-8";
/// The delimiter that opened the group.
inline constexpr std::string_view kUnclosedDelimiter = "unclosed delimiter `{}`";
/// The character, as diagnostics show it (`escaped_char`).
inline constexpr std::string_view kUnknownStartOfToken = "unknown start of token: {}";
inline constexpr std::string_view kCannotBeRawIdentifier = "`{}` cannot be a raw identifier";
inline constexpr std::string_view kCannotBeRawLifetime = "`{}` cannot be a raw lifetime";
/// The prefix as written, `'` included for a lifetime's.
inline constexpr std::string_view kUnknownPrefix = "prefix `{}` is unknown";
inline constexpr std::string_view kLifetimeStartsWithNumber =
    "lifetimes cannot start with a number";
inline constexpr std::string_view kUnterminatedBlockDocComment = "unterminated block doc-comment";
inline constexpr std::string_view kUnterminatedBlockComment = "unterminated block comment";
inline constexpr std::string_view kBareCrInDocComment = "bare CR not allowed in doc-comment";
/// The nesting limit.
inline constexpr std::string_view kUnexpectedClosingDelimiter = "unexpected closing delimiter `{}`";
inline constexpr std::string_view kMismatchedClosingDelimiter = "mismatched closing delimiter `{}`";

// ---- Literals (the lexer's, and `Literal`'s own reading)

inline constexpr std::string_view kExpectedLiteral = "expected a literal";
inline constexpr std::string_view kUnterminatedString = "unterminated double quote string";
inline constexpr std::string_view kUnterminatedByteString = "unterminated double quote byte string";
inline constexpr std::string_view kUnterminatedCString = "unterminated C string";
inline constexpr std::string_view kUnterminatedChar = "unterminated character literal";
inline constexpr std::string_view kUnterminatedByte = "unterminated byte constant";
inline constexpr std::string_view kEmptyCharLiteral = "empty character literal";
inline constexpr std::string_view kCharLiteralOneCodepoint =
    "character literal may only contain one codepoint";
inline constexpr std::string_view kUnterminatedRawString = "unterminated raw string";
/// The character found, escaped.
inline constexpr std::string_view kRawStringBadDelimiter =
    "found invalid character; only `#` is allowed in raw string delimitation: {}";
/// The number of `#` found.
inline constexpr std::string_view kRawStringTooManyHashes =
    "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, but found {}";
inline constexpr std::string_view kBareCrInRawString = "bare CR not allowed in raw string";
inline constexpr std::string_view kBareCrInString =
    "bare CR not allowed in string, use `\\r` instead";
inline constexpr std::string_view kNonAsciiInRawByteString =
    "non-ASCII character in raw byte string literal";
inline constexpr std::string_view kNonAsciiInByte = "non-ASCII character in byte literal";
inline constexpr std::string_view kNonAsciiInByteString =
    "non-ASCII character in byte string literal";
inline constexpr std::string_view kNulInCString =
    "null characters in C string literals are not supported";
inline constexpr std::string_view kNoValidDigits = "no valid digits found for number";
inline constexpr std::string_view kEmptyExponent = "expected at least one digit in exponent";
/// `binary`, `octal` or `hexadecimal`.
inline constexpr std::string_view kFloatBaseUnsupported = "{} float literal is not supported";
/// The base, 2 or 8.
inline constexpr std::string_view kInvalidDigitForBase = "invalid digit for a base {} literal";
/// The character, escaped (`\r` for a carriage return).
inline constexpr std::string_view kCharMustBeEscaped = "character constant must be escaped: `{}`";
inline constexpr std::string_view kTrailingSlash = "invalid trailing slash in literal";
/// The character after the backslash, escaped.
inline constexpr std::string_view kUnknownCharEscape = "unknown character escape: `{}`";
inline constexpr std::string_view kNumericEscapeTooShort = "numeric character escape is too short";
inline constexpr std::string_view kInvalidCharInNumericEscape =
    "invalid character in numeric character escape: `{}`";
inline constexpr std::string_view kHexEscapeOutOfRange = "out of range hex escape";
inline constexpr std::string_view kIncorrectUnicodeEscape = "incorrect unicode escape sequence";
inline constexpr std::string_view kUnterminatedUnicodeEscape = "unterminated unicode escape";
inline constexpr std::string_view kUnicodeEscapeStartsWithUnderscore =
    "invalid start of unicode escape: `_`";
inline constexpr std::string_view kEmptyUnicodeEscape = "empty unicode escape";
inline constexpr std::string_view kInvalidCharInUnicodeEscape =
    "invalid character in unicode escape: `{}`";
inline constexpr std::string_view kOverlongUnicodeEscape = "overlong unicode escape";
inline constexpr std::string_view kInvalidUnicodeCharEscape = "invalid unicode character escape";
inline constexpr std::string_view kUnicodeEscapeInByteString = "unicode escape in byte string";

// ---- The engine's own failures

/// The start of every answer for a failure of the engine rather than the
/// macro; the cause follows.
inline constexpr std::string_view kInternalError = "internal error in tarvex_macros: ";
/// Input nested deeper than the engine follows (`kMaxNestingDepth` in
/// platform/limits.h, or its stack budget), at the token where it stopped;
/// the lexer, the wire decoder and every parser give this one text.
inline constexpr std::string_view kNestingTooDeep =
    "nesting is too deep for tarvex_macros (limit: 10240 levels)";
/// A macro number outside the table.
inline constexpr std::string_view kNoSuchMacro = "tarvex_macros has no macro number {}";

/// `text` with its first `{}` replaced by `value`:
/// `fill(kDuplicateField, "crate")` is "Duplicate field `crate`".
inline std::string fill(std::string_view text, std::string_view value) {
  std::string out(text);
  std::string::size_type at = out.find("{}");
  if (at != std::string::npos) out.replace(at, 2, value.data(), value.size());
  return out;
}

}  // namespace tarvex::text
