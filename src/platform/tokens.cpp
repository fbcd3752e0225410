// The token model: groups, literal classification and string escaping.
#include "platform/tokens.h"

#include <algorithm>
#include <iterator>

#include "platform/literal.h"
#include "platform/unicode.h"

namespace tarvex {
namespace {

// One shared empty stream, so empty groups cost no allocation.
const std::shared_ptr<const TokenStream>& empty_stream() {
  static const std::shared_ptr<const TokenStream> empty = std::make_shared<const TokenStream>();
  return empty;
}

// Strict and reserved keywords of every edition, sorted for binary search.
constexpr std::string_view kKeywords[] = {
    "Self",     "abstract", "as",     "async",   "await",    "become", "box",    "break", "const",
    "continue", "crate",    "do",     "dyn",     "else",     "enum",   "extern", "false", "final",
    "fn",       "for",      "gen",    "if",      "impl",     "in",     "let",    "loop",  "macro",
    "match",    "mod",      "move",   "mut",     "override", "priv",   "pub",    "ref",   "return",
    "self",     "static",   "struct", "super",   "trait",    "true",   "try",    "type",  "typeof",
    "unsafe",   "unsized",  "use",    "virtual", "where",    "while",  "yield",
};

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
  return std::binary_search(std::begin(kKeywords), std::end(kKeywords), text);
}

}  // namespace tarvex
