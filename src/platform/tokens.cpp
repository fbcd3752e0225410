// The token model: groups, literal classification and string escaping.
#include "platform/tokens.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

#include "platform/literal.h"
#include "platform/unicode.h"

namespace tarvex {

void append_token(TokenStream& out, const TokenTree& token) { out.push_back(token); }

void append_tokens(TokenStream& out, const TokenStream& more) {
  out.extend(more.begin(), more.end());
}

std::string_view decimal(std::uint64_t n, char (&buf)[20]) {
  char* p = buf + sizeof buf;
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  return std::string_view(p, static_cast<std::size_t>(buf + sizeof buf - p));
}
namespace {

// `a` followed by `b`.
std::string joined(std::string_view a, std::string_view b) {
  std::string out;
  out.reserve(a.size() + b.size());
  out.append(a);
  out.append(b);
  return out;
}

}  // namespace

std::string operator+(const std::string& a, const Text& b) { return joined(a, b.view()); }
std::string operator+(std::string&& a, const Text& b) {
  return std::move(a.append(b.data(), b.size()));
}
std::string operator+(const char* a, const Text& b) { return joined(a, b.view()); }
std::string operator+(const Text& a, const std::string& b) { return joined(a.view(), b); }
std::string operator+(const Text& a, const char* b) { return joined(a.view(), b); }
std::string operator+(const Text& a, char b) { return joined(a.view(), std::string_view(&b, 1)); }
std::string operator+(char a, const Text& b) { return joined(std::string_view(&a, 1), b.view()); }

std::string Ident::written() const { return joined(raw ? "r#" : "", text.view()); }

Span TokenTree::span() const {
  return visit([](const auto& t) { return t.span; }, *this);
}

void TokenTree::set_span(Span s) {
  visit([s](auto& t) { t.span = s; }, *this);
}

namespace {

// For each byte, whether it may stand as it is inside a plain string
// literal: ASCII but NUL, the quote, the backslash and the carriage return.
struct PlainBytes {
  bool ok[256];
};

constexpr PlainBytes make_plain_bytes() {
  PlainBytes bytes{};
  for (int b = 1; b < 0x80; ++b) bytes.ok[b] = b != '"' && b != '\\' && b != '\r';
  return bytes;
}

constexpr PlainBytes kPlainBytes = make_plain_bytes();

// For each byte, whether an escaped string writes it as it is: printable
// ASCII but the quote and the backslash.
constexpr PlainBytes make_verbatim_bytes() {
  PlainBytes bytes{};
  for (int b = 0x20; b < 0x7F; ++b) bytes.ok[b] = b != '"' && b != '\\';
  return bytes;
}

constexpr PlainBytes kVerbatimBytes = make_verbatim_bytes();

// The length of the start of `value` that escaping leaves as it is, from
// `from` on.
std::size_t verbatim_end(std::string_view value, std::size_t from) {
  while (from < value.size() && kVerbatimBytes.ok[static_cast<unsigned char>(value[from])]) ++from;
  return from;
}

// Eight bytes of text at a time. Each test below gives a word with the high
// bit of each byte set where the byte is of a kind; or, for a word of ASCII
// bytes only, some high bit set exactly when some byte is (a borrow from a
// byte that is of the kind may set the next byte's bit too). `w` itself is
// or-ed into every test, so a byte outside ASCII always fails it.
constexpr std::uint64_t kByteOnes = 0x0101010101010101u;
constexpr std::uint64_t kByteHighs = 0x8080808080808080u;

inline std::uint64_t word_at(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Bytes equal to `c`, an ASCII byte: their exclusive or with it is zero.
inline std::uint64_t ascii_bytes_equal(std::uint64_t w, char c) {
  return (w ^ (kByteOnes * static_cast<unsigned char>(c))) - kByteOnes;
}

// Whether escaping leaves all eight bytes of `w` as they are: printable
// ASCII (0x20 to 0x7E) but the quote and the backslash. Below 0x20 the
// difference has its high bit, and 0x7F gets it from the sum.
inline bool verbatim_word(std::uint64_t w) {
  return ((w | (w - kByteOnes * 0x20) | (w + kByteOnes) | ascii_bytes_equal(w, '"') |
           ascii_bytes_equal(w, '\\')) &
          kByteHighs) == 0;
}

// Whether `text` is a string literal of plain ASCII without escapes or a
// suffix (`"a b"`), the most common literal by far: a scan of it finds a
// string that ends with the text, so it needs none.
bool plain_string(std::string_view text) {
  std::size_t n = text.size();
  if (n < 2 || text[0] != '"' || text[n - 1] != '"') return false;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (!kPlainBytes.ok[static_cast<unsigned char>(text[i])]) return false;
  }
  return true;
}

// Writes `value` to `out` when escaping leaves all of it as it is, and
// tells whether it did (on false `out` holds part of it). A value of a word
// or more is checked and copied a word at a time, its last word overlapping
// the one before.
bool copy_verbatim(std::string_view value, char* out) {
  const char* in = value.data();
  std::size_t n = value.size();
  if (n < 8) {
    if (verbatim_end(value, 0) != n) return false;
    // An empty view may have no characters at all (a null pointer).
    if (n != 0) std::memcpy(out, in, n);
    return true;
  }
  for (std::size_t i = 0;; i += 8) {
    if (i + 8 > n) i = n - 8;
    std::uint64_t w = word_at(in + i);
    if (!verbatim_word(w)) return false;
    std::memcpy(out + i, &w, sizeof w);
    if (i + 8 == n) return true;
  }
}

}  // namespace

Literal::Literal(Text text, Span span) : span(span), text_(text) {
  suffix_start_ = static_cast<std::uint32_t>(text_.size());
  if (plain_string(text_.view())) {
    kind_ = LitKind::Str;
    return;
  }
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
    // Between the quotes, which a string literal always has.
    std::string_view body(text_.data() + 1, suffix_start_ - 2);
    if (!unescape(body, EscapeMode::Str, 1, &value, nullptr)) return false;
    out = std::move(value);
    return true;
  }
  if (kind_ == LitKind::RawStr) {
    std::size_t quote = text_.find('"');
    std::size_t hashes = quote - 1;
    std::size_t body_start = quote + 1;
    std::size_t body_end = suffix_start_ - hashes - 1;
    out.assign(text_.data() + body_start, body_end - body_start);
    return true;
  }
  return false;
}

Literal Literal::string(std::string_view value, Span span) {
  if (value.size() < UINT32_MAX - 2) {
    // Nothing to escape: the quoted text is written straight into the
    // arena, as it is checked. (A value with something to escape leaves its
    // room there unused.)
    std::size_t n = value.size() + 2;
    char* quoted = static_cast<char*>(arena_room_for_node(n, 1));
    if (copy_verbatim(value, quoted + 1)) {
      quoted[0] = '"';
      quoted[n - 1] = '"';
      Literal lit;
      lit.span = span;
      lit.text_ = Text::borrowed(quoted, n);
      lit.kind_ = LitKind::Str;
      lit.suffix_start_ = static_cast<std::uint32_t>(n);
      return lit;
    }
  }
  std::string text;
  text.reserve(value.size() + 2);
  text.push_back('"');
  append_escaped(value, text);
  text.push_back('"');
  if (text.size() > UINT32_MAX) return Literal(Text(text), span);
  // Escaped text in quotes is always a plain string literal without a
  // suffix, so it needs no scan.
  Literal lit;
  lit.span = span;
  lit.text_ = Text(text);
  lit.kind_ = LitKind::Str;
  lit.suffix_start_ = static_cast<std::uint32_t>(lit.text_.size());
  return lit;
}

std::string escape_string(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  append_escaped(value, out);
  return out;
}

void append_escaped(std::string_view value, std::string& out) {
  std::size_t i = 0;
  while (i < value.size()) {
    // Printable ASCII but the quote and the backslash stands as it is: each
    // run of it is appended at once.
    std::size_t plain = verbatim_end(value, i);
    if (plain > i) {
      out.append(value.data() + i, plain - i);
      i = plain;
      continue;
    }
    // The characters escaped with a backslash and a letter (or themselves).
    char escape = 0;
    switch (value[i]) {
      case '"':
        escape = '"';
        break;
      case '\\':
        escape = '\\';
        break;
      case '\n':
        escape = 'n';
        break;
      case '\r':
        escape = 'r';
        break;
      case '\t':
        escape = 't';
        break;
      case '\0':
        escape = '0';
        break;
      default:
        break;
    }
    if (escape) {
      const char pair[2] = {'\\', escape};
      out.append(pair, 2);
      ++i;
      continue;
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
}

namespace {

// The keywords, by length and then in character order, so that those of one
// length and first character stand together.
constexpr std::string_view kKeywords[] = {
    "as",      "do",       "fn",       "if",       "in",     "box",    "dyn",    "for",
    "gen",     "let",      "mod",      "mut",      "pub",    "ref",    "try",    "use",
    "Self",    "else",     "enum",     "impl",     "loop",   "move",   "priv",   "self",
    "true",    "type",     "async",    "await",    "break",  "const",  "crate",  "false",
    "final",   "macro",    "match",    "super",    "trait",  "where",  "while",  "yield",
    "become",  "extern",   "return",   "static",   "struct", "typeof", "unsafe", "unsized",
    "virtual", "abstract", "continue", "override",
};
constexpr std::size_t kKeywordCount = sizeof kKeywords / sizeof kKeywords[0];
constexpr std::size_t kKeywordMin = 2;
constexpr std::size_t kKeywordMax = 8;
// Keywords start with a character from `A` to `z`.
constexpr char kFirstLow = 'A';
constexpr char kFirstHigh = 'z';

// For each length and first character, one more than the index of the first
// keyword that has them, or 0.
struct KeywordIndex {
  std::uint8_t start[kKeywordMax - kKeywordMin + 1][kFirstHigh - kFirstLow + 1];
};

constexpr KeywordIndex make_keyword_index() {
  KeywordIndex index{};
  for (std::size_t i = kKeywordCount; i-- > 0;) {
    std::string_view word = kKeywords[i];
    index.start[word.size() - kKeywordMin][word[0] - kFirstLow] = static_cast<std::uint8_t>(i + 1);
  }
  return index;
}

constexpr KeywordIndex kKeywordIndex = make_keyword_index();

}  // namespace

bool is_keyword(std::string_view text) {
  std::size_t n = text.size();
  if (n < kKeywordMin || n > kKeywordMax || text[0] < kFirstLow || text[0] > kFirstHigh) {
    return false;
  }
  std::size_t start = kKeywordIndex.start[n - kKeywordMin][text[0] - kFirstLow];
  if (start == 0) return false;
  // At most two keywords share a length and a first character.
  for (std::size_t i = start - 1; i < kKeywordCount; ++i) {
    std::string_view word = kKeywords[i];
    if (word.size() != n || word[0] != text[0]) return false;
    // A few characters, compared here: most names differ at the second.
    std::size_t k = 1;
    while (k < n && word[k] == text[k]) ++k;
    if (k == n) return true;
  }
  return false;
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

bool can_be_raw(std::string_view text) { return text != "_" && !is_segment_keyword(text); }

}  // namespace tarvex
