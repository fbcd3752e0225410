#!/usr/bin/env bash
# The test command: prepares the machine, then runs the C++ tests (CTest, then
# again under AddressSanitizer and UndefinedBehaviorSanitizer), the
# round trip of tarvex-expand over the crates Debian installs, the loader's
# own tests and the macros' doc examples, the companion library's tests and
# doc examples, and every end-to-end cargo test including the trybuild cases.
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

cpp_tests() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
    cmake --build build -j"$jobs" &&
    (cd build && ctest -j"$jobs" --output-on-failure)
}

# The C++ tests again, with AddressSanitizer (its leak check included) and
# UndefinedBehaviorSanitizer, and the fuzz targets' seed corpora replayed.
sanitizer_tests() {
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_SANITIZE=ON \
    -DTARVEX_FUZZ=ON &&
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

stage "C++ engine: build and CTest" cpp_tests
stage "C++ engine under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer" sanitizer_tests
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
