#!/usr/bin/env bash
# Prepares a machine to build and test tarvex_macros: installs the Debian
# packages it lacks and, when crates.io cannot be reached, points cargo at the
# crates that Debian's librust-*-dev packages install.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  cmake g++ clang valgrind curl
  googletest libgtest-dev libbenchmark-dev
  librust-serde-dev librust-serde-derive-dev librust-serde-json-dev
  librust-trybuild-dev librust-cc-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ! command -v cargo >/dev/null 2>&1 && [ -x "$HOME/.cargo/bin/cargo" ]; then
  export PATH="$HOME/.cargo/bin:$PATH"
fi
if ! command -v cargo >/dev/null 2>&1; then
  missing+=(cargo rustc)
fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Cargo reads the repository's own config for the crate and for e2e/ (and the
# projects trybuild generates under e2e/target), so one file covers all.
config="$root/.cargo/config.toml"
if timeout 5 curl -sfI https://index.crates.io/config.json >/dev/null 2>&1; then
  echo "setup: crates.io is reachable; cargo uses it"
  if [ -f "$config" ] && head -n 1 "$config" | grep -q '^# Written by scripts/setup.sh'; then
    rm -f "$config"
  fi
elif [ -f "$config" ] && grep -q 'replace-with = "debian"' "$config"; then
  echo "setup: crates.io is not reachable; cargo already reads Debian's crates"
else
  registry=/usr/share/cargo/registry
  if [ ! -d "$registry" ]; then
    echo "setup: crates.io is not reachable and $registry is missing" >&2
    exit 1
  fi
  mkdir -p "$root/.cargo"
  cat >"$config" <<TOML
# Written by scripts/setup.sh because crates.io was not reachable: cargo takes
# its crates from the directory registry of Debian's librust-*-dev packages.
# Not tracked; delete it to use crates.io again.
[source.crates-io]
replace-with = "debian"

[source.debian]
directory = "$registry"

[net]
offline = true
TOML
  echo "setup: crates.io is not reachable; wrote $config for Debian's crates"
fi
