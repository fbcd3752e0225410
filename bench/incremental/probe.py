#!/usr/bin/env python3
"""Counts the instructions of an incremental `cargo check` after edits that
keep and that change the length of a line, per crate, under callgrind.

    probe.py [--n 100] [--crates ours,hand,identity] [--edits same,longer,same2,tail]
             [--keep DIR] [--env KEY=VALUE]

The crates are written by gen.py in this directory (the bench/compile crates
plus crates of one shape each). Each crate's compiler command is recorded
once through cargo, its incremental cache primed with two edits of equal
length, and then each edit of the list is made and checked under callgrind:
`same` keeps the edited line's length, `longer` and `shorter` change it,
`tail` changes only the length of a last item that cfg removes. With --keep
the callgrind files are kept, for callgrind_annotate.

callsite-probe.patch (for loader/lib.rs, not part of the crate) lets the
compiler's environment choose the span of the call-site handle:
CARGO_TARVEX_PROBE=root keeps its position and takes the hygiene of the
first input token, `at_last` keeps the hygiene and takes the position of the
last input leaf, `mixed` is `Span::mixed_site()`; `attr_root` gives the three
attribute macros' answers the position of the call site with the hygiene of
the input's first token, except answers holding a compile error.
"""

import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import gen  # noqa: E402


def wrapper_main(argv):
    """`probe.py --wrap RUSTC ARGS...`: runs the compiler and records the
    command of a benchmark crate."""
    rustc, args = argv[0], argv[1:]
    record_dir = os.environ.get("TARVEX_INCR_RECORD")
    crate = args[args.index("--crate-name") + 1] if "--crate-name" in args else None
    if record_dir and crate and crate.startswith("incr_"):
        env = {k: v for k, v in os.environ.items() if k.startswith("CARGO") or k in (
            "PATH", "HOME", "RUSTUP_HOME", "RUSTUP_TOOLCHAIN", "LD_LIBRARY_PATH")}
        rec = {"argv": [rustc] + args, "cwd": os.getcwd(), "env": env}
        with open(os.path.join(record_dir, crate + ".json"), "w") as f:
            json.dump(rec, f)
    os.execvp(rustc, [rustc] + args)


# Each edit: the value of EDIT and the length of the text of PAD (a cfg'd-out
# last item), each after the one before it in the default order, from the
# primed (10002, 0). `same` keeps every length, `longer`
# and `shorter` change EDIT's line, `tail` changes only PAD's.
EDITS = {"same": (10003, 0), "longer": (200010, 0), "same2": (200011, 0), "shorter": (30, 0),
         "tail": (200012, 7)}


def set_edit(work, crate, value):
    path = os.path.join(work, crate, "src", "lib.rs")
    with open(path) as f:
        text = f.read()
    value, pad = value if isinstance(value, tuple) else (value, 0)
    text = re.sub(r"pub const EDIT: u32 = \d+;", "pub const EDIT: u32 = %d;" % value, text)
    text = re.sub(r'pub const PAD: &str = "x*";', 'pub const PAD: &str = "%s";' % ("x" * pad), text)
    with open(path, "w") as f:
        f.write(text)


def record(work, crates):
    rec_dir = os.path.join(work, "commands")
    os.makedirs(rec_dir, exist_ok=True)
    for c in crates:
        set_edit(work, c, 1000)
    env = dict(os.environ)
    env.update({"RUSTC_WRAPPER": os.path.join(HERE, "probe.py.wrap"), "TARVEX_INCR_RECORD": rec_dir,
                "CARGO_INCREMENTAL": "1"})
    subprocess.run(["cargo", "check", "-q"] + sum((["-p", "incr_" + c] for c in crates), []),
                   cwd=work, env=env, check=True)
    recs = {}
    for c in crates:
        with open(os.path.join(rec_dir, "incr_%s.json" % c)) as f:
            recs[c] = json.load(f)
    return recs


def run_plain(rec):
    p = subprocess.run(rec["argv"], cwd=rec["cwd"], env=rec["env"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE)
    if p.returncode != 0:
        raise RuntimeError("rustc failed:\n" + p.stderr.decode(errors="replace")[-3000:])


def run_callgrind(rec, out):
    cmd = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out] + rec["argv"]
    p = subprocess.run(cmd, cwd=rec["cwd"], env=rec["env"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE)
    if p.returncode != 0:
        raise RuntimeError("rustc under callgrind failed:\n" + p.stderr.decode(errors="replace")[-3000:])
    with open(out) as f:
        for line in f:
            m = re.match(r"totals:\s+(\d+)", line)
            if m:
                return int(m.group(1))
    raise RuntimeError("no total in " + out)


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--wrap":
        return wrapper_main(sys.argv[2:])
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--n", type=int, default=100)
    p.add_argument("--crates", default="ours,hand,identity")
    p.add_argument("--edits", default="same,longer,same2,tail")
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--work", default=os.path.join(ROOT, "target", "bench-incr"))
    p.add_argument("--keep", help="directory for the callgrind files")
    p.add_argument("--env", action="append", default=[], metavar="KEY=VALUE",
                   help="add to the compiler's environment (e.g. CARGO_TARVEX_PROBE=root "
                        "with callsite-probe.patch applied)")
    a = p.parse_args()
    crates = ["%s_%d" % (c, a.n) for c in a.crates.split(",")]
    gen.generate(a.work, a.n, [c.rsplit("_", 1)[0] for c in crates])
    recs = record(a.work, crates)
    keep = os.path.abspath(a.keep) if a.keep else tempfile.mkdtemp()
    os.makedirs(keep, exist_ok=True)
    edits = a.edits.split(",")

    for c in crates:
        recs[c]["env"].update(kv.split("=", 1) for kv in a.env)

    def chain(c):
        for value in (10001, 10002):
            set_edit(a.work, c, value)
            run_plain(recs[c])
        out = []
        for e in edits:
            set_edit(a.work, c, EDITS[e])
            out.append(run_callgrind(recs[c], os.path.join(keep, "%s.%s.cg" % (c, e))))
        return out

    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        results = dict(zip(crates, pool.map(chain, crates)))
    base = results.get("hand_%d" % a.n)
    print("M instructions, incremental check after each edit (N = %d)" % a.n)
    print("%-22s" % "crate" + "".join("%14s" % e for e in edits))
    for c in crates:
        print("%-22s" % c + "".join("%14.1f" % (v / 1e6) for v in results[c]))
    if base:
        print("per type over hand_%d, k instructions" % a.n)
        for c in crates:
            print("%-22s" % c + "".join("%14.1f" % ((v - b) / 1e3 / a.n) for v, b in zip(results[c], base)))
    print("callgrind files in", keep)


if __name__ == "__main__":
    sys.exit(main())
