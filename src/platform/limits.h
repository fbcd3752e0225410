// How deep input may nest before the engine refuses it with one clear error
// instead of risking the compiler's stack: every depth limit, in one place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "diagnostics/diagnostics.h"
#include "platform/result.h"

namespace tarvex {

/// Levels of nesting the engine follows: delimiters of source text (the
/// lexer) and of token buffers (the wire decoder), and the recursion of the
/// parsers (types, paths, bounds, expressions, meta items, invisible groups).
///
/// Where rustc 1.95 itself stops, for a struct field compiled without the
/// macros (8 MiB compiler thread, x86-64 Linux): parenthesised types at
/// 10,584 levels, references 3,464, qualified paths `<<T as Tr>::A as Tr>::A`
/// 3,734, parenthesised array lengths 1,187, block array lengths 773; generic
/// argument lists and arrays at 127 (its query depth limit; 4,145 and 3,616
/// with `#![recursion_limit]` raised). The engine takes each of those depths
/// (groups up to this limit, the rest as far as its stack budget goes, which
/// in an optimised build is several thousand levels of every form).
inline constexpr std::size_t kMaxNestingDepth = 10240;

/// The one error for nesting past `kMaxNestingDepth` levels (or past the
/// engine's stack), at the token where the limit was reached; its text lives
/// with the system's other fixed texts.
using text::kNestingTooDeep;
static_assert(kMaxNestingDepth == 10240, "kNestingTooDeep names the limit");

/// True when `e` is that error, whoever gave it (lexer, wire decoder or
/// parser): callers that try one parse after another report it instead of
/// the error of their last try, and the bridge answers it as the user's
/// input rather than as its own fault.
bool is_too_deep(const MessageListError& e);

/// An answer nests at most this deep: the input's deepest group and the few
/// levels a macro wraps around what it hands back.
inline constexpr std::size_t kMaxAnswerDepth = kMaxNestingDepth + 64;

/// How many levels down the wire encoder compares two groups when it looks
/// for a repeat to send once (not a limit on the input).
inline constexpr int kRepeatCompareDepth = 4;

/// The stack the engine's recursion may take, counted from its entry point.
/// rustc runs macros on its compiler thread, 8 MiB unless `RUST_MIN_STACK`
/// names another size, of which about 0.6 MiB is in use when it calls one;
/// the engine keeps to eleven sixteenths of it (5.5 MiB), which leaves room
/// for what it does beyond its guarded recursion. (Builds with sanitizers,
/// whose frames are several times larger, follow fewer levels in it.)
inline constexpr std::size_t kDefaultCompilerStack = std::size_t{8} << 20;

/// Marks where the engine's stack begins on this thread, for as long as it
/// lives; only the outermost scope on a thread counts.
class StackScope {
 public:
  StackScope() noexcept;
  ~StackScope();
  StackScope(const StackScope&) = delete;
  StackScope& operator=(const StackScope&) = delete;

 private:
  bool owner_ = false;
};

/// True once the recursion below the outermost `StackScope` of this thread
/// has used the engine's stack budget (never without a scope).
bool stack_exhausted() noexcept;

/// The budget `stack_exhausted` applies, in bytes.
std::size_t stack_budget() noexcept;

/// Where the outermost `StackScope` of this thread began, as a number (0
/// without one): what `stack_exhausted` counts from, for a check made inline.
std::uintptr_t stack_base() noexcept;

}  // namespace tarvex
