#!/usr/bin/env bash
# The test command: prepares the machine, then runs the C++ tests (CTest), the
# round trip of tarvex-expand over the crates Debian installs, the loader's
# own tests, and every end-to-end cargo test including the trybuild cases.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$root"

./scripts/setup.sh

echo "== C++ engine: build and CTest"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
(cd build && ctest -j"$jobs" --output-on-failure)

registry=/usr/share/cargo/registry
if [ -x build/tarvex-expand ] && [ -d "$registry" ]; then
  echo "== round trip of every declaration in $registry"
  log=build/roundtrip.log
  status=0
  build/tarvex-expand --roundtrip "$registry" >"$log" 2>&1 || status=$?
  counts="$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$log" | tail -n 1 || true)"
  if [ -n "$counts" ]; then
    passed="${counts%% passed*}"
    failed="${counts#*, }"
    failed="${failed%% failed}"
    echo "round trip: $passed declarations round-trip, $failed do not (exit $status; details in $log; not yet enforced)"
  else
    echo "round trip: no counts printed (exit $status; see $log; not yet enforced)"
  fi
fi

echo "== loader: cargo test of the proc-macro crate"
cargo test

echo "== end to end: cargo test in e2e/ (behaviour tests and trybuild cases)"
(cd e2e && cargo test --workspace)
