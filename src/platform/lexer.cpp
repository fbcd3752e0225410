// The Rust lexical grammar as a procedural macro sees it: source text to
// token trees, with spans that resolve to file, line and column.
#include "platform/lexer.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "diagnostics/diagnostics.h"
#include "platform/limits.h"
#include "platform/literal.h"
#include "platform/unicode.h"

namespace tarvex {

// Handle 0, the call site, has a location that is never handed out.
SourceMap::SourceMap() : locations_(1) {}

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

// What an ASCII byte can be in a token, one bit each.
enum CharClass : std::uint8_t {
  // An operator or separator character: `=`, `<`, `:`, `#`, `$` ...
  kOpChar = 1,
  // A character that continues an identifier: a letter, a digit or `_`.
  kIdContinue = 2,
  // A character that starts an identifier: a letter or `_`.
  kIdStart = 4,
};

// The class bits of every byte; the bytes of non-ASCII characters have
// none, the Unicode tables decide for those.
struct CharClasses {
  std::uint8_t bits[256];
};

constexpr CharClasses make_char_classes() {
  CharClasses t{};
  for (const char* p = "=<>!~+-*/%^&|@.,;:#$?"; *p != 0; ++p) {
    t.bits[static_cast<unsigned char>(*p)] = kOpChar;
  }
  for (int c = 0; c < 26; ++c) {
    t.bits['a' + c] = kIdContinue | kIdStart;
    t.bits['A' + c] = kIdContinue | kIdStart;
  }
  for (int c = '0'; c <= '9'; ++c) t.bits[c] = kIdContinue;
  t.bits[static_cast<unsigned char>('_')] = kIdContinue | kIdStart;
  return t;
}

constexpr CharClasses kCharClasses = make_char_classes();

// True when the byte `c` has the class bit `bit`.
inline bool has_class(char c, std::uint8_t bit) {
  return (kCharClasses.bits[static_cast<unsigned char>(c)] & bit) != 0;
}

// The characters of operators and separators: `=`, `<`, `:`, `#`, `$` ...
inline bool is_op_char(char c) { return has_class(c, kOpChar); }

// `0` to `9`.
bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// The string literal the compiler hands a macro for a doc comment: every
// character escaped as `char::escape_debug` does, so both quotes, the
// backslash, control characters and combining marks are escaped
// (`/// it's` gives `" it\'s"`).
std::string doc_literal(std::string_view content) {
  std::string text = "\"";
  text.reserve(content.size() + 2);
  for (;;) {
    std::size_t quote = content.find('\'');
    append_escaped(content.substr(0, quote), text);
    if (quote == std::string_view::npos) break;
    text.append("\\'", 2);
    content.remove_prefix(quote + 1);
  }
  text.append(1, '"');
  return text;
}

// The NUL bytes that follow the text a lexer reads (see `normalize`): a
// step looks at most three bytes past the character it is at, and past the
// end these read as NUL without a bounds test.
constexpr std::size_t kTextPadding = 4;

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

// Each step below lexes one token (or skips blank text) and gives true, or
// records what is wrong in `err_` and gives false; `run` turns that record
// into the one error, so no step builds a message of its own.
class Lexer {
 public:
  Lexer(std::string_view src, SourceMap* map, std::uint32_t file, Span fixed)
      : src_(src), map_(map), file_(file), fixed_(fixed) {}

  // Lexes the whole text: its tokens, or the first error.
  Result<TokenStream> run();

 private:
  // The byte at `i`, or NUL past the end: the text is followed by
  // `kTextPadding` NUL bytes, and no step looks further past its end.
  char at(std::size_t i) const { return src_.data()[i]; }

  // The source from `from` to `to`, which the caller has read up to.
  std::string_view slice(std::size_t from, std::size_t to) const {
    return std::string_view(src_.data() + from, to - from);
  }

  // The character at `i` (`é`), its length in `len`.
  char32_t char_at(std::size_t i, std::size_t* len = nullptr) const {
    char32_t cp;
    std::size_t n = decode_utf8(src_, i, cp);
    if (len) *len = n;
    return cp;
  }

  // The span of the character at byte offset `pos`.
  Span span_at(std::size_t pos);

  // Records the error `message`, one of the fixed texts (kept by address),
  // at byte offset `pos` (with the value of its `{}`, if any) and gives false.
  bool fail(const std::string_view& message, std::size_t pos,
            LitError::Fill fill = LitError::Fill::None, char32_t ch = 0,
            std::string_view word = {}) {
    err_.message = &message;
    err_.pos = pos;
    err_.fill = fill;
    err_.value = ch;
    err_.word = word;
    return false;
  }
  // A message made on the spot cannot be kept by address.
  bool fail(std::string_view&& message, std::size_t pos, LitError::Fill fill = LitError::Fill::None,
            char32_t ch = 0, std::string_view word = {}) = delete;

  // The error recorded last, at its position.
  Result<TokenStream> failure();

  // Adds a token to the innermost open group.
  void push(const TokenTree& tree);
  void push_punct(char c, Spacing spacing, Span span);
  void push_ident(std::string_view name, Span span, bool raw);

  // Joint when the next character continues an operator: any operator
  // character that does not start a comment.
  Spacing spacing_after(std::size_t next) const {
    char c = at(next);
    if (!is_op_char(c)) return Spacing::Alone;
    if (c == '/' && (at(next + 1) == '/' || at(next + 1) == '*')) return Spacing::Alone;
    return Spacing::Joint;
  }

  // Where the identifier characters from `i` end (`abc_1` in `abc_1+`): a
  // run of ASCII ones is read here, anything after it by `unicode_ident_end`.
  std::size_t ident_end(std::size_t i) const {
    const char* text = src_.data();
    // The text's padding NUL ends a run of ASCII identifier characters.
    while (has_class(text[i], kIdContinue)) ++i;
    return static_cast<unsigned char>(text[i]) < 0x80 ? i : unicode_ident_end(i);
  }
  std::size_t unicode_ident_end(std::size_t i) const;

  // Lexes one token, or skips whitespace or a comment.
  bool step();

  // A literal token: `1u8`, `"a"`, `r#"a"#`, `b'x'`, `'c'`.
  bool literal(std::size_t start);

  // An identifier, keyword or raw identifier (`r#name`).
  bool ident();

  // `'a` (a lifetime: a joint `'` and an identifier), `'r#a`, or a character
  // literal, told apart as the compiler's lexer does.
  bool quote();

  // `// ...`, or the doc comments `/// ...` and `//! ...`.
  bool line_comment();

  // `/* ... */` (nested), or the doc comments `/** ... */` and `/*! ... */`.
  bool block_comment();

  // `#[doc = r"..."]` (or `#![doc = ...]`), every token with the comment's span.
  bool doc(std::size_t start, std::string_view content, bool inner);

  // `(`, `[` or `{`: a group starts. Groups nest at most `kMaxNestingDepth`
  // deep, so no later stage (printing, parsing, freeing the tree) meets a
  // deeper tree.
  bool open(Delimiter delim, char c);

  // `)`, `]` or `}`: the innermost group ends, if the delimiters match.
  bool close(char c);

  std::string_view src_;
  SourceMap* map_;
  std::uint32_t file_;
  Span fixed_;
  std::size_t pos_ = 0;
  // The whole text's frame, the frames of the open groups, `depth_` of
  // them (`frames_[depth_ - 1]` the innermost), and the innermost frame of
  // all, the one tokens go to.
  Frame root_;
  List<Frame> frames_;
  std::size_t depth_ = 0;
  Frame* top_ = nullptr;
  LitError err_;
  // Where `span_at` last counted to, and the line and column there.
  std::size_t loc_pos_ = 0;
  std::uint32_t line_ = 1;
  std::uint32_t column_ = 1;
};

Result<TokenStream> Lexer::run() {
  // ASCII is valid UTF-8: only a source with other bytes is decoded.
  std::size_t valid = is_ascii(src_) ? src_.size() : valid_utf8_prefix(src_);
  if (valid != src_.size()) {
    fail(text::kSourceNotUtf8, valid);
    return failure();
  }
  top_ = &root_;
  // A short text (an option's string) has at most a token per byte: room
  // for them at once instead of growing one token at a time.
  root_.tokens.reserve(src_.size() < 16 ? src_.size() : 16);
  while (pos_ < src_.size()) {
    if (!step()) return failure();
  }
  if (depth_ > 0) {
    const Frame& open = *top_;
    fail(text::kUnclosedDelimiter, 0, LitError::Fill::Char, static_cast<unsigned char>(open.open));
    return MessageListError(err_.text(), open.span);
  }
  return root_.tokens;
}

Span Lexer::span_at(std::size_t pos) {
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

Result<TokenStream> Lexer::failure() { return MessageListError(err_.text(), span_at(err_.pos)); }

void Lexer::push(const TokenTree& tree) { top_->tokens.push_back(tree); }

void Lexer::push_punct(char c, Spacing spacing, Span span) { push(Punct(c, spacing, span)); }

void Lexer::push_ident(std::string_view name, Span span, bool raw) {
  push(Ident(borrow(name), span, raw));
}

std::size_t Lexer::unicode_ident_end(std::size_t i) const {
  const char* text = src_.data();
  for (;;) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      if (!has_class(text[i], kIdContinue)) return i;
      ++i;
      continue;
    }
    std::size_t len;
    char32_t cp = char_at(i, &len);
    if (!is_id_continue(cp)) return i;
    i += len;
  }
}

bool Lexer::step() {
  char c = src_[pos_];
  // Identifiers first, the most common tokens; none of the characters
  // below starts one.
  if (has_class(c, kIdStart)) {
    // Of the ASCII identifier starts only `b`, `c` and `r` can prefix a
    // literal (`b"a"`, `c"a"`, `r#"a"#`).
    bool prefix = c == 'b' || c == 'c' || c == 'r';
    return prefix && starts_literal(src_, pos_) ? literal(pos_) : ident();
  }
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '\v':
    case '\f':
      ++pos_;
      return true;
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
    push_punct(c, spacing_after(pos_ + 1), span);
    ++pos_;
    return true;
  }
  if (starts_literal(src_, pos_)) return literal(pos_);
  std::size_t len;
  char32_t cp = char_at(pos_, &len);
  if (is_id_start(cp)) return ident();
  if (is_pattern_white_space(cp)) {
    pos_ += len;
    return true;
  }
  return fail(text::kUnknownStartOfToken, pos_, LitError::Fill::Char, cp);
}

bool Lexer::literal(std::size_t start) {
  LitScan scan;
  if (!scan_literal(src_, start, true, scan, err_)) return false;
  Span span = span_at(start);
  push(Literal(borrow(slice(start, scan.end)), span));
  pos_ = scan.end;
  return true;
}

bool Lexer::ident() {
  std::size_t start = pos_;
  bool raw = src_[start] == 'r' && at(start + 1) == '#';
  std::size_t name_start = raw ? start + 2 : start;
  std::size_t end = ident_end(name_start);
  std::string_view name = slice(name_start, end);
  if (raw && !can_be_raw(name)) {
    return fail(text::kCannotBeRawIdentifier, start, LitError::Fill::Word, 0, name);
  }
  char next = at(end);
  if (!raw && (next == '#' || next == '"' || next == '\'')) {
    return fail(text::kUnknownPrefix, start, LitError::Fill::Word, 0, name);
  }
  push_ident(name, span_at(start), raw);
  pos_ = end;
  return true;
}

bool Lexer::quote() {
  std::size_t start = pos_;
  std::size_t len1;
  char32_t c1 = char_at(start + 1, &len1);
  bool can_be_lifetime =
      len1 != 0 && at(start + 1 + len1) != '\'' && (is_id_start(c1) || is_ascii_digit(c1));
  if (!can_be_lifetime) return literal(start);
  bool raw = c1 == 'r' && at(start + 2) == '#' && is_id_start(char_at(start + 3));
  std::size_t name_start = raw ? start + 3 : start + 1;
  std::size_t end = ident_end(raw ? name_start : start + 1 + len1);
  std::string_view name = slice(name_start, end);
  if (at(end) == '\'') return fail(text::kCharLiteralOneCodepoint, start);
  if (raw && !can_be_raw(name)) {
    return fail(text::kCannotBeRawLifetime, start, LitError::Fill::Word, 0, name);
  }
  if (!raw && is_ascii_digit(c1)) return fail(text::kLifetimeStartsWithNumber, start);
  if (!raw && at(end) == '#') {
    // The prefix as written: the quote and the name.
    return fail(text::kUnknownPrefix, start, LitError::Fill::Word, 0, slice(start, end));
  }
  push_punct('\'', Spacing::Joint, span_at(start));
  push_ident(name, span_at(start + 1), raw);
  pos_ = end;
  return true;
}

bool Lexer::line_comment() {
  std::size_t start = pos_;
  std::size_t eol = src_.find('\n', start);
  if (eol == std::string_view::npos) eol = src_.size();
  char c2 = at(start + 2);
  bool inner = c2 == '!';
  bool outer = c2 == '/' && at(start + 3) != '/';
  pos_ = eol;
  if (!inner && !outer) return true;
  return doc(start, slice(start + 3, eol), inner);
}

bool Lexer::block_comment() {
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
    return fail(
        inner || outer ? text::kUnterminatedBlockDocComment : text::kUnterminatedBlockComment,
        start);
  }
  pos_ = i;
  if (!inner && !outer) return true;
  return doc(start, slice(start + 3, i - 2), inner);
}

bool Lexer::doc(std::size_t start, std::string_view content, bool inner) {
  std::size_t cr = content.find('\r');
  if (cr != std::string_view::npos) return fail(text::kBareCrInDocComment, start + 3 + cr);
  Span span = span_at(start);
  TokenStream attr{Ident(Text::borrowed("doc", 3), span), Punct('=', Spacing::Alone, span),
                   Literal(doc_literal(content), span)};
  push_punct('#', Spacing::Alone, span);
  if (inner) push_punct('!', Spacing::Alone, span);
  push(Group(Delimiter::Bracket, attr, span));
  return true;
}

bool Lexer::open(Delimiter delim, char c) {
  if (depth_ + 1 > kMaxNestingDepth) return fail(kNestingTooDeep, pos_);
  Span span = span_at(pos_);
  // The frames of closed groups are used again: their tokens live on in
  // the groups made of them.
  if (depth_ == frames_.size()) frames_.emplace_back();
  Frame& frame = frames_[depth_++];
  top_ = &frame;
  frame.delim = delim;
  frame.open = c;
  frame.span = span;
  frame.tokens = TokenStream();
  ++pos_;
  return true;
}

bool Lexer::close(char c) {
  if (depth_ == 0) {
    return fail(text::kUnexpectedClosingDelimiter, pos_, LitError::Fill::Char,
                static_cast<unsigned char>(c));
  }
  const Frame& frame = *top_;
  char expected = frame.open == '(' ? ')' : frame.open == '[' ? ']' : '}';
  if (c != expected) {
    return fail(text::kMismatchedClosingDelimiter, pos_, LitError::Fill::Char,
                static_cast<unsigned char>(c));
  }
  Group group(frame.delim, frame.tokens, frame.span);
  --depth_;
  top_ = depth_ == 0 ? &root_ : &frames_[depth_ - 1];
  push(group);
  ++pos_;
  return true;
}

// The byte at `i` of `text`, or NUL past its end.
char byte_at(std::string_view text, std::size_t i) { return i < text.size() ? text[i] : '\0'; }

// The length of the shebang line that `text` starts with (`#!/bin/run`, up
// to its line end), or 0. As the compiler decides: `#!` starts a shebang
// unless the next thing after it other than whitespace and plain comments is
// `[`, as in `#![allow(x)]`.
std::size_t shebang_length(std::string_view text) {
  if (text.size() < 2 || text[0] != '#' || text[1] != '!') return 0;
  std::size_t i = 2;
  while (i < text.size()) {
    char32_t cp;
    std::size_t len = decode_utf8(text, i, cp);
    char c0 = text[i];
    char c1 = byte_at(text, i + 1);
    char c2 = byte_at(text, i + 2);
    char c3 = byte_at(text, i + 3);
    if (is_pattern_white_space(cp)) {
      i += len;
    } else if (c0 == '/' && c1 == '/' && ((c2 == '/' && c3 == '/') || (c2 != '/' && c2 != '!'))) {
      // A plain line comment (`////` is one too).
      std::size_t eol = text.find('\n', i);
      i = eol == std::string_view::npos ? text.size() : eol;
    } else if (c0 == '/' && c1 == '*' && c2 != '!' && (c2 != '*' || c3 == '/' || c3 == '*')) {
      // A plain block comment (`/**/` and `/***` are too), nested.
      std::size_t depth = 0;
      do {
        char a = text[i];
        char b = byte_at(text, i + 1);
        if (a == '/' && b == '*') {
          ++depth;
          i += 2;
        } else if (a == '*' && b == '/') {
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

// Source text as the compiler reads it, copied into the current arena and
// followed there by `kTextPadding` NUL bytes: without a leading byte-order
// mark, with `\r\n` line ends as `\n`, and without a shebang line (its line
// end stays, so lines keep their numbers).
std::string_view normalize(std::string_view source) {
  if (source.size() >= 3 && source[0] == '\xEF' && source[1] == '\xBB' && source[2] == '\xBF') {
    source.remove_prefix(3);
  }
  char* copy = arena_array<char>(source.size() + kTextPadding);
  std::size_t n = source.size();
  // Only a text with a `\r` can hold a `\r\n`; one without keeps its bytes.
  // An empty view may have no characters at all (a null pointer), which
  // `memcpy` must not be given.
  if (source.find('\r') == std::string_view::npos) {
    if (n != 0) std::memcpy(copy, source.data(), n);
  } else {
    n = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
      if (source[i] == '\r' && i + 1 < source.size() && source[i + 1] == '\n') continue;
      copy[n++] = source[i];
    }
  }
  std::memset(copy + n, 0, kTextPadding);
  std::size_t shebang = shebang_length(std::string_view(copy, n));
  return std::string_view(copy + shebang, n - shebang);
}

}  // namespace

// Each entry lexes its text as the compiler reads it (`normalize`): with
// spans from `map`, or every span `span`.
Result<TokenStream> lex(std::string_view source, SourceMap& map, std::uint32_t file) {
  return Lexer(normalize(source), &map, file, kCallSite).run();
}

Result<TokenStream> lex_in_span(std::string_view text, Span span) {
  return Lexer(normalize(text), nullptr, 0, span).run();
}

}  // namespace tarvex
