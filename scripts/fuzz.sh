#!/usr/bin/env bash
# Runs the libFuzzer targets: builds them with clang into build-fuzz/, then
# runs each target for SECONDS (default 60) on a working copy of its seed
# corpus, FUZZ_JOBS targets at a time (default: half the cores), and prints
# per target the executions, the wall time and the findings. A finding is an
# input that crashed, leaked, timed out or ran out of memory; it is kept under
# build-fuzz/findings/<target>/ (replay it with build-fuzz/fuzz/<target>_replay
# FILE). New inputs the fuzzer found stay in build-fuzz/corpus/<target>/; the
# committed seeds in fuzz/corpus/ are never changed.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Exit status 1 when any target had a finding.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

seconds="${1:-60}"
shift || true
build=build-fuzz
cores="$(nproc 2>/dev/null || echo 2)"
fuzz_jobs="${FUZZ_JOBS:-$(((cores + 1) / 2))}"

if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ is needed for the libFuzzer targets" >&2
  exit 2
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVEX_FUZZ=ON -DTARVEX_TESTS=OFF >/dev/null || exit 2
cmake --build "$build" -j"$cores" >"$build/fuzz-build.log" 2>&1 || {
  tail -n 30 "$build/fuzz-build.log"
  exit 2
}

if [ "$#" -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

# Runs one target; its log goes to build-fuzz/logs/<target>.log.
run_one() {
  local t="$1" corpus="$build/corpus/$1" findings="$build/findings/$1"
  mkdir -p "$corpus" "$findings" "$build/logs"
  cp -n "fuzz/corpus/$t"/* "$corpus"/ 2>/dev/null || true
  local start end
  start="$(date +%s)"
  "$build/fuzz/$t" "$corpus" -max_total_time="$seconds" -print_final_stats=1 \
    -timeout=20 -rss_limit_mb=2560 -max_len=65536 -artifact_prefix="$findings/" \
    >"$build/logs/$t.log" 2>&1
  end="$(date +%s)"
  echo "$((end - start))" >"$build/logs/$t.wall"
}

running=0
for t in "${targets[@]}"; do
  if [ ! -x "$build/fuzz/$t" ]; then
    echo "fuzz.sh: no target $t" >&2
    exit 2
  fi
  rm -rf "$build/findings/$t"
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$fuzz_jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

status=0
printf '%-46s %14s %8s %9s %s\n' target executions wall_s corpus findings
for t in "${targets[@]}"; do
  log="$build/logs/$t.log"
  execs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1)"
  # A run that stopped at a finding prints no final stats; its last status line counts.
  if [ -z "$execs" ]; then
    execs="$(grep -oE '^#[0-9]+' "$log" | tr -d '#' | tail -n 1)"
  fi
  found="$(find "$build/findings/$t" -type f | wc -l)"
  size="$(find "$build/corpus/$t" -type f | wc -l)"
  printf '%-46s %14s %8s %9s %s\n' "$t" "${execs:-?}" "$(cat "$build/logs/$t.wall")" "$size" "$found"
  if [ "$found" -gt 0 ]; then
    status=1
    find "$build/findings/$t" -type f | sed 's/^/    /'
  fi
done
exit "$status"
