// The exception firewall with the real engine: every allocation of an
// expansion is made to fail in turn (this binary replaces operator new),
// throwing `std::bad_alloc`, another exception or something that is no
// exception at all, and each time the C entry still answers, with one compile
// error at the call site, never with a crash, a leak or a half-made answer.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "hostile/hostile_util.h"
#include "platform/token_equal.h"

namespace {

// What a failing allocation throws.
enum class Fault { BadAlloc, RuntimeError, NotAnException };

// Allocations counted down while armed; the one that reaches zero fails,
// and with `keep_failing` every later one too.
long long g_countdown = -1;
bool g_keep_failing = false;
Fault g_fault = Fault::BadAlloc;
long long g_allocations = 0;

void* allocate(std::size_t size) {
  ++g_allocations;
  if (g_countdown >= 0) {
    if (g_countdown == 0) {
      if (!g_keep_failing) g_countdown = -1;
      switch (g_fault) {
        case Fault::BadAlloc:
          throw std::bad_alloc();
        case Fault::RuntimeError:
          throw std::runtime_error("injected fault");
        case Fault::NotAnException:
          throw 42;
      }
    }
    --g_countdown;
  }
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace tarvex::hostile {
namespace {

// Makes allocation number `n` from now fail (0 is the next one) by throwing
// `fault`; with `keep_failing`, every one after it as well.
class FailAllocation {
 public:
  FailAllocation(long long n, bool keep_failing, Fault fault = Fault::BadAlloc) {
    g_keep_failing = keep_failing;
    g_fault = fault;
    g_countdown = n;
  }
  ~FailAllocation() {
    g_countdown = -1;
    g_keep_failing = false;
    g_fault = Fault::BadAlloc;
  }
  FailAllocation(const FailAllocation&) = delete;
  FailAllocation& operator=(const FailAllocation&) = delete;
};

// Enough handles for the inputs below, numbered as the loader does.
constexpr std::uint32_t kSpanCount = 1000;

// Buffers for `text` with a handle of its own for every token, from `next`.
Bytes numbered(const char* text, std::uint32_t& next) {
  Bytes b = Wire().rust(text).bytes;
  renumber(b, next);
  return b;
}

// One call of the loader's C entry, and how many allocations it made.
struct RawAnswer {
  int rc;
  Bytes bytes;
  long long allocations;
};

RawAnswer raw_call(MacroId id, const Bytes& args, const Bytes& item) {
  std::uint8_t* out = nullptr;
  std::size_t len = 0;
  const long long before = g_allocations;
  int rc = tarvex_expand(static_cast<std::uint32_t>(id), kSpanCount, args.data(), args.size(),
                         item.data(), item.size(), &out, &len);
  const long long made = g_allocations - before;
  // The copy is made after the entry returned, with allocation working.
  g_countdown = -1;
  RawAnswer a{rc, Bytes(out, out + len), made};
  tarvex_free(out);
  return a;
}

// The answer and allocation count of a call made once before, so that the
// engine's templates (made at their first use) are in place and every
// allocation counted is one each call makes.
RawAnswer warm_call(MacroId id, const Bytes& args, const Bytes& item) {
  (void)raw_call(id, args, item);
  return raw_call(id, args, item);
}

// The compile-error texts of a compact answer that refers to no input.
std::vector<std::string> errors_of(const Bytes& answer) {
  Result<bridge::ReadAnswer> read =
      bridge::read_answer(answer.data(), answer.size(), kSpanCount, {}, {});
  if (!read.ok()) return {"a malformed compact answer: " + read.error().first().text};
  return compile_errors(read->expansion.tokens);
}

struct FirewallCase {
  MacroId id;
  const char* args;
  const char* item;
};

// Inputs that take each macro through its whole expansion, errors included.
const FirewallCase kCases[] = {
    {MacroId::SkipSerializingNone, "",
     "struct S<T> { a: Option<T>, #[serialize_always] b: Option<u8>, #[serialize_always] c: u8 }"},
    {MacroId::SerdeAs, "",
     "struct S { #[serde_as(as = \"Vec<DisplayFromStr>\")] a: Vec<u32>, "
     "#[serde_as(as = \"Option<_>\", no_default)] b: Option<u8> }"},
    {MacroId::DeserializeFromStr, "", "#[tarvex(crate = \"::x\")] struct S<T: FromStr>(T);"},
    {MacroId::SerializeDisplay, "", "enum E<'a> { A(&'a str) }"},
    {MacroId::Apply, "Option => #[serde(default)], _ => #[a]",
     "struct S { a: Option<u8>, #[tarvex(skip_apply)] b: u8 }"},
};

TEST(FirewallTest, EveryFaultInsideTheEngineBecomesOneErrorAtTheCallSite) {
  // Each fault, thrown from every allocation in turn, and the error it gives.
  struct FaultCase {
    Fault fault;
    const char* error;
  };
  const FaultCase faults[] = {
      {Fault::BadAlloc, "internal error in tarvex_macros: out of memory"},
      {Fault::RuntimeError, "internal error in tarvex_macros: injected fault"},
      {Fault::NotAnException, "internal error in tarvex_macros: unknown exception"},
  };
  for (const FirewallCase& c : kCases) {
    SCOPED_TRACE(c.item);
    std::uint32_t next = 1;
    const Bytes args = numbered(c.args, next);
    const Bytes item = numbered(c.item, next);
    const RawAnswer normal = warm_call(c.id, args, item);
    const long long used = normal.allocations;
    ASSERT_EQ(normal.rc, bridge::kAnswered);
    // The arena makes an expansion's allocations few (its blocks, the
    // answer, the decoder's scratch), but every macro makes some.
    ASSERT_GT(used, 5);
    for (const FaultCase& f : faults) {
      SCOPED_TRACE(f.error);
      ASSERT_NE(errors_of(normal.bytes), std::vector<std::string>{f.error});
      for (long long n = 0; n < used; ++n) {
        RawAnswer a = [&] {
          FailAllocation fail(n, false, f.fault);
          return raw_call(c.id, args, item);
        }();
        ASSERT_EQ(a.rc, bridge::kAnswered) << "allocation " << n;
        // Every allocation is on the path of the answer, so no fault is lost.
        ASSERT_EQ(errors_of(a.bytes), std::vector<std::string>{f.error}) << "allocation " << n;
      }
    }
  }
}

TEST(FirewallTest, MemoryGoneForGoodGivesNoAnswer) {
  std::uint32_t next = 1;
  const Bytes item = numbered("struct S { a: Option<u8> }", next);
  const RawAnswer normal = warm_call(MacroId::SkipSerializingNone, {}, item);
  ASSERT_EQ(normal.rc, bridge::kAnswered);
  const long long used = normal.allocations;
  // From any point on, nothing can be allocated, not even the error: the
  // entry says so and hands over no buffer.
  for (long long n = 0; n < used; n += 1 + used / 50) {
    SCOPED_TRACE(n);
    std::uint8_t* out = reinterpret_cast<std::uint8_t*>(&g_allocations);
    std::size_t len = 99;
    int rc;
    {
      FailAllocation fail(n, true);
      rc = tarvex_expand(static_cast<std::uint32_t>(MacroId::SkipSerializingNone), kSpanCount,
                         nullptr, 0, item.data(), item.size(), &out, &len);
    }
    EXPECT_EQ(rc, bridge::kNoAnswer);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(len, 0u);
  }
}

}  // namespace
}  // namespace tarvex::hostile
