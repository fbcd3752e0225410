#!/usr/bin/env bash
# The main command: prepares the machine, builds the crate and runs the
# showcase, which prints what serde_json makes of values whose types use the
# macros.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$root"

./scripts/setup.sh
cargo build
cd e2e
cargo build -p showcase
cargo run -q -p showcase
