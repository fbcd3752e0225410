// Running a test on a thread with the stack a compiler thread leaves the
// engine, so that deep input which takes more than that crashes the test.
#pragma once

#include <cstddef>
#include <functional>

#if defined(__unix__) || defined(__APPLE__)
#include <pthread.h>
#define TARVEX_TEST_STACK_LIMIT 1
#endif

namespace tarvex::test {

/// The stack a compiler thread leaves the engine: rustc runs macros on a
/// thread of 8 MiB, about 0.6 MiB of it in use when it calls one. Sanitizers
/// make frames several times larger; the engine's budget stays, but what it
/// does beyond its guarded recursion (printing, freeing) needs more room.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
constexpr std::size_t kEngineStack = kSanitized ? 32u << 20 : 7u << 20;

/// Whether nesting `levels` deep that is no groups fits the engine's stack
/// budget in this build: always in an optimised build up to the depths rustc
/// compiles; a sanitizer's frames fill the same budget several times sooner,
/// and such a build then gives the error for nesting too deep instead.
constexpr bool fits_engine_stack(std::size_t levels) { return !kSanitized || levels <= 500; }

/// Runs `f` on a thread whose stack is `kEngineStack` and waits for it, so
/// that using more stack than that crashes the test; where threads with a
/// chosen stack size cannot be made, `f` runs on the calling thread.
inline void run_on_engine_stack(const std::function<void()>& f) {
#ifdef TARVEX_TEST_STACK_LIMIT
  pthread_attr_t attr;
  pthread_t thread;
  auto body = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  if (pthread_attr_init(&attr) == 0) {
    const bool made =
        pthread_attr_setstacksize(&attr, kEngineStack) == 0 &&
        pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&f)) == 0;
    pthread_attr_destroy(&attr);
    if (made) {
      pthread_join(thread, nullptr);
      return;
    }
  }
#endif
  f();
}

}  // namespace tarvex::test
