// Google Benchmark over the engine alone: every macro of the table on items
// of 1 to 10,000 fields (generic parameters for the string derives), once as
// `tarvex::expand` on lexed tokens and once through the C entry on wire
// buffers, as the loader calls it. After the usual output, a table gives the
// time per field and the ratio between neighbouring sizes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge/abi.h"
#include "cases.h"
#include "platform/arena.h"

namespace tarvex::bench {
namespace {

// Cases are lexed on first use and kept, so set-up never lands in a timing.
const LexedCase& cached_case(MacroId id, std::size_t n) {
  static std::map<std::pair<MacroId, std::size_t>, std::unique_ptr<LexedCase>> cache;
  std::unique_ptr<LexedCase>& slot = cache[{id, n}];
  if (!slot) slot = std::make_unique<LexedCase>(lex_case(id, n));
  return *slot;
}

// `tarvex::expand` on lexed tokens.
void engine_expand(benchmark::State& state, MacroId id) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const LexedCase& c = cached_case(id, n);
  if (!c.failure.empty()) {
    state.SkipWithError(c.failure.c_str());
    return;
  }
  if (has_compile_error(expand(id, c.args, c.item))) {
    state.SkipWithError("the case expands to a compile error");
    return;
  }
  for (auto _ : state) {
    // One arena per expansion, as the C entry opens.
    ArenaScope scope;
    TokenStream out = expand(id, c.args, c.item);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(n));
}

// The C entry: decoding both buffers, expanding, encoding the answer.
void bridge_expand(benchmark::State& state, MacroId id) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const LexedCase& c = cached_case(id, n);
  if (!c.failure.empty()) {
    state.SkipWithError(c.failure.c_str());
    return;
  }
  for (auto _ : state) {
    std::uint8_t* out = nullptr;
    std::size_t out_len = 0;
    int rc =
        tarvex_expand(static_cast<std::uint32_t>(id), c.span_count, c.args_wire.data(),
                      c.args_wire.size(), c.item_wire.data(), c.item_wire.size(), &out, &out_len);
    benchmark::DoNotOptimize(rc);
    tarvex_free(out);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(n));
}

// One measured figure: nanoseconds per call over every repetition.
struct Sample {
  std::vector<double> ns;
};

// The console output, then a table of time per field and growth between
// sizes, from the median of the repetitions.
class FieldTableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred || r.iterations == 0) continue;
      const double ns = r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations);
      std::string name = r.run_name.function_name;
      std::size_t n = std::stoul(r.run_name.args);
      Sample& s = samples_[name][n];
      s.ns.push_back(ns);
      if (std::find(order_.begin(), order_.end(), name) == order_.end()) order_.push_back(name);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::FILE* out = stdout;
    std::fprintf(out, "\n%-42s %7s %12s %10s %16s %9s\n", "case", "n", "us/call", "ns/field",
                 "spread (min-max)", "x prev");
    bool linear = true;
    for (const std::string& name : order_) {
      double prev = 0;
      std::size_t prev_n = 0;
      for (auto& [n, s] : samples_[name]) {
        std::vector<double> v = s.ns;
        std::sort(v.begin(), v.end());
        const double med = v[v.size() / 2];
        char ratio[32] = "";
        if (prev > 0) {
          std::snprintf(ratio, sizeof ratio, "%.2f", med / prev);
          // Ten times the fields may cost at most twelve times the time.
          if (n == prev_n * 10 && n >= 10000 && med > 12 * prev) linear = false;
        }
        std::fprintf(out, "%-42s %7zu %12.3f %10.1f %7.1f-%-8.1f %9s\n", name.c_str(), n, med / 1e3,
                     med / static_cast<double>(n), v.front() / static_cast<double>(n),
                     v.back() / static_cast<double>(n), ratio);
        prev = med;
        prev_n = n;
      }
    }
    std::fprintf(out, "\ngrowth from 1,000 to 10,000: %s\n",
                 linear ? "within 12x for every case" : "MORE THAN 12x for some case");
  }

 private:
  std::map<std::string, std::map<std::size_t, Sample>> samples_;
  std::vector<std::string> order_;
};

void register_all() {
  for (const MacroCase& m : macro_cases()) {
    for (const char* layer : {"engine", "bridge"}) {
      std::string name = std::string(layer) + "/" + m.name;
      auto* b = layer[0] == 'e' ? benchmark::RegisterBenchmark(name.c_str(), engine_expand, m.id)
                                : benchmark::RegisterBenchmark(name.c_str(), bridge_expand, m.id);
      for (std::size_t n : sizes()) b->Arg(static_cast<std::int64_t>(n));
      b->Unit(benchmark::kMicrosecond);
    }
  }
}

}  // namespace
}  // namespace tarvex::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  tarvex::bench::register_all();
  tarvex::bench::FieldTableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
