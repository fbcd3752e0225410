#!/usr/bin/env bash
# The test command: prepares the machine, then runs the C++ tests (CTest built
# with g++, then again built with clang++ under AddressSanitizer and
# UndefinedBehaviorSanitizer, both with -Wall -Wextra -Werror), the layout
# check of every C++ file (clang-format), the
# round trip of tarvex-expand over the crates Debian installs, the loader's
# own tests and the macros' doc examples, the companion library's tests and
# doc examples, every end-to-end cargo test including the trybuild cases, and
# the check that the engine's Unicode tables are the installed compiler's.
# Every stage runs even when an earlier one failed; the exit status is 1 when
# any failed.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$root"

./scripts/setup.sh || exit 1

failed=()
# Runs one stage (a name, then the command), remembering a failure.
stage() {
  local name="$1"
  shift
  echo "== $name"
  if ! "$@"; then
    failed+=("$name")
  fi
}

# The two compilers; each build treats warnings as errors.
gcc_cxx="${TARVEX_GCC:-g++}"
clang_cxx="${TARVEX_CLANG:-clang++}"

# Configures build directory $1 for compiler $2, then the other cmake
# arguments. A directory configured for another compiler starts afresh:
# cmake would otherwise drop the other arguments of the run that switches.
configure() {
  local dir="$1" cxx cached
  cxx="$(command -v "$2")" || {
    echo "test.sh: compiler $2 not found" >&2
    return 1
  }
  shift 2
  cached="$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$dir/CMakeCache.txt" 2>/dev/null)"
  if [ -n "$cached" ] && [ "$cached" != "$cxx" ]; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER="$cxx" "$@"
}

cpp_tests() {
  configure build "$gcc_cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_WERROR=ON &&
    cmake --build build -j"$jobs" &&
    (cd build && ctest -j"$jobs" --output-on-failure)
}

# The C++ tests again, built by the other compiler with AddressSanitizer (its
# leak check included) and UndefinedBehaviorSanitizer, and the fuzz targets'
# seed corpora replayed; with clang the libFuzzer binaries are built too.
sanitizer_tests() {
  configure build-sanitize "$clang_cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_WERROR=ON \
    -DTARVEX_SANITIZE=ON -DTARVEX_FUZZ=ON &&
    cmake --build build-sanitize -j"$jobs" &&
    (cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest -j"$jobs" --output-on-failure)
}

# Every struct, enum and union declared in the crates Debian installs must
# parse and print back token for token.
roundtrip() {
  local registry=/usr/share/cargo/registry log=build/roundtrip.log status=0 counts
  if [ ! -d "$registry" ]; then
    echo "round trip: skipped (no $registry)"
    return 0
  fi
  build/tarvex-expand --roundtrip "$registry" >"$log" 2>&1 || status=$?
  counts="$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$log" | tail -n 1 || true)"
  echo "round trip over $registry: ${counts:-no counts printed} (details in $log)"
  if [ "$status" -ne 0 ]; then
    grep -v -E '^[0-9]+ passed, [0-9]+ failed$' "$log" | head -n 20
    return 1
  fi
}

# The companion library is a workspace of its own; it shares the root's
# target directory, whose build of the macros it reuses.
companion_tests() {
  cargo test --manifest-path tarvex/Cargo.toml --target-dir target
}

e2e_tests() {
  (cd e2e && cargo test --workspace --no-fail-fast)
}

# The identifier and escape tables of src/platform/unicode.cpp must be what
# the installed compiler and its standard library do.
unicode_tables() {
  cargo run -q --release --manifest-path tools/unicode-tables/Cargo.toml --target-dir target
}

stage "C++ engine: build with $gcc_cxx and CTest" cpp_tests
stage "C++ engine with $clang_cxx under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer" \
  sanitizer_tests
stage "C++ layout: clang-format over every C++ file" ./scripts/check_format.sh
stage "tarvex-expand round trip over Debian's crates" roundtrip
stage "loader: cargo test of the proc-macro crate (its unit tests and doc examples)" cargo test
stage "companion: cargo test of tarvex/ (conversions and doc examples)" companion_tests
stage "end to end: cargo test in e2e/ (behaviour tests and trybuild cases)" e2e_tests
stage "Unicode tables: the engine's are the installed compiler's" unicode_tables

if [ "${#failed[@]}" -gt 0 ]; then
  echo "test.sh: failed stages: ${failed[*]}"
  exit 1
fi
echo "test.sh: every stage passed"
