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
/// make frames several times larger, and the engine's budget with them.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kEngineStack = 32u << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kEngineStack = 32u << 20;
#else
constexpr std::size_t kEngineStack = 7u << 20;
#endif
#else
constexpr std::size_t kEngineStack = 7u << 20;
#endif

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
