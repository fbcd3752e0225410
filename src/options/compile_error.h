// Errors written out as `::core::compile_error! { "..." }` invocations.
#pragma once

#include "platform/result.h"
#include "platform/tokens.h"

namespace tarvex {

/// One `::core::compile_error! { "text" }` per message, in order: the path and
/// `!` carry the message's start span, the brace group and its string literal
/// the end span, so the compiler reports each message over that range.
TokenStream to_compile_errors(const MessageListError& error);

/// Appends the invocations for `error` to `out`.
void append_compile_errors(const MessageListError& error, TokenStream& out);

}  // namespace tarvex
