#!/usr/bin/env python3
"""Clean-build time of the macro crate: alone against the syn stack a
syn-based macro needs, and what it adds to a user's project.

    run.py [--rounds 3] [--jobs J[,J...]] [--ours CHECKOUT]
    run.py --marginal [--rounds 3] [--jobs 2,15] [--profiles dev] [--ours CHECKOUT]

Without `--marginal`, each round builds, in a fresh target directory and in
an order that moves by one each round: tarvex_macros (`cargo build`, dev and
release) and a proc-macro crate that depends on syn (features "full"), quote
and proc-macro2 and uses them (dev and release), and the floor: a proc-macro
crate whose build script compiles one C++ function with `cc`, as ours does
with the engine, and whose macro calls it (dev and release).

With `--marginal`, it builds three small user projects clean, interleaved
(base, ours, syn, base, ours, syn, ...): `base` is a binary with serde
(derive) and serde_json, one struct with a few fields serialised in `main`;
`ours` is the same with `#[skip_serializing_none]` from tarvex_macros on the
struct; `syn` is the same with an attribute macro of its own that parses the
item with syn (`full`) and prints it back with quote. It reports what `ours`
and `syn` add to `base`. After the first build of each project its binary
runs and must print what the macro on it should give.

Both report wall time, CPU time (user + sys of cargo and everything it ran)
and the peak memory of the build's processes at any one moment (the sum over
cargo's process tree, sampled every 50 ms), min, median and max over the
rounds. `--jobs` passes `-j` to cargo (0: cargo's default); a list runs the
whole measurement once per value. `--ours` builds tarvex_macros from another
checkout of this repository (default: the one this script is in), so one
script measures two versions.
"""

import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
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


# The user project of the marginal measurement. `{deps}` adds the macro
# crate, `{use}` and `{attr}` put its attribute on the struct.
APP_CARGO = ('[package]\nname = "bench_app"\nversion = "0.1.0"\nedition = "2021"\n'
             'publish = false\n\n[dependencies]\n'
             'serde = {{ version = "1", features = ["derive"] }}\nserde_json = "1"\n{deps}')
APP_MAIN = """use serde::Serialize;
{use}
{attr}
#[derive(Serialize)]
struct Service {{
    name: String,
    port: u16,
    tags: Vec<String>,
    comment: Option<String>,
    limit: Option<u32>,
}}

fn main() {{
    let service = Service {{
        name: "edge".to_string(),
        port: 8080,
        tags: vec!["a".to_string(), "b".to_string()],
        comment: None,
        limit: Some(3),
    }};
    println!("{{}}", serde_json::to_string(&service).unwrap());
}}
"""
# What each project's binary prints: only `ours` leaves out the `None` field.
APP_FULL = '{"name":"edge","port":8080,"tags":["a","b"],"comment":null,"limit":3}'
APP_SKIPPED = '{"name":"edge","port":8080,"tags":["a","b"],"limit":3}'


def toml_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def app_projects(ours):
    """The three projects of the marginal measurement: (name, files, expected
    output of the binary)."""
    base = {"Cargo.toml": APP_CARGO.format(deps=""),
            "src/main.rs": APP_MAIN.format(use="", attr="")}
    with_ours = {"Cargo.toml": APP_CARGO.format(
                     deps="tarvex_macros = { path = %s }\n" % toml_string(ours)),
                 "src/main.rs": APP_MAIN.format(use="use tarvex_macros::skip_serializing_none;",
                                                attr="#[skip_serializing_none]")}
    with_syn = {"Cargo.toml": APP_CARGO.format(
                    deps='bench_syn_stack = { path = "../syn_stack" }\n'),
                "src/main.rs": APP_MAIN.format(use="use bench_syn_stack::roundtrip;",
                                               attr="#[roundtrip]")}
    return [("base", base, APP_FULL), ("ours", with_ours, APP_SKIPPED),
            ("syn", with_syn, APP_FULL)]


def write_crate(work, crate, files):
    d = os.path.join(work, crate)
    for name, text in files.items():
        path = os.path.join(d, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    return d


def offline_config(work):
    """Projects outside this checkout do not see its cargo settings (the
    offline registry that scripts/setup.sh writes); give them a copy."""
    src = os.path.join(ROOT, ".cargo", "config.toml")
    if os.path.exists(src):
        os.makedirs(os.path.join(work, ".cargo"), exist_ok=True)
        shutil.copyfile(src, os.path.join(work, ".cargo", "config.toml"))


# The compilers proper of g++ and clang (the drivers that start them are
# small), whose share of a build's memory is reported on its own.
CXX_COMPILERS = (b"cc1plus", b"cc1", b"clang", b"clang++")


def read_processes():
    """{pid: (parent pid, command name)} of every process visible now."""
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry, "rb") as f:
                stat = f.read()
        except OSError:
            continue
        # The command name is in parentheses and may hold any byte; the
        # fields after the last ')' are the state and the parent's pid.
        close = stat.rfind(b")")
        fields = stat[close + 2:].split()
        parents[int(entry)] = (int(fields[1]), stat[stat.find(b"(") + 1:close])
    return parents


def process_memory(pid):
    """Proportional set size in bytes (shared pages counted once over all
    processes that map them), or the resident size where that is not
    readable; 0 for a process that has ended."""
    try:
        with open("/proc/%d/smaps_rollup" % pid, "rb") as f:
            for line in f:
                if line.startswith(b"Pss:"):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    try:
        with open("/proc/%d/statm" % pid, "rb") as f:
            return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")
    except OSError:
        return 0


class TreeMemory(threading.Thread):
    """Samples the memory of a process and all its descendants together and
    keeps the largest sum seen, and the largest sum of its C and C++
    compilers alone. A process that lives less than one interval
    may be missed; compilers that matter live for seconds."""

    def __init__(self, pid, interval=0.05):
        super().__init__(daemon=True)
        self.pid = pid
        self.interval = interval
        self.peak = 0
        self.cxx_peak = 0
        self.samples = 0
        self.cpu = 0.0
        self.done = threading.Event()

    def sample(self):
        children = {}
        processes = read_processes()
        for pid, (parent, _) in processes.items():
            children.setdefault(parent, []).append(pid)
        total = cxx = 0
        todo = [self.pid]
        while todo:
            pid = todo.pop()
            size = process_memory(pid)
            total += size
            if processes.get(pid, (0, b""))[1] in CXX_COMPILERS:
                cxx += size
            todo.extend(children.get(pid, ()))
        self.peak = max(self.peak, total)
        self.cxx_peak = max(self.cxx_peak, cxx)
        self.samples += 1

    def run(self):
        start = time.thread_time()
        while not self.done.is_set():
            self.sample()
            self.done.wait(self.interval)
        self.cpu = time.thread_time() - start

    def stop(self):
        self.done.set()
        self.join()


SAMPLER_CPU = []


def clean_build(crate_dir, release, jobs, target, extra=(), memory=True):
    """One `cargo build` in an empty target directory: (wall s, CPU s, peak
    memory bytes of the build and of its C and C++ compilers alone, or None
    and None without sampling or where /proc is not there). The
    sampler runs in this process, so its own CPU time is not in the build's;
    it is noted in SAMPLER_CPU."""
    shutil.rmtree(target, ignore_errors=True)
    cmd = ["cargo", "build", "-q", "--target-dir", target] + list(extra)
    if release:
        cmd.append("--release")
    if jobs:
        cmd += ["-j", str(jobs)]
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, cwd=crate_dir)
    sampler = None
    if memory and os.path.isdir("/proc/%d" % proc.pid):
        sampler = TreeMemory(proc.pid)
    if sampler:
        sampler.start()
    try:
        code = proc.wait()
    finally:
        if sampler:
            sampler.stop()
            SAMPLER_CPU.append(sampler.cpu)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if code != 0:
        raise subprocess.CalledProcessError(code, cmd)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if sampler:
        return wall, cpu, sampler.peak, sampler.cxx_peak
    return wall, cpu, None, None


def spread(values):
    return min(values), statistics.median(values), max(values)


def mib(n):
    return n / (1 << 20)


def summary_line(name, runs):
    line = "  %-34s wall %6.2f / %6.2f / %6.2f   cpu %6.2f / %6.2f / %6.2f" % (
        (name,) + spread([r[0] for r in runs]) + spread([r[1] for r in runs]))
    mems = [r[2] for r in runs if r[2] is not None]
    if mems:
        line += "   peak MiB %5.0f / %5.0f / %5.0f" % tuple(mib(m) for m in spread(mems))
        cxx = [r[3] for r in runs if r[3] is not None]
        line += " (C++ %4.0f / %4.0f / %4.0f)" % tuple(mib(m) for m in spread(cxx))
    return line


def jobs_label(jobs):
    return "-j %d" % jobs if jobs else "cargo's default -j"


def measure_crates(a, ours, extra):
    syn_dir = write_crate(a.work, "syn_stack", SYN_CRATE)
    floor_dir = write_crate(a.work, "cc_floor", FLOOR_CRATE)
    # The offline registry setting lives at the repository root; the syn and
    # floor crates sit below it, so cargo finds it for them too.
    cases = []
    for crate, d in (("tarvex_macros", ours), ("syn+quote+proc-macro2", syn_dir),
                     ("cc floor", floor_dir)):
        for profile in a.profiles:
            cases.append(("%s %s" % (crate, profile), d, profile == "release",
                          extra if d == ours else ()))
    lines = []
    for jobs in a.jobs:
        results = {name: [] for name, _, _, _ in cases}
        target = tempfile.mkdtemp(prefix="tarvex-bench-build-")
        try:
            for r in range(a.rounds):
                order = cases[r % len(cases):] + cases[:r % len(cases)]
                for name, d, release, more in order:
                    run = clean_build(d, release, jobs, target, more, a.memory)
                    results[name].append(run)
                    print("%s round %d %-30s wall %6.2f s cpu %6.2f s" % (
                        jobs_label(jobs), r, name, run[0], run[1]), file=sys.stderr)
        finally:
            shutil.rmtree(target, ignore_errors=True)
        lines.append("clean builds, %d rounds, %s (seconds: min / median / max)" %
                     (a.rounds, jobs_label(jobs)))
        for name, _, _, _ in cases:
            lines.append(summary_line(name, results[name]))
        for profile in a.profiles:
            syn = [r[0] for r in results["syn+quote+proc-macro2 " + profile]]
            for label, crate in (("ours", "tarvex_macros"), ("cc floor", "cc floor")):
                walls = [r[0] for r in results[crate + " " + profile]]
                ratios = sorted(w / s for w, s in zip(walls, syn))
                lines.append("  ratio %-8s / syn stack, %-7s wall min %.2f median %.2f max %.2f" % (
                    label, profile, ratios[0], statistics.median(ratios), ratios[-1]))
    return lines


def check_output(project_dir, target, release, expected, name):
    exe = os.path.join(target, "release" if release else "debug", "bench_app")
    out = subprocess.run([exe], cwd=project_dir, stdout=subprocess.PIPE, check=True,
                         text=True).stdout.strip()
    if out != expected:
        raise SystemExit("project %s printed %s, expected %s" % (name, out, expected))


def marginal_lines(results, jobs, profile):
    """Rows of what `ours` and `syn` add to `base`: the difference of the
    medians, absolute and relative, and the spread of the differences of
    the builds of one round."""
    lines = []
    base = results["base"]
    for name in ("ours", "syn"):
        runs = results[name]
        parts = []
        for label, k in (("wall", 0), ("cpu", 1)):
            b = statistics.median(r[k] for r in base)
            m = statistics.median(r[k] for r in runs)
            paired = [r[k] - s[k] for r, s in zip(runs, base)]
            parts.append("%s %+6.2f s (%+5.0f %%), rounds %+.2f .. %+.2f" % (
                label, m - b, 100 * (m - b) / b, min(paired), max(paired)))
        lines.append("  %-4s over base, %s, %-7s %s" % (name, jobs_label(jobs), profile,
                                                        ";  ".join(parts)))
    return lines


def measure_marginal(a, ours):
    offline_config(a.work)
    write_crate(a.work, "syn_stack", SYN_CRATE)
    projects = [(name, write_crate(a.work, "app_" + name, files), expected)
                for name, files, expected in app_projects(ours)]
    # Resolved once before any build, so no round pays for it.
    for _, d, _ in projects:
        subprocess.run(["cargo", "generate-lockfile", "-q"], cwd=d, check=True)
    lines = []
    tails = []
    for jobs in a.jobs:
        for profile in a.profiles:
            release = profile == "release"
            results = {name: [] for name, _, _ in projects}
            for r in range(a.rounds):
                for name, d, expected in projects:
                    target = os.path.join(d, "target")
                    run = clean_build(d, release, jobs, target, memory=a.memory)
                    if r == 0:
                        check_output(d, target, release, expected, name)
                    results[name].append(run)
                    print("%s %s round %d %-4s wall %6.2f s cpu %6.2f s%s" % (
                        jobs_label(jobs), profile, r, name, run[0], run[1],
                        "" if run[2] is None else " peak %.0f MiB (C++ %.0f MiB)" % (
                            mib(run[2]), mib(run[3]))),
                        file=sys.stderr)
            lines.append("clean builds of a small serde project, %s, %s, %d rounds "
                         "(seconds: min / median / max)" % (profile, jobs_label(jobs), a.rounds))
            for name, _, _ in projects:
                lines.append(summary_line(name, results[name]))
            tails += marginal_lines(results, jobs, profile)
    lines.append("what each macro crate adds to base (difference of medians; "
                 "range of the per-round differences):")
    return lines + tails


def load_text(load):
    return " ".join("%.2f" % x for x in load)


def describe_checkout(path):
    r = subprocess.run(["git", "-C", path, "log", "-1", "--format=%h %cs"], stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, text=True)
    dirty = subprocess.run(["git", "-C", path, "status", "--porcelain", "--untracked-files=no"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if r.returncode != 0:
        return "not a git checkout"
    return "commit %s%s" % (r.stdout.strip(), ", with changes" if dirty.stdout.strip() else "")


def main():
    p = argparse.ArgumentParser(description=" ".join(__doc__.split("\n\n")[0].split()))
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--jobs", help="comma-separated -j values (default: cargo's own; "
                   "2,15 with --marginal)")
    p.add_argument("--profiles", help="comma-separated, of dev and release "
                   "(default: both; dev with --marginal)")
    p.add_argument("--marginal", action="store_true",
                   help="what the crate adds to a small serde project's clean build")
    p.add_argument("--ours", default=ROOT, help="checkout of tarvex_macros to build "
                   "(default: the one this script is in)")
    p.add_argument("--work", help="where the generated crates go (default: under this "
                   "checkout's target/, or a new temporary directory with --marginal)")
    p.add_argument("--no-memory", dest="memory", action="store_false",
                   help="do not sample the builds' memory")
    p.add_argument("--out", help="also write the report to this file")
    a = p.parse_args()
    a.jobs = [int(j) for j in (a.jobs or ("2,15" if a.marginal else "0")).split(",")]
    a.profiles = (a.profiles or ("dev" if a.marginal else "dev,release")).split(",")
    if any(pr not in ("dev", "release") for pr in a.profiles) or any(j < 0 for j in a.jobs):
        p.error("profiles are dev and release; -j values are 0 or more")
    ours = os.path.abspath(a.ours)
    if not os.path.isfile(os.path.join(ours, "Cargo.toml")):
        p.error("%s is not a checkout of tarvex_macros" % ours)
    ensure_packages()
    load_before = os.getloadavg()
    temporary = a.work is None and a.marginal
    if a.work is None:
        a.work = (tempfile.mkdtemp(prefix="tarvex-bench-marginal-") if a.marginal
                  else os.path.join(ROOT, "target", "bench-build"))
    os.makedirs(a.work, exist_ok=True)
    # Another checkout may have no cargo settings of its own; it gets this
    # one's (the offline registry) on the command line.
    extra = ()
    if (ours != ROOT and os.path.exists(os.path.join(ROOT, ".cargo", "config.toml"))
            and not os.path.exists(os.path.join(ours, ".cargo", "config.toml"))):
        extra = ("--config", os.path.join(ROOT, ".cargo", "config.toml"))
    try:
        lines = measure_marginal(a, ours) if a.marginal else measure_crates(a, ours, extra)
    finally:
        if temporary:
            shutil.rmtree(a.work, ignore_errors=True)
    head = ["tarvex_macros from %s (%s)" % (ours, describe_checkout(ours)),
            "%d cores; load average (1, 5, 15 min) %s before, %s after" % (
                os.cpu_count(), load_text(load_before), load_text(os.getloadavg()))]
    if SAMPLER_CPU:
        head.append("memory sampler (this process, not in the builds' CPU): %.2f s of CPU "
                    "per build, median" % statistics.median(SAMPLER_CPU))
    text = "\n".join(head + lines)
    print(text)
    if a.out:
        with open(a.out, "w") as f:
            f.write(text + "\n")


if __name__ == "__main__":
    sys.exit(main())
