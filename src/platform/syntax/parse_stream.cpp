// The cursor helpers every parser uses: peeks, consumers, expectations and
// the syntax errors they give.
#include "platform/syntax/parse_stream.h"

#include <utility>

#include "diagnostics/diagnostics.h"

namespace tarvex {

namespace {

// `text` with `value` in place of its `{}`: one copy of the filling for
// every message this file makes.
std::string filled(std::string_view text, std::string_view value) {
  return text::fill(text, value);
}

// A token as error messages name it: `,`.
std::string quoted(std::string_view token) { return filled(text::kQuotedToken, token); }

}  // namespace

// Decides in order: a raw identifier passes whatever its text, a one-character text passes unless
// it is `_`, and only longer texts reach `is_keyword`. So `r#type` and `x` are accepted, while
// `type` and `_` are not.
bool ParseStream::peek_ident(std::size_t n) const {
  const TokenTree* t = peek(n);
  if (!t || !t->ident()) return false;
  const Ident& id = *t->ident();
  if (id.raw) return true;
  if (id.text.size() == 1) return id.text[0] != '_';
  return !is_keyword(id.text);
}

// The peek must come first: `next()` checks no bounds, and the result of `punct()` is dereferenced
// without a null test.
Opt<Punct> ParseStream::consume_punct(char c) {
  if (!peek_punct(c)) return {};
  return *next().punct();
}

Opt<Punct2> ParseStream::consume_punct2(char a, char b) {
  // Both characters are checked before either token is taken, so a `-` without its `>` leaves the
  // cursor where it was.
  if (!peek_punct2(a, b)) return {};
  Punct2 p;
  p.first = *next().punct();
  p.second = *next().punct();
  return p;
}

Opt<Ident> ParseStream::consume_keyword(std::string_view word) {
  // `peek_keyword` refuses raw identifiers, so `r#struct` is not consumed as `struct`.
  if (!peek_keyword(word)) return {};
  return *next().ident();
}

Result<Punct> ParseStream::expect_punct(char c) {
  if (Opt<Punct> p = consume_punct(c)) return *p;
  return error_expected(quoted(std::string_view(&c, 1)));
}

Result<Punct2> ParseStream::expect_punct2(char a, char b) {
  if (Opt<Punct2> p = consume_punct2(a, b)) return *p;
  const char both[] = {a, b};
  // The array has no terminating null, so its length is passed explicitly.
  return error_expected(quoted(std::string_view(both, 2)));
}

Result<Ident> ParseStream::expect_keyword(std::string_view word) {
  if (Opt<Ident> id = consume_keyword(word)) return *id;
  return error_expected(quoted(word));
}

Result<Ident> ParseStream::expect_ident() {
  if (peek_ident()) return *next().ident();
  return error_expected(text::kWantIdentifier);
}

Result<Ident> ParseStream::expect_any_ident() {
  const TokenTree* t = peek();
  if (t && t->ident()) return *next().ident();
  return error_expected(text::kWantIdentifier);
}

bool is_grouped_lifetime(const Group& g) {
  if (g.delimiter != Delimiter::None) return false;
  const TokenStream& ts = g.stream();
  // A single token must itself be a group, and the test repeats inside it. An empty stream falls
  // through to the size test below and gives false.
  if (ts.size() == 1) return ts[0].group() && is_grouped_lifetime(*ts[0].group());
  return ts.size() == 2 && ts[0].punct() && ts[0].punct()->ch == '\'' && ts[0].punct()->joint() &&
         ts[1].ident();
}

Result<Lifetime> ParseStream::expect_lifetime() {
  std::size_t width = lifetime_width();
  if (width == 0) return error_expected(text::kWantLifetime);
  Lifetime lt;
  if (width == 1) {
    // The lifetime inside, however many groups deep; the outer group prints.
    const Group& outer = *next().group();
    // `lifetime_width` gave 1 only because `is_grouped_lifetime` accepted this group. Every
    // one-token stream on the way down therefore holds a group, and the walk needs no null test;
    // it stops at the two-token stream of apostrophe and name.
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
  return error_expected(delimiter_description(d));
}

MessageListError ParseStream::error_expected(std::string_view what) const {
  // At the end `span()` is the end span.
  return MessageListError(filled(at_end() ? text::kUnexpectedEndExpected : text::kExpected, what),
                          span());
}

MessageListError ParseStream::error_expected_token(std::string_view token) const {
  return error_expected(quoted(token));
}

MessageListError ParseStream::error(std::string_view text) const {
  return MessageListError(text, span());
}

// Consumes nothing. `parse_all` calls it after a successful parse to turn leftover tokens into an
// error.
Status ParseStream::expect_end() const {
  if (at_end()) return ok_status();
  return error(text::kUnexpectedToken);
}

MessageListError Lookahead::error() const {
  std::string what;
  if (count_ > 1) what = text::kOneOf;
  for (std::uint8_t i = 0; i < count_; ++i) {
    if (i > 0) what += text::kOneOfSeparator;
    // The shift binds tighter than `&`, so this reads bit `i`. With `quoted_` at 5 (binary 101),
    // tries 0 and 2 are quoted and try 1 is added as it stands.
    if ((quoted_ >> i & 1u) != 0) {
      what += quoted(tried_[i]);
    } else {
      what += tried_[i];
    }
  }
  return in_.error_expected(what);
}

MessageListError too_deep(const ParseStream& in) { return in.error(kNestingTooDeep); }

bool same_chars(const Text& text, std::string_view word) {
  // Keywords are a few characters: compared here, without a library call.
  const char* t = text.data();
  // The bound is the length of `word` alone, so the caller must have compared the sizes first, as
  // `peek_keyword` does; a shorter `text` would be read past its end.
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (t[i] != word[i]) return false;
  }
  return true;
}

}  // namespace tarvex
