// The engine's stack budget and the scope it is counted from.
#include "platform/limits.h"

#include <cstdint>
#include <cstdlib>

namespace tarvex {

namespace {

// Where the outermost scope of this thread began, or 0 outside any scope.
thread_local std::uintptr_t t_stack_base = 0;

// Eleven sixteenths of the compiler thread's stack: of the size
// `RUST_MIN_STACK` names, or of rustc's default.
std::size_t read_budget() noexcept {
  std::size_t stack = kDefaultCompilerStack;
  if (const char* env = std::getenv("RUST_MIN_STACK")) {
    char* end = nullptr;
    const unsigned long long size = std::strtoull(env, &end, 10);
    if (end != env && *end == '\0' && size > 0) stack = static_cast<std::size_t>(size);
  }
  return stack / 16 * 11;
}

// Where the stack stands now: the address of a local of this frame, as a
// number (only the number leaves the frame, never a pointer to it).
void note_stack_here(std::uintptr_t& at) noexcept {
  volatile char here = 0;
  at = reinterpret_cast<std::uintptr_t>(&here);
}

std::uintptr_t stack_here() noexcept {
  std::uintptr_t at = 0;
  note_stack_here(at);
  return at;
}

}  // namespace

bool is_too_deep(const MessageListError& e) { return e.first().text == kNestingTooDeep; }

std::size_t stack_budget() noexcept {
  static const std::size_t budget = read_budget();
  return budget;
}

StackScope::StackScope() noexcept {
  if (t_stack_base != 0) return;
  t_stack_base = stack_here();
  owner_ = true;
}

StackScope::~StackScope() {
  if (owner_) t_stack_base = 0;
}

std::uintptr_t stack_base() noexcept { return t_stack_base; }

bool stack_exhausted() noexcept {
  if (t_stack_base == 0) return false;
  const std::uintptr_t now = stack_here();
  const std::uintptr_t used = now < t_stack_base ? t_stack_base - now : now - t_stack_base;
  return used > stack_budget();
}

}  // namespace tarvex
