#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/.

Text seeds are a macro's arguments, a NUL byte, and the item, as the lexed
targets read them. They come from the macro uses in the project's own Rust
sources (tests/golden, the e2e crates) and from struct and enum declarations
of the crates Debian installs under /usr/share/cargo/registry, plus a few
hand-written lexer cases. The token and bridge targets get the same seeds
converted by seed_tool (built with the fuzz targets).

  fuzz/extract_seeds.py --seed-tool BUILD/fuzz/seed_tool [--registry DIR]

The selection is deterministic, so running it again gives the same files.
"""

import argparse
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")

MACROS = [
    (1, "skip_serializing_none"),
    (2, "serde_as"),
    (3, "deserialize_fromstr"),
    (4, "serialize_display"),
    (5, "consume_serde_as_attributes"),
    (6, "apply"),
]

# Seeds per source kept for each target.
PROJECT_SEEDS = 24
REGISTRY_SEEDS = 16
MAX_ITEM = 3000

# Texts the lexer must get right that declarations rarely hold.
LEXER_CASES = [
    'let s = r##"a "# b"##; let b = br#"x"#; let c = c"nul\\x01"; let d = cr"raw";',
    "/* a /* nested */ comment */ /// outer doc\n//! inner doc\n/** block doc */ fn f() {}",
    "fn f<'a>(x: &'a str) -> char { let c = 'x'; let n = '\\n'; let u = '\\u{1F600}'; c }",
    "let a = 1.0e5f32 + 0x1Fu8 as f32 + 0o17 + 0b1010_1010 + 1_000i64; let r = 1..2; let t = x.0.1;",
    "a::b::<C>::d => |x| x + 1; a <<= b >>= c; x?.y!; #[a] #![b] $c @ ~ ^= |= &&",
    "let über = \"ünïcödé\"; let r#type = r#match; let _x = b'\\xff';",
    "macro_rules! m { ($($t:tt)*) => { $($t)* } }",
    "\ufeffstruct WithBom;\r\nstruct Crlf;\r\n",
    "'lifetime_only 'static 'r#raw",
    "1.e 1.. 1.0.0 0.1f64 1e+5 1E-5_f32 2.max(3) 0xABCDEFu128",
    "\"unterminated",
    "r#\"no close\"",
    "(( [ { } ] )",
    "a /* unterminated",
    "'\\u{110000}'",
    "\"\\q\"",
]

# Arguments that exercise each attribute macro's option reader and grammar.
EXTRA_ARGS = {
    "serde_as": ['crate = "::other::tarvex"', 'schemars = true', 'crate = 1', 'unknown_option'],
    "skip_serializing_none": ["", "unexpected"],
    "apply": [
        "Option => #[serde(default)]",
        "Vec<_> => #[serde(skip_serializing_if = \"Vec::is_empty\")], _ => #[a]",
        "&'a str => #[serde(borrow)], [u8; 4] => #[x], (u8, _) => #[y]",
        'crate = "::other::tarvex", Option => #[a] #[b]',
        "Option =>",
    ],
}


def skip_string(text, i):
    """Index after the string literal starting at text[i] (a quote, or r/b/c prefixes)."""
    m = re.match(r'(?:b|c)?r(#*)"', text[i:])
    if m:
        close = '"' + m.group(1)
        end = text.find(close, i + m.end())
        return len(text) if end < 0 else end + len(close)
    j = text.index('"', i) + 1
    while j < len(text):
        if text[j] == "\\":
            j += 2
        elif text[j] == '"':
            return j + 1
        else:
            j += 1
    return len(text)


def item_end(text, i):
    """Index after the item whose tokens start at text[i]: its closing brace at
    depth 0, or a `;` at depth 0. None when brackets do not balance."""
    depth = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            nl = text.find("\n", i)
            i = n if nl < 0 else nl + 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            if end < 0:
                return None
            i = end + 2
            continue
        if c == '"' or re.match(r'(?:b|c)?r#*"|[bc]"', text[i : i + 4]) and (
            i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")
        ):
            i = skip_string(text, i)
            continue
        if c == "'":
            m = re.match(r"'(?:\\.[^']*|[^\\'])'", text[i:])
            i += m.end() if m else 1
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth < 0:
                return None
            if depth == 0 and c == "}":
                return i + 1
        elif c == ";" and depth == 0:
            return i + 1
        i += 1
    return None


def attr_end(text, i):
    """Index after the attribute `#[...]` at text[i]."""
    return bracket_end(text, text.index("[", i))


def bracket_end(text, i):
    """Index after the bracket group that opens at text[i]."""
    depth = 0
    j = i
    while j < len(text):
        c = text[j]
        if c == '"':
            j = skip_string(text, j)
            continue
        if c == "'":
            m = re.match(r"'(?:\\.[^']*|[^\\'])'", text[j:])
            j += m.end() if m else 1
            continue
        if c == "[":
            depth += 1
        elif c == "]":
            depth -= 1
            if depth == 0:
                return j + 1
        j += 1
    return len(text)


ATTR_RE = re.compile(r"^[ \t]*#\[", re.M)
MACRO_ATTR_RE = re.compile(
    r"#\[(?:tarvex::)?(skip_serializing_none|serde_as|apply)\s*(\(|\])"
)
DERIVE_RE = re.compile(r"#\[derive\(([^\]]*)\)\]")


def macro_uses(path):
    """(macro name, args, item) for every use of a macro in a Rust file, the
    item being everything after the attribute up to the item's end, and for a
    derive the item with its attributes minus the derive."""
    text = open(path, encoding="utf-8", errors="replace").read()
    uses = []
    for m in ATTR_RE.finditer(text):
        start = m.end() - 2
        line_end = attr_end(text, start)
        attr = text[start:line_end]
        rest_end = item_end(text, line_end)
        if rest_end is None:
            continue
        item = text[line_end:rest_end].strip()
        mm = MACRO_ATTR_RE.match(attr)
        if mm:
            name = mm.group(1)
            args = attr[mm.end() : -2].strip() if mm.group(2) == "(" else ""
            uses.append((name, args, item))
            continue
        dm = DERIVE_RE.match(attr)
        if dm:
            derives = dm.group(1)
            for name, word in [
                ("serialize_display", "SerializeDisplay"),
                ("deserialize_fromstr", "DeserializeFromStr"),
                ("consume_serde_as_attributes", "__private_consume_serde_as_attributes"),
            ]:
                if re.search(r"\b%s\b" % word, derives):
                    uses.append((name, "", item))
    # serde_as attributes on fields are what the consume derive swallows.
    for name, args, item in list(uses):
        if name == "serde_as" and "serde_as(" in item:
            uses.append(("consume_serde_as_attributes", "", item))
    return uses


DECL_RE = re.compile(
    r"^[ \t]*(?:pub(?:\([^)]*\))?\s+)?(?:struct|enum)\s+[A-Za-z_][A-Za-z0-9_]*", re.M
)


def registry_declarations(registry):
    """Struct and enum declarations (with the attributes and doc comments just
    above them) from the crates' sources, as (key, text)."""
    decls = []
    for crate in sorted(os.listdir(registry)):
        for dirpath, dirnames, filenames in os.walk(os.path.join(registry, crate)):
            dirnames.sort()
            for f in sorted(filenames):
                if not f.endswith(".rs"):
                    continue
                path = os.path.join(dirpath, f)
                try:
                    text = open(path, encoding="utf-8").read()
                except (UnicodeDecodeError, OSError):
                    continue
                for m in DECL_RE.finditer(text):
                    end = item_end(text, m.start())
                    if end is None:
                        continue
                    # Attribute and doc lines directly above belong to it.
                    start = m.start()
                    lines = text[:start].split("\n")[:-1]
                    head = []
                    for line in reversed(lines):
                        s = line.strip()
                        if s.startswith("#[") or s.startswith("///") or s.startswith("#![doc"):
                            head.insert(0, line)
                        else:
                            break
                    decl = "\n".join(head + [text[start:end].strip()]).strip()
                    if 40 <= len(decl) <= MAX_ITEM and "macro_rules" not in decl and "$" not in decl:
                        decls.append(("%s/%s:%d" % (crate, os.path.relpath(path, registry), start), decl))
    return decls


def pick(items, n, key):
    """n items spread over the list: ordered by a hash of their key."""
    return sorted(items, key=lambda it: hashlib.sha1(key(it).encode()).hexdigest())[:n]


def varied(decls, n):
    """Declarations with generics, where clauses, lifetimes, enums, attributes."""
    kinds = [
        lambda d: "where" in d,
        lambda d: "<" in d and "'" not in d,
        lambda d: "'" in d,
        lambda d: re.search(r"\benum\b", d) is not None,
        lambda d: "#[" in d,
        lambda d: "(" in d.split("{")[0] and re.search(r"\bstruct\b", d) is not None,
        lambda d: True,
    ]
    chosen, seen = [], set()
    per_kind = max(1, n // len(kinds))
    for k in kinds:
        found = [d for d in decls if k(d[1]) and d[0] not in seen]
        for d in pick(found, per_kind, key=lambda d: d[0]):
            seen.add(d[0])
            chosen.append(d)
    rest = [d for d in decls if d[0] not in seen]
    chosen += pick(rest, n - len(chosen), key=lambda d: d[0]) if len(chosen) < n else []
    return chosen[:n]


def write(dirname, name, data):
    os.makedirs(dirname, exist_ok=True)
    with open(os.path.join(dirname, name), "wb") as f:
        f.write(data)


def seed_name(data):
    return hashlib.sha1(data).hexdigest()[:16]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--seed-tool", required=True, help="the seed_tool binary")
    ap.add_argument("--registry", default="/usr/share/cargo/registry")
    opts = ap.parse_args()

    sources = []
    for d in ["tests/golden", "tests/utils/derive_golden", "e2e/tests/tests", "e2e/showcase/src"]:
        for dirpath, dirnames, filenames in os.walk(os.path.join(ROOT, d)):
            dirnames.sort()
            sources += [os.path.join(dirpath, f) for f in sorted(filenames) if f.endswith(".rs")]
    uses = []
    for path in sources:
        uses += macro_uses(path)
    decls = registry_declarations(opts.registry) if os.path.isdir(opts.registry) else []
    chosen = varied(decls, REGISTRY_SEEDS)
    print("%d macro uses in %d project files; %d registry declarations, %d chosen"
          % (len(uses), len(sources), len(decls), len(chosen)))

    # Text seeds per macro: its uses in the project, then registry items
    # with each of the macro's typical arguments.
    text_seeds = {}
    for mid, name in MACROS:
        own = [(a, i) for (n, a, i) in uses if n == name and len(i) <= MAX_ITEM]
        own = pick(sorted(set(own)), PROJECT_SEEDS, key=lambda u: u[0] + "\0" + u[1])
        args = EXTRA_ARGS.get(name, [""])
        reg = [(args[k % len(args)], d[1]) for k, d in enumerate(chosen)]
        text_seeds[name] = [(a + "\0" + i).encode() for a, i in own + reg]

    if os.path.isdir(CORPUS):
        shutil.rmtree(CORPUS)
    lexer_dir = os.path.join(CORPUS, "lexer_fuzzer")
    for text in LEXER_CASES + [d[1] for d in chosen] + [i for (_, _, i) in uses[:PROJECT_SEEDS]]:
        data = text.encode()
        write(lexer_dir, seed_name(data), data)

    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in")
        dst = os.path.join(tmp, "out")
        for mid, name in MACROS:
            for k, data in enumerate(text_seeds[name]):
                write(os.path.join(CORPUS, name + "_lexed_fuzzer"), seed_name(data), data)
                with open(src, "wb") as f:
                    f.write(data)
                if subprocess.call([opts.seed_tool, "tokens", src, dst]) == 0:
                    out = open(dst, "rb").read()
                    write(os.path.join(CORPUS, name + "_tokens_fuzzer"), seed_name(out), out)
                # The bridge gets a few seeds of every macro.
                if k % 4 == 0 and subprocess.call([opts.seed_tool, "wire", str(mid), src, dst]) == 0:
                    out = open(dst, "rb").read()
                    write(os.path.join(CORPUS, "bridge_fuzzer"), seed_name(out), out)

    total = 0
    for dirpath, _, filenames in os.walk(CORPUS):
        total += sum(os.path.getsize(os.path.join(dirpath, f)) for f in filenames)
    print("wrote %s (%d KB)" % (CORPUS, total // 1024))
    return 0


if __name__ == "__main__":
    sys.exit(main())
