#!/usr/bin/env python3
"""What each engine file adds to a translation unit's compile time, for the
table in build.rs that deals the files into groups.

    costs.py [--rounds 3] [--jobs 6] [--cxx c++]

For every src/**/*.cpp, compiles the file at -O1 (as build.rs does) and a unit
that holds only the file's #include lines, and takes the difference: the
headers are compiled once per group, so what a file adds to a group is its own
code and the instantiations only it needs. Prints the median over the rounds
in milliseconds of CPU time (user + system of the compiler), as build.rs's
table lists them.
"""

import argparse
import concurrent.futures
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SRC = os.path.join(ROOT, "src")


def cpu_of(cmd):
    """CPU seconds of one compiler run (it runs alone in its own process)."""
    r = subprocess.run(["/usr/bin/time", "-f", "%U %S"] + cmd, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, text=True, check=True)
    user, sys_ = r.stderr.strip().splitlines()[-1].split()
    return float(user) + float(sys_)


def measure(cxx, path, work):
    flags = [cxx, "-std=c++17", "-O1", "-DNDEBUG", "-fPIC", "-I", SRC, "-c", "-o", os.devnull]
    includes = [l for l in open(path) if l.startswith("#include")]
    pre = os.path.join(work, os.path.relpath(path, SRC).replace(os.sep, "_"))
    with open(pre, "w") as f:
        f.writelines(includes)
    whole = cpu_of(flags + [path])
    headers = cpu_of(flags + [pre])
    return whole, headers


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--jobs", type=int, default=6)
    p.add_argument("--cxx", default=os.environ.get("CXX", "c++"))
    a = p.parse_args()
    files = sorted(os.path.join(d, f) for d, _, fs in os.walk(SRC) for f in fs if f.endswith(".cpp"))
    own = {f: [] for f in files}
    whole = {f: [] for f in files}
    with tempfile.TemporaryDirectory() as work, \
            concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for _ in range(a.rounds):
            for f, (w, h) in zip(files, pool.map(lambda f: measure(a.cxx, f, work), files)):
                whole[f].append(w)
                own[f].append(max(w - h, 0.0))
    rows = sorted(files, key=lambda f: -statistics.median(own[f]))
    for f in rows:
        print('    ("%s", %d),' % (os.path.relpath(f, SRC).replace(os.sep, "/"),
                                  round(statistics.median(own[f]) * 1000)))
    print("total own %.1f s, alone %.1f s" % (
        sum(statistics.median(v) for v in own.values()),
        sum(statistics.median(v) for v in whole.values())), file=sys.stderr)


if __name__ == "__main__":
    sys.exit(main())
