#!/usr/bin/env python3
"""Checks the includes of the C++ code against the table of layers.

    check_layers.py [--root DIR] [--update]

Reads docs/layers.txt, then every C++ file of the repository, and reports
each `#include "..."` that the table does not allow, as `file:line: ...`
naming the rule; a C++ file outside every layer, an include that names no
file of the repository, and a call of a function that the table's `only`
lines keep to some files are reported too. It also checks that each
`tarvex_layer(...)` library of CMakeLists.txt links exactly the layers the
table lists, and that the layer picture in docs/ARCHITECTURE.md is the one
the table gives; `--update` rewrites that picture instead. Exits 1 when
anything was reported.
"""

import argparse
import os
import re
import subprocess
import sys

TABLE = "docs/layers.txt"
ARCHITECTURE = "docs/ARCHITECTURE.md"
CMAKE = "CMakeLists.txt"
PICTURE_BEGIN = "<!-- layers: written by scripts/check_layers.py --update from docs/layers.txt -->"
PICTURE_END = "<!-- layers: end -->"
CPP_SUFFIXES = (".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".def", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
CMAKE_LAYER = re.compile(r"^\s*tarvex_layer\(\s*tarvex_(\w+)\s+\S+((?:\s+\w+)*)\s*\)", re.M)


class Layer:
    def __init__(self, name, dirs, deps, line):
        self.name = name
        self.dirs = dirs
        self.deps = deps
        self.line = line

    def rule(self):
        allowed = " ".join(self.deps) if self.deps else "nothing outside itself"
        return f"{TABLE}:{self.line}: {self.name} = {' '.join(self.dirs)} may include {allowed}"


class CallRule:
    """`only NAME... in PATH...`: the functions only files under those paths
    may call."""

    def __init__(self, names, paths, line):
        self.names = names
        self.paths = paths
        self.line = line
        self.pattern = re.compile(r"(?<![\w.>:])(?:tarvex::)?(" + "|".join(map(re.escape, names))
                                  + r")\s*\(")

    def allows(self, path):
        return any(path == p or path.startswith(p + "/") for p in self.paths)

    def rule(self):
        return f"{TABLE}:{self.line}: only {' '.join(self.names)} in {' '.join(self.paths)}"


class TableError(Exception):
    pass


def read_table(root):
    """Returns (roots, layers in table order, call rules)."""
    roots = None
    layers = []
    calls = []
    with open(os.path.join(root, TABLE), encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("only "):
                names, sep, paths = line[len("only "):].partition(" in ")
                if not sep or not names.split() or not paths.split():
                    raise TableError(f"{TABLE}:{number}: expected `only name ... in path ...`")
                calls.append(CallRule(names.split(), [p.strip("/") for p in paths.split()], number))
                continue
            name, eq, rest = line.partition("=")
            name = name.strip()
            if not eq or not re.fullmatch(r"\w+", name):
                raise TableError(f"{TABLE}:{number}: expected `layer = directory ... -> layer ...`")
            if name == "roots":
                roots = rest.split()
                continue
            dirs_text, _, deps_text = rest.partition("->")
            dirs = [d.strip("/") for d in dirs_text.split()]
            if not dirs:
                raise TableError(f"{TABLE}:{number}: layer {name} names no directory")
            if any(layer.name == name for layer in layers):
                raise TableError(f"{TABLE}:{number}: layer {name} is declared twice")
            layers.append(Layer(name, dirs, deps_text.split(), number))
    names = {layer.name for layer in layers}
    for layer in layers:
        for dep in layer.deps:
            if dep not in names:
                raise TableError(f"{TABLE}:{layer.line}: layer {layer.name} names unknown layer {dep}")
            if dep == layer.name:
                raise TableError(f"{TABLE}:{layer.line}: layer {layer.name} lists itself")
    if roots is None:
        raise TableError(f"{TABLE}: no `roots = ...` line")
    return roots, layers, calls


def git(root, *args):
    return subprocess.run(["git", *args], cwd=root, check=True, capture_output=True,
                          text=True).stdout


def cpp_files(root):
    """The C++ files of the checkout (tracked or not, but not ignored); outside
    a git checkout, every file but those of hidden and build directories."""
    try:
        in_git = os.path.samefile(git(root, "rev-parse", "--show-toplevel").strip(), root)
    except (OSError, subprocess.CalledProcessError):
        in_git = False
    if in_git:
        files = git(root, "ls-files", "--cached", "--others", "--exclude-standard").splitlines()
    else:
        files = []
        for dirpath, dirnames, filenames in os.walk(root):
            dirnames[:] = [d for d in dirnames if not d.startswith((".", "build")) and d != "target"]
            rel = os.path.relpath(dirpath, root)
            files += [os.path.normpath(os.path.join(rel, n)).replace(os.sep, "/") for n in filenames]
    return sorted(f for f in files
                  if f.endswith(CPP_SUFFIXES) and os.path.isfile(os.path.join(root, f)))


def layer_of(path, layers):
    best = None
    for layer in layers:
        for d in layer.dirs:
            if (d == "." or path == d or path.startswith(d + "/")) and (
                    best is None or len(d) > len(best[1])):
                best = (layer, d)
    return best[0] if best else None


def resolve(root, including, name, roots):
    """The repository path a quoted include opens, or None."""
    for base in [os.path.dirname(including)] + roots:
        candidate = os.path.normpath(os.path.join(base, name))
        if not candidate.startswith("..") and os.path.isfile(os.path.join(root, candidate)):
            return candidate.replace(os.sep, "/")
    return None


def check_includes(root, roots, layers, calls):
    problems = []
    for path in cpp_files(root):
        forbidden = [rule for rule in calls if not rule.allows(path)]
        layer = layer_of(path, layers)
        if layer is None:
            problems.append(f"{path}: belongs to no layer of {TABLE}")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, text in enumerate(f, 1):
                code = text.split("//", 1)[0]
                for rule in forbidden:
                    call = rule.pattern.search(code)
                    if call:
                        problems.append(f"{path}:{number}: calls {call.group(1)}; rule {rule.rule()}")
                m = INCLUDE.match(text)
                if not m:
                    continue
                name = m.group(1)
                target = resolve(root, path, name, roots)
                if target is None:
                    problems.append(f'{path}:{number}: #include "{name}" names no file of the '
                                    f"repository (looked in the file's directory and {' '.join(roots)})")
                    continue
                to = layer_of(target, layers)
                if to is None:
                    problems.append(f'{path}:{number}: #include "{name}" opens {target}, '
                                    f"which belongs to no layer of {TABLE}")
                elif to is not layer and to.name not in layer.deps:
                    problems.append(f'{path}:{number}: #include "{name}": layer {layer.name} '
                                    f"may not include layer {to.name} ({target}); rule {layer.rule()}")
    return problems


def check_cmake(root, layers):
    path = os.path.join(root, CMAKE)
    if not os.path.isfile(path):
        return []
    with open(path, encoding="utf-8") as f:
        text = f.read()
    by_name = {layer.name: layer for layer in layers}
    problems = []
    # Header-only layers have no library to link.
    libraries = {m.group(1) for m in CMAKE_LAYER.finditer(text)}
    for m in CMAKE_LAYER.finditer(text):
        name = m.group(1)
        line = text.count("\n", 0, m.start()) + 1
        links = [lib[len("tarvex_"):] if lib.startswith("tarvex_") else lib for lib in m.group(2).split()]
        layer = by_name.get(name)
        if layer is None:
            problems.append(f"{CMAKE}:{line}: library tarvex_{name} is no layer of {TABLE}")
        elif sorted(links) != sorted(d for d in layer.deps if d in libraries):
            problems.append(f"{CMAKE}:{line}: tarvex_{name} links {' '.join(links) or 'nothing'}; "
                            f"rule {layer.rule()}")
    return problems


def picture(layers):
    """The layer picture: one line per layer, the top layers first, each with
    the directories of the layers it may include."""
    dirs = {layer.name: ", ".join(layer.dirs) for layer in layers}
    width = max(len(d) for d in dirs.values())
    lines = []
    for layer in layers[::-1]:
        deps = ", ".join(dirs[dep] for dep in layer.deps)
        lines.append(f"{dirs[layer.name]:<{width}}  ──► {deps}" if deps else dirs[layer.name])
    return "```\n" + "\n".join(lines) + "\n```"


def check_picture(root, layers, update):
    path = os.path.join(root, ARCHITECTURE)
    if not os.path.isfile(path):
        return []
    with open(path, encoding="utf-8") as f:
        text = f.read()
    begin = text.find(PICTURE_BEGIN)
    end = text.find(PICTURE_END, begin + 1)
    if begin < 0 or end < 0:
        return [f"{ARCHITECTURE}: no layer picture between `{PICTURE_BEGIN}` and `{PICTURE_END}`"]
    start = begin + len(PICTURE_BEGIN)
    wanted = "\n" + picture(layers) + "\n"
    if text[start:end] == wanted:
        return []
    if update:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text[:start] + wanted + text[end:])
        return []
    line = text.count("\n", 0, begin) + 1
    return [f"{ARCHITECTURE}:{line}: the layer picture differs from {TABLE}; "
            "run scripts/check_layers.py --update"]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--update", action="store_true", help="rewrite the picture in the document")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    try:
        roots, layers, calls = read_table(root)
    except (OSError, TableError) as e:
        print(e, file=sys.stderr)
        return 1
    problems = (check_includes(root, roots, layers, calls) + check_cmake(root, layers)
                + check_picture(root, layers, args.update))
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"check_layers: {len(problems)} problem(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
