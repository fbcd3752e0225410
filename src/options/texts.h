// The fixed texts of option diagnostics, in one place so that code and tests
// name them instead of repeating them. `{}` marks where a value goes.
#pragma once

#include <string>
#include <string_view>

namespace tarvex::text {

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

/// `text` with its first `{}` replaced by `value`:
/// `fill(kDuplicateField, "crate")` is "Duplicate field `crate`".
inline std::string fill(std::string_view text, std::string_view value) {
  std::string out(text);
  std::string::size_type at = out.find("{}");
  if (at != std::string::npos) out.replace(at, 2, value.data(), value.size());
  return out;
}

}  // namespace tarvex::text
