# Sourced by the other scripts: the repository root, cargo on PATH, job count.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if ! command -v cargo >/dev/null 2>&1 && [ -x "$HOME/.cargo/bin/cargo" ]; then
  export PATH="$HOME/.cargo/bin:$PATH"
fi
jobs="$(nproc 2>/dev/null || echo 2)"
