// Building blocks shared by every syntax node: Box, Punctuated, Lifetime.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/tokens.h"

namespace tarvex {

/// A copyable owning pointer, for recursive nodes (a copy is a deep copy).
template <class T>
class Box {
 public:
  Box() : p_(std::make_unique<T>()) {}
  Box(T value) : p_(std::make_unique<T>(std::move(value))) {}
  Box(const Box& o) : p_(std::make_unique<T>(*o.p_)) {}
  Box(Box&&) noexcept = default;
  Box& operator=(const Box& o) {
    if (this != &o) p_ = std::make_unique<T>(*o.p_);
    return *this;
  }
  Box& operator=(Box&&) noexcept = default;
  T& operator*() { return *p_; }
  const T& operator*() const { return *p_; }
  T* operator->() { return p_.get(); }
  const T* operator->() const { return p_.get(); }

 private:
  std::unique_ptr<T> p_;
};

/// An optional value held behind a pointer, for large members that are seldom
/// set: an empty one is a null pointer. A copy is a deep copy.
template <class T>
class OptionalBox {
 public:
  OptionalBox() = default;
  OptionalBox(T value) : p_(std::make_unique<T>(std::move(value))) {}
  OptionalBox(const OptionalBox& o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
  OptionalBox(OptionalBox&&) noexcept = default;
  OptionalBox& operator=(const OptionalBox& o) {
    if (this != &o) p_ = o.p_ ? std::make_unique<T>(*o.p_) : nullptr;
    return *this;
  }
  OptionalBox& operator=(OptionalBox&&) noexcept = default;
  bool has_value() const { return p_ != nullptr; }
  explicit operator bool() const { return p_ != nullptr; }
  void reset() { p_.reset(); }
  T& operator*() { return *p_; }
  const T& operator*() const { return *p_; }
  T* operator->() { return p_.get(); }
  const T* operator->() const { return p_.get(); }

 private:
  std::unique_ptr<T> p_;
};

/// A two-character operator kept as its two punctuation tokens (`::`, `->`, `=>`).
struct Punct2 {
  Punct first;
  Punct second;
  Span span() const { return first.span; }
};

/// `a, b, c,`: items with the separators between (and optionally after) them.
/// `seps.size()` is `items.size()` with a trailing separator, else one less
/// (or zero for an empty list).
template <class T, class P = Punct>
struct Punctuated {
  std::vector<T> items;
  std::vector<P> seps;

  bool empty() const { return items.empty(); }
  std::size_t size() const { return items.size(); }
  bool trailing() const { return !items.empty() && seps.size() == items.size(); }
};

/// `'a`: a joint apostrophe followed by an identifier, as the compiler gives it.
/// A `$l:lifetime` of a declarative macro arrives in an invisible group, kept
/// in `group` so that printing hands it back as it came.
struct Lifetime {
  Punct apostrophe{'\'', Spacing::Joint};
  Ident ident;
  OptionalBox<Group> group;
  Span span() const { return apostrophe.span; }
};

}  // namespace tarvex
