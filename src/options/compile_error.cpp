// Writing errors as compile-error invocations.
#include "options/compile_error.h"

namespace tarvex {

// `::core::compile_error! { "text" }` for one message.
static void append_one(const Message& m, TokenStream& out) {
  Span s = m.start;
  out.push_back(Punct(':', Spacing::Joint, s));
  out.push_back(Punct(':', Spacing::Alone, s));
  out.push_back(Ident("core", s));
  out.push_back(Punct(':', Spacing::Joint, s));
  out.push_back(Punct(':', Spacing::Alone, s));
  out.push_back(Ident("compile_error", s));
  out.push_back(Punct('!', Spacing::Alone, s));
  TokenStream inner;
  inner.push_back(Literal::string(m.text, m.end));
  out.push_back(Group(Delimiter::Brace, std::move(inner), m.end));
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
