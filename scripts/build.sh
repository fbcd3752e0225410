#!/usr/bin/env bash
# Builds everything: the C++ engine, its tests and the tarvex-expand tool with
# CMake (in build/), and the proc-macro crate and the end-to-end crates with
# cargo. Prepares the machine first (scripts/setup.sh), as the other scripts do.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$root"

./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
cargo build
(cd e2e && cargo build --workspace)
