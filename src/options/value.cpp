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

// `content` lexed with every token at `span` and parsed whole as the type
// `*ty` or, when `ty` is null, the path `*path`. False for content that
// does not lex or does not parse whole (the node is then left part-made);
// `deep` is then set when it nests too deep for the lexer or the parser.
// With `lexed`, content that parses leaves its tokens there.
static bool parse_content_into(std::string_view content, Span span, Type* ty, Path* path,
                               bool& deep, TokenStream* lexed = nullptr) {
  Result<TokenStream> tokens = lex_in_span(content, span);
  if (!tokens.ok()) {
    deep = is_too_deep(tokens.error());
    return false;
  }
  ParseContext ctx;
  ParseStream in(*tokens, ctx, span);
  Status parsed = ok_status();
  if (ty != nullptr) {
    Result<Type> read = parse_type(in);
    if (read.ok()) {
      *ty = *read;
    } else {
      parsed = read.error();
    }
  } else {
    Result<Path> read = parse_path(in);
    if (read.ok()) {
      *path = *read;
    } else {
      parsed = read.error();
    }
  }
  if (parsed.ok()) parsed = in.expect_end();
  if (parsed.ok()) {
    if (lexed != nullptr) *lexed = *tokens;
    return true;
  }
  deep = is_too_deep(parsed.error());
  return false;
}

// The reading that failed with the error `make(text)`, made in one place
// for every caller.
static Result<OptionValue, OptionError> failed(OptionError (*make)(std::string_view),
                                               std::string_view text) {
  return make(text);
}

// The reading that failed with the error `make(text)`, placed at `span`.
static Result<OptionValue, OptionError> error_at(OptionError (*make)(std::string_view),
                                                 std::string_view text, Span span) {
  OptionError e = make(text);
  e.set_span_if_unset(span);
  return e;
}

namespace {

// For every byte, whether the unescaper may change a string's content that
// holds it: a non-ASCII byte, `\`, carriage return or NUL.
struct UnescapedBytes {
  bool changes[256];
};

constexpr UnescapedBytes make_unescaped_bytes() {
  UnescapedBytes t{};
  for (int b = 0x80; b < 0x100; ++b) t.changes[b] = true;
  t.changes[static_cast<unsigned char>('\\')] = true;
  t.changes[static_cast<unsigned char>('\r')] = true;
  t.changes[0] = true;
  return t;
}

constexpr UnescapedBytes kUnescapedBytes = make_unescaped_bytes();

}  // namespace

// True when the unescaper gives `body` back as it is: ASCII with no `\`,
// carriage return or NUL.
static bool needs_no_unescaping(std::string_view body) {
  // Plain content is the rule: every byte is looked at, without a branch.
  bool changes = false;
  for (char ch : body) changes |= kUnescapedBytes.changes[static_cast<unsigned char>(ch)];
  return !changes;
}

// The content of a string literal into `content`: a view of the literal's
// own text when nothing in it needs unescaping, else unescaped into
// `buffer`. False when the content does not unescape.
static bool string_content(const Literal& lit, std::string& buffer, std::string_view& content) {
  if (lit.kind() == LitKind::Str) {
    // Between the quotes, before any suffix.
    std::string_view text = lit.text();
    std::string_view body = text.substr(1, text.size() - lit.suffix().size() - 2);
    if (needs_no_unescaping(body)) {
      content = body;
      return true;
    }
  }
  if (!lit.string_value(buffer)) return false;
  content = buffer;
  return true;
}

// A string literal's value as `kind` (any kind but Flag).
static Result<OptionValue, OptionError> read_string(const Literal& lit, ValueKind kind) {
  std::string buffer;
  std::string_view content;
  if (!string_content(lit, buffer, content))
    return error_at(&OptionError::unknown_value, lit.text(), lit.span);
  // Holds a boolean until the value read replaces it.
  OptionValue value(false);
  switch (kind) {
    case ValueKind::Type:
    case ValueKind::Path: {
      // A suffixed string is an unknown value, as is content that does not
      // parse; nesting too deep has its own error.
      bool deep = false;
      Type* ty = kind == ValueKind::Type ? &value.emplace<Type>() : nullptr;
      Path* path = ty == nullptr ? &value.emplace<Path>() : nullptr;
      if (lit.suffix().empty() && parse_content_into(content, lit.span, ty, path, deep)) break;
      if (deep) return error_at(&OptionError::custom, kNestingTooDeep, lit.span);
      return error_at(&OptionError::unknown_value, content, lit.span);
    }
    case ValueKind::String:
      value.emplace<Text>(Text(content));
      break;
    case ValueKind::Boolean:
      if (content != "true" && content != "false") {
        return error_at(&OptionError::unknown_value, content, lit.span);
      }
      value.emplace<bool>(content == "true");
      break;
    case ValueKind::WordOrString:
      value.emplace<WordOrString>(WordOrString{Opt<Text>(Text(content))});
      break;
    case ValueKind::Flag:
      return error_at(&OptionError::unexpected_type, text::kLitString, lit.span);
  }
  return value;
}

bool read_plain_value_into(const Meta& meta, ValueKind kind, void* slot, TokenStream* lexed) {
  // `key = "..."`: the expression is the literal itself, with no groups.
  const MetaNameValue* nv = get_if<MetaNameValue>(&meta);
  if (nv == nullptr || nv->value.kind != ExprKind::Lit || !nv->value.lit || nv->value.bool_lit) {
    return false;
  }
  return read_plain_string_into(*nv->value.lit, kind, slot, lexed);
}

bool read_plain_string_into(const Literal& lit, ValueKind kind, void* slot, TokenStream* lexed) {
  if (kind != ValueKind::Type && kind != ValueKind::Path) return false;
  if (lit.kind() != LitKind::Str || !lit.suffix().empty()) return false;
  std::string_view text = lit.text();
  std::string_view content = text.substr(1, text.size() - 2);
  if (!needs_no_unescaping(content)) return false;
  // Parsed in the member itself, which is left empty when that fails.
  bool deep = false;
  bool parsed;
  if (kind == ValueKind::Type) {
    Opt<Type>& member = *static_cast<Opt<Type>*>(slot);
    parsed = parse_content_into(content, lit.span, &member.emplace(), nullptr, deep, lexed);
    if (!parsed) member.reset();
  } else {
    Opt<Path>& member = *static_cast<Opt<Path>*>(slot);
    parsed = parse_content_into(content, lit.span, nullptr, &member.emplace(), deep, lexed);
    if (!parsed) member.reset();
  }
  return parsed;
}

Result<OptionValue, OptionError> read_literal_value(const Opt<Literal>& lit,
                                                    const Opt<Ident>& bool_lit, ValueKind kind) {
  if (bool_lit) {
    if (kind == ValueKind::Boolean) return OptionValue(bool_lit->is("true"));
    return error_at(&OptionError::unexpected_type, text::kLitBool, bool_lit->span);
  }
  if (!lit) return failed(&OptionError::unexpected_type, text::kLitVerbatim);
  if (lit->is_string() && kind != ValueKind::Flag) return read_string(*lit, kind);
  return error_at(&OptionError::unexpected_type, literal_kind_name(*lit), lit->span);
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
    return OptionValue(*e->path);
  }
  return error_at(&OptionError::unexpected_type, expr_kind_name(e->kind), e->span());
}

bool read_word_into(Span key_span, ValueKind kind, void* slot) {
  switch (kind) {
    case ValueKind::Boolean:
      *static_cast<Opt<bool>*>(slot) = true;
      return true;
    case ValueKind::Flag:
      *static_cast<Flag*>(slot) = Flag{key_span};
      return true;
    case ValueKind::WordOrString:
      *static_cast<Opt<WordOrString>*>(slot) = WordOrString{};
      return true;
    case ValueKind::Type:
    case ValueKind::Path:
    case ValueKind::String:
      break;
  }
  return false;
}

Result<OptionValue, OptionError> read_value(const Meta& meta, ValueKind kind) {
  if (const Path* path = get_if<Path>(&meta)) {
    // The bare key: true for a boolean.
    OptionValue value(true);
    switch (kind) {
      case ValueKind::Boolean:
        break;
      case ValueKind::Flag:
        value.emplace<Flag>(Flag{path->span()});
        break;
      case ValueKind::WordOrString:
        value.emplace<WordOrString>();
        break;
      case ValueKind::Type:
      case ValueKind::Path:
      case ValueKind::String:
        return failed(&OptionError::unsupported_format, text::kFormatWord);
    }
    return value;
  }
  if (const MetaList* list = get_if<MetaList>(&meta)) {
    // The list is parsed for its syntax errors only.
    List<OptionItem> items;
    Status parsed = parse_option_items(list->group.stream(), list->group.span, items);
    if (!parsed.ok()) return OptionError::from_syntax(parsed.error());
    return failed(&OptionError::unsupported_format, text::kFormatList);
  }
  return read_expr(get_if<MetaNameValue>(&meta)->value, kind);
}

}  // namespace tarvex
