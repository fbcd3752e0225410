// The memory of one expansion: an arena that every node, list and text of the
// expansion lives in and that is released at once, and the small types built
// on it (`Text`, `List`, `Opt`). Everything made from them is trivially
// destructible, so no node needs copy, move or destroy code of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tarvex {

namespace list_detail {
void* grow(const void* data, std::uint32_t size, std::uint32_t& cap, std::size_t elem,
           std::size_t align, std::size_t want);
}  // namespace list_detail

/// A bump allocator over a chain of blocks. Nothing is freed before the arena
/// is released, which frees every block at once.
class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena() { release(); }

  void* allocate(std::size_t size, std::size_t align) {
    std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(top_) + (align - 1)) & ~(align - 1);
    if (!shared_ && at + size <= reinterpret_cast<std::uintptr_t>(end_) && at != 0) {
      top_ = reinterpret_cast<char*>(at + size);
      return reinterpret_cast<void*>(at);
    }
    return allocate_slow(size, align);
  }
  /// Grows the allocation `block` of `old_size` bytes to `new_size` where it
  /// stands when it is the last one made, else returns null.
  void* extend(void* block, std::size_t old_size, std::size_t new_size);
  /// Frees every block.
  void release() {
    if (blocks_) release_blocks();
  }

 private:
  friend Arena& permanent_arena();
  // A list's first block is taken from the current block in place.
  friend void* list_detail::grow(const void* data, std::uint32_t size, std::uint32_t& cap,
                                 std::size_t elem, std::size_t align, std::size_t want);
  friend class PermanentScope;
  struct Block;
  void* allocate_slow(std::size_t size, std::size_t align);
  void* allocate_unlocked(std::size_t size, std::size_t align);
  void release_blocks();

  char* top_ = nullptr;
  char* end_ = nullptr;
  Block* blocks_ = nullptr;
  std::size_t next_size_ = 16 * 1024;
  // The permanent arena is shared by every thread and takes a lock.
  bool shared_ = false;
  // The next of the arenas that permanent scopes keep.
  Arena* next_kept_ = nullptr;
};

/// The arena for code that runs outside any expansion (most tests): shared by
/// every thread, never released.
Arena& permanent_arena();

/// The arena new nodes and texts go to: the innermost open `ArenaScope`'s, or
/// the permanent one.
Arena& current_arena();

/// Opens a fresh arena for one expansion and makes it current; closing the
/// scope releases it and makes the one before current again. Nothing made in
/// it may be used after the scope closes.
class ArenaScope {
 public:
  ArenaScope();
  ArenaScope(const ArenaScope&) = delete;
  ArenaScope& operator=(const ArenaScope&) = delete;
  ~ArenaScope();

 private:
  Arena arena_;
  Arena* previous_;
};

/// Makes an arena that is never released current while it is open, for
/// values kept in function-local statics.
class PermanentScope {
 public:
  PermanentScope();
  PermanentScope(const PermanentScope&) = delete;
  PermanentScope& operator=(const PermanentScope&) = delete;
  ~PermanentScope();

 private:
  Arena* previous_;
};

/// `make()` with everything it allocates in an arena that is never released:
/// `static const Group kArgs = made_permanent([] { return Group(...); });`.
template <class F>
inline auto made_permanent(F make) {
  PermanentScope scope;
  return make();
}

/// `count` uninitialised objects of type T in the current arena.
template <class T>
inline T* arena_array(std::size_t count) {
  return static_cast<T*>(current_arena().allocate(sizeof(T) * count, alignof(T)));
}

/// A copy of the `size` bytes at `value` in the current arena, aligned to
/// `align`: one out-of-line copy for the boxes of every node type (each is
/// trivially copyable).
void* arena_copy_node(const void* value, std::size_t size, std::size_t align);
/// Room for a node of `size` bytes in the current arena, aligned to `align`.
void* arena_room_for_node(std::size_t size, std::size_t align);

/// One T made in the current arena.
template <class T, class... Args>
inline T* arena_new(Args&&... args) {
  return new (current_arena().allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
}

/// Read-only text: a view of characters that live in an arena (or in the
/// program's own constant data). Making one from other text copies it into the
/// current arena, so a text never points into a temporary.
class Text {
 public:
  constexpr Text() = default;
  Text(std::string_view s) { assign(s); }
  Text(const char* s) { assign(std::string_view(s)); }
  template <class S,
            class = std::enable_if_t<std::is_convertible<const S&, std::string_view>::value &&
                                     !std::is_same<S, Text>::value &&
                                     !std::is_same<S, std::string_view>::value>>
  Text(const S& s) {
    assign(std::string_view(s));
  }
  /// A view of characters that outlive the text (no copy).
  static constexpr Text borrowed(const char* data, std::size_t size) {
    Text t;
    t.data_ = data;
    t.size_ = static_cast<std::uint32_t>(size);
    return t;
  }
  /// A view of a string literal (no copy), for the fixed words of nodes.
  template <std::size_t N>
  static constexpr Text literal(const char (&text)[N]) {
    return borrowed(text, N - 1);
  }

  const char* data() const { return data_ ? data_ : ""; }
  std::size_t size() const { return size_; }
  std::size_t length() const { return size_; }
  bool empty() const { return size_ == 0; }
  char operator[](std::size_t i) const { return data_[i]; }
  char front() const { return data_[0]; }
  char back() const { return data_[size_ - 1]; }
  const char* begin() const { return data(); }
  const char* end() const { return data() + size_; }
  std::string_view view() const { return std::string_view(data(), size_); }
  operator std::string_view() const { return view(); }
  operator std::string() const { return std::string(data(), size_); }
  std::string_view substr(std::size_t pos, std::size_t n = std::string_view::npos) const {
    return view().substr(pos, n);
  }
  std::size_t find(char c, std::size_t pos = 0) const { return view().find(c, pos); }
  std::size_t rfind(std::string_view s, std::size_t pos = std::string_view::npos) const {
    return view().rfind(s, pos);
  }
  std::size_t find(std::string_view s, std::size_t pos = 0) const { return view().find(s, pos); }
  int compare(std::string_view s) const { return view().compare(s); }

  friend bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
  friend bool operator!=(const Text& a, const Text& b) { return !(a == b); }
  friend bool operator<(const Text& a, const Text& b) { return a.view() < b.view(); }
  template <class S,
            class = std::enable_if_t<std::is_convertible<const S&, std::string_view>::value &&
                                     !std::is_same<S, Text>::value>>
  friend bool operator==(const Text& a, const S& b) {
    return a.view() == std::string_view(b);
  }
  template <class S,
            class = std::enable_if_t<std::is_convertible<const S&, std::string_view>::value &&
                                     !std::is_same<S, Text>::value>>
  friend bool operator==(const S& b, const Text& a) {
    return a.view() == std::string_view(b);
  }
  template <class S,
            class = std::enable_if_t<std::is_convertible<const S&, std::string_view>::value &&
                                     !std::is_same<S, Text>::value>>
  friend bool operator!=(const Text& a, const S& b) {
    return a.view() != std::string_view(b);
  }
  template <class S,
            class = std::enable_if_t<std::is_convertible<const S&, std::string_view>::value &&
                                     !std::is_same<S, Text>::value>>
  friend bool operator!=(const S& b, const Text& a) {
    return a.view() != std::string_view(b);
  }

 private:
  void assign(std::string_view s);

  const char* data_ = nullptr;
  std::uint32_t size_ = 0;
};

namespace list_detail {
/// The alignment of a list's block of elements aligned to `align`: at least
/// that of the count of used elements kept before them (see `used`). The
/// functions below take this, not the elements' own alignment.
constexpr std::size_t block_align(std::size_t align) {
  return align > sizeof(std::uint64_t) ? align : sizeof(std::uint64_t);
}
/// Room for `cap` elements of `elem` bytes in the current arena, holding the
/// `size` elements of `data`; `cap` is updated to what was made.
void* grow(const void* data, std::uint32_t size, std::uint32_t& cap, std::size_t elem,
           std::size_t align, std::size_t want);
/// The bytes before a list's first element that hold its count (`used`).
constexpr std::size_t kCountBytes = sizeof(std::uint64_t);
/// How many elements of a list's block are in use, kept before the block, so
/// that only the list that filled a block to its end appends in place: a copy
/// of a list shares its elements but appends into a block of its own.
inline std::uint32_t& used(void* data) {
  return *reinterpret_cast<std::uint32_t*>(static_cast<char*>(data) - sizeof(std::uint64_t));
}
/// A new block in the current arena holding the first `at` of the `size`
/// elements of `data`, then the `n` elements at `items`, then those of
/// `data` after the `drop` that follow the first `at`; `cap` is set to its
/// room.
void* splice(const void* data, std::uint32_t size, std::uint32_t& cap, std::size_t elem,
             std::size_t align, std::size_t at, std::size_t drop, const void* items, std::size_t n);
/// Makes room for one more element at the end of the list of `size`
/// elements at `data` (growing it when it has none), counts it in `size`
/// and returns the list's block; the new element is the last of it.
void* add_slot(void* data, std::uint32_t& size, std::uint32_t& cap, std::size_t elem,
               std::size_t align);
/// Appends the `elem` bytes at `value`, which may be in the list itself, as
/// `add_slot` does; returns the list's block.
void* push(void* data, std::uint32_t& size, std::uint32_t& cap, std::size_t elem, std::size_t align,
           const void* value);
/// Whether elements of `size` bytes are appended out of line. The compiler
/// copies a middling value with a run of moves at each call site, which costs
/// more code than a call; a small one takes a few moves, and a large one a
/// single block move that is cheaper to run than the call's copy.
constexpr bool append_out_of_line(std::size_t size) { return size > 48 && size <= 128; }
[[noreturn]] void out_of_range();
}  // namespace list_detail

/// A list of trivially copyable values in the current arena. Copying a list is
/// cheap and shares its elements: changing an element in place changes it in
/// every copy (`copy()` makes one that does not share). Appending to either
/// copy never changes the other (see `list_detail::used`), and `insert` and
/// `erase` make a new block.
template <class T>
class List {
 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  List() = default;
  List(std::initializer_list<T> items) { append_range(items.begin(), items.end()); }
  template <class It>
  List(It first, It last) {
    append_range(first, last);
  }

  /// A list with the same elements in a block of its own, for a copy whose
  /// elements will be changed in place.
  List copy() const { return List(begin(), end()); }
  /// A list of the `n` elements made at `data`, with no room for more, for a
  /// builder that lays several lists out in one allocation: `data` stands
  /// `list_detail::kCountBytes` bytes into room of its own, which gets the
  /// count.
  static List made_at(T* data, std::size_t n) {
    List list;
    list.data_ = data;
    list.size_ = list.cap_ = static_cast<std::uint32_t>(n);
    list_detail::used(data) = list.size_;
    return list;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T& front() { return data_[0]; }
  const T& front() const { return data_[0]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }
  T& at(std::size_t i) {
    if (i >= size_) list_detail::out_of_range();
    return data_[i];
  }
  const T& at(std::size_t i) const {
    if (i >= size_) list_detail::out_of_range();
    return data_[i];
  }

  void reserve(std::size_t n) {
    if (n > cap_ || (n > size_ && !owns_tail())) regrow(n);
  }
  void push_back(const T& value) {
    if constexpr (list_detail::append_out_of_line(sizeof(T))) {
      data_ = static_cast<T*>(list_detail::push(data_, size_, cap_, sizeof(T),
                                                list_detail::block_align(alignof(T)), &value));
    } else {
      if (!room()) return push_back_grown(value);
      append(value);
    }
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if constexpr (list_detail::append_out_of_line(sizeof(T))) {
      data_ = static_cast<T*>(list_detail::add_slot(data_, size_, cap_, sizeof(T),
                                                    list_detail::block_align(alignof(T))));
      return *new (data_ + size_ - 1) T{std::forward<Args>(args)...};
    } else {
      if (!room()) regrow(size_ + 1);
      T* slot = new (data_ + size_) T{std::forward<Args>(args)...};
      ++size_;
      list_detail::used(data_) = size_;
      return *slot;
    }
  }
  /// Appends `[first, last)`, which may be this list's own elements.
  void extend(const T* first, const T* last) { append_range(first, last); }
  /// Makes room for `n` more elements at the end and counts them: the first
  /// of them, which the caller writes in place (all `n` of them, before the
  /// list is read or copied), as a builder that knows its size beforehand.
  T* append_slots(std::size_t n) {
    if (n == 0) return data_ + size_;
    reserve(size_ + n);
    T* first = data_ + size_;
    size_ += static_cast<std::uint32_t>(n);
    list_detail::used(data_) = size_;
    return first;
  }
  template <class It>
  void assign(It first, It last) {
    clear();
    append_range(first, last);
  }
  void pop_back() { --size_; }
  void clear() { size_ = 0; }
  void resize(std::size_t n) {
    if (n <= size_) {
      size_ = static_cast<std::uint32_t>(n);
      return;
    }
    reserve(n);
    while (size_ < n) emplace_back();
  }
  /// Inserts `value` before `pos`.
  T* insert(const T* pos, const T& value) { return insert(pos, &value, &value + 1); }
  /// Inserts `[first, last)` before `pos`; the list gets a block of its own.
  template <class It>
  T* insert(const T* pos, It first, It last) {
    std::size_t at = static_cast<std::size_t>(pos - data_);
    if (at == size_) {
      append_range(first, last);
    } else if constexpr (std::is_convertible<It, const T*>::value) {
      const T* from = first;
      splice(at, from, static_cast<std::size_t>(static_cast<const T*>(last) - from), 0);
    } else {
      List items(first, last);
      splice(at, items.data(), items.size(), 0);
    }
    return data_ + at;
  }
  /// Removes `[first, last)`; the list gets a block of its own.
  T* erase(const T* first, const T* last) {
    std::size_t at = static_cast<std::size_t>(first - data_);
    std::size_t n = static_cast<std::size_t>(last - first);
    if (n == 0) return data_ + at;
    if (n == size_) {
      *this = List();
    } else {
      splice(at, nullptr, 0, n);
    }
    return data_ + at;
  }
  T* erase(const T* pos) { return erase(pos, pos + 1); }

 private:
  // `push_back` when the block has no room: out of line, so that each call
  // site holds one copy of the value, not two.
  void push_back_grown(const T& value);
  bool owns_tail() const { return data_ && list_detail::used(data_) == size_; }
  bool room() const { return size_ < cap_ && owns_tail(); }
  void append(const T& value) {
    new (data_ + size_) T(value);
    ++size_;
    list_detail::used(data_) = size_;
  }
  // Appends `[first, last)`; a range of elements gets its room at once. The
  // range may be this list's own: growing never frees the old block.
  template <class It>
  void append_range(It first, It last) {
    if constexpr (std::is_convertible<It, const T*>::value) {
      const T* from = first;
      std::size_t n = static_cast<std::size_t>(static_cast<const T*>(last) - from);
      if (n == 0) return;
      reserve(size_ + n);
      T* to = data_ + size_;
      for (std::size_t i = 0; i < n; ++i) new (to + i) T(from[i]);
      size_ += static_cast<std::uint32_t>(n);
      list_detail::used(data_) = size_;
    } else {
      for (; first != last; ++first) push_back(*first);
    }
  }
  // Makes the list a new block: its first `at` elements, the `n` at `items`,
  // then its elements after the `drop` that follow the first `at`.
  void splice(std::size_t at, const T* items, std::size_t n, std::size_t drop) {
    data_ = static_cast<T*>(list_detail::splice(
        data_, size_, cap_, sizeof(T), list_detail::block_align(alignof(T)), at, drop, items, n));
    size_ = static_cast<std::uint32_t>(size_ - drop + n);
  }
  void regrow(std::size_t want) {
    static_assert(
        std::is_trivially_destructible<T>::value && std::is_trivially_copy_constructible<T>::value,
        "a List holds trivially copyable values");
    data_ = static_cast<T*>(list_detail::grow(data_, size_, cap_, sizeof(T),
                                              list_detail::block_align(alignof(T)), want));
  }

  T* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t cap_ = 0;
};

template <class T>
void List<T>::push_back_grown(const T& value) {
  T copy = value;  // `value` may live in this list
  regrow(size_ + 1);
  append(copy);
}

/// An optional value: the subset of std::optional the nodes use.
template <class T>
class Opt {
 public:
  // The bytes are set so that copying an empty one copies no undefined value.
  Opt() : has_(false) { std::memset(static_cast<void*>(&value_), 0, sizeof(T)); }
  Opt(const T& value) : has_(true) { new (&value_) T(value); }
  template <class... Args>
  T& emplace(Args&&... args) {
    new (&value_) T{std::forward<Args>(args)...};
    has_ = true;
    return value_;
  }
  Opt& operator=(const T& value) {
    new (&value_) T(value);
    has_ = true;
    return *this;
  }
  void reset() { has_ = false; }
  bool has_value() const { return has_; }
  explicit operator bool() const { return has_; }
  T& operator*() { return value_; }
  const T& operator*() const { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }
  T& value() { return value_; }
  const T& value() const { return value_; }

 private:
  bool has_;
  union {
    T value_;
  };
};

}  // namespace tarvex
