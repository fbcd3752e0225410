// The token model: what the compiler hands a procedural macro and takes back.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/arena.h"
#include "platform/variant.h"

namespace tarvex {

/// Text joined to standard strings, as messages are built.
std::string operator+(const std::string& a, const Text& b);
std::string operator+(std::string&& a, const Text& b);
std::string operator+(const char* a, const Text& b);
std::string operator+(const Text& a, const std::string& b);
std::string operator+(const Text& a, const char* b);
std::string operator+(const Text& a, char b);
std::string operator+(char a, const Text& b);
/// Text written to a stream. A template over the stream's character type,
/// so that this header needs only the streams' declarations; `T` is deduced,
/// so that nothing converts to `Text` on its way here.
template <typename C, typename Traits, typename T,
          typename = std::enable_if_t<std::is_same<T, Text>::value>>
std::basic_ostream<C, Traits>& operator<<(std::basic_ostream<C, Traits>& os, const T& t) {
  return os << t.view();
}

/// An opaque handle that the driver resolves to a source position. Handle 0 is
/// the macro's call site; the engine only copies handles, it never looks inside.
using Span = std::uint32_t;
constexpr Span kCallSite = 0;

enum class Delimiter : std::uint8_t { Parenthesis, Brace, Bracket, None };
enum class Spacing : std::uint8_t { Alone, Joint };

/// An identifier or keyword; `raw` for `r#name` (text holds `name`).
struct Ident {
  Text text;
  bool raw = false;
  Span span = kCallSite;

  Ident() = default;
  Ident(Text t, Span s = kCallSite, bool r = false) : text(t), raw(r), span(s) {}
  /// True for a plain (not raw) identifier spelled `word`.
  bool is(std::string_view word) const { return !raw && text == word; }
  /// The identifier as written: `r#as` for a raw one.
  std::string written() const;
};

/// One punctuation character; `Joint` when the next character continues the
/// same operator (the first `:` of `::`).
struct Punct {
  char ch = '?';
  Spacing spacing = Spacing::Alone;
  Span span = kCallSite;

  Punct() = default;
  Punct(char c, Spacing sp = Spacing::Alone, Span s = kCallSite) : ch(c), spacing(sp), span(s) {}
  bool is(char c) const { return ch == c; }
  bool joint() const { return spacing == Spacing::Joint; }
};

enum class LitKind : std::uint8_t {
  Str,
  RawStr,
  ByteStr,
  RawByteStr,
  CStr,
  RawCStr,
  Byte,
  Char,
  Int,
  Float,
  /// Text that is no well-formed literal (only a hostile driver makes one).
  Invalid,
};

/// A literal as written in source (`"a\n"`, `r#"x"#`, `1u8`, `'c'`). The
/// kind and suffix are worked out once, when the literal is made.
class Literal {
 public:
  Literal() = default;
  explicit Literal(Text text, Span span = kCallSite);

  const Text& text() const { return text_; }
  LitKind kind() const { return kind_; }
  /// The suffix after the literal proper (`u8` in `1u8`), or empty.
  std::string_view suffix() const { return text_.substr(suffix_start_); }
  bool is_string() const { return kind_ == LitKind::Str || kind_ == LitKind::RawStr; }
  /// The value of a string literal with its escapes processed (raw strings
  /// included); false when the literal is no string or its escapes are bad.
  bool string_value(std::string& out) const;

  /// A string literal holding `value`, written with standard Rust escaping.
  static Literal string(std::string_view value, Span span = kCallSite);

  Span span = kCallSite;

 private:
  Text text_;
  LitKind kind_ = LitKind::Invalid;
  std::uint32_t suffix_start_ = 0;
};

struct TokenTree;
using TokenStream = List<TokenTree>;

/// Appends `token` to `out`, and `more`'s tokens to `out`: one out-of-line
/// copy of each append for every printer and builder.
void append_token(TokenStream& out, const TokenTree& token);
void append_tokens(TokenStream& out, const TokenStream& more);

/// A delimited group. Its tokens are shared and never changed after the group
/// is made, so copying a group is cheap and a group taken from the input is
/// known to be unchanged.
class Group {
 public:
  Group() = default;
  Group(Delimiter delim, const TokenStream& stream, Span span = kCallSite)
      : delimiter(delim), span(span), stream_(stream) {}

  Delimiter delimiter = Delimiter::Parenthesis;
  Span span = kCallSite;
  /// For a group decoded from the driver's input: its 1-based position among
  /// the input's groups (pre-order), so the driver can hand back the original.
  /// 0 for a group the engine made.
  std::uint32_t origin = 0;

  const TokenStream& stream() const { return stream_; }

 private:
  TokenStream stream_;
};

/// One token tree: a group, an identifier, a punctuation character or a literal.
struct TokenTree : OneOf<Group, Ident, Punct, Literal> {
  using OneOf::OneOf;
  TokenTree() = default;

  const Group* group() const { return get_if<Group>(this); }
  const Ident* ident() const { return get_if<Ident>(this); }
  const Punct* punct() const { return get_if<Punct>(this); }
  const Literal* literal() const { return get_if<Literal>(this); }
  Span span() const;
  void set_span(Span s);
};

/// `std::string`'s standard Rust escaping, as the compiler writes a string
/// literal: `"`, `\\`, control characters and the like escaped.
std::string escape_string(std::string_view value);
/// `escape_string(value)` appended to `out`.
void append_escaped(std::string_view value, std::string& out);

/// The decimal digits of `n`, written at the end of `buf`: a view of them.
std::string_view decimal(std::uint64_t n, char (&buf)[20]);

/// True when the text is a Rust keyword (strict or reserved, any edition).
bool is_keyword(std::string_view text);

/// True for `self`, `Self`, `super` and `crate`: keywords that stand where a
/// path segment's name does.
bool is_segment_keyword(std::string_view text);

/// False for the words that no raw identifier (or raw lifetime) can spell:
/// `_` and the path segment keywords, so `r#self` and `'r#_` do not exist.
/// The lexer refuses them, the wire decoder refuses them in input buffers,
/// and the encoder never writes a raw flag for them.
bool can_be_raw(std::string_view text);

}  // namespace tarvex
