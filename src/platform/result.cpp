// The out-of-line pieces of errors as values: making and joining message
// lists, and the report of a Result read as what it does not hold.
#include "platform/result.h"

#include <stdexcept>

namespace tarvex {

MessageListError::MessageListError(Text text, Span span) : MessageListError(text, span, span) {}

MessageListError::MessageListError(Text text, Span start, Span end) {
  messages_.push_back(Message{text, start, end});
}

void MessageListError::combine(const MessageListError& other) {
  messages_.extend(other.messages_.begin(), other.messages_.end());
}

void result_bad_access() { throw std::logic_error("a Result was read as what it does not hold"); }

}  // namespace tarvex
