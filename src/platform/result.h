// Errors as values: a list of messages with spans, and Result<T>.
#pragma once

#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/tokens.h"

namespace tarvex {

/// One diagnostic: a text and the span range it points at.
struct Message {
  Text text;
  Span start = kCallSite;
  Span end = kCallSite;
};

/// A non-empty, ordered list of messages. Syntax errors are errors with one
/// message; `combine` appends another error's messages after this one's.
class MessageListError {
 public:
  MessageListError(Text text, Span span);
  MessageListError(Text text, Span start, Span end);

  const List<Message>& messages() const { return messages_; }
  const Message& first() const { return messages_.front(); }
  void combine(const MessageListError& other);

 private:
  List<Message> messages_;
};

/// Reports a Result read as the alternative it does not hold; throws, so the
/// entry points' firewall turns the mistake into a compile error.
[[noreturn]] void result_bad_access();

namespace result_detail {
template <class T, class E>
constexpr bool kTrivial =
    std::is_trivially_copy_constructible<T>::value&& std::is_trivially_destructible<T>::value&&
        std::is_trivially_copy_constructible<E>::value&& std::is_trivially_destructible<E>::value;

// The value or the error, copied as bytes and never destroyed when both are
// trivially copyable (every syntax node is), else with the members that copy,
// move and destroy the one it holds.
template <class T, class E, bool = kTrivial<T, E>>
struct Storage {
  Storage(const T& value) : ok(true) { new (&u.value) T(value); }
  Storage(T&& value) : ok(true) { new (&u.value) T(std::move(value)); }
  Storage(const E& error) : ok(false) { new (&u.error) E(error); }
  Storage(E&& error) : ok(false) { new (&u.error) E(std::move(error)); }

  bool ok;
  union U {
    U() {}
    T value;
    E error;
  } u;
};

template <class T, class E>
struct Storage<T, E, false> {
  Storage(const T& value) : ok(true) { new (&u.value) T(value); }
  Storage(T&& value) : ok(true) { new (&u.value) T(std::move(value)); }
  Storage(const E& error) : ok(false) { new (&u.error) E(error); }
  Storage(E&& error) : ok(false) { new (&u.error) E(std::move(error)); }
  Storage(const Storage& other) : ok(other.ok) {
    if (ok) {
      new (&u.value) T(other.u.value);
    } else {
      new (&u.error) E(other.u.error);
    }
  }
  Storage(Storage&& other) noexcept : ok(other.ok) {
    if (ok) {
      new (&u.value) T(std::move(other.u.value));
    } else {
      new (&u.error) E(std::move(other.u.error));
    }
  }
  Storage& operator=(const Storage& other) {
    if (this != &other) {
      Storage copy(other);
      this->~Storage();
      new (this) Storage(std::move(copy));
    }
    return *this;
  }
  Storage& operator=(Storage&& other) noexcept {
    if (this != &other) {
      this->~Storage();
      new (this) Storage(std::move(other));
    }
    return *this;
  }
  ~Storage() {
    if (ok) {
      u.value.~T();
    } else {
      u.error.~E();
    }
  }

  bool ok;
  union U {
    U() {}
    ~U() {}
    T value;
    E error;
  } u;
};
}  // namespace result_detail

/// A value or an error (a syntax error unless `E` says otherwise).
template <class T, class E = MessageListError>
class [[nodiscard]] Result {
 public:
  Result(const T& value) : s_(value) {}
  Result(T&& value) : s_(std::move(value)) {}
  Result(const E& error) : s_(error) {}
  Result(E&& error) : s_(std::move(error)) {}

  bool ok() const { return s_.ok; }
  explicit operator bool() const { return ok(); }
  T& value() & { return check(s_.ok), s_.u.value; }
  const T& value() const& { return check(s_.ok), s_.u.value; }
  T&& value() && { return check(s_.ok), std::move(s_.u.value); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  E& error() & { return check(!s_.ok), s_.u.error; }
  const E& error() const& { return check(!s_.ok), s_.u.error; }
  E&& error() && { return check(!s_.ok), std::move(s_.u.error); }

 private:
  static void check(bool holds) {
    if (!holds) result_bad_access();
  }

  result_detail::Storage<T, E> s_;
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
