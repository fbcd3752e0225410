// The system's fixed diagnostic texts, in one place so that code and tests
// name them instead of repeating them. `{}` marks where a value goes
// (`fill`). The syntax-tree parser's messages and the token-buffer decoder's
// reasons are here too; only texts made from a token (`\`,\``) are built
// where they are needed.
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

// ---- The syntax-tree parser

/// Every syntax error that names what should have come: "expected {what}", or
/// at the end of the tokens "unexpected end of input, expected {what}".
inline constexpr std::string_view kExpected = "expected {}";
inline constexpr std::string_view kUnexpectedEndExpected = "unexpected end of input, expected {}";
/// What a look-ahead tried, when it tried more than one thing: the
/// descriptions follow, joined by `kOneOfSeparator`.
inline constexpr std::string_view kOneOf = "one of: ";
inline constexpr std::string_view kOneOfSeparator = ", ";
/// A token left over after a complete parse.
inline constexpr std::string_view kUnexpectedToken = "unexpected token";
inline constexpr std::string_view kInnerAttribute =
    "expected outer attribute, found inner attribute";
inline constexpr std::string_view kChainedComparison = "comparison operators cannot be chained";

// What the parser expects, as `kExpected` names it. A token is named as
// written, in backquotes (`kQuotedToken`).
inline constexpr std::string_view kQuotedToken = "`{}`";
inline constexpr std::string_view kWantIdentifier = "identifier";
inline constexpr std::string_view kWantLifetime = "lifetime";
inline constexpr std::string_view kWantLiteral = "literal";
inline constexpr std::string_view kWantType = "type";
inline constexpr std::string_view kWantExpression = "expression";
inline constexpr std::string_view kWantPattern = "pattern";
inline constexpr std::string_view kWantGenericArgument = "generic argument";
inline constexpr std::string_view kWantConstArgument = "const argument";
inline constexpr std::string_view kWantTraitBound = "trait bound";
inline constexpr std::string_view kWantExpressionAfterRange = "expression after `..=`";
inline constexpr std::string_view kWantMember = "field name or method after `.`";
inline constexpr std::string_view kWantLabeledBody =
    "`loop`, `while`, `for` or a block after a label";
/// The groups, by their opening delimiter.
inline constexpr std::string_view kWantParenthesis = "`(`";
inline constexpr std::string_view kWantBrace = "`{`";
inline constexpr std::string_view kWantBracket = "`[`";
inline constexpr std::string_view kWantInvisibleGroup = "invisible group";

// ---- The token-buffer decoder

/// A buffer the loader sent that does not decode: the reason, then the byte
/// offset where it was found.
inline constexpr std::string_view kMalformedTokenBuffer = "malformed token buffer: ";
inline constexpr std::string_view kAtByte = " at byte ";
/// An answer the engine made that the decoder refuses; the reason follows.
inline constexpr std::string_view kEngineProduced = "the engine produced ";
inline constexpr std::string_view kAnswerTooLarge = "the answer is too large";

// Reasons of a malformed buffer.
inline constexpr std::string_view kBufTruncatedHeader = "a truncated header";
inline constexpr std::string_view kBufHeaderSizeMismatch = "a header that does not match the size";
/// The call-site handle.
inline constexpr std::string_view kBufUnknownCallSite = "an unknown call site {}";
inline constexpr std::string_view kBufTruncatedRecord = "a truncated record";
/// The tag's value.
inline constexpr std::string_view kBufUnknownTag = "unknown record tag {}";
/// The handle, then the number of spans.
inline constexpr std::string_view kBufSpanOutOfRange = "span handle {} out of range ({} spans)";
inline constexpr std::string_view kBufCloseNeverOpened = "a group closed that was never opened";
/// The number of groups.
inline constexpr std::string_view kBufGroupsLeftOpen = "{} group(s) left open";
inline constexpr std::string_view kBufBadRawFlag = "a raw flag that is neither 0 nor 1";
inline constexpr std::string_view kBufBadSpacing = "a spacing that is neither 0 nor 1";
inline constexpr std::string_view kBufBadKeepFlag = "a keep flag that is neither 0 nor 1";
inline constexpr std::string_view kBufEmptyIdentifier = "an empty identifier";
inline constexpr std::string_view kBufIdentifierNotUtf8 = "an identifier that is not UTF-8";
/// The identifier's text.
inline constexpr std::string_view kBufCannotBeRaw = "`{}`, which cannot be a raw identifier";
/// The byte value.
inline constexpr std::string_view kBufBadPunct = "an invalid punctuation character (byte value {})";
inline constexpr std::string_view kBufEmptyLiteral = "an empty literal";
inline constexpr std::string_view kBufLiteralNotUtf8 = "a literal that is not UTF-8";
/// The delimiter's value.
inline constexpr std::string_view kBufUnknownDelimiter = "an unknown delimiter {}";
inline constexpr std::string_view kBufTextOutsideTexts = "a text outside the answer's texts";
inline constexpr std::string_view kBufTextNotUtf8 = "a text that is not UTF-8";
inline constexpr std::string_view kBufLiteralWithPayload = "a literal with a payload";
/// The depth limit.
inline constexpr std::string_view kBufNestedTooDeep = "groups nested more than {} deep";
inline constexpr std::string_view kBufCloseWithoutOpen = "a close without an open";
inline constexpr std::string_view kBufReferenceWithPayload = "a reference with a payload";
/// The group referred to, then the number of groups.
inline constexpr std::string_view kBufReferenceOutOfRange = "a reference to group {} of {}";
inline constexpr std::string_view kBufRunWithPayload = "a run with a payload";
inline constexpr std::string_view kBufEmptyRun = "an empty run or one at the call site";
/// The handle.
inline constexpr std::string_view kBufRunOverHandle =
    "a run over handle {}, which no single input leaf carries";
inline constexpr std::string_view kBufRepeatIdentNotMade = "a repeat of an identifier not made";
inline constexpr std::string_view kBufRepeatPunctNotMade = "a repeat of punctuation not made";
inline constexpr std::string_view kBufRepeatLiteralNotMade = "a repeat of a literal not made";
inline constexpr std::string_view kBufRepeatGroupNotMade = "a repeat of a group not made";
inline constexpr std::string_view kBufRepeatGroupNotKept = "a repeat of a group not kept";
inline constexpr std::string_view kBufRepeatGroupOpen = "a repeat of a group not made (still open)";

// Reasons the engine's own answer is refused (after `kEngineProduced`).
/// The identifier as written.
inline constexpr std::string_view kAnswerBadIdent = "an invalid identifier `{}`";
/// The literal's text.
inline constexpr std::string_view kAnswerBadLiteral = "an invalid literal `{}`";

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
std::string fill(std::string_view text, std::string_view value);

}  // namespace tarvex::text
