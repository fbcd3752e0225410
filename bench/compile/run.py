#!/usr/bin/env python3
"""Times `cargo check` of generated crates that use tarvex's macros against the
same crates hand-expanded (a), with an identity attribute macro (b), and with
a syn parse+print attribute macro (c) on every type.

    run.py [--sizes 100,1000] [--rounds 5] [--measure wall|callgrind] [--jobs J]

Cargo first checks the whole workspace once with this script as its
RUSTC_WRAPPER, which records the exact compiler command of each benchmark
crate (with and without incremental compilation). The rounds then replay
those commands: in each round, every size and every crate in an order that
moves by one each round, once as a full check (no incremental cache) and once
as an incremental check after a one-line edit. `wall` measures wall and CPU
time of the compiler, one command at a time; `callgrind` counts the
compiler's instructions under valgrind, several commands at a time (counts do
not depend on the machine's load). The figures per type are over (a):
ours - a, b - a, c - a, and the ratios (ours - a) / (b - a) and
(ours - a) / (c - a), paired within a round; min, median and max over rounds.
"""

import argparse
import concurrent.futures
import json
import os
import re
import resource
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import gen  # noqa: E402

VARIANTS = gen.VARIANTS
MODES = ["full", "incr"]


# ---- the RUSTC_WRAPPER side -------------------------------------------------

def wrapper_main(argv):
    """`run.py --wrap RUSTC ARGS...`: runs the compiler; for a benchmark crate
    it also records the command, its working directory and environment."""
    rustc, args = argv[0], argv[1:]
    record_dir = os.environ.get("TARVEX_BENCH_RECORD")
    crate = None
    if "--crate-name" in args:
        crate = args[args.index("--crate-name") + 1]
    if record_dir and crate and re.match(r"bench_(ours|hand|identity|roundtrip)_\d+$", crate):
        incr = any(a.startswith("incremental=") for a in args)
        env = {k: v for k, v in os.environ.items() if k.startswith("CARGO") or k in ("PATH", "HOME", "RUSTUP_HOME", "RUSTUP_TOOLCHAIN", "LD_LIBRARY_PATH")}
        env.pop("RUSTC_WRAPPER", None)
        rec = {"argv": [rustc] + args, "cwd": os.getcwd(), "env": env}
        with open(os.path.join(record_dir, "%s.%s.json" % (crate, "incr" if incr else "full")), "w") as f:
            json.dump(rec, f)
    os.execvp(rustc, [rustc] + args)


# ---- measuring one command --------------------------------------------------

def run_wall(rec):
    start = time.perf_counter()
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    p = subprocess.run(rec["argv"], cwd=rec["cwd"], env=rec["env"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if p.returncode != 0:
        raise RuntimeError("rustc failed:\n" + p.stderr.decode(errors="replace")[-3000:])
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return {"wall": wall, "cpu": cpu}


def run_callgrind(rec):
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, "cg.out")
        cmd = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, "--trace-children=no"] + rec["argv"]
        p = subprocess.run(cmd, cwd=rec["cwd"], env=rec["env"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE)
        if p.returncode != 0:
            raise RuntimeError("rustc under callgrind failed:\n" + p.stderr.decode(errors="replace")[-3000:])
        total = None
        with open(out) as f:
            for line in f:
                m = re.match(r"totals:\s+(\d+)", line)
                if m:
                    total = int(m.group(1))
        if total is None:
            raise RuntimeError("no instruction total in the callgrind output")
        return {"ir": total}


# ---- the driver -------------------------------------------------------------

def set_edit(work, variant, n, value):
    path = os.path.join(work, "%s_%d" % (variant, n), "src", "lib.rs")
    with open(path) as f:
        text = f.read()
    text = re.sub(r"pub const EDIT: u32 = \d+;", "pub const EDIT: u32 = %d;" % value, text)
    with open(path, "w") as f:
        f.write(text)


def ensure_packages():
    """The syn floor needs Debian's syn, quote and proc-macro2 when crates.io
    is out of reach; install them when missing."""
    need = ["librust-syn-dev", "librust-quote-dev", "librust-proc-macro2-dev"]
    missing = []
    for p in need:
        r = subprocess.run(["dpkg-query", "-W", "-f=${Status}", p], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL)
        if b"install ok installed" not in r.stdout:
            missing.append(p)
    if missing:
        sudo = [] if os.geteuid() == 0 else ["sudo"]
        subprocess.run(sudo + ["apt-get", "update", "-q"], check=True)
        subprocess.run(sudo + ["apt-get", "install", "-y", "-q", "--no-install-recommends"] + missing,
                       check=True)


def record_commands(work, sizes):
    rec_dir = os.path.join(work, "commands")
    os.makedirs(rec_dir, exist_ok=True)
    for incr in ("0", "1"):
        env = dict(os.environ)
        env.update({"RUSTC_WRAPPER": os.path.abspath(__file__) + ".wrap",
                    "TARVEX_BENCH_RECORD": rec_dir, "CARGO_INCREMENTAL": incr})
        for n in sizes:
            for v in VARIANTS:
                # A new value makes cargo run the compiler, so the command is recorded.
                set_edit(work, v, n, 1000 + int(incr))
        subprocess.run(["cargo", "check", "--workspace", "-q"], cwd=work, env=env, check=True)
    recs = {}
    for n in sizes:
        for v in VARIANTS:
            for mode, incr in (("full", "full"), ("incr", "incr")):
                path = os.path.join(rec_dir, "%s.%s.json" % (gen.crate_name(v, n), incr))
                with open(path) as f:
                    recs[(v, n, mode)] = json.load(f)
    return recs


def summary(values):
    return min(values), statistics.median(values), max(values)


def report(results, sizes, rounds, measure, out):
    keys = ["ir"] if measure == "callgrind" else ["wall", "cpu"]
    unit = {"ir": ("k instructions", 1e-3), "wall": ("ms", 1e3), "cpu": ("ms", 1e3)}
    lines = []
    for n in sizes:
        for mode in MODES:
            for key in keys:
                name, scale = unit[key]
                lines.append("N = %d, %s check, %s (%s)" % (n, mode, key, name))
                for v in VARIANTS:
                    vals = [results[(r, v, n, mode)][key] * scale for r in range(rounds)]
                    lines.append("  %-10s min %12.1f  median %12.1f  max %12.1f" % ((v,) + summary(vals)))
                per = {}
                for label, v in (("ours - a", "ours"), ("b - a", "identity"), ("c - a", "roundtrip")):
                    per[label] = [(results[(r, v, n, mode)][key] - results[(r, "hand", n, mode)][key]) * scale / n
                                  for r in range(rounds)]
                    lines.append("  per type %-9s min %10.2f  median %10.2f  max %10.2f" % ((label,) + summary(per[label])))
                for label, base in (("(ours-a)/(b-a)", "b - a"), ("(ours-a)/(c-a)", "c - a")):
                    ratios = [o / b if b != 0 else float("inf") for o, b in zip(per["ours - a"], per[base])]
                    lines.append("  %-16s min %8.2f  median %8.2f  max %8.2f" % ((label,) + summary(ratios)))
                lines.append("")
    text = "\n".join(lines)
    print(text)
    if out:
        with open(out, "w") as f:
            f.write(text + "\n")


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--wrap":
        return wrapper_main(sys.argv[2:])
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--sizes", default="100,1000")
    p.add_argument("--rounds", type=int, default=5)
    p.add_argument("--fields", type=int, default=5)
    p.add_argument("--measure", choices=["wall", "callgrind"], default="wall")
    p.add_argument("--jobs", type=int, default=1, help="commands at a time (callgrind only)")
    p.add_argument("--work", default=os.path.join(ROOT, "target", "bench-compile"))
    p.add_argument("--out", help="also write the report to this file")
    a = p.parse_args()
    sizes = [int(s) for s in a.sizes.split(",")]
    ensure_packages()
    gen.generate(a.work, sizes, a.fields)
    recs = record_commands(a.work, sizes)
    measure = run_callgrind if a.measure == "callgrind" else run_wall
    jobs = a.jobs if a.measure == "callgrind" else 1
    results = {}
    edit = [2000]

    # One crate's two measurements in a round: a full check, then an
    # incremental one after a one-line edit (its cache holds the last one).
    def one(r, v, n):
        edit[0] += 1
        set_edit(a.work, v, n, edit[0] * 10 + VARIANTS.index(v))
        full = measure(recs[(v, n, "full")])
        incr = measure(recs[(v, n, "incr")])
        return (r, v, n), full, incr

    def record(key, full, incr):
        rr, v, n = key
        results[(rr, v, n, "full")] = full
        results[(rr, v, n, "incr")] = incr
        print("round %d %-10s N=%-5d full %s incr %s" % (rr, v, n, full, incr), file=sys.stderr)

    # Prime the incremental caches, unmeasured: the first check after an
    # edit that follows the recording costs more than the ones after it, so
    # two edited checks bring each cache to the state every round then sees.
    for n in sizes:
        for v in VARIANTS:
            # Values of as many digits as the rounds' own, so that no
            # check sees a line change its length but the first.
            for value in (10001, 10002):
                set_edit(a.work, v, n, value)
                run_wall(recs[(v, n, "incr")])
    if jobs == 1:
        # Interleaved: every round runs every crate, in an order that moves.
        for r in range(a.rounds):
            order = VARIANTS[r % len(VARIANTS):] + VARIANTS[:r % len(VARIANTS)]
            for n in sizes:
                for v in order:
                    record(*one(r, v, n))
    else:
        # Counts do not depend on load: each crate runs its rounds in turn,
        # the crates side by side.
        def chain(v, n):
            return [one(r, v, n) for r in range(a.rounds)]

        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            futures = [pool.submit(chain, v, n) for n in sizes for v in VARIANTS]
            for f in futures:
                for item in f.result():
                    record(*item)
    report(results, sizes, a.rounds, a.measure, a.out)


if __name__ == "__main__":
    sys.exit(main())
