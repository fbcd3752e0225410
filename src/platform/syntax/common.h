// Building blocks shared by every syntax node: Box, Punctuated, Lifetime.
#pragma once

#include "platform/arena.h"
#include "platform/tokens.h"

namespace tarvex {

/// A pointer to a node in the current arena, for recursive nodes; never null
/// (a default one points to a default node). A copy points to the same node.
template <class T>
class Box {
 public:
  Box() : p_(new (arena_room_for_node(sizeof(T), alignof(T))) T()) {}
  Box(const T& value) : p_(static_cast<T*>(arena_copy_node(&value, sizeof(T), alignof(T)))) {
    static_assert(std::is_trivially_copyable<T>::value, "a box holds a trivially copyable node");
  }
  T& operator*() { return *p_; }
  const T& operator*() const { return *p_; }
  T* operator->() { return p_; }
  const T* operator->() const { return p_; }

 private:
  T* p_;
};

/// An optional node in the current arena, for large members that are seldom
/// set: an empty one is a null pointer. A copy points to the same node.
template <class T>
class OptionalBox {
 public:
  OptionalBox() = default;
  OptionalBox(const T& value)
      : p_(static_cast<T*>(arena_copy_node(&value, sizeof(T), alignof(T)))) {
    static_assert(std::is_trivially_copyable<T>::value, "a box holds a trivially copyable node");
  }
  bool has_value() const { return p_ != nullptr; }
  explicit operator bool() const { return p_ != nullptr; }
  void reset() { p_ = nullptr; }
  T& operator*() { return *p_; }
  const T& operator*() const { return *p_; }
  T* operator->() { return p_; }
  const T* operator->() const { return p_; }

 private:
  T* p_ = nullptr;
};

/// Two values side by side (std::pair, trivially copyable in every way).
template <class A, class B>
struct Pair {
  A first;
  B second;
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
  List<T> items;
  List<P> seps;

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
