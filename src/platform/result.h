// Errors as values: a list of messages with spans, and Result<T>.
#pragma once

#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/tokens.h"

namespace tarvex {

/// One diagnostic: a text and the span range it points at.
struct Message {
  std::string text;
  Span start = kCallSite;
  Span end = kCallSite;
};

/// A non-empty, ordered list of messages. Syntax errors are errors with one
/// message; `combine` appends another error's messages after this one's.
class MessageListError {
 public:
  MessageListError(std::string text, Span span) : messages_{Message{std::move(text), span, span}} {}
  MessageListError(std::string text, Span start, Span end)
      : messages_{Message{std::move(text), start, end}} {}

  const std::vector<Message>& messages() const { return messages_; }
  const Message& first() const { return messages_.front(); }
  void combine(MessageListError other) {
    for (Message& m : other.messages_) messages_.push_back(std::move(m));
  }

 private:
  std::vector<Message> messages_;
};

/// Reports a Result read as the alternative it does not hold; throws, so the
/// entry points' firewall turns the mistake into a compile error.
[[noreturn]] void result_bad_access();

/// A value or an error (a syntax error unless `E` says otherwise). A plain
/// tagged union rather than a std::variant: every node type has its own
/// Result, and the union compiles to much less code.
template <class T, class E = MessageListError>
class [[nodiscard]] Result {
 public:
  // By reference, so that a node is moved once into the result, not twice.
  Result(const T& value) : ok_(true) { new (&value_) T(value); }
  Result(T&& value) : ok_(true) { new (&value_) T(std::move(value)); }
  Result(const E& error) : ok_(false) { new (&error_) E(error); }
  Result(E&& error) : ok_(false) { new (&error_) E(std::move(error)); }
  Result(const Result& other) : ok_(other.ok_) {
    if (ok_) {
      new (&value_) T(other.value_);
    } else {
      new (&error_) E(other.error_);
    }
  }
  Result(Result&& other) noexcept : ok_(other.ok_) {
    if (ok_) {
      new (&value_) T(std::move(other.value_));
    } else {
      new (&error_) E(std::move(other.error_));
    }
  }
  Result& operator=(const Result& other) {
    if (this != &other) {
      Result copy(other);
      destroy();
      new (this) Result(std::move(copy));
    }
    return *this;
  }
  Result& operator=(Result&& other) noexcept {
    if (this != &other) {
      destroy();
      new (this) Result(std::move(other));
    }
    return *this;
  }
  ~Result() { destroy(); }

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok(); }
  T& value() & { return check(ok_), value_; }
  const T& value() const& { return check(ok_), value_; }
  T&& value() && { return check(ok_), std::move(value_); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  E& error() & { return check(!ok_), error_; }
  const E& error() const& { return check(!ok_), error_; }
  E&& error() && { return check(!ok_), std::move(error_); }

 private:
  static void check(bool holds) {
    if (!holds) result_bad_access();
  }
  void destroy() {
    if (ok_) {
      value_.~T();
    } else {
      error_.~E();
    }
  }

  bool ok_;
  union {
    T value_;
    E error_;
  };
};

/// Success without a value.
struct Unit {};
using Status = Result<Unit>;
inline Status ok_status() { return Status(Unit{}); }

}  // namespace tarvex

#define TARVEX_CONCAT_INNER(a, b) a##b
#define TARVEX_CONCAT(a, b) TARVEX_CONCAT_INNER(a, b)

/// `ASSIGN_OR_RETURN(Type ty, parse_type(in));` declares `ty` from a Result,
/// or returns its error from the enclosing function.
#define ASSIGN_OR_RETURN(decl, expr) \
  ASSIGN_OR_RETURN_IMPL(TARVEX_CONCAT(result_, __LINE__), decl, expr)
#define ASSIGN_OR_RETURN_IMPL(tmp, decl, expr)  \
  auto tmp = (expr);                            \
  if (!tmp.ok()) return std::move(tmp).error(); \
  decl = std::move(tmp).value()

/// `RETURN_IF_ERROR(expect(in, ','));` returns the error of a failed Result.
#define RETURN_IF_ERROR(expr)                                     \
  do {                                                            \
    auto TARVEX_CONCAT(status_, __LINE__) = (expr);               \
    if (!TARVEX_CONCAT(status_, __LINE__).ok())                   \
      return std::move(TARVEX_CONCAT(status_, __LINE__)).error(); \
  } while (0)
