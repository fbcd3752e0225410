#!/usr/bin/env python3
"""Clean-build time of the macro crate against the syn stack a syn-based
macro needs.

    run.py [--rounds 3] [--jobs J]

Each round builds, in a fresh target directory and in an order that moves by
one each round: tarvex_macros (`cargo build`, dev and release) and a
proc-macro crate that depends on syn (features "full"), quote and proc-macro2
and uses them (dev and release), and the floor: a proc-macro crate whose
build script compiles one C++ function with `cc`, as ours does with the
engine, and whose macro calls it (dev and release). Reports wall time and CPU
time (user + sys of cargo and everything it ran), min, median and max over
the rounds. `--jobs`
passes `-j` to cargo, to see what a machine with fewer cores would take.
"""

import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "bench", "compile"))
from run import ensure_packages  # noqa: E402

SYN_CRATE = {
    "Cargo.toml": '[package]\nname = "bench_syn_stack"\nversion = "0.1.0"\nedition = "2021"\n\n'
                  "[lib]\nproc-macro = true\n\n[dependencies]\n"
                  'syn = { version = "1", features = ["full"] }\nquote = "1"\nproc-macro2 = "1"\n',
    "src/lib.rs": "extern crate proc_macro;\nuse proc_macro::TokenStream;\n\n"
                  "#[proc_macro_attribute]\npub fn roundtrip(_args: TokenStream, item: TokenStream) "
                  "-> TokenStream {\n    let item = syn::parse_macro_input!(item as syn::Item);\n"
                  "    quote::quote!(#item).into()\n}\n",
}


# What any proc macro with a C++ engine built by `cc` pays before its first
# line of engine code: `cc` itself, the build script, one compiler run, the
# archive and the macro crate.
FLOOR_CRATE = {
    "Cargo.toml": '[package]\nname = "bench_cc_floor"\nversion = "0.1.0"\nedition = "2021"\n'
                  'build = "build.rs"\n\n[lib]\nproc-macro = true\n\n'
                  '[build-dependencies]\ncc = "1.0.73"\n',
    "build.rs": "fn main() {\n    cc::Build::new().cpp(true).opt_level(1).flag(\"-std=c++17\")\n"
                "        .file(\"engine.cpp\").compile(\"floor_engine\");\n}\n",
    "engine.cpp": "#include <cstddef>\n\nextern \"C\" std::size_t floor_engine(std::size_t n) "
                  "{ return n; }\n",
    "src/lib.rs": "extern crate proc_macro;\nuse proc_macro::TokenStream;\n\n"
                  "extern \"C\" {\n    fn floor_engine(n: usize) -> usize;\n}\n\n"
                  "#[proc_macro_attribute]\npub fn floor(_args: TokenStream, item: TokenStream) "
                  "-> TokenStream {\n    // SAFETY: the C++ function only returns its argument.\n"
                  "    let _ = unsafe { floor_engine(0) };\n    item\n}\n",
}


def write_crate(work, crate, files):
    d = os.path.join(work, crate)
    for name, text in files.items():
        path = os.path.join(d, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    return d


def clean_build(crate_dir, release, jobs, target):
    shutil.rmtree(target, ignore_errors=True)
    cmd = ["cargo", "build", "-q", "--target-dir", target]
    if release:
        cmd.append("--release")
    if jobs:
        cmd += ["-j", str(jobs)]
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(cmd, cwd=crate_dir, check=True)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--jobs", type=int, default=0)
    p.add_argument("--work", default=os.path.join(ROOT, "target", "bench-build"))
    p.add_argument("--out", help="also write the report to this file")
    a = p.parse_args()
    ensure_packages()
    os.makedirs(a.work, exist_ok=True)
    syn_dir = write_crate(a.work, "syn_stack", SYN_CRATE)
    floor_dir = write_crate(a.work, "cc_floor", FLOOR_CRATE)
    # The offline registry setting lives at the repository root; the syn and
    # floor crates sit below it, so cargo finds it for them too.
    cases = [("tarvex_macros dev", ROOT, False), ("tarvex_macros release", ROOT, True),
             ("syn+quote+proc-macro2 dev", syn_dir, False),
             ("syn+quote+proc-macro2 release", syn_dir, True),
             ("cc floor dev", floor_dir, False), ("cc floor release", floor_dir, True)]
    results = {name: [] for name, _, _ in cases}
    target = tempfile.mkdtemp(prefix="tarvex-bench-build-")
    try:
        for r in range(a.rounds):
            order = cases[r % len(cases):] + cases[:r % len(cases)]
            for name, d, release in order:
                wall, cpu = clean_build(d, release, a.jobs, target)
                results[name].append((wall, cpu))
                print("round %d %-30s wall %6.2f s cpu %6.2f s" % (r, name, wall, cpu), file=sys.stderr)
    finally:
        shutil.rmtree(target, ignore_errors=True)
    lines = ["clean builds, %d rounds%s (seconds: min / median / max)" %
             (a.rounds, ", cargo -j %d" % a.jobs if a.jobs else "")]
    for name, _, _ in cases:
        walls = [w for w, _ in results[name]]
        cpus = [c for _, c in results[name]]
        lines.append("  %-30s wall %6.2f / %6.2f / %6.2f   cpu %6.2f / %6.2f / %6.2f" % (
            name, min(walls), statistics.median(walls), max(walls),
            min(cpus), statistics.median(cpus), max(cpus)))
    for profile in ("dev", "release"):
        syn = [w for w, _ in results["syn+quote+proc-macro2 " + profile]]
        for label, crate in (("ours", "tarvex_macros"), ("cc floor", "cc floor")):
            walls = [w for w, _ in results[crate + " " + profile]]
            ratios = sorted(w / s for w, s in zip(walls, syn))
            lines.append("  ratio %-8s / syn stack, %-7s wall min %.2f median %.2f max %.2f" % (
                label, profile, ratios[0], statistics.median(ratios), ratios[-1]))
    text = "\n".join(lines)
    print(text)
    if a.out:
        with open(a.out, "w") as f:
            f.write(text + "\n")


if __name__ == "__main__":
    sys.exit(main())
