// A tagged union of a fixed list of trivially copyable types, for the syntax
// nodes and token trees: the subset of std::variant the engine uses.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace tarvex {

/// The empty alternative (unit fields, a path segment without arguments).
struct Monostate {};

/// Reports a `OneOf` read as an alternative it does not hold; throws, so the
/// entry points' firewall turns the mistake into a compile error.
[[noreturn]] void variant_bad_access();

namespace variant_detail {

// The I-th type of a list.
template <std::size_t I, class T, class... Ts>
struct At {
  using type = typename At<I - 1, Ts...>::type;
};
template <class T, class... Ts>
struct At<0, T, Ts...> {
  using type = T;
};

// The position of T in the list, or the list's length when it is not there.
template <class T, class... Ts>
constexpr std::size_t index_of() {
  constexpr bool same[] = {std::is_same<T, Ts>::value...};
  for (std::size_t i = 0; i < sizeof...(Ts); ++i) {
    if (same[i]) return i;
  }
  return sizeof...(Ts);
}

template <std::size_t N>
constexpr std::size_t max_of(const std::size_t (&v)[N]) {
  std::size_t m = 0;
  for (std::size_t x : v) m = x > m ? x : m;
  return m;
}

template <std::size_t I>
using Index = std::integral_constant<std::size_t, I>;

#define TARVEX_VARIANT_CASE(I) \
  case I:                      \
    if constexpr (I + 1 < N) return f(Index<I>());

// Calls f(Index<i>()) for the index i < N; any index past the cases is the last.
template <std::size_t N, class F>
inline decltype(auto) dispatch(std::size_t i, F&& f) {
  static_assert(N >= 1 && N <= 16, "a `OneOf` holds 1 to 16 alternatives");
  switch (i) {
    TARVEX_VARIANT_CASE(0)
    TARVEX_VARIANT_CASE(1)
    TARVEX_VARIANT_CASE(2)
    TARVEX_VARIANT_CASE(3)
    TARVEX_VARIANT_CASE(4)
    TARVEX_VARIANT_CASE(5)
    TARVEX_VARIANT_CASE(6)
    TARVEX_VARIANT_CASE(7)
    TARVEX_VARIANT_CASE(8)
    TARVEX_VARIANT_CASE(9)
    TARVEX_VARIANT_CASE(10)
    TARVEX_VARIANT_CASE(11)
    TARVEX_VARIANT_CASE(12)
    TARVEX_VARIANT_CASE(13)
    TARVEX_VARIANT_CASE(14)
    default:
      break;
  }
  return f(Index<N - 1>());
}

#undef TARVEX_VARIANT_CASE

}  // namespace variant_detail

/// One value of one of the types `Ts`, never empty. The alternatives are
/// trivially copyable and trivially destructible, so a `OneOf` is too: it is
/// copied as bytes and never destroyed.
template <class... Ts>
class OneOf {
  static constexpr std::size_t kCount = sizeof...(Ts);

 public:
  template <std::size_t I>
  using Alt = typename variant_detail::At<I, Ts...>::type;
  template <class T>
  static constexpr std::size_t kIndexOf = variant_detail::index_of<T, Ts...>();

  OneOf() : index_(0) { new (storage_) Alt<0>(); }
  template <class T, class... Args, std::size_t I = kIndexOf<T>,
            class = std::enable_if_t<(I < kCount)>>
  explicit OneOf(std::in_place_type_t<T>, Args&&... args) : index_(I) {
    new (storage_) T(std::forward<Args>(args)...);
  }
  template <class U, class T = std::decay_t<U>, std::size_t I = kIndexOf<T>,
            class = std::enable_if_t<(I < kCount)>>
  OneOf(U&& value) : index_(I) {
    new (storage_) T(std::forward<U>(value));
  }
  template <class U, class T = std::decay_t<U>, std::size_t I = kIndexOf<T>,
            class = std::enable_if_t<(I < kCount)>>
  OneOf& operator=(U&& value) {
    new (storage_) T(std::forward<U>(value));
    index_ = static_cast<unsigned char>(I);
    return *this;
  }

  std::size_t index() const { return index_; }

  /// Replaces the value with a T made from `args`.
  template <class T, class... Args>
  T& emplace(Args&&... args) {
    constexpr std::size_t kI = kIndexOf<T>;
    static_assert(kI < kCount, "not an alternative of this OneOf");
    T* made = new (storage_) T(std::forward<Args>(args)...);
    index_ = static_cast<unsigned char>(kI);
    return *made;
  }

  template <class T>
  T* if_holds() {
    return index_ == kIndexOf<T> ? ptr<T>() : nullptr;
  }
  template <class T>
  const T* if_holds() const {
    return index_ == kIndexOf<T> ? ptr<T>() : nullptr;
  }
  template <class F>
  decltype(auto) visit_alt(F&& f) {
    return variant_detail::dispatch<kCount>(
        index_, [&](auto i) -> decltype(auto) { return f(*ptr<Alt<decltype(i)::value>>()); });
  }
  template <class F>
  decltype(auto) visit_alt(F&& f) const {
    return variant_detail::dispatch<kCount>(
        index_, [&](auto i) -> decltype(auto) { return f(*ptr<Alt<decltype(i)::value>>()); });
  }

 private:
  static constexpr bool check() {
    constexpr bool ok[] = {(std::is_trivially_destructible<Ts>::value &&
                            std::is_trivially_copy_constructible<Ts>::value)...};
    for (bool b : ok) {
      if (!b) return false;
    }
    return true;
  }
  template <class T>
  T* ptr() {
    static_assert(check(), "a OneOf holds trivially copyable values");
    return std::launder(reinterpret_cast<T*>(storage_));
  }
  template <class T>
  const T* ptr() const {
    return std::launder(reinterpret_cast<const T*>(storage_));
  }

  alignas(Ts...) unsigned char storage_[variant_detail::max_of({sizeof(Ts)...})];
  unsigned char index_;
};

template <class T, class... Ts>
inline T* get_if(OneOf<Ts...>* v) {
  return v ? v->template if_holds<T>() : nullptr;
}
template <class T, class... Ts>
inline const T* get_if(const OneOf<Ts...>* v) {
  return v ? v->template if_holds<T>() : nullptr;
}
template <class T, class... Ts>
inline bool holds_alternative(const OneOf<Ts...>& v) {
  return v.index() == OneOf<Ts...>::template kIndexOf<T>;
}
template <class T, class... Ts>
inline T& get(OneOf<Ts...>& v) {
  T* p = v.template if_holds<T>();
  if (!p) variant_bad_access();
  return *p;
}
template <class T, class... Ts>
inline const T& get(const OneOf<Ts...>& v) {
  const T* p = v.template if_holds<T>();
  if (!p) variant_bad_access();
  return *p;
}
template <class T, class... Ts>
inline T&& get(OneOf<Ts...>&& v) {
  T* p = v.template if_holds<T>();
  if (!p) variant_bad_access();
  return std::move(*p);
}
/// `f` called with the alternative `v` holds.
template <class F, class... Ts>
inline decltype(auto) visit(F&& f, OneOf<Ts...>& v) {
  return v.visit_alt(f);
}
template <class F, class... Ts>
inline decltype(auto) visit(F&& f, const OneOf<Ts...>& v) {
  return v.visit_alt(f);
}

}  // namespace tarvex
