// The arena's blocks, the current and the permanent arena, and list growth.
#include "platform/arena.h"

#include <atomic>
#include <cstdlib>
#include <stdexcept>

namespace tarvex {

struct Arena::Block {
  Block* next;
  // The bytes that follow this header.
  std::size_t size;
};

namespace {

thread_local Arena* g_current = nullptr;

// The shared arena's lock: held only inside the shared arena's own
// allocation, never while other code runs, so no two threads can wait on each
// other through it. It is held for a few instructions (or one `malloc`), so a
// thread that finds it taken waits by trying again.
std::atomic_flag g_shared_lock = ATOMIC_FLAG_INIT;

// Holds the shared lock for its lifetime when `take` is set.
class SharedGuard {
 public:
  explicit SharedGuard(bool take) : held_(take) {
    if (held_) {
      while (g_shared_lock.test_and_set(std::memory_order_acquire)) {
      }
    }
  }
  ~SharedGuard() {
    if (held_) g_shared_lock.clear(std::memory_order_release);
  }
  SharedGuard(const SharedGuard&) = delete;
  SharedGuard& operator=(const SharedGuard&) = delete;

 private:
  bool held_;
};

// The arenas of the permanent scopes, kept reachable for the whole run.
std::atomic<Arena*> g_kept{nullptr};

constexpr std::size_t kFirstBlock = 16 * 1024;
constexpr std::size_t kMaxBlock = 1024 * 1024;

// Whether released blocks are handed to the next arena instead of freed.
// Builds that check memory accesses free every block, so that a use of an
// expansion's memory after its scope closed is found.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepSpare = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kKeepSpare = false;
#else
constexpr bool kKeepSpare = true;
#endif
#else
constexpr bool kKeepSpare = true;
#endif

// The blocks of the first two sizes an arena makes (16 and 32 KiB) that a
// released arena left for the next one to take (each a `Block`, or null), so
// that an expansion does not ask the system for memory and give it back each
// time. One of each for the whole program: arenas on any thread take them
// and put them back with single atomic steps. Their bytes are whatever the
// arena before left in them, as a block from `malloc` holds anything.
std::atomic<void*> g_spares[2] = {{nullptr}, {nullptr}};

// The spare slot for blocks of `size` bytes, or null for other sizes.
std::atomic<void*>* spare_for(std::size_t size) {
  if (!kKeepSpare) return nullptr;
  if (size == kFirstBlock) return &g_spares[0];
  if (size == 2 * kFirstBlock) return &g_spares[1];
  return nullptr;
}

}  // namespace

void* Arena::allocate_slow(std::size_t size, std::size_t align) {
  SharedGuard guard(shared_);
  return allocate_unlocked(size, align);
}

void* Arena::allocate_unlocked(std::size_t size, std::size_t align) {
  std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(top_) + (align - 1)) & ~(align - 1);
  if (top_ && at + size <= reinterpret_cast<std::uintptr_t>(end_)) {
    top_ = reinterpret_cast<char*>(at + size);
    return reinterpret_cast<void*>(at);
  }
  std::size_t want = size + align;
  std::size_t block_size = next_size_;
  if (block_size < want) block_size = want;
  if (next_size_ < kMaxBlock) next_size_ *= 2;
  void* raw = nullptr;
  if (std::atomic<void*>* spare = spare_for(block_size)) {
    raw = spare->exchange(nullptr, std::memory_order_acquire);
  }
  if (!raw) raw = std::malloc(sizeof(Block) + block_size);
  if (!raw) throw std::bad_alloc();
  Block* block = static_cast<Block*>(raw);
  block->next = blocks_;
  block->size = block_size;
  blocks_ = block;
  char* start = reinterpret_cast<char*>(block + 1);
  // The new block is the current one from now on, even when it was made
  // larger than usual for this one allocation.
  at = (reinterpret_cast<std::uintptr_t>(start) + (align - 1)) & ~(align - 1);
  top_ = reinterpret_cast<char*>(at + size);
  end_ = start + block_size;
  return reinterpret_cast<void*>(at);
}

void* Arena::extend(void* block, std::size_t old_size, std::size_t new_size) {
  SharedGuard guard(shared_);
  char* at = static_cast<char*>(block);
  if (at + old_size != top_ || new_size > static_cast<std::size_t>(end_ - at)) return nullptr;
  top_ = at + new_size;
  return block;
}

void Arena::release_blocks() {
  while (blocks_) {
    Block* next = blocks_->next;
    void* none = nullptr;
    std::atomic<void*>* spare = spare_for(blocks_->size);
    bool kept = spare && spare->compare_exchange_strong(none, blocks_, std::memory_order_release,
                                                        std::memory_order_relaxed);
    if (!kept) std::free(blocks_);
    blocks_ = next;
  }
  top_ = end_ = nullptr;
  next_size_ = kFirstBlock;
}

Arena& permanent_arena() {
  // Never destroyed: statics of other files may still point into it while
  // the program ends.
  static Arena* arena = [] {
    Arena* a = new Arena();
    a->shared_ = true;
    return a;
  }();
  return *arena;
}

Arena& current_arena() { return g_current ? *g_current : permanent_arena(); }

void* arena_room_for_node(std::size_t size, std::size_t align) {
  return current_arena().allocate(size, align);
}

void* arena_copy_node(const void* value, std::size_t size, std::size_t align) {
  return std::memcpy(current_arena().allocate(size, align), value, size);
}

ArenaScope::ArenaScope() : previous_(g_current) { g_current = &arena_; }

ArenaScope::~ArenaScope() { g_current = previous_; }

// Each scope gets an arena of its own that is never released, so that
// statics being built on two threads at once (each waiting, perhaps, for a
// static the other is building) share nothing that takes a lock.
PermanentScope::PermanentScope() : previous_(g_current) {
  Arena* arena = new Arena();
  arena->next_kept_ = g_kept.load(std::memory_order_relaxed);
  while (!g_kept.compare_exchange_weak(arena->next_kept_, arena, std::memory_order_release,
                                       std::memory_order_relaxed)) {
  }
  g_current = arena;
}

PermanentScope::~PermanentScope() { g_current = previous_; }

void Text::assign(std::string_view s) {
  if (s.empty()) return;
  if (s.size() > UINT32_MAX) throw std::length_error("text too long");
  char* copy = static_cast<char*>(current_arena().allocate(s.size(), 1));
  std::memcpy(copy, s.data(), s.size());
  data_ = copy;
  size_ = static_cast<std::uint32_t>(s.size());
}

namespace list_detail {

// The room of a list's first block.
constexpr std::uint32_t kFirstRoom = 4;
// The count of used elements stands just before a block's first element.
constexpr std::size_t kHeader = sizeof(std::uint64_t);
// The most elements a first block takes on `grow`'s short path: few enough
// that their bytes cannot overflow.
constexpr std::size_t kShortRoom = 1024;

// `grow` in general: a list's later blocks, and a first block outside an
// expansion, larger than the short path takes, or one that does not fit in
// the arena's current block. Not local to this file, so that it stays out of
// `grow`'s own small frame.
void* grow_block(const void* data, std::uint32_t size, std::uint32_t& cap, std::size_t elem,
                 std::size_t align, std::size_t want);

void* grow_block(const void* data, std::uint32_t size, std::uint32_t& cap, std::size_t elem,
                 std::size_t align, std::size_t want) {
  Arena& arena = current_arena();
  if (want > UINT32_MAX / 2 || want * elem > (std::size_t(1) << 40)) {
    throw std::length_error("list too long");
  }
  // A list that outgrows its first blocks is often one that collects a whole
  // printed item: a short list quadruples, so that it is copied fewer times
  // on its way to its final size, and a long one doubles.
  std::size_t new_cap = cap ? std::size_t(cap) * (cap < 16 ? 4 : 2) : kFirstRoom;
  if (new_cap < want) new_cap = want;
  if (new_cap > UINT32_MAX) new_cap = UINT32_MAX;
  // The block this list filled last, when it is the arena's last allocation,
  // grows where it is.
  if (data && used(const_cast<void*>(data)) == size) {
    char* start = static_cast<char*>(const_cast<void*>(data)) - kHeader;
    if (arena.extend(start, kHeader + cap * elem, kHeader + new_cap * elem)) {
      cap = static_cast<std::uint32_t>(new_cap);
      return const_cast<void*>(data);
    }
  }
  // The block begins `align` bytes before its first element, so that the
  // elements keep their alignment.
  char* start = static_cast<char*>(arena.allocate(align + new_cap * elem, align));
  char* out = start + align;
  if (size) std::memcpy(out, data, std::size_t(size) * elem);
  used(out) = size;
  cap = static_cast<std::uint32_t>(new_cap);
  return out;
}

void* grow(const void* data, std::uint32_t size, std::uint32_t& cap, std::size_t elem,
           std::size_t align, std::size_t want) {
  if (data) return grow_block(data, size, cap, elem, align, want);
  // A list's first block in an expansion's arena, the most common growth by
  // far (most lists hold a few elements): room for four, or for all that is
  // asked at once, taken from the arena's current block, and nothing to
  // copy. Everything else, this path's own misses included, is
  // `grow_block`'s. The arena of an open scope is never the shared one, so
  // it takes no lock; before its first block `top_` and `end_` are null, and
  // nothing fits.
  Arena* arena = g_current;
  if (arena && want <= kShortRoom) {
    std::size_t room = want > kFirstRoom ? want : kFirstRoom;
    std::uintptr_t top = reinterpret_cast<std::uintptr_t>(arena->top_);
    std::uintptr_t first = ((top + (align - 1)) & ~(align - 1)) + align;
    std::uintptr_t end = first + room * elem;
    if (end <= reinterpret_cast<std::uintptr_t>(arena->end_)) {
      arena->top_ = reinterpret_cast<char*>(end);
      char* out = reinterpret_cast<char*>(first);
      used(out) = 0;
      cap = static_cast<std::uint32_t>(room);
      return out;
    }
  }
  return grow_block(nullptr, 0, cap, elem, align, want);
}

void* splice(const void* data, std::uint32_t size, std::uint32_t& cap, std::size_t elem,
             std::size_t align, std::size_t at, std::size_t drop, const void* items,
             std::size_t n) {
  std::size_t rest = size - at - drop;
  std::uint32_t new_cap = 0;
  char* out = static_cast<char*>(grow(nullptr, 0, new_cap, elem, align, at + n + rest));
  const char* from = static_cast<const char*>(data);
  if (at) std::memcpy(out, from, at * elem);
  if (n) std::memcpy(out + at * elem, items, n * elem);
  if (rest) std::memcpy(out + (at + n) * elem, from + (at + drop) * elem, rest * elem);
  used(out) = static_cast<std::uint32_t>(at + n + rest);
  cap = new_cap;
  return out;
}

void* add_slot(void* data, std::uint32_t& size, std::uint32_t& cap, std::size_t elem,
               std::size_t align) {
  if (size >= cap || !data || used(data) != size)
    data = grow(data, size, cap, elem, align, size + 1);
  ++size;
  used(data) = size;
  return data;
}

void* push(void* data, std::uint32_t& size, std::uint32_t& cap, std::size_t elem, std::size_t align,
           const void* value) {
  // Growing never frees the old block, so `value` stays readable even when it
  // is one of this list's elements.
  data = add_slot(data, size, cap, elem, align);
  std::memcpy(static_cast<char*>(data) + std::size_t(size - 1) * elem, value, elem);
  return data;
}

void out_of_range() { throw std::out_of_range("list index out of range"); }

}  // namespace list_detail

}  // namespace tarvex
