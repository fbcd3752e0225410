// Errors as values: a list of messages with spans, and Result<T>.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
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
class Error {
 public:
  Error(std::string text, Span span) : messages_{Message{std::move(text), span, span}} {}
  Error(std::string text, Span start, Span end)
      : messages_{Message{std::move(text), start, end}} {}

  const std::vector<Message>& messages() const { return messages_; }
  const Message& first() const { return messages_.front(); }
  void combine(Error other) {
    for (Message& m : other.messages_) messages_.push_back(std::move(m));
  }

 private:
  std::vector<Message> messages_;
};

/// A value or an error (a syntax error unless `E` says otherwise).
template <class T, class E = Error>
class [[nodiscard]] Result {
 public:
  // By reference, so that a node is moved once into the result, not twice.
  Result(const T& value) : v_(std::in_place_index<0>, value) {}
  Result(T&& value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(const E& error) : v_(std::in_place_index<1>, error) {}
  Result(E&& error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  E& error() & { return std::get<1>(v_); }
  const E& error() const& { return std::get<1>(v_); }
  E&& error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, E> v_;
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
#define ASSIGN_OR_RETURN_IMPL(tmp, decl, expr) \
  auto tmp = (expr);                           \
  if (!tmp.ok()) return std::move(tmp).error(); \
  decl = std::move(tmp).value()

/// `RETURN_IF_ERROR(expect(in, ','));` returns the error of a failed Result.
#define RETURN_IF_ERROR(expr)                                        \
  do {                                                               \
    auto TARVEX_CONCAT(status_, __LINE__) = (expr);                  \
    if (!TARVEX_CONCAT(status_, __LINE__).ok())                      \
      return std::move(TARVEX_CONCAT(status_, __LINE__)).error();    \
  } while (0)
