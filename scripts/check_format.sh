#!/usr/bin/env bash
# Checks that every C++ file of the repository is laid out as .clang-format
# says, and names each one that is not. CLANG_FORMAT picks the binary
# (default: clang-format). Exits 1 when a file is not formatted or the check
# could not run.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$root"

clang_format="${CLANG_FORMAT:-clang-format}"
if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "format check: $clang_format not found (set CLANG_FORMAT)" >&2
  exit 1
fi

# Tracked and new files alike, but not the ignored build trees.
if git rev-parse --show-toplevel >/dev/null 2>&1; then
  list_files() { git ls-files --cached --others --exclude-standard; }
else
  list_files() { find . -type d \( -name '.*' -o -name 'build*' -o -name target \) -prune -o -type f -print | sed 's|^\./||'; }
fi

checked=0
unformatted=()
while IFS= read -r file; do
  [ -f "$file" ] || continue
  checked=$((checked + 1))
  if ! "$clang_format" --dry-run -Werror "$file" >/dev/null 2>&1; then
    unformatted+=("$file")
  fi
done < <(list_files | grep -E '\.(c|cc|cpp|cxx|h|hh|hpp|inc)$' | sort)

if [ "${#unformatted[@]}" -gt 0 ]; then
  for file in "${unformatted[@]}"; do
    echo "not clang-format clean: $file (clang-format -i $file)"
  done
  echo "format check: ${#unformatted[@]} of $checked C++ files not formatted"
  exit 1
fi
echo "format check: all $checked C++ files formatted"
