// Literal tokens: where they end, what kind they are, and their escapes.
#include "platform/literal.h"

#include <cstdint>

#include "diagnostics/diagnostics.h"
#include "platform/unicode.h"

namespace tarvex {
namespace {

constexpr std::size_t kMaxRawHashes = 255;

// `0` to `9`.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of a hex digit (`f` is 15), or -1.
int hex_value(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// Records an error and gives false. The message is one of the fixed texts,
// kept by address; a text made on the spot would not outlive the call.
bool fail(LitError* err, const std::string_view& message, std::size_t pos) {
  err->message = &message;
  err->pos = pos;
  err->fill = LitError::Fill::None;
  return false;
}

// As `fail`, for a message that shows a character or a number (`fill`).
bool fail_value(LitError* err, const std::string_view& message, std::size_t pos,
                LitError::Fill fill, std::size_t value) {
  err->message = &message;
  err->pos = pos;
  err->fill = fill;
  err->value = value;
  return false;
}

// As `fail`, for a message that shows a character.
bool fail_char(LitError* err, const std::string_view& message, char32_t ch, std::size_t pos) {
  return fail_value(err, message, pos, LitError::Fill::Char, ch);
}

// A message made on the spot cannot be kept by address.
bool fail(LitError* err, std::string_view&& message, std::size_t pos) = delete;
bool fail_value(LitError* err, std::string_view&& message, std::size_t pos, LitError::Fill fill,
                std::size_t value) = delete;
bool fail_char(LitError* err, std::string_view&& message, char32_t ch, std::size_t pos) = delete;

// Reads literals out of one text; positions are byte offsets into it.
class Scanner {
 public:
  Scanner(std::string_view text, bool check, LitError& err)
      : text_(text), check_(check), err_(err) {}

  // The literal at `pos`, told by its first characters (`1`, `"`, `b'`, `r#"`).
  bool scan(std::size_t pos, LitScan& out);

 private:
  // The byte at `i`, or NUL past the end.
  char at(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

  // The character at `i` (`é`), its length in `len`.
  char32_t char_at(std::size_t i, std::size_t* len = nullptr) const {
    char32_t cp;
    std::size_t n = decode_utf8(text_, i, cp);
    if (len) *len = n;
    return cp;
  }

  // Eats an identifier suffix (`u8`, `_x`) at `i`; gives where it ends.
  std::size_t suffix(std::size_t i) const;

  // Fills `out` for a literal whose suffix (if any) starts at `suffix_start`.
  void finish(LitScan& out, LitKind kind, std::size_t suffix_start) const;

  // `"..."`, `b"..."`, `c"..."`: `quote` is the offset of the opening quote.
  bool quoted(std::size_t start, std::size_t quote, LitKind kind, LitScan& out);

  // `'c'`, `b'c'`: `quote` is the offset of the opening quote. The end is
  // found as the compiler's lexer finds it: a one-character literal, or up to
  // the next quote, stopping early at `/` or a line break.
  bool quoted_char(std::size_t start, std::size_t quote, LitKind kind, LitScan& out);

  // The body of a character or byte literal holds exactly one character.
  bool check_char(std::string_view body, EscapeMode mode, std::size_t base);

  // `r"..."`, `r#"..."#`, `br"..."`, `cr"..."`: `hashes` is the offset after
  // the prefix, where the `#`s start.
  bool raw(std::size_t start, std::size_t hashes, LitKind kind, LitScan& out);

  // Digits and `_`s (`1_000`, hex `ff`); true when any digit was eaten.
  bool eat_digits(std::size_t& i, int radix) const;

  // `e10`, `E-3`: true when at least one digit follows.
  bool exponent(std::size_t& i) const;

  // Integers and floats, split as the compiler's lexer splits them: `1.` is a
  // float, but `1..2` and `1.foo` start with the integer `1`.
  bool number(std::size_t start, LitScan& out);

  std::string_view text_;
  bool check_;
  LitError& err_;
};

bool Scanner::scan(std::size_t pos, LitScan& out) {
  char c = text_[pos];
  if (is_digit(c)) return number(pos, out);
  if (c == '"') return quoted(pos, pos, LitKind::Str, out);
  if (c == '\'') return quoted_char(pos, pos, LitKind::Char, out);
  char c1 = at(pos + 1);
  if (c == 'b') {
    if (c1 == '\'') return quoted_char(pos, pos + 1, LitKind::Byte, out);
    if (c1 == '"') return quoted(pos, pos + 1, LitKind::ByteStr, out);
    if (c1 == 'r') return raw(pos, pos + 2, LitKind::RawByteStr, out);
  }
  if (c == 'c') {
    if (c1 == '"') return quoted(pos, pos + 1, LitKind::CStr, out);
    if (c1 == 'r') return raw(pos, pos + 2, LitKind::RawCStr, out);
  }
  if (c == 'r') return raw(pos, pos + 1, LitKind::RawStr, out);
  return fail(&err_, text::kExpectedLiteral, pos);
}

std::size_t Scanner::suffix(std::size_t i) const {
  std::size_t len;
  char32_t cp = char_at(i, &len);
  if (len == 0 || !is_id_start(cp)) return i;
  i += len;
  for (;;) {
    cp = char_at(i, &len);
    if (len == 0 || !is_id_continue(cp)) return i;
    i += len;
  }
}

void Scanner::finish(LitScan& out, LitKind kind, std::size_t suffix_start) const {
  out.kind = kind;
  out.suffix_start = suffix_start;
  out.end = suffix(suffix_start);
}

bool Scanner::quoted(std::size_t start, std::size_t quote, LitKind kind, LitScan& out) {
  std::size_t i = quote + 1;
  for (;;) {
    if (i >= text_.size()) {
      const std::string_view& what = kind == LitKind::Str       ? text::kUnterminatedString
                                     : kind == LitKind::ByteStr ? text::kUnterminatedByteString
                                                                : text::kUnterminatedCString;
      return fail(&err_, what, start);
    }
    char c = text_[i];
    if (c == '"') break;
    if (c == '\\' && (at(i + 1) == '\\' || at(i + 1) == '"')) {
      i += 2;
    } else {
      ++i;
    }
  }
  if (check_) {
    EscapeMode mode = kind == LitKind::Str       ? EscapeMode::Str
                      : kind == LitKind::ByteStr ? EscapeMode::ByteStr
                                                 : EscapeMode::CStr;
    // Between the quotes, which the loop above found.
    std::string_view body(text_.data() + quote + 1, i - quote - 1);
    if (!unescape(body, mode, quote + 1, nullptr, &err_)) return false;
  }
  finish(out, kind, i + 1);
  return true;
}

bool Scanner::quoted_char(std::size_t start, std::size_t quote, LitKind kind, LitScan& out) {
  std::size_t i = quote + 1;
  std::size_t first_len;
  char32_t first = char_at(i, &first_len);
  bool terminated = false;
  if (first_len != 0 && first != '\\' && at(i + first_len) == '\'') {
    i += first_len + 1;
    terminated = true;
  } else {
    while (i < text_.size()) {
      char c = text_[i];
      if (c == '\'') {
        ++i;
        terminated = true;
        break;
      }
      if (c == '/') break;
      if (c == '\n' && at(i + 1) != '\'') break;
      std::size_t len;
      if (c == '\\') {
        ++i;
        char_at(i, &len);
        i += len;
      } else {
        char_at(i, &len);
        i += len;
      }
    }
  }
  if (!terminated) {
    return fail(&err_, kind == LitKind::Char ? text::kUnterminatedChar : text::kUnterminatedByte,
                start);
  }
  if (check_) {
    // Between the quotes: `i` is past the closing one.
    std::string_view body(text_.data() + quote + 1, i - quote - 2);
    if (!check_char(body, kind == LitKind::Char ? EscapeMode::Char : EscapeMode::Byte, quote + 1)) {
      return false;
    }
  }
  finish(out, kind, i);
  return true;
}

bool Scanner::check_char(std::string_view body, EscapeMode mode, std::size_t base) {
  if (body.empty()) return fail(&err_, text::kEmptyCharLiteral, base);
  std::size_t len;
  if (body[0] == '\\') {
    // An escape: `\n`, `\x7f`, `\u{..}` — up to its last character.
    std::size_t n = 2;
    if (body.size() >= 2 && body[1] == 'x') n = 4;
    if (body.size() >= 2 && body[1] == 'u') {
      std::size_t close = body.find('}');
      n = close == std::string_view::npos ? body.size() : close + 1;
    }
    if (n > body.size()) n = body.size();
    len = n;
  } else {
    char32_t cp;
    len = decode_utf8(body, 0, cp);
  }
  if (!unescape(body.substr(0, len), mode, base, nullptr, &err_)) return false;
  if (len < body.size()) {
    return fail(&err_, text::kCharLiteralOneCodepoint, base);
  }
  return true;
}

bool Scanner::raw(std::size_t start, std::size_t hashes, LitKind kind, LitScan& out) {
  std::size_t i = hashes;
  while (at(i) == '#') ++i;
  std::size_t n = i - hashes;
  if (i >= text_.size()) return fail(&err_, text::kUnterminatedRawString, start);
  if (text_[i] != '"') {
    return fail_char(&err_, text::kRawStringBadDelimiter, char_at(i), i);
  }
  std::size_t body_start = i + 1;
  i = body_start;
  std::size_t body_end = 0;
  for (;;) {
    std::size_t q = text_.find('"', i);
    if (q == std::string_view::npos) return fail(&err_, text::kUnterminatedRawString, start);
    std::size_t j = q + 1;
    while (j < text_.size() && j - q - 1 < n && text_[j] == '#') ++j;
    if (j - q - 1 == n) {
      body_end = q;
      i = j;
      break;
    }
    i = j;
  }
  if (n > kMaxRawHashes) {
    return fail_value(&err_, text::kRawStringTooManyHashes, start, LitError::Fill::Number, n);
  }
  if (check_) {
    for (std::size_t k = body_start; k < body_end;) {
      std::size_t len;
      char32_t cp = char_at(k, &len);
      if (cp == '\r') return fail(&err_, text::kBareCrInRawString, k);
      if (kind == LitKind::RawByteStr && cp >= 0x80) {
        return fail(&err_, text::kNonAsciiInRawByteString, k);
      }
      if (kind == LitKind::RawCStr && cp == 0) {
        return fail(&err_, text::kNulInCString, k);
      }
      k += len;
    }
  }
  finish(out, kind, i);
  return true;
}

bool Scanner::eat_digits(std::size_t& i, int radix) const {
  bool any = false;
  for (;;) {
    char c = at(i);
    if (c == '_') {
      ++i;
    } else if (radix == 16 ? hex_value(static_cast<unsigned char>(c)) >= 0 : is_digit(c)) {
      ++i;
      any = true;
    } else {
      return any;
    }
  }
}

bool Scanner::exponent(std::size_t& i) const {
  if (at(i) == '-' || at(i) == '+') ++i;
  return eat_digits(i, 10);
}

bool Scanner::number(std::size_t start, LitScan& out) {
  std::size_t i = start + 1;
  int radix = 10;
  bool empty_int = false;
  bool is_float = false;
  bool empty_exponent = false;
  bool done = false;
  if (text_[start] == '0') {
    char c = at(i);
    if (c == 'b' || c == 'o' || c == 'x') {
      radix = c == 'b' ? 2 : c == 'o' ? 8 : 16;
      ++i;
      if (!eat_digits(i, radix == 16 ? 16 : 10)) {
        empty_int = true;
        done = true;
      }
    } else if (is_digit(c) || c == '_') {
      eat_digits(i, 10);
    } else if (c != '.' && c != 'e' && c != 'E') {
      done = true;
    }
  } else {
    eat_digits(i, 10);
  }
  if (!done) {
    char c = at(i);
    if (c == '.' && at(i + 1) != '.' && !is_id_start(char_at(i + 1))) {
      ++i;
      is_float = true;
      if (is_digit(at(i))) {
        eat_digits(i, 10);
        if (at(i) == 'e' || at(i) == 'E') {
          ++i;
          empty_exponent = !exponent(i);
        }
      }
    } else if (c == 'e' || c == 'E') {
      ++i;
      is_float = true;
      empty_exponent = !exponent(i);
    }
  }
  std::size_t suffix_start = i;
  if (check_) {
    if (empty_int) return fail(&err_, text::kNoValidDigits, start);
    if (empty_exponent) return fail(&err_, text::kEmptyExponent, start);
    if (is_float && radix != 10) {
      const char* base = radix == 2 ? "binary" : radix == 8 ? "octal" : "hexadecimal";
      err_.word = base;
      err_.fill = LitError::Fill::Word;
      err_.message = &text::kFloatBaseUnsupported;
      err_.pos = start;
      return false;
    }
    if (radix == 2 || radix == 8) {
      for (std::size_t k = start + 2; k < suffix_start; ++k) {
        char c = text_[k];
        if (c != '_' && (c - '0') >= radix) {
          return fail_value(&err_, text::kInvalidDigitForBase, k, LitError::Fill::Number,
                            static_cast<std::size_t>(radix));
        }
      }
    }
  }
  finish(out, is_float ? LitKind::Float : LitKind::Int, suffix_start);
  return true;
}

// The value of `\u{...}` whose `{` is at `body[i]`; `i` ends after the `}`.
bool unicode_escape_value(std::string_view body, std::size_t& i, std::size_t base, std::size_t esc,
                          char32_t& value, LitError* err) {
  if (i >= body.size() || body[i] != '{') {
    return fail(err, text::kIncorrectUnicodeEscape, base + esc);
  }
  ++i;
  if (i >= body.size()) return fail(err, text::kUnterminatedUnicodeEscape, base + esc);
  char32_t first;
  std::size_t len = decode_utf8(body, i, first);
  if (first == '_') return fail(err, text::kUnicodeEscapeStartsWithUnderscore, base + i);
  if (first == '}') return fail(err, text::kEmptyUnicodeEscape, base + esc);
  int d = hex_value(first);
  if (d < 0) {
    return fail_char(err, text::kInvalidCharInUnicodeEscape, first, base + i);
  }
  i += len;
  std::uint32_t v = static_cast<std::uint32_t>(d);
  int digits = 1;
  for (;;) {
    if (i >= body.size()) return fail(err, text::kUnterminatedUnicodeEscape, base + esc);
    char c = body[i];
    if (c == '_') {
      ++i;
      continue;
    }
    if (c == '}') {
      ++i;
      break;
    }
    int h = hex_value(static_cast<unsigned char>(c));
    if (h < 0) return fail(err, text::kUnterminatedUnicodeEscape, base + esc);
    ++i;
    ++digits;
    // Past six digits the value is wrong anyway; stop before it overflows.
    if (digits <= 6) v = v * 16 + static_cast<std::uint32_t>(h);
  }
  if (digits > 6) return fail(err, text::kOverlongUnicodeEscape, base + esc);
  if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
    return fail(err, text::kInvalidUnicodeCharEscape, base + esc);
  }
  value = v;
  return true;
}

}  // namespace

std::string LitError::text() const {
  std::string_view message = *this->message;
  switch (fill) {
    case Fill::Char:
      return text::fill(message, escaped_char(static_cast<char32_t>(value)));
    case Fill::Number: {
      char digits[20];
      return text::fill(message, decimal(value, digits));
    }
    case Fill::Word:
      return text::fill(message, word);
    case Fill::None:
      break;
  }
  return std::string(message);
}

bool starts_literal(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return false;
  char c = text[pos];
  char c1 = pos + 1 < text.size() ? text[pos + 1] : '\0';
  char c2 = pos + 2 < text.size() ? text[pos + 2] : '\0';
  if (is_digit(c) || c == '"' || c == '\'') return true;
  switch (c) {
    case 'b':
      return c1 == '\'' || c1 == '"' || (c1 == 'r' && (c2 == '"' || c2 == '#'));
    case 'c':
      return c1 == '"' || (c1 == 'r' && (c2 == '"' || c2 == '#'));
    case 'r': {
      if (c1 == '"') return true;
      if (c1 != '#') return false;
      char32_t cp;
      decode_utf8(text, pos + 2, cp);
      return !is_id_start(cp);
    }
    default:
      return false;
  }
}

bool scan_literal(std::string_view text, std::size_t pos, bool check, LitScan& out, LitError& err) {
  if (pos >= text.size()) return fail(&err, text::kExpectedLiteral, pos);
  Scanner scanner(text, check, err);
  return scanner.scan(pos, out);
}

bool unescape(std::string_view body, EscapeMode mode, std::size_t base, std::string* out,
              LitError* err) {
  LitError ignored;
  if (!err) err = &ignored;
  const bool is_char = mode == EscapeMode::Char || mode == EscapeMode::Byte;
  const bool bytes = mode == EscapeMode::Byte || mode == EscapeMode::ByteStr;
  if (out) out->reserve(out->size() + body.size());
  std::size_t i = 0;
  while (i < body.size()) {
    // ASCII characters that need none of the checks below stand as they are:
    // each run of them is appended at once.
    std::size_t plain = i;
    for (; plain < body.size(); ++plain) {
      unsigned char b = static_cast<unsigned char>(body[plain]);
      if (b >= 0x80 || b == '\\' || b == '\r' || b == 0 ||
          (is_char && (b == '\n' || b == '\t' || b == '\''))) {
        break;
      }
    }
    if (plain > i) {
      if (out) out->append(body.data() + i, plain - i);
      i = plain;
      continue;
    }
    char32_t c;
    std::size_t len = decode_utf8(body, i, c);
    if (c != '\\') {
      if (c == '\r' && !is_char) return fail(err, text::kBareCrInString, base + i);
      if (is_char && (c == '\r' || c == '\n' || c == '\t' || c == '\'')) {
        return fail_char(err, text::kCharMustBeEscaped, c, base + i);
      }
      if (bytes && c >= 0x80) {
        return fail(err,
                    mode == EscapeMode::Byte ? text::kNonAsciiInByte : text::kNonAsciiInByteString,
                    base + i);
      }
      if (mode == EscapeMode::CStr && c == 0) {
        return fail(err, text::kNulInCString, base + i);
      }
      if (out) out->append(body.data() + i, len);
      i += len;
      continue;
    }
    std::size_t esc = i;
    ++i;
    if (i >= body.size()) return fail(err, text::kTrailingSlash, base + esc);
    char32_t e;
    len = decode_utf8(body, i, e);
    i += len;
    // The escaped value: a byte, or a character for `\u{..}`.
    char32_t value = e;
    switch (e) {
      case 'n':
        value = '\n';
        break;
      case 'r':
        value = '\r';
        break;
      case 't':
        value = '\t';
        break;
      case '0':
        value = 0;
        break;
      case '\\':
      case '\'':
      case '"':
        break;
      case 'x': {
        int digits[2];
        for (int k = 0; k < 2; ++k) {
          if (i >= body.size()) return fail(err, text::kNumericEscapeTooShort, base + esc);
          char32_t h;
          std::size_t hl = decode_utf8(body, i, h);
          digits[k] = hex_value(h);
          if (digits[k] < 0) {
            return fail_char(err, text::kInvalidCharInNumericEscape, h, base + i);
          }
          i += hl;
        }
        value = static_cast<char32_t>(digits[0] * 16 + digits[1]);
        if ((mode == EscapeMode::Char || mode == EscapeMode::Str) && value > 0x7F) {
          return fail(err, text::kHexEscapeOutOfRange, base + esc);
        }
        break;
      }
      case 'u':
        if (!unicode_escape_value(body, i, base, esc, value, err)) return false;
        if (bytes) return fail(err, text::kUnicodeEscapeInByteString, base + esc);
        break;
      case '\n':
        if (is_char) return fail_char(err, text::kUnknownCharEscape, e, base + esc);
        // A line continuation: the break and the whitespace after it vanish.
        while (i < body.size() &&
               (body[i] == ' ' || body[i] == '\t' || body[i] == '\n' || body[i] == '\r')) {
          ++i;
        }
        continue;
      default:
        return fail_char(err, text::kUnknownCharEscape, e, base + esc);
    }
    if (mode == EscapeMode::CStr && value == 0) return fail(err, text::kNulInCString, base + esc);
    if (out) {
      if (e == 'u') {
        append_utf8(*out, value);
      } else {
        out->append(1, static_cast<char>(value));
      }
    }
  }
  return true;
}

}  // namespace tarvex
