// Writing errors as compile-error invocations.
#include "options/compile_error.h"

namespace tarvex {

namespace {

// The tokens before the braces: `::core::compile_error!`, a punctuation
// character with its spacing or a word each.
struct Piece {
  char ch;
  Spacing spacing;
  const char* word;
  std::size_t size;
};
constexpr Piece kPath[] = {
    {':', Spacing::Joint, nullptr, 0}, {':', Spacing::Alone, nullptr, 0},
    {0, Spacing::Alone, "core", 4},    {':', Spacing::Joint, nullptr, 0},
    {':', Spacing::Alone, nullptr, 0}, {0, Spacing::Alone, "compile_error", 13},
    {'!', Spacing::Alone, nullptr, 0},
};

}  // namespace

// `::core::compile_error! { "text" }` for one message.
static void append_one(const Message& m, TokenStream& out) {
  const Span s = m.start;
  for (const Piece& p : kPath) {
    if (p.word != nullptr) {
      out.push_back(Ident(Text::borrowed(p.word, p.size), s));
    } else {
      out.push_back(Punct(p.ch, p.spacing, s));
    }
  }
  TokenStream inner;
  inner.push_back(Literal::string(m.text, m.end));
  out.push_back(Group(Delimiter::Brace, inner, m.end));
}

// Every message of `error`, in order, after what `out` already holds.
void append_compile_errors(const MessageListError& error, TokenStream& out) {
  for (const Message& m : error.messages()) append_one(m, out);
}

// The invocations for `error` alone.
TokenStream to_compile_errors(const MessageListError& error) {
  TokenStream out;
  append_compile_errors(error, out);
  return out;
}

}  // namespace tarvex
