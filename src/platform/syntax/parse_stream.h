// A cursor over one token list, with the helpers every parser uses.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "diagnostics/diagnostics.h"
#include "platform/limits.h"
#include "platform/result.h"
#include "platform/syntax/common.h"
#include "platform/tokens.h"

/// The peeks are called for nearly every token; the build's optimisation
/// level would keep them out of line.
#if defined(_MSC_VER)
#define TARVEX_PEEK __forceinline
#elif defined(__GNUC__) || defined(__clang__)
#define TARVEX_PEEK inline __attribute__((always_inline))
#else
#define TARVEX_PEEK inline
#endif

namespace tarvex {

/// Shared by a stream and the streams opened on its groups: the depth of
/// recursion so far, so deep input fails cleanly. A parse begun outside the
/// engine's entry counts its stack from here.
struct ParseContext {
  std::size_t depth = 0;
  StackScope stack;
  /// `stack_base()` and `stack_budget()` once `stack` is open: read once, so
  /// that each level's check of the stack is made in place.
  std::uintptr_t stack_from = stack_base();
  std::size_t stack_room = stack_budget();
};

/// A position in one token list. Copying a stream is free: it is how a parser
/// peeks ahead ("fork"). Running out of tokens is reported at `end_span`: the
/// enclosing group's span, or the call site at top level.
class ParseStream {
 public:
  ParseStream(const TokenStream& tokens, ParseContext& ctx, Span end_span = kCallSite)
      : tokens_(&tokens), ctx_(&ctx), end_span_(end_span) {}

  bool at_end() const { return pos_ >= tokens_->size(); }
  std::size_t pos() const { return pos_; }
  std::size_t remaining() const { return at_end() ? 0 : tokens_->size() - pos_; }
  /// The token `n` ahead of the cursor, or null past the end.
  const TokenTree* peek(std::size_t n = 0) const {
    return pos_ + n < tokens_->size() ? &(*tokens_)[pos_ + n] : nullptr;
  }
  const TokenTree& next() { return (*tokens_)[pos_++]; }
  void advance(std::size_t n = 1) { pos_ += n; }
  /// Moves this stream to where `fork` got to (after a successful peek).
  void commit(const ParseStream& fork) { pos_ = fork.pos_; }
  const TokenStream& tokens() const { return *tokens_; }
  Span end_span() const { return end_span_; }
  ParseContext& context() const { return *ctx_; }
  /// The span of the next token, or `end_span` at the end.
  Span span() const { return at_end() ? end_span_ : (*tokens_)[pos_].span(); }

  /// A stream over the tokens of `group`, sharing this stream's context.
  ParseStream open(const Group& group) const {
    return ParseStream(group.stream(), *ctx_, group.span);
  }

  // Peeks: nothing is consumed.
  bool peek_punct(char c, std::size_t n = 0) const;
  /// `::`, `->`, `=>` and the like: `a` joint, then `b`.
  bool peek_punct2(char a, char b, std::size_t n = 0) const;
  bool peek_keyword(std::string_view word, std::size_t n = 0) const;
  bool peek_ident(std::size_t n = 0) const;
  /// `'a`, or `'a` alone in an invisible group (a `$l:lifetime`).
  bool peek_lifetime(std::size_t n = 0) const { return lifetime_width(n) != 0; }
  /// The tokens the lifetime `n` ahead takes: 2 for `'a`, 1 for a group, 0
  /// when there is none.
  std::size_t lifetime_width(std::size_t n = 0) const;
  bool peek_group(Delimiter d, std::size_t n = 0) const;
  bool peek_literal(std::size_t n = 0) const;

  // Consumers: the token if it is there, else nothing (and nothing consumed).
  Opt<Punct> consume_punct(char c);
  Opt<Punct2> consume_punct2(char a, char b);
  Opt<Ident> consume_keyword(std::string_view word);

  // Expectations: the token, or a syntax error at the next token.
  Result<Punct> expect_punct(char c);
  Result<Punct2> expect_punct2(char a, char b);
  Result<Ident> expect_keyword(std::string_view word);
  /// Any identifier that is not a keyword (raw identifiers included).
  Result<Ident> expect_ident();
  /// Any identifier, keywords included.
  Result<Ident> expect_any_ident();
  Result<Lifetime> expect_lifetime();
  Result<Group> expect_group(Delimiter d);

  /// A syntax error at the next token: "expected {what}", or, at the end,
  /// "unexpected end of input, expected {what}".
  MessageListError error_expected(std::string_view what) const;
  /// `error_expected` of the token as error messages name it: "expected `,`".
  MessageListError error_expected_token(std::string_view token) const;
  /// A syntax error at the next token with the given text.
  MessageListError error(std::string_view text) const;
  /// Fails unless every token was used: "unexpected token".
  Status expect_end() const;

 private:
  const TokenStream* tokens_;
  ParseContext* ctx_;
  Span end_span_;
  std::size_t pos_ = 0;
};

// The peeks test the kind of the token itself, not a pointer to it that
// could be null (as `peek`'s, or `if_holds`'s, which would be tested again).

TARVEX_PEEK bool ParseStream::peek_punct(char c, std::size_t n) const {
  if (pos_ + n >= tokens_->size()) return false;
  const TokenTree& t = (*tokens_)[pos_ + n];
  return t.index() == TokenTree::kIndexOf<Punct> && t.if_holds<Punct>()->ch == c;
}

TARVEX_PEEK bool ParseStream::peek_punct2(char a, char b, std::size_t n) const {
  if (pos_ + n + 1 >= tokens_->size()) return false;
  const TokenTree* t = &(*tokens_)[pos_ + n];
  if (t[0].index() != TokenTree::kIndexOf<Punct>) return false;
  const Punct& p = *t[0].if_holds<Punct>();
  if (p.ch != a || !p.joint()) return false;
  return t[1].index() == TokenTree::kIndexOf<Punct> && t[1].if_holds<Punct>()->ch == b;
}

/// True when `text` has the characters of `word`, a word of the same length:
/// the one out-of-line comparison behind every keyword peek.
bool same_chars(const Text& text, std::string_view word);

TARVEX_PEEK bool ParseStream::peek_keyword(std::string_view word, std::size_t n) const {
  if (pos_ + n >= tokens_->size()) return false;
  const TokenTree& t = (*tokens_)[pos_ + n];
  if (t.index() != TokenTree::kIndexOf<Ident>) return false;
  const Ident& id = *t.if_holds<Ident>();
  return !id.raw && id.text.size() == word.size() && same_chars(id.text, word);
}

/// True when `g` is an invisible group holding exactly one lifetime, bare or
/// in further invisible groups.
bool is_grouped_lifetime(const Group& g);

TARVEX_PEEK std::size_t ParseStream::lifetime_width(std::size_t n) const {
  if (pos_ + n >= tokens_->size()) return 0;
  const TokenTree* t = &(*tokens_)[pos_ + n];
  if (t->index() == TokenTree::kIndexOf<Group>) {
    return is_grouped_lifetime(*t->if_holds<Group>()) ? 1 : 0;
  }
  if (t->index() != TokenTree::kIndexOf<Punct>) return 0;
  const Punct& p = *t->if_holds<Punct>();
  if (p.ch != '\'' || !p.joint()) return 0;
  return pos_ + n + 1 < tokens_->size() && t[1].index() == TokenTree::kIndexOf<Ident> ? 2 : 0;
}

TARVEX_PEEK bool ParseStream::peek_group(Delimiter d, std::size_t n) const {
  if (pos_ + n >= tokens_->size()) return false;
  const TokenTree& t = (*tokens_)[pos_ + n];
  return t.index() == TokenTree::kIndexOf<Group> && t.if_holds<Group>()->delimiter == d;
}

TARVEX_PEEK bool ParseStream::peek_literal(std::size_t n) const {
  return pos_ + n < tokens_->size() && (*tokens_)[pos_ + n].index() == TokenTree::kIndexOf<Literal>;
}

/// The text of each ASCII character alone, so that a look-ahead can keep a
/// pointer to the punctuation it tried.
struct CharTexts {
  char text[128][2];
  constexpr CharTexts() : text() {
    for (int c = 0; c < 128; ++c) text[c][0] = static_cast<char>(c);
  }
};
inline constexpr CharTexts kCharTexts{};

/// The description of an expected group, by its delimiter.
TARVEX_PEEK const char* delimiter_description(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return text::kWantParenthesis.data();
    case Delimiter::Brace:
      return text::kWantBrace.data();
    case Delimiter::Bracket:
      return text::kWantBracket.data();
    case Delimiter::None:
      break;
  }
  return text::kWantInvisibleGroup.data();
}

/// Tries one kind of token after another at one position and remembers what
/// it tried, so that a parser that finds none of them can say so:
///
///   Lookahead look(in);
///   if (look.peek_punct(',')) ...
///   else if (look.peek_punct('>')) ...
///   else return look.error();  // "expected one of: `,`, `>`"
///
/// The error stands at the token the look-ahead was made on, even after the
/// stream moved on. A peek consumes nothing. A try costs a pointer: the
/// descriptions are texts that outlive it (literals, the registry), and
/// nothing is allocated until `error()`.
class Lookahead {
 public:
  /// How many tries it remembers; a parser tries at most this many kinds of
  /// token at one place.
  static constexpr std::size_t kCapacity = 4;

  explicit Lookahead(const ParseStream& in) : in_(in) {}

  bool peek_punct(char c) {
    note(kCharTexts.text[static_cast<unsigned char>(c) & 0x7F], true);
    return in_.peek_punct(c);
  }
  /// `word` is a literal: the look-ahead keeps the pointer.
  bool peek_keyword(const char* word) {
    note(word, true);
    return in_.peek_keyword(word);
  }
  bool peek_ident() {
    note(text::kWantIdentifier.data(), false);
    return in_.peek_ident();
  }
  bool peek_lifetime() {
    note(text::kWantLifetime.data(), false);
    return in_.peek_lifetime();
  }
  bool peek_literal() {
    note(text::kWantLiteral.data(), false);
    return in_.peek_literal();
  }
  bool peek_group(Delimiter d) {
    note(delimiter_description(d), false);
    return in_.peek_group(d);
  }

  /// "expected {what}" for one try, "expected one of: {a}, {b}" for more, in
  /// the order tried (or "unexpected end of input, ..." at the end).
  MessageListError error() const;

 private:
  void note(const char* what, bool quoted) {
    assert(count_ < kCapacity && "a look-ahead tried more kinds of token than it holds");
    if (count_ == kCapacity) return;
    if (quoted) quoted_ = static_cast<std::uint8_t>(quoted_ | (1u << count_));
    tried_[count_++] = what;
  }

  ParseStream in_;
  /// The first `count_` are set.
  const char* tried_[kCapacity];
  std::uint8_t count_ = 0;
  /// Bit `i` set: `tried_[i]` is a token, shown in backquotes.
  std::uint8_t quoted_ = 0;
};

/// Counts one level of recursion for as long as it lives; `ok()` is false once
/// the depth limit or the stack budget is passed (the parser then gives
/// `too_deep()`).
class DepthGuard {
 public:
  explicit DepthGuard(const ParseStream& in) : ctx_(&in.context()) { ++ctx_->depth; }
  ~DepthGuard() { --ctx_->depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  bool ok() const {
    if (ctx_->depth > kMaxNestingDepth) return false;
    // `stack_exhausted()` made in place: how far the stack stands from where
    // it began, by the address of a local taken as a number.
    const std::uintptr_t from = ctx_->stack_from;
    if (from == 0) return true;
    volatile char here = 0;
    const std::uintptr_t now = reinterpret_cast<std::uintptr_t>(&here);
    const std::uintptr_t used = now < from ? from - now : now - from;
    return used <= ctx_->stack_room;
  }

 private:
  ParseContext* ctx_;
};
/// `kNestingTooDeep` at the stream's next token.
MessageListError too_deep(const ParseStream& in);

/// Parses all of `tokens` with `parse` (a function `Result<T>(ParseStream&)`);
/// any token left over is a syntax error.
template <class T, class F>
Result<T> parse_all(const TokenStream& tokens, F parse, Span end_span = kCallSite) {
  ParseContext ctx;
  ParseStream in(tokens, ctx, end_span);
  // One result, returned in place: a large node is not copied on the way out.
  Result<T> r = parse(in);
  if (r.ok()) {
    Status end = in.expect_end();
    if (!end.ok()) r = std::move(end).error();
  }
  return r;
}

/// The node that `parse(in, node)` fills, as a value: the public form of a
/// parser that writes its node into a slot the caller owns.
template <class T>
Result<T> result_of(ParseStream& in, Status (*parse)(ParseStream&, T&)) {
  T node;
  RETURN_IF_ERROR(parse(in, node));
  return node;
}

}  // namespace tarvex
