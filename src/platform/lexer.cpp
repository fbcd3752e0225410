// The Rust lexical grammar as a procedural macro sees it: source text to
// token trees, with spans that resolve to file, line and column.
#include "platform/lexer.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "diagnostics/diagnostics.h"
#include "platform/limits.h"
#include "platform/literal.h"
#include "platform/unicode.h"

namespace tarvex {

SourceMap::SourceMap() { locations_.push_back(Location{}); }

std::uint32_t SourceMap::add_file(std::string name) {
  files_.push_back(std::move(name));
  return static_cast<std::uint32_t>(files_.size() - 1);
}

Span SourceMap::make_span(Location loc) {
  if (locations_.size() >= std::numeric_limits<Span>::max()) return kCallSite;
  locations_.push_back(loc);
  return static_cast<Span>(locations_.size() - 1);
}

std::optional<Location> SourceMap::locate(Span span) const {
  if (span == kCallSite || span >= locations_.size()) return std::nullopt;
  return locations_[span];
}

namespace {

// The characters of operators and separators: `=`, `<`, `:`, `#`, `$` ...
bool is_op_char(char c) {
  switch (c) {
    case '=':
    case '<':
    case '>':
    case '!':
    case '~':
    case '+':
    case '-':
    case '*':
    case '/':
    case '%':
    case '^':
    case '&':
    case '|':
    case '@':
    case '.':
    case ',':
    case ';':
    case ':':
    case '#':
    case '$':
    case '?':
      return true;
    default:
      return false;
  }
}

// `0` to `9`.
bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// The string literal the compiler hands a macro for a doc comment: every
// character escaped as `char::escape_debug` does, so both quotes, the
// backslash, control characters and combining marks are escaped
// (`/// it's` gives `" it\'s"`).
std::string doc_literal(std::string_view content) {
  std::string escaped = escape_string(content);
  std::string text = "\"";
  text.reserve(escaped.size() + 2);
  for (char c : escaped) {
    if (c == '\'') text.push_back('\\');
    text.push_back(c);
  }
  text.push_back('"');
  return text;
}

// One open delimiter and the tokens read inside it so far.
struct Frame {
  Delimiter delim = Delimiter::None;
  char open = 0;
  Span span = kCallSite;
  TokenStream tokens;
};

// Identifiers and literals are views of the source text, which the lexer
// copies into the arena (a `Text`) for as long as its tokens live.
Text borrow(std::string_view text) { return Text::borrowed(text.data(), text.size()); }

class Lexer {
 public:
  Lexer(std::string_view src, SourceMap* map, std::uint32_t file, Span fixed)
      : src_(src), map_(map), file_(file), fixed_(fixed) {}

  Result<TokenStream> run() {
    std::size_t valid = valid_utf8_prefix(src_);
    if (valid != src_.size()) return error(std::string(text::kSourceNotUtf8), valid);
    frames_.emplace_back();
    // A short text (an option's string) has at most a token per byte: room
    // for them at once instead of growing one token at a time.
    frames_.back().tokens.reserve(src_.size() < 16 ? src_.size() : 16);
    while (pos_ < src_.size()) {
      std::optional<MessageListError> err = step();
      if (err) return std::move(*err);
    }
    if (frames_.size() > 1) {
      const Frame& open = frames_.back();
      return MessageListError(text::fill(text::kUnclosedDelimiter, std::string(1, open.open)),
                              open.span);
    }
    return std::move(frames_.front().tokens);
  }

 private:
  // The byte at `i`, or NUL past the end.
  char at(std::size_t i) const { return i < src_.size() ? src_[i] : '\0'; }

  // The character at `i` (`é`), its length in `len`.
  char32_t char_at(std::size_t i, std::size_t* len = nullptr) const {
    char32_t cp;
    std::size_t n = decode_utf8(src_, i, cp);
    if (len) *len = n;
    return cp;
  }

  // The span of the character at byte offset `pos`.
  Span span_at(std::size_t pos) {
    if (!map_) return fixed_;
    if (pos < loc_pos_) {
      loc_pos_ = 0;
      line_ = 1;
      column_ = 1;
    }
    for (; loc_pos_ < pos; ++loc_pos_) {
      unsigned char b = static_cast<unsigned char>(src_[loc_pos_]);
      if (b == '\n') {
        ++line_;
        column_ = 1;
      } else if ((b & 0xC0) != 0x80) {
        ++column_;
      }
    }
    return map_->make_span(Location{file_, line_, column_});
  }

  // An error pointing at byte offset `pos`.
  MessageListError error(std::string message, std::size_t pos) {
    return MessageListError(std::move(message), span_at(pos));
  }

  // Adds a token to the innermost open group.
  void push(TokenTree tree) { frames_.back().tokens.push_back(std::move(tree)); }

  // Joint when the next character continues an operator: any operator
  // character that does not start a comment.
  Spacing spacing_after(std::size_t next) const {
    char c = at(next);
    if (!is_op_char(c)) return Spacing::Alone;
    if (c == '/' && (at(next + 1) == '/' || at(next + 1) == '*')) return Spacing::Alone;
    return Spacing::Joint;
  }

  // Where the identifier characters from `i` end (`abc_1` in `abc_1+`).
  std::size_t ident_end(std::size_t i) const {
    for (;;) {
      unsigned char b = static_cast<unsigned char>(at(i));
      if (b < 0x80) {
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
            b == '_') {
          ++i;
          continue;
        }
        return i;
      }
      std::size_t len;
      char32_t cp = char_at(i, &len);
      if (!is_id_continue(cp)) return i;
      i += len;
    }
  }

  // Lexes one token, or skips whitespace or a comment.
  std::optional<MessageListError> step() {
    char c = src_[pos_];
    switch (c) {
      case ' ':
      case '\t':
      case '\n':
      case '\r':
      case '\v':
      case '\f':
        ++pos_;
        return std::nullopt;
      case '/':
        if (at(pos_ + 1) == '/') return line_comment();
        if (at(pos_ + 1) == '*') return block_comment();
        break;
      case '(':
        return open(Delimiter::Parenthesis, c);
      case '[':
        return open(Delimiter::Bracket, c);
      case '{':
        return open(Delimiter::Brace, c);
      case ')':
      case ']':
      case '}':
        return close(c);
      case '\'':
        return quote();
      default:
        break;
    }
    if (is_op_char(c)) {
      Span span = span_at(pos_);
      push(Punct(c, spacing_after(pos_ + 1), span));
      ++pos_;
      return std::nullopt;
    }
    if (starts_literal(src_, pos_)) return literal(pos_);
    std::size_t len;
    char32_t cp = char_at(pos_, &len);
    if (is_id_start(cp)) return ident();
    if (is_pattern_white_space(cp)) {
      pos_ += len;
      return std::nullopt;
    }
    return error(text::fill(text::kUnknownStartOfToken, escaped_char(cp)), pos_);
  }

  // A literal token: `1u8`, `"a"`, `r#"a"#`, `b'x'`, `'c'`.
  std::optional<MessageListError> literal(std::size_t start) {
    LitScan scan;
    LitError err;
    if (!scan_literal(src_, start, true, scan, err)) return error(err.message, err.pos);
    Span span = span_at(start);
    push(Literal(borrow(src_.substr(start, scan.end - start)), span));
    pos_ = scan.end;
    return std::nullopt;
  }

  // An identifier, keyword or raw identifier (`r#name`).
  std::optional<MessageListError> ident() {
    std::size_t start = pos_;
    if (src_[start] == 'r' && at(start + 1) == '#') {
      std::size_t end = ident_end(start + 2);
      std::string_view name = src_.substr(start + 2, end - start - 2);
      if (!can_be_raw(name)) {
        return error(text::fill(text::kCannotBeRawIdentifier, name), start);
      }
      push(Ident(borrow(name), span_at(start), true));
      pos_ = end;
      return std::nullopt;
    }
    std::size_t end = ident_end(start);
    std::string_view name = src_.substr(start, end - start);
    char next = at(end);
    if (next == '#' || next == '"' || next == '\'') {
      return error(text::fill(text::kUnknownPrefix, name), start);
    }
    push(Ident(borrow(name), span_at(start)));
    pos_ = end;
    return std::nullopt;
  }

  // `'a` (a lifetime: a joint `'` and an identifier), `'r#a`, or a character
  // literal, told apart as the compiler's lexer does.
  std::optional<MessageListError> quote() {
    std::size_t start = pos_;
    std::size_t len1;
    char32_t c1 = char_at(start + 1, &len1);
    bool can_be_lifetime =
        len1 != 0 && at(start + 1 + len1) != '\'' && (is_id_start(c1) || is_ascii_digit(c1));
    if (!can_be_lifetime) return literal(start);
    if (c1 == 'r' && at(start + 2) == '#' && is_id_start(char_at(start + 3))) {
      std::size_t end = ident_end(start + 3);
      std::string_view name = src_.substr(start + 3, end - start - 3);
      if (at(end) == '\'') {
        return error(std::string(text::kCharLiteralOneCodepoint), start);
      }
      if (!can_be_raw(name)) {
        return error(text::fill(text::kCannotBeRawLifetime, name), start);
      }
      push(Punct('\'', Spacing::Joint, span_at(start)));
      push(Ident(borrow(name), span_at(start + 1), true));
      pos_ = end;
      return std::nullopt;
    }
    std::size_t end = ident_end(start + 1 + len1);
    std::string_view name = src_.substr(start + 1, end - start - 1);
    if (at(end) == '\'') return error(std::string(text::kCharLiteralOneCodepoint), start);
    if (is_ascii_digit(c1)) return error(std::string(text::kLifetimeStartsWithNumber), start);
    if (at(end) == '#')
      return error(text::fill(text::kUnknownPrefix, "'" + std::string(name)), start);
    push(Punct('\'', Spacing::Joint, span_at(start)));
    push(Ident(borrow(name), span_at(start + 1)));
    pos_ = end;
    return std::nullopt;
  }

  // `// ...`, or the doc comments `/// ...` and `//! ...`.
  std::optional<MessageListError> line_comment() {
    std::size_t start = pos_;
    std::size_t eol = src_.find('\n', start);
    if (eol == std::string_view::npos) eol = src_.size();
    char c2 = at(start + 2);
    bool inner = c2 == '!';
    bool outer = c2 == '/' && at(start + 3) != '/';
    pos_ = eol;
    if (!inner && !outer) return std::nullopt;
    return doc(start, src_.substr(start + 3, eol - start - 3), inner);
  }

  // `/* ... */` (nested), or the doc comments `/** ... */` and `/*! ... */`.
  std::optional<MessageListError> block_comment() {
    std::size_t start = pos_;
    char c2 = at(start + 2);
    bool inner = c2 == '!';
    bool outer = c2 == '*' && at(start + 3) != '*' && at(start + 3) != '/';
    std::size_t depth = 1;
    std::size_t i = start + 2;
    while (i < src_.size()) {
      char c = src_[i];
      if (c == '/' && at(i + 1) == '*') {
        ++depth;
        i += 2;
      } else if (c == '*' && at(i + 1) == '/') {
        i += 2;
        if (--depth == 0) break;
      } else {
        ++i;
      }
    }
    if (depth != 0) {
      return error(std::string(inner || outer ? text::kUnterminatedBlockDocComment
                                              : text::kUnterminatedBlockComment),
                   start);
    }
    pos_ = i;
    if (!inner && !outer) return std::nullopt;
    return doc(start, src_.substr(start + 3, i - 2 - (start + 3)), inner);
  }

  // `#[doc = r"..."]` (or `#![doc = ...]`), every token with the comment's span.
  std::optional<MessageListError> doc(std::size_t start, std::string_view content, bool inner) {
    std::size_t cr = content.find('\r');
    if (cr != std::string_view::npos) {
      return error(std::string(text::kBareCrInDocComment), start + 3 + cr);
    }
    Span span = span_at(start);
    TokenStream attr;
    attr.push_back(Ident("doc", span));
    attr.push_back(Punct('=', Spacing::Alone, span));
    attr.push_back(Literal(doc_literal(content), span));
    push(Punct('#', Spacing::Alone, span));
    if (inner) push(Punct('!', Spacing::Alone, span));
    push(Group(Delimiter::Bracket, std::move(attr), span));
    return std::nullopt;
  }

  // `(`, `[` or `{`: a group starts. Groups nest at most `kMaxNestingDepth`
  // deep, so no later stage (printing, parsing, freeing the tree) meets a
  // deeper tree.
  std::optional<MessageListError> open(Delimiter delim, char c) {
    if (frames_.size() > kMaxNestingDepth) return error(std::string(kNestingTooDeep), pos_);
    Frame frame;
    frame.delim = delim;
    frame.open = c;
    frame.span = span_at(pos_);
    frames_.push_back(std::move(frame));
    ++pos_;
    return std::nullopt;
  }

  // `)`, `]` or `}`: the innermost group ends, if the delimiters match.
  std::optional<MessageListError> close(char c) {
    if (frames_.size() == 1) {
      return error(text::fill(text::kUnexpectedClosingDelimiter, std::string(1, c)), pos_);
    }
    char expected = frames_.back().open == '(' ? ')' : frames_.back().open == '[' ? ']' : '}';
    if (c != expected) {
      return error(text::fill(text::kMismatchedClosingDelimiter, std::string(1, c)), pos_);
    }
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    push(Group(frame.delim, std::move(frame.tokens), frame.span));
    ++pos_;
    return std::nullopt;
  }

  std::string_view src_;
  SourceMap* map_;
  std::uint32_t file_;
  Span fixed_;
  std::size_t pos_ = 0;
  std::vector<Frame> frames_;
  // Where `span_at` last counted to, and the line and column there.
  std::size_t loc_pos_ = 0;
  std::uint32_t line_ = 1;
  std::uint32_t column_ = 1;
};

// The length of the shebang line that `text` starts with (`#!/bin/run`, up
// to its line end), or 0. As the compiler decides: `#!` starts a shebang
// unless the next thing after it other than whitespace and plain comments is
// `[`, as in `#![allow(x)]`.
std::size_t shebang_length(std::string_view text) {
  if (text.substr(0, 2) != "#!") return 0;
  std::size_t i = 2;
  while (i < text.size()) {
    char32_t cp;
    std::size_t len = decode_utf8(text, i, cp);
    if (is_pattern_white_space(cp)) {
      i += len;
    } else if (text.compare(i, 2, "//") == 0 &&
               (text.compare(i, 4, "////") == 0 ||
                (text.compare(i, 3, "///") != 0 && text.compare(i, 3, "//!") != 0))) {
      std::size_t eol = text.find('\n', i);
      i = eol == std::string_view::npos ? text.size() : eol;
    } else if (text.compare(i, 2, "/*") == 0 && text.compare(i, 3, "/*!") != 0 &&
               (text.compare(i, 3, "/**") != 0 || text.compare(i, 4, "/**/") == 0 ||
                text.compare(i, 4, "/***") == 0)) {
      std::size_t depth = 0;
      do {
        if (text.compare(i, 2, "/*") == 0) {
          ++depth;
          i += 2;
        } else if (text.compare(i, 2, "*/") == 0) {
          --depth;
          i += 2;
        } else {
          ++i;
        }
      } while (depth > 0 && i < text.size());
    } else {
      break;
    }
  }
  if (i < text.size() && text[i] == '[') return 0;
  std::size_t eol = text.find('\n');
  return eol == std::string_view::npos ? text.size() : eol;
}

// The text without a leading byte-order mark and with `\r\n` as `\n`.
std::string_view normalize_line_ends(std::string_view source, std::string& storage) {
  if (source.size() >= 3 && source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);
  if (source.find("\r\n") == std::string_view::npos) return source;
  storage.reserve(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source[i] == '\r' && i + 1 < source.size() && source[i + 1] == '\n') continue;
    storage.push_back(source[i]);
  }
  return storage;
}

// Source text as the compiler reads it: without a leading byte-order mark,
// with `\r\n` line ends as `\n`, and without a shebang line (its line end
// stays, so lines keep their numbers).
std::string_view normalize(std::string_view source, std::string& storage) {
  std::string_view text = normalize_line_ends(source, storage);
  text.remove_prefix(shebang_length(text));
  return text;
}

}  // namespace

Result<TokenStream> lex(std::string_view source, SourceMap& map, std::uint32_t file) {
  std::string storage;
  std::string_view text = normalize(source, storage);
  return Lexer(Text(text).view(), &map, file, kCallSite).run();
}

Result<TokenStream> lex_in_span(std::string_view text, Span span) {
  std::string storage;
  std::string_view normalized = normalize(text, storage);
  return Lexer(Text(normalized).view(), nullptr, 0, span).run();
}

}  // namespace tarvex
