// The cursor helpers every parser uses: peeks, consumers, expectations and
// the syntax errors they give.
#include "platform/syntax/parse_stream.h"

#include <utility>

namespace tarvex {

namespace {

// The text of an expected token as error messages quote it: `(` for a group.
std::string delimiter_text(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return "`(`";
    case Delimiter::Brace:
      return "`{`";
    case Delimiter::Bracket:
      return "`[`";
    case Delimiter::None:
      return "invisible group";
  }
  return "group";
}

}  // namespace

bool ParseStream::peek_ident(std::size_t n) const {
  const TokenTree* t = peek(n);
  if (!t || !t->ident()) return false;
  const Ident& id = *t->ident();
  if (id.raw) return true;
  if (id.text.size() == 1) return id.text[0] != '_';
  return !is_keyword(id.text);
}

std::optional<Punct> ParseStream::consume_punct(char c) {
  if (!peek_punct(c)) return std::nullopt;
  return *next().punct();
}

std::optional<Punct2> ParseStream::consume_punct2(char a, char b) {
  if (!peek_punct2(a, b)) return std::nullopt;
  Punct2 p;
  p.first = *next().punct();
  p.second = *next().punct();
  return p;
}

std::optional<Ident> ParseStream::consume_keyword(std::string_view word) {
  if (!peek_keyword(word)) return std::nullopt;
  return *next().ident();
}

Result<Punct> ParseStream::expect_punct(char c) {
  if (std::optional<Punct> p = consume_punct(c)) return *p;
  return error_expected(std::string("`") + c + "`");
}

Result<Punct2> ParseStream::expect_punct2(char a, char b) {
  if (std::optional<Punct2> p = consume_punct2(a, b)) return *p;
  return error_expected(std::string("`") + a + b + "`");
}

Result<Ident> ParseStream::expect_keyword(std::string_view word) {
  if (std::optional<Ident> id = consume_keyword(word)) return *id;
  return error_expected("`" + std::string(word) + "`");
}

Result<Ident> ParseStream::expect_ident() {
  if (peek_ident()) return *next().ident();
  return error_expected("identifier");
}

Result<Ident> ParseStream::expect_any_ident() {
  const TokenTree* t = peek();
  if (t && t->ident()) return *next().ident();
  return error_expected("identifier");
}

bool is_grouped_lifetime(const Group& g) {
  if (g.delimiter != Delimiter::None) return false;
  const TokenStream& ts = g.stream();
  if (ts.size() == 1) return ts[0].group() && is_grouped_lifetime(*ts[0].group());
  return ts.size() == 2 && ts[0].punct() && ts[0].punct()->ch == '\'' && ts[0].punct()->joint() &&
         ts[1].ident();
}

Result<Lifetime> ParseStream::expect_lifetime() {
  std::size_t width = lifetime_width();
  if (width == 0) return error_expected("lifetime");
  Lifetime lt;
  if (width == 1) {
    // The lifetime inside, however many groups deep; the outer group prints.
    const Group& outer = *next().group();
    const Group* g = &outer;
    while (g->stream().size() == 1) g = g->stream()[0].group();
    lt.apostrophe = *g->stream()[0].punct();
    lt.ident = *g->stream()[1].ident();
    lt.group = outer;
    return lt;
  }
  lt.apostrophe = *next().punct();
  lt.ident = *next().ident();
  return lt;
}

Result<Group> ParseStream::expect_group(Delimiter d) {
  if (peek_group(d)) return *next().group();
  return error_expected(delimiter_text(d));
}

MessageListError ParseStream::error_expected(std::string_view what) const {
  if (at_end()) {
    return MessageListError("unexpected end of input, expected " + std::string(what), end_span_);
  }
  return MessageListError("expected " + std::string(what), span());
}

MessageListError ParseStream::error(std::string text) const {
  return MessageListError(std::move(text), span());
}

Status ParseStream::expect_end() const {
  if (at_end()) return ok_status();
  return error("unexpected token");
}

MessageListError too_deep(const ParseStream& in) { return in.error(std::string(kNestingTooDeep)); }

bool is_too_deep(const MessageListError& e) { return e.first().text == kNestingTooDeep; }

}  // namespace tarvex
