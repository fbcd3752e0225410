#!/usr/bin/env python3
"""Instructions per expansion, counted by callgrind, for every macro and size.

    count.py BUILD_DIR [--sizes 1,10,100,1000,10000] [--bridge] [--jobs J]

BUILD_DIR is a CMake build with -DTARVEX_BENCH=ON (a release build, for
figures that mean something). Each count runs tarvex_engine_count under
`valgrind --tool=callgrind --instr-atstart=no`, which instruments only the
measured calls (lexing and one warm-up call stay outside). `--bridge` counts
the whole C entry the loader calls (decoding, expanding, encoding the compact
answer) instead of `expand` alone. `--free-alloc` counts the build whose
allocation functions are a bump allocator that never frees
(free_allocation.cpp): what is left with allocation free of charge.
Counts do not depend on the machine's load, so several run at once.
"""

import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

MACROS = ["skip_serializing_none", "serde_as", "DeserializeFromStr", "SerializeDisplay",
          "consume_serde_as_attributes", "apply"]


def count(binary, macro, n, bridge):
    reps = max(1, min(20, 2000 // n))
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, "cg.out")
        cmd = ["valgrind", "--tool=callgrind", "--instr-atstart=no", "--callgrind-out-file=" + out,
               binary, macro, str(n), str(reps)] + (["--bridge"] if bridge else [])
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out) as f:
            for line in f:
                m = re.match(r"totals:\s+(\d+)", line)
                if m:
                    return int(m.group(1)) / reps
    raise RuntimeError("no total for %s %d" % (macro, n))


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("build")
    p.add_argument("--sizes", default="1,10,100,1000,10000")
    p.add_argument("--bridge", action="store_true")
    p.add_argument("--free-alloc", action="store_true")
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    a = p.parse_args()
    binary = os.path.join(a.build, "bench", "engine",
                          "tarvex_engine_count" + ("_free_alloc" if a.free_alloc else ""))
    sizes = [int(s) for s in a.sizes.split(",")]
    jobs = [(m, n) for m in MACROS for n in sizes]
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        results = dict(zip(jobs, pool.map(lambda j: count(binary, j[0], j[1], a.bridge), jobs)))
    print("%s, instructions per call (callgrind)%s" % ("C entry" if a.bridge else "expand",
                                                       ", allocation free" if a.free_alloc else ""))
    print("%-30s %7s %14s %12s %8s" % ("macro", "n", "per call", "per field", "x prev"))
    linear = True
    for m in MACROS:
        prev = None
        for n in sizes:
            ir = results[(m, n)]
            ratio = "" if prev is None else "%.2f" % (ir / prev)
            if prev is not None and n >= 10000 and ir > 12 * prev:
                linear = False
            print("%-30s %7d %14.0f %12.0f %8s" % (m, n, ir, ir / n, ratio))
            prev = ir
    print("growth from 1,000 to 10,000: %s" % ("within 12x" if linear else "MORE THAN 12x"))


if __name__ == "__main__":
    sys.exit(main())
