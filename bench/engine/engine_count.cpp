// Counts the instructions of one expansion under callgrind:
//   valgrind --tool=callgrind --instr-atstart=no tarvex_engine_count MACRO N [REPS] [--bridge]
// Instrumentation runs only around the REPS expansions (lexing and the first
// warm-up call stay outside), so the total `Ir` divided by REPS is the cost
// of one call. Outside valgrind it just runs the calls.
//   tarvex_engine_count MACRO N --census
// prints how many records of each kind the input and the answer buffers hold:
// how many groups come back as references to the input's own groups, and how
// many tokens the loader has to build anew.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bridge/abi.h"
#include "cases.h"
#include "platform/arena.h"
#include "wire/wire_check.h"

#if defined(__has_include)
#if __has_include(<valgrind/callgrind.h>) && !defined(_MSC_VER)
#include <valgrind/callgrind.h>
#define TARVEX_HAVE_CALLGRIND 1
#endif
#endif
#ifndef TARVEX_HAVE_CALLGRIND
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

namespace {

// Records of each kind in a wire buffer, by walking its tags and lengths.
void census(const char* what, const std::uint8_t* p, std::size_t n) {
  std::size_t count[6] = {0, 0, 0, 0, 0, 0};
  std::size_t i = 0;
  auto u32 = [&](std::size_t at) {
    return static_cast<std::size_t>(p[at]) | static_cast<std::size_t>(p[at + 1]) << 8 |
           static_cast<std::size_t>(p[at + 2]) << 16 | static_cast<std::size_t>(p[at + 3]) << 24;
  };
  while (i < n) {
    std::uint8_t tag = p[i];
    if (tag < 1 || tag > 5) break;
    ++count[tag];
    switch (tag) {
      case 1:
        i += 1 + 4 + 1 + 4 + u32(i + 6);
        break;
      case 2:
        i += 1 + 4 + 2;
        break;
      case 3:
        i += 1 + 4 + 4 + u32(i + 5);
        break;
      case 4:
        i += 1 + 4 + 1;
        break;
      default:
        i += 1;
        break;
    }
  }
  std::printf("%-7s %8zu bytes: %zu idents, %zu puncts, %zu literals, %zu groups\n", what, n,
              count[1], count[2], count[3], count[4]);
}

// How many records of each kind a compact answer holds, from the records
// `bridge::read_answer` lists.
void answer_census(const std::string& records) {
  std::size_t made = 0, again = 0, refs = 0, runs = 0;
  std::size_t start = 0;
  while (start < records.size()) {
    std::size_t end = records.find("; ", start);
    if (end == std::string::npos) end = records.size();
    const std::string r = records.substr(start, end - start);
    if (r.find(" again ") != std::string::npos) {
      ++again;
    } else if (r.rfind("ref ", 0) == 0) {
      ++refs;
    } else if (r.rfind("run ", 0) == 0) {
      ++runs;
    } else if (r != "close") {
      ++made;
    }
    start = end + 2;
  }
  std::printf("answer: %zu records made anew, %zu repeats, %zu group refs, %zu runs\n", made, again,
              refs, runs);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tarvex;
  if (argc < 3) {
    std::fprintf(stderr, "usage: tarvex_engine_count MACRO N [REPS] [--bridge]\n");
    return 2;
  }
  const bench::MacroCase* which = nullptr;
  for (const bench::MacroCase& m : bench::macro_cases()) {
    if (std::strcmp(m.name, argv[1]) == 0) which = &m;
  }
  if (which == nullptr) {
    std::fprintf(stderr, "unknown macro `%s`\n", argv[1]);
    return 2;
  }
  const std::size_t n = std::strtoul(argv[2], nullptr, 10);
  const int reps = argc > 3 && argv[3][0] != '-' ? std::atoi(argv[3]) : 1;
  const bool through_bridge = argc > 3 && std::strcmp(argv[argc - 1], "--bridge") == 0;
  bench::LexedCase c = bench::lex_case(which->id, n);
  if (!c.failure.empty()) {
    std::fprintf(stderr, "%s\n", c.failure.c_str());
    return 1;
  }
  if (argc > 3 && std::strcmp(argv[3], "--census") == 0) {
    std::uint8_t* out = nullptr;
    std::size_t out_len = 0;
    tarvex_expand(static_cast<std::uint32_t>(which->id), c.span_count, c.args_wire.data(),
                  c.args_wire.size(), c.item_wire.data(), c.item_wire.size(), &out, &out_len);
    census("args", c.args_wire.data(), c.args_wire.size());
    census("item", c.item_wire.data(), c.item_wire.size());
    // The compact answer, read back as the loader does.
    Result<bridge::ReadAnswer> read =
        bridge::read_answer(out, out_len, c.span_count, c.args, c.item);
    std::printf("compact %8zu bytes\n", out_len);
    if (read.ok()) answer_census(read->records);
    tarvex_free(out);
    return read.ok() ? 0 : 1;
  }
  auto once = [&]() -> std::size_t {
    if (!through_bridge) {
      // One arena per expansion, as the C entry opens.
      ArenaScope scope;
      return expand(which->id, c.args, c.item).size();
    }
    std::uint8_t* out = nullptr;
    std::size_t out_len = 0;
    tarvex_expand(static_cast<std::uint32_t>(which->id), c.span_count, c.args_wire.data(),
                  c.args_wire.size(), c.item_wire.data(), c.item_wire.size(), &out, &out_len);
    tarvex_free(out);
    return out_len;
  };
  std::size_t sink = once();
  CALLGRIND_START_INSTRUMENTATION;
  for (int i = 0; i < reps; ++i) sink += once();
  CALLGRIND_STOP_INSTRUMENTATION;
  std::printf("%zu\n", sink);
  return 0;
}
