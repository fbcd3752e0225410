#!/usr/bin/env python3
"""Compares the engine's lexer with the compiler's on text inputs.

  fuzz/rustc_lex/lex_diff.py BUILD_DIR DIR...

Every file under the DIRs is one input; a file holding a NUL (a lexed
target's `args NUL item`) is two. Inputs that are no UTF-8, or that hold a
carriage return or a byte-order mark (which source files and
`TokenStream::from_str` treat differently), are left out. BUILD_DIR must hold
fuzz/lex_dump. The compiler's side is the proc macro in fuzz/rustc_lex, run
by building that workspace. A disagreement counts only on text that the
compiler takes as macro input in a source file (`m! { text }` compiles);
elsewhere the text is no Rust and both lexers merely reject it differently.
Prints the counts and each disagreement that counts: the input, then both
dumps. Exit status 1 when there is one.
"""

import concurrent.futures
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def inputs(dirs):
    for d in dirs:
        for dirpath, dirnames, filenames in os.walk(d):
            dirnames.sort()
            for f in sorted(filenames):
                data = open(os.path.join(dirpath, f), "rb").read()
                parts = data.split(b"\0", 1) if b"\0" in data else [data]
                for k, part in enumerate(parts):
                    try:
                        text = part.decode("utf-8")
                    except UnicodeDecodeError:
                        continue
                    if "\r" in text or text.startswith("\ufeff") or "\0" in text:
                        continue
                    yield "%s-%s-%d" % (os.path.basename(d.rstrip("/")), f, k), part


def is_rust(src, name, work):
    """True when the compiler takes the input as the tokens of a macro call."""
    path = os.path.join(work, name + ".check.rs")
    with open(os.path.join(src, name), encoding="utf-8") as f:
        text = f.read()
    with open(path, "w", encoding="utf-8") as f:
        f.write("macro_rules! m { ($($t:tt)*) => {}; }\nm! {\n" + text + "\n}\n")
    # The file name is no crate name (it holds dots and dashes), so the crate gets one.
    r = subprocess.run(["rustc", "--edition", "2021", "--crate-type", "lib", "--crate-name", "lex_check",
                        "--emit=metadata", "-o", path + ".rmeta", path], capture_output=True)
    for p in (path, path + ".rmeta"):
        if os.path.exists(p):
            os.remove(p)
    return r.returncode == 0


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    work = os.path.join(build, "lex_diff")
    shutil.rmtree(work, ignore_errors=True)
    src, ours, theirs = (os.path.join(work, n) for n in ("in", "ours", "rustc"))
    for d in (src, ours, theirs):
        os.makedirs(d)
    seen = set()
    for name, data in inputs(sys.argv[2:]):
        if data in seen:
            continue
        seen.add(data)
        with open(os.path.join(src, name), "wb") as f:
            f.write(data)
    subprocess.check_call([os.path.join(build, "fuzz", "lex_dump"), src, ours])
    env = dict(os.environ, LEXDUMP_IN=src, LEXDUMP_OUT=theirs)
    # The dump runs on the compiler thread; deep nests (the fuzzers keep
    # inputs ten thousand groups deep) overflow its usual 8 MiB and would
    # end the dump of every input after them.
    env.setdefault("RUST_MIN_STACK", str(512 << 20))
    # The macro runs whenever the crate that calls it is built again.
    os.utime(os.path.join(HERE, "run", "src", "lib.rs"))
    subprocess.call(
        ["cargo", "build", "--quiet", "--offline", "--target-dir", os.path.join(build, "rustc_lex_target")],
        cwd=HERE, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    agree, differ, missing = 0, [], 0
    for name in sorted(os.listdir(src)):
        path = os.path.join(theirs, name)
        if not os.path.exists(path):
            missing += 1
            continue
        a = open(os.path.join(ours, name), encoding="utf-8").read()
        b = open(path, encoding="utf-8").read()
        if a == b:
            agree += 1
        else:
            differ.append(name)
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        valid = [n for n, ok in zip(differ, pool.map(lambda n: is_rust(src, n, work), differ)) if ok]
    print("%d inputs: %d agree, %d differ (%d on text the compiler rejects, %d on Rust), "
          "%d not lexed by the compiler"
          % (len(os.listdir(src)), agree, len(differ), len(differ) - len(valid), len(valid), missing))
    for name in valid:
        text = open(os.path.join(src, name), encoding="utf-8").read()
        a = open(os.path.join(ours, name), encoding="utf-8").read().splitlines()
        b = open(os.path.join(theirs, name), encoding="utf-8").read().splitlines()
        first = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
        print("== %s: %r" % (name, text[:300]))
        print("   engine: %s" % (a[first:first + 3] if a[:1] != ["error"] else "error"))
        print("   rustc:  %s" % (b[first:first + 3] if b[:1] != ["error"] else "error"))
    return 1 if valid else 0


if __name__ == "__main__":
    sys.exit(main())
