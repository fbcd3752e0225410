// The token model: groups, literal classification and string escaping.
#include "platform/tokens.h"

#include <cstddef>

#include "platform/literal.h"
#include "platform/unicode.h"

namespace tarvex {
namespace {

// One shared empty stream, so empty groups cost no allocation.
const std::shared_ptr<const TokenStream>& empty_stream() {
  static const std::shared_ptr<const TokenStream> empty = std::make_shared<const TokenStream>();
  return empty;
}

// Strict and reserved keywords of every edition, by length (2 to 8 bytes).
constexpr std::string_view kKeywords2[] = {"as", "do", "fn", "if", "in"};
constexpr std::string_view kKeywords3[] = {"box", "dyn", "for", "gen", "let", "mod",
                                           "mut", "pub", "ref", "try", "use"};
constexpr std::string_view kKeywords4[] = {"Self", "else", "enum", "impl", "loop",
                                           "move", "priv", "self", "true", "type"};
constexpr std::string_view kKeywords5[] = {"async", "await", "break", "const", "crate",
                                           "false", "final", "macro", "match", "super",
                                           "trait", "where", "while", "yield"};
constexpr std::string_view kKeywords6[] = {"become", "extern", "return", "static",
                                           "struct", "typeof", "unsafe"};
constexpr std::string_view kKeywords7[] = {"unsized", "virtual"};
constexpr std::string_view kKeywords8[] = {"abstract", "continue", "override"};

// True when `text` is one of `list`, all of whose words have its length.
template <std::size_t N>
bool in_keyword_list(std::string_view text, const std::string_view (&list)[N]) {
  for (std::string_view k : list) {
    if (k[0] == text[0] && k.compare(1, k.size() - 1, text.substr(1)) == 0) return true;
  }
  return false;
}

}  // namespace

Group::Group() : stream_(empty_stream()) {}

Group::Group(Delimiter delim, TokenStream stream, Span span)
    : delimiter(delim),
      span(span),
      stream_(stream.empty() ? empty_stream()
                             : std::make_shared<const TokenStream>(std::move(stream))) {}

Span TokenTree::span() const {
  return std::visit([](const auto& t) { return t.span; }, static_cast<const variant&>(*this));
}

void TokenTree::set_span(Span s) {
  std::visit([s](auto& t) { t.span = s; }, static_cast<variant&>(*this));
}

Literal::Literal(std::string text, Span span) : span(span), text_(std::move(text)) {
  suffix_start_ = static_cast<std::uint32_t>(text_.size());
  // A negative number (`-1i32`) is one literal when a macro makes it.
  std::size_t start = text_.size() > 1 && text_[0] == '-' ? 1 : 0;
  if (text_.empty() || text_.size() > UINT32_MAX) return;
  LitScan scan;
  LitError err;
  if (!scan_literal(text_, start, true, scan, err) || scan.end != text_.size()) return;
  if (start == 1 && scan.kind != LitKind::Int && scan.kind != LitKind::Float) return;
  kind_ = scan.kind;
  suffix_start_ = static_cast<std::uint32_t>(scan.suffix_start);
}

bool Literal::string_value(std::string& out) const {
  if (kind_ == LitKind::Str) {
    std::string value;
    std::string_view body = std::string_view(text_).substr(1, suffix_start_ - 2);
    if (!unescape(body, EscapeMode::Str, 1, &value, nullptr)) return false;
    out = std::move(value);
    return true;
  }
  if (kind_ == LitKind::RawStr) {
    std::size_t quote = text_.find('"');
    std::size_t hashes = quote - 1;
    std::size_t body_start = quote + 1;
    std::size_t body_end = suffix_start_ - hashes - 1;
    out.assign(text_, body_start, body_end - body_start);
    return true;
  }
  return false;
}

Literal Literal::string(std::string_view value, Span span) {
  std::string text;
  text.reserve(value.size() + 2);
  text.push_back('"');
  text += escape_string(value);
  text.push_back('"');
  return Literal(std::move(text), span);
}

std::string escape_string(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  std::size_t i = 0;
  while (i < value.size()) {
    char c = value[i];
    switch (c) {
      case '"':
        out += "\\\"";
        ++i;
        continue;
      case '\\':
        out += "\\\\";
        ++i;
        continue;
      case '\n':
        out += "\\n";
        ++i;
        continue;
      case '\r':
        out += "\\r";
        ++i;
        continue;
      case '\t':
        out += "\\t";
        ++i;
        continue;
      case '\0':
        out += "\\0";
        ++i;
        continue;
      default:
        break;
    }
    char32_t cp;
    std::size_t len = decode_utf8(value, i, cp);
    if (cp == 0xFFFD && len == 1) {
      // A byte that is no UTF-8 becomes the replacement character.
      out += "\xEF\xBF\xBD";
    } else if (needs_unicode_escape(cp)) {
      out += unicode_escape(cp);
    } else {
      out.append(value.substr(i, len));
    }
    i += len;
  }
  return out;
}

bool is_keyword(std::string_view text) {
  switch (text.size()) {
    case 2:
      return in_keyword_list(text, kKeywords2);
    case 3:
      return in_keyword_list(text, kKeywords3);
    case 4:
      return in_keyword_list(text, kKeywords4);
    case 5:
      return in_keyword_list(text, kKeywords5);
    case 6:
      return in_keyword_list(text, kKeywords6);
    case 7:
      return in_keyword_list(text, kKeywords7);
    case 8:
      return in_keyword_list(text, kKeywords8);
    default:
      return false;
  }
}

bool is_segment_keyword(std::string_view text) {
  switch (text.size()) {
    case 4:
      return text == "self" || text == "Self";
    case 5:
      return text == "super" || text == "crate";
    default:
      return false;
  }
}

}  // namespace tarvex
