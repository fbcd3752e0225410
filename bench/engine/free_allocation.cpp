// Linked into `tarvex_engine_count_free_alloc` only: replaces the global
// allocation functions by a bump allocator whose `delete` does nothing, so
// that counting this binary gives what an expansion costs with allocation
// free of charge (the bound for any arena or pool). Memory is never given
// back; the counter's runs are short.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

char* next = nullptr;
char* limit = nullptr;

void* bump(std::size_t n) {
  n = (n + 15) & ~static_cast<std::size_t>(15);
  if (next == nullptr || static_cast<std::size_t>(limit - next) < n) {
    const std::size_t chunk = n > (std::size_t{64} << 20) ? n : (std::size_t{64} << 20);
    next = static_cast<char*>(std::malloc(chunk));
    if (next == nullptr) throw std::bad_alloc();
    limit = next + chunk;
  }
  void* p = next;
  next += n;
  return p;
}

}  // namespace

void* operator new(std::size_t n) { return bump(n); }
void* operator new[](std::size_t n) { return bump(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return bump(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept {
  return operator new(n, tag);
}
void operator delete(void*) noexcept {}
void operator delete(void*, std::size_t) noexcept {}
void operator delete[](void*) noexcept {}
void operator delete[](void*, std::size_t) noexcept {}
