#!/usr/bin/env python3
"""Measures the hostile inputs: time and peak memory of each, with its outcome.

  tests/hostile/measure.py BUILD_DIR

BUILD_DIR holds tarvex-expand and, configured with -DTARVEX_FUZZ=ON,
fuzz/bridge_fuzzer_replay (the driver for raw bridge buffers: it calls the C
entry the loader calls and checks the answer). Source inputs go through
`tarvex-expand --raw`; buffers through the driver. Each run is timed with
/usr/bin/time; the table is printed as Markdown.
"""

import os
import struct
import subprocess
import sys
import tempfile

N = 100000
TEN_MB = 10 * 1024 * 1024


def fields(n, attrs, ty):
    return "".join("%sf%d: %s, " % (attrs, i, ty) for i in range(n))


def source_cases():
    """(name, text) of each source input."""
    yield "groups: field type in 100,000 parentheses", (
        "#[skip_serializing_none]\nstruct S { a: " + "(" * N + "u8" + ")" * N + " }\n")
    yield "groups: attribute meta lists 100,000 deep", (
        "#[serde_as]\nstruct S { #[serde(" + "a(" * N + "b" + ")" * N + ")] a: u8 }\n")
    yield "types: field of type Vec<Vec<...>> 100,000 deep", (
        "#[skip_serializing_none]\nstruct S { a: " + "Vec<" * N + "u8" + ">" * N + " }\n")
    yield "types: serde_as(as = \"Vec<Vec<...>>\") 100,000 deep", (
        "#[serde_as]\nstruct S { #[serde_as(as = \"" + "Vec<" * N + "_" + ">" * N + "\")] a: u8 }\n")
    yield "types: apply rule Vec<Vec<...>> 100,000 deep", (
        "#[apply(" + "Vec<" * N + "u8" + ">" * N + " => #[a])]\nstruct S { a: u8 }\n")
    yield "expressions: discriminant of 100,000 negations", (
        "#[skip_serializing_none]\nenum E { A = " + "-" * N + "1 }\n")
    yield "expressions: discriminant of 100,000 nested closures", (
        "#[skip_serializing_none]\nenum E { A = " + "|x| " * N + "1 }\n")
    yield "expressions: discriminant of 100,000 nested blocks", (
        "#[skip_serializing_none]\nenum E { A = " + "{" * N + "1" + "}" * N + " }\n")
    yield "attributes: 100,000 on one field", (
        "#[serde_as]\nstruct S { " + "#[serde(default)] " * N + "a: Option<u8> }\n")
    yield "attributes: 100,000 apply rules", (
        "#[apply(" + "Option => #[serde(default)], " * N + ")]\nstruct S { a: Option<u8> }\n")
    yield "10 MB string literal: doc attribute", (
        "#[serde_as]\nstruct S { #[doc = \"" + "x" * TEN_MB + "\"] a: u8 }\n")
    pad = " " * (TEN_MB // 2)
    yield "10 MB string literal: serde_as(as = ...) type padded to 10 MB", (
        "#[serde_as]\nstruct S { #[serde_as(as = \"" + pad + "DisplayFromStr" + pad + "\")] a: u32 }\n")
    yield "10 MB string literal: serde_as(as = ...) holding no type", (
        "#[serde_as]\nstruct S { #[serde_as(as = \"" + "Vec<_> " * (TEN_MB // 7) + "\")] a: u32 }\n")
    yield "10 MB string literal: derive crate path of one 10 MB name", (
        "#[derive(SerializeDisplay)]\n#[tarvex(crate = \"" + "p" * TEN_MB + "\")]\nstruct S;\n")
    yield "100,000 fields: skip_serializing_none", (
        "#[skip_serializing_none]\nstruct S { " + fields(N, "", "Option<u8>") + "}\n")
    yield "100,000 fields: serde_as, each annotated", (
        "#[serde_as]\nstruct S { " + fields(N, "#[serde_as(as = \"DisplayFromStr\")] ", "u32") + "}\n")
    yield "100,000 fields: apply", (
        "#[apply(Option => #[serde(default)])]\nstruct S { " + fields(N, "", "Option<u8>") + "}\n")
    yield "100,000 fields: derive(DeserializeFromStr)", (
        "#[derive(DeserializeFromStr)]\nstruct S { " + fields(N, "", "u8") + "}\n")
    yield "100,000 fields: each a skip_serializing_none error", (
        "#[skip_serializing_none]\nstruct S { " + fields(N, "#[serialize_always] ", "u8") + "}\n")
    yield "100,000 variants: skip_serializing_none", (
        "#[skip_serializing_none]\nenum E { " + "".join("V%d { a: Option<u8> }, " % i for i in range(N)) + "}\n")


def wire(records):
    out = b""
    for r in records:
        out += r
    return out


def ident(text, span=1):
    b = text.encode()
    return bytes([1]) + struct.pack("<I", span) + b"\0" + struct.pack("<I", len(b)) + b


def punct(c, span=1):
    return bytes([2]) + struct.pack("<I", span) + c.encode() + b"\0"


def open_(d, span=1):
    return bytes([4]) + struct.pack("<I", span) + bytes([d])


CLOSE = bytes([5])


def driver_input(macro, span_count, args, item, runs=True):
    first = macro | (8 if runs else 0)
    return bytes([first]) + struct.pack("<HH", span_count, len(args)) + args + item


def buffer_cases():
    """(name, bytes) of each bridge input, in the driver's format."""
    head = ident("struct") + ident("S") + open_(1) + ident("a") + punct(":")
    yield "buffer: groups 100,000 deep", driver_input(
        1, 16, b"", head + open_(0) * N + ident("u8") + CLOSE * N + CLOSE)
    yield "buffer: groups 1,024 deep (the limit) in an unread attribute", driver_input(
        1, 16, b"", ident("struct") + ident("S") + open_(1) + punct("#") + open_(2) + ident("doc")
        + open_(0) * 1021 + ident("x") + CLOSE * 1021 + CLOSE + ident("a") + punct(":")
        + ident("Option") + punct("<") + ident("u8") + punct(">") + CLOSE)
    yield "buffer: truncated inside a record", driver_input(1, 16, b"", head[:-3])
    yield "buffer: group left open", driver_input(1, 16, b"", head)
    yield "buffer: unknown record tag", driver_input(1, 16, b"", bytes([9]) + head)
    yield "buffer: span handle out of range", driver_input(
        1, 16, b"", ident("struct", 16) + ident("S") + CLOSE)
    yield "buffer: text length past the end", driver_input(
        1, 16, b"", bytes([3]) + struct.pack("<II", 1, 0xFFFFFFFF) + b"x")


def run(cmd):
    env = dict(os.environ, TARVEX_FUZZ_SHOW="1")
    r = subprocess.run(["/usr/bin/time", "-f", "@@ %e s %M KB"] + cmd, capture_output=True, text=True,
                       errors="replace", env=env)
    timing = [l for l in r.stderr.splitlines() if l.startswith("@@ ")]
    rest = [l for l in r.stderr.splitlines() if not l.startswith("@@ ") and "exited with" not in l]
    return r.returncode, r.stdout, rest, timing[-1][3:] if timing else "?"


def outcome_of_expand(rc, out, err):
    errors = [l for l in err if ": error: " in l]
    if rc == 0 and not errors:
        return "expansion (%d bytes)" % len(out)
    if errors:
        msg = errors[0].split(": error: ", 1)[1]
        if len(msg) > 70:
            msg = msg[:67] + "..."
        more = " (+%d more)" % (len(errors) - 1) if len(errors) > 1 else ""
        return "error: %s%s" % (msg, more)
    return "exit %d: %s" % (rc, (err or ["?"])[0][:80])


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = sys.argv[1]
    expand = os.path.join(build, "tarvex-expand")
    driver = os.path.join(build, "fuzz", "bridge_fuzzer_replay")
    print("| input | outcome | time | peak memory |")
    print("|---|---|---|---|")
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "input.rs")
        for name, text in source_cases():
            with open(path, "w") as f:
                f.write(text)
            rc, out, err, timing = run([expand, "--raw", path])
            t, m = timing.split(" s ")
            print("| %s | %s | %s s | %s |" % (name, outcome_of_expand(rc, out, err), t, m))
        if os.path.exists(driver):
            for name, data in buffer_cases():
                with open(path, "wb") as f:
                    f.write(data)
                rc, out, err, timing = run([driver, path])
                t, m = timing.split(" s ")
                answer = next((l[len("answer: "):] for l in err if l.startswith("answer: ")), "")
                if rc != 0:
                    verdict = "FAILED: " + " ".join(err)[:100]
                elif "compile_error" in answer:
                    text = answer.split("{", 1)[1].rsplit("}", 1)[0].strip()
                    verdict = "error: " + (text if len(text) < 110 else text[:107] + "...")
                else:
                    verdict = "expansion, well-formed answer"
                print("| %s | %s | %s s | %s |" % (name, verdict, t, m))
    return 0


if __name__ == "__main__":
    sys.exit(main())
