#!/usr/bin/env python3
"""What compiling the engine costs, unit by unit or file by file.

    python3 bench/build/engine_code.py                 # the build's two units
    python3 bench/build/engine_code.py --files         # every file on its own
    python3 bench/build/engine_code.py --files src/platform/syntax/ty.cpp
    python3 bench/build/engine_code.py --runs 3 --cxx clang++

Each unit or file is compiled as `build.rs` compiles the engine (`-std=c++17
-O1 -DNDEBUG`), `--runs` times. It prints the code the object holds (the
bytes of its `.text` sections, which is deterministic and what code
generation time follows), the smallest user + system time of the runs, the
same for `-fsyntax-only` (what reading the headers and the code costs before
any code is made), and the compiler's peak memory. Times move with the
machine's load; compare code sizes first, and times within one run.
"""

import argparse
import os
import resource
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SRC = ROOT / "src"
# The directories below src/ of the build's first unit (build.rs).
PLATFORM_LAYERS = ("diagnostics", "platform")


def sources():
    return sorted(p for p in SRC.rglob("*.cpp"))


def units(tmp):
    first, second = [], []
    for path in sources():
        layer = path.relative_to(SRC).parts[0]
        (first if layer in PLATFORM_LAYERS else second).append(path)
    made = []
    for i, files in enumerate((first, second)):
        unit = Path(tmp) / f"unit_{i}.cpp"
        unit.write_text("".join(f'#include "{f}"\n' for f in files))
        made.append((f"unit {i} ({len(files)} files)", unit))
    return made


def timed(cmd):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if proc.returncode != 0:
        sys.exit(f"failed: {' '.join(map(str, cmd))}\n{proc.stderr}")
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return cpu, after.ru_maxrss


def text_bytes(obj):
    out = subprocess.run(["size", "-A", str(obj)], stdout=subprocess.PIPE, text=True,
                         check=True).stdout
    total = 0
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 2 and parts[0].startswith(".text"):
            total += int(parts[1])
    return total


def measure(cxx, name, path, runs, tmp):
    obj = Path(tmp) / "out.o"
    base = [cxx, "-std=c++17", "-O1", "-DNDEBUG", f"-I{SRC}", "-c", str(path)]
    compile_times, syntax_times, peak = [], [], 0
    for _ in range(runs):
        cpu, rss = timed(base + ["-o", str(obj)])
        compile_times.append(cpu)
        peak = max(peak, rss)
        cpu, _ = timed(base[:-2] + ["-fsyntax-only", str(path)])
        syntax_times.append(cpu)
    return name, text_bytes(obj), min(compile_times), min(syntax_times), peak


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--files", nargs="*", help="files on their own (all of src/ when none given)")
    ap.add_argument("--runs", type=int, default=1)
    ap.add_argument("--cxx", default=os.environ.get("CXX", "g++"))
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        if args.files is None:
            todo = units(tmp)
        else:
            paths = [Path(f).resolve() for f in args.files] or sources()
            todo = [(str(p.relative_to(ROOT)), p) for p in paths]
        rows = [measure(args.cxx, name, path, args.runs, tmp) for name, path in todo]
    print(f"{'':40} {'code B':>9} {'compile s':>10} {'syntax s':>9} {'peak MiB':>9}")
    for name, code, cpu, syntax, peak in rows:
        print(f"{name:40} {code:9d} {cpu:10.2f} {syntax:9.2f} {peak / 1024:9.0f}")
    if len(rows) > 1:
        print(f"{'total':40} {sum(r[1] for r in rows):9d} {sum(r[2] for r in rows):10.2f} "
              f"{sum(r[3] for r in rows):9.2f}")


if __name__ == "__main__":
    main()
