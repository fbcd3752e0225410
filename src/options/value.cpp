// Value kinds: the word, list and name-value forms and the literal table.
#include "options/value.h"

#include <utility>

#include "diagnostics/diagnostics.h"
#include "options/option_list.h"
#include "platform/lexer.h"
#include "platform/limits.h"

namespace tarvex {

std::string_view literal_kind_name(const Literal& lit) {
  switch (lit.kind()) {
    case LitKind::Str:
    case LitKind::RawStr:
      return text::kLitString;
    case LitKind::ByteStr:
    case LitKind::RawByteStr:
      return text::kLitByteString;
    case LitKind::CStr:
    case LitKind::RawCStr:
      return text::kLitCString;
    case LitKind::Byte:
      return text::kLitByte;
    case LitKind::Char:
      return text::kLitChar;
    case LitKind::Int:
      return text::kLitInt;
    case LitKind::Float:
      return text::kLitFloat;
    case LitKind::Invalid:
      return text::kLitVerbatim;
  }
  return text::kLitVerbatim;
}

// The tokens of a string's content, each with the literal's span; nothing
// for a suffixed string or content that does not lex. `deep` is set when the
// content nests too deep to lex.
static std::optional<TokenStream> lex_content(const Literal& lit, const std::string& content,
                                              bool* deep = nullptr) {
  if (!lit.suffix().empty()) return std::nullopt;
  Result<TokenStream> tokens = lex_in_span(content, lit.span);
  if (!tokens.ok()) {
    if (deep != nullptr) *deep = is_too_deep(tokens.error());
    return std::nullopt;
  }
  return std::move(tokens).value();
}

// As `parse_type_in_literal`; `deep` is set when the content nests too deep
// for the lexer or the parser.
static std::optional<Type> parse_type_content(const Literal& lit, const std::string& content,
                                              bool* deep) {
  std::optional<TokenStream> tokens = lex_content(lit, content, deep);
  if (!tokens) return std::nullopt;
  Result<Type> ty = parse_all<Type>(
      *tokens, [](ParseStream& in) { return parse_type(in); }, lit.span);
  if (!ty.ok()) {
    if (deep != nullptr) *deep = is_too_deep(ty.error());
    return std::nullopt;
  }
  return std::move(ty).value();
}

// As `parse_path_in_literal`, with `deep` as above.
static std::optional<Path> parse_path_content(const Literal& lit, const std::string& content,
                                              bool* deep) {
  std::optional<TokenStream> tokens = lex_content(lit, content, deep);
  if (!tokens) return std::nullopt;
  Result<Path> path = parse_all<Path>(
      *tokens, [](ParseStream& in) { return parse_path(in); }, lit.span);
  if (!path.ok()) {
    if (deep != nullptr) *deep = is_too_deep(path.error());
    return std::nullopt;
  }
  return std::move(path).value();
}

std::optional<Type> parse_type_in_literal(const Literal& lit, const std::string& content) {
  return parse_type_content(lit, content, nullptr);
}

std::optional<Path> parse_path_in_literal(const Literal& lit, const std::string& content) {
  return parse_path_content(lit, content, nullptr);
}

// The error for a string whose content is no `kind`: nesting too deep, or
// an unknown value.
static OptionError not_a_value(const Literal& lit, const std::string& content, bool deep) {
  if (deep) return OptionError::custom(std::string(kNestingTooDeep)).with_span(lit.span);
  return OptionError::unknown_value(content).with_span(lit.span);
}

// A string literal's value as `kind` (any kind but Flag).
static Result<OptionValue, OptionError> read_string(const Literal& lit, ValueKind kind) {
  std::string content;
  if (!lit.string_value(content)) {
    return OptionError::unknown_value(lit.text()).with_span(lit.span);
  }
  switch (kind) {
    case ValueKind::Type: {
      bool deep = false;
      std::optional<Type> ty = parse_type_content(lit, content, &deep);
      if (!ty) return not_a_value(lit, content, deep);
      return OptionValue(std::in_place_type<Type>, std::move(*ty));
    }
    case ValueKind::Path: {
      bool deep = false;
      std::optional<Path> path = parse_path_content(lit, content, &deep);
      if (!path) return not_a_value(lit, content, deep);
      return OptionValue(std::in_place_type<Path>, std::move(*path));
    }
    case ValueKind::String:
      return OptionValue(std::in_place_type<Text>, Text(content));
    case ValueKind::Boolean:
      if (content == "true" || content == "false") {
        return OptionValue(std::in_place_type<bool>, content == "true");
      }
      return OptionError::unknown_value(content).with_span(lit.span);
    case ValueKind::WordOrString:
      return OptionValue(std::in_place_type<WordOrString>, WordOrString{Opt<Text>(Text(content))});
    case ValueKind::Flag:
      break;
  }
  return OptionError::unexpected_type(std::string(text::kLitString)).with_span(lit.span);
}

Result<OptionValue, OptionError> read_literal_value(const Opt<Literal>& lit,
                                                    const Opt<Ident>& bool_lit, ValueKind kind) {
  if (bool_lit) {
    if (kind == ValueKind::Boolean) {
      return OptionValue(std::in_place_type<bool>, bool_lit->is("true"));
    }
    return OptionError::unexpected_type(std::string(text::kLitBool)).with_span(bool_lit->span);
  }
  if (!lit) return OptionError::unexpected_type(std::string(text::kLitVerbatim));
  if (lit->is_string() && kind != ValueKind::Flag) return read_string(*lit, kind);
  return OptionError::unexpected_type(std::string(literal_kind_name(*lit))).with_span(lit->span);
}

// `key = value`: literals by the table, path expressions for the path kind,
// anything else an unexpected type at the expression.
static Result<OptionValue, OptionError> read_expr(const Expr& expr, ValueKind kind) {
  const Expr* e = &expr;
  // Invisible groups nest only as deep as the parser allowed.
  while (e->kind == ExprKind::Group && e->inner) e = &**e->inner;
  if (e->kind == ExprKind::Lit && (e->lit || e->bool_lit)) {
    return read_literal_value(e->lit, e->bool_lit, kind);
  }
  if (e->kind == ExprKind::Path && kind == ValueKind::Path && e->path) {
    return OptionValue(std::in_place_type<Path>, *e->path);
  }
  return OptionError::unexpected_type(expr_kind_name(e->kind)).with_span(e->span());
}

Result<OptionValue, OptionError> read_value(const Meta& meta, ValueKind kind) {
  if (const Path* path = get_if<Path>(&meta)) {
    switch (kind) {
      case ValueKind::Boolean:
        return OptionValue(std::in_place_type<bool>, true);
      case ValueKind::Flag:
        return OptionValue(std::in_place_type<Flag>, Flag{path->span()});
      case ValueKind::WordOrString:
        return OptionValue(std::in_place_type<WordOrString>, WordOrString{});
      case ValueKind::Type:
      case ValueKind::Path:
      case ValueKind::String:
        break;
    }
    return OptionError::unsupported_format(std::string(text::kFormatWord));
  }
  if (const MetaList* list = get_if<MetaList>(&meta)) {
    Result<std::vector<OptionItem>> items =
        parse_option_list(list->group.stream(), list->group.span);
    if (!items.ok()) return OptionError::from_syntax(items.error());
    return OptionError::unsupported_format(std::string(text::kFormatList));
  }
  return read_expr(get_if<MetaNameValue>(&meta)->value, kind);
}

}  // namespace tarvex
