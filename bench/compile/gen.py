#!/usr/bin/env python3
"""Writes the compile-time benchmark workspace.

For each size N it writes four crates with the same N types:
  ours      the types written with tarvex's macros;
  hand      the same types hand-expanded: the annotations and impls the
            macros would have written, and no macro of ours;
  identity  `hand` plus an identity attribute macro on every type;
  roundtrip `hand` plus an attribute macro that parses each type with syn and
            prints it back with quote.
Every crate depends on the same crates (serde, the tarvex companion, both
floor macros), so they differ only in the macros they call.

    gen.py OUT_DIR [--sizes 100,1000] [--fields 5]
"""

import argparse
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
VARIANTS = ["ours", "hand", "identity", "roundtrip"]


def names(k, fields):
    return [("f%d" % i) for i in range(fields)]


# Each shape gives (with macros, hand-expanded) text for type k. The hand
# text is what the engine writes, checked by `run.py --check`.

def shape_serde_as(k, fields):
    ours = ["#[serde_as]", "#[derive(Serialize, Deserialize, Debug)]", "pub struct S%d {" % k]
    hand = ["#[derive(Serialize, Deserialize, Debug)]", "pub struct S%d {" % k]
    for i in range(fields):
        if i % 3 == 0:
            ours += ['    #[serde_as(as = "Vec<DisplayFromStr>")]', "    pub f%d: Vec<u64>," % i]
            hand += ['    #[serde(with = "::tarvex::As::<Vec<DisplayFromStr>>")]',
                     "    pub f%d: Vec<u64>," % i]
        elif i % 3 == 1:
            ours += ['    #[serde_as(as = "Option<DisplayFromStr>")]', "    pub f%d: Option<u16>," % i]
            hand += ["    #[serde(default)]",
                     '    #[serde(with = "::tarvex::As::<Option<DisplayFromStr>>")]',
                     "    pub f%d: Option<u16>," % i]
        else:
            ours.append("    pub f%d: String," % i)
            hand.append("    pub f%d: String," % i)
    ours.append("}")
    hand.append("}")
    return ours, hand


def shape_skip_none(k, fields):
    ours = ["#[skip_serializing_none]", "#[derive(Serialize, Deserialize, Debug)]",
            "pub struct S%d {" % k]
    hand = ["#[derive(Serialize, Deserialize, Debug)]", "pub struct S%d {" % k]
    for i in range(fields):
        if i % 2 == 0:
            ours.append("    pub f%d: Option<String>," % i)
            hand += ['    #[serde(skip_serializing_if = "Option::is_none")]',
                     "    pub f%d: Option<String>," % i]
        else:
            ours.append("    pub f%d: u32," % i)
            hand.append("    pub f%d: u32," % i)
    ours.append("}")
    hand.append("}")
    return ours, hand


def shape_apply(k, fields):
    ours = ['#[apply(Option => #[serde(default)], '
            'Vec<_> => #[serde(default, skip_serializing_if = "Vec::is_empty")])]',
            "#[derive(Serialize, Deserialize, Debug)]", "pub struct S%d {" % k]
    hand = ["#[derive(Serialize, Deserialize, Debug)]", "pub struct S%d {" % k]
    for i in range(fields):
        if i % 3 == 0:
            ours.append("    pub f%d: Option<String>," % i)
            hand += ["    #[serde(default)]", "    pub f%d: Option<String>," % i]
        elif i % 3 == 1:
            ours.append("    pub f%d: Vec<String>," % i)
            hand += ['    #[serde(default, skip_serializing_if = "Vec::is_empty")]',
                     "    pub f%d: Vec<String>," % i]
        else:
            ours.append("    pub f%d: u32," % i)
            hand.append("    pub f%d: u32," % i)
    ours.append("}")
    hand.append("}")
    return ours, hand


DISPLAY_IMPLS = """impl core::fmt::Display for S{k} {{
    fn fmt(&self, f: &mut core::fmt::Formatter<'_>) -> core::fmt::Result {{
        write!(f, "{{}}", self.0)
    }}
}}
impl core::str::FromStr for S{k} {{
    type Err = core::num::ParseIntError;
    fn from_str(s: &str) -> Result<Self, Self::Err> {{
        s.parse().map(S{k})
    }}
}}"""

SERIALIZE_IMPL = (
    "#[automatically_derived] impl ::tarvex::serde::Serialize for S{k} where Self: "
    "::tarvex::__private__::Display {{ fn serialize<__S>(&self, serializer: __S) -> "
    "::tarvex::__private__::Result<__S::Ok, __S::Error> where __S: ::tarvex::serde::Serializer, "
    "{{ serializer.collect_str(&self) }} }}")

DESERIALIZE_IMPL = (
    "#[automatically_derived] impl<'de> ::tarvex::serde::Deserialize<'de> for S{k} where Self: "
    "::tarvex::__private__::FromStr, <Self as ::tarvex::__private__::FromStr>::Err: "
    "::tarvex::__private__::Display {{ fn deserialize<__D>(deserializer: __D) -> "
    "::tarvex::__private__::Result<Self, __D::Error> where __D: ::tarvex::serde::Deserializer<'de>, "
    "{{ struct Helper<__S>(::tarvex::__private__::PhantomData<__S>); impl<'de, __S> "
    "::tarvex::serde::de::Visitor<'de> for Helper<__S> where __S: ::tarvex::__private__::FromStr, "
    "<__S as ::tarvex::__private__::FromStr>::Err: ::tarvex::__private__::Display, {{ type Value = "
    "__S; fn expecting(&self, formatter: &mut ::tarvex::core::fmt::Formatter<'_>) -> "
    "::tarvex::core::fmt::Result {{ ::tarvex::__private__::Display::fmt(\"a string\", formatter) }} "
    "fn visit_str<__E>(self, value: &str) -> ::tarvex::__private__::Result<Self::Value, __E> where "
    "__E: ::tarvex::serde::de::Error, {{ value.parse::<Self::Value>().map_err("
    "::tarvex::serde::de::Error::custom) }} fn visit_bytes<__E>(self, value: &[u8]) -> "
    "::tarvex::__private__::Result<Self::Value, __E> where __E: ::tarvex::serde::de::Error, {{ let "
    "utf8 = ::tarvex::core::str::from_utf8(value).map_err(::tarvex::serde::de::Error::custom)?; "
    "self.visit_str(utf8) }} }} deserializer.deserialize_str(Helper("
    "::tarvex::__private__::PhantomData)) }} }}")


def shape_string_derives(k, fields):
    # A newtype whose string form is its serialized form.
    ours = ["#[derive(SerializeDisplay, DeserializeFromStr, Debug)]", "pub struct S%d(pub u32);" % k]
    hand = ["#[derive(Debug)]", "pub struct S%d(pub u32);" % k,
            SERIALIZE_IMPL.format(k=k), DESERIALIZE_IMPL.format(k=k)]
    tail = DISPLAY_IMPLS.format(k=k).split("\n")
    return ours + tail, hand + tail


SHAPES = [shape_serde_as, shape_skip_none, shape_apply, shape_string_derives]

HEADER = {
    "ours": "use serde::{Deserialize, Serialize};\n"
            "use tarvex::{apply, serde_as, skip_serializing_none, DeserializeFromStr, "
            "DisplayFromStr, SerializeDisplay};\n",
    "hand": "use serde::{Deserialize, Serialize};\nuse tarvex::DisplayFromStr;\n",
}
HEADER["identity"] = HEADER["hand"]
HEADER["roundtrip"] = HEADER["hand"]

FLOOR_ATTR = {"identity": "#[bench_identity::identity]", "roundtrip": "#[bench_roundtrip::roundtrip]"}


def type_lines(variant, n, fields, shapes=SHAPES):
    """The lines of the N types of a crate of `variant`, rotating through `shapes`."""
    out = []
    for k in range(n):
        ours, hand = shapes[k % len(shapes)](k, fields)
        if variant == "ours":
            out += ours
        else:
            # The floor macro goes on the type itself, the first item.
            if variant in FLOOR_ATTR:
                out.append(FLOOR_ATTR[variant])
            out += hand
        out.append("")
    return out


def crate_source(variant, n, fields):
    out = ["//! Generated by bench/compile/gen.py: %d types, variant `%s`." % (n, variant),
           "#![allow(dead_code)]", HEADER[variant]]
    out += type_lines(variant, n, fields)
    # The line that an incremental run edits.
    out.append("pub const EDIT: u32 = 0;")
    return "\n".join(out) + "\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    old = None
    if os.path.exists(path):
        with open(path) as f:
            old = f.read()
    # Unchanged files keep their time stamps, so cargo keeps its builds.
    if old != text:
        with open(path, "w") as f:
            f.write(text)


def crate_name(variant, n):
    return "bench_%s_%d" % (variant, n)


def write_identity_crate(out):
    """The identity attribute macro (b) under `out/identity`."""
    write(os.path.join(out, "identity", "Cargo.toml"),
          '[package]\nname = "bench_identity"\nversion = "0.1.0"\nedition = "2021"\n\n'
          "[lib]\nproc-macro = true\n")
    write(os.path.join(out, "identity", "src", "lib.rs"),
          "//! The floor of any attribute macro: the item comes back as it went in.\n"
          "extern crate proc_macro;\nuse proc_macro::TokenStream;\n\n"
          "#[proc_macro_attribute]\npub fn identity(_args: TokenStream, item: TokenStream) "
          "-> TokenStream {\n    item\n}\n")


def generate(out, sizes, fields):
    tarvex = os.path.join(ROOT, "tarvex")
    members = ["identity", "roundtrip"]
    write_identity_crate(out)
    write(os.path.join(out, "roundtrip", "Cargo.toml"),
          '[package]\nname = "bench_roundtrip"\nversion = "0.1.0"\nedition = "2021"\n\n'
          "[lib]\nproc-macro = true\n\n[dependencies]\n"
          'syn = { version = "1", features = ["full"] }\nquote = "1"\nproc-macro2 = "1"\n')
    write(os.path.join(out, "roundtrip", "src", "lib.rs"),
          "//! The least a syn-based attribute macro pays: parse the item, print it back.\n"
          "extern crate proc_macro;\nuse proc_macro::TokenStream;\n\n"
          "#[proc_macro_attribute]\npub fn roundtrip(_args: TokenStream, item: TokenStream) "
          "-> TokenStream {\n    let item = syn::parse_macro_input!(item as syn::Item);\n"
          "    quote::quote!(#item).into()\n}\n")
    for n in sizes:
        for v in VARIANTS:
            d = "%s_%d" % (v, n)
            members.append(d)
            write(os.path.join(out, d, "Cargo.toml"),
                  '[package]\nname = "%s"\nversion = "0.1.0"\nedition = "2021"\npublish = false\n\n'
                  "[dependencies]\n"
                  'serde = { version = "1.0.152", features = ["derive"] }\n'
                  'tarvex = { path = "%s" }\n'
                  'bench_identity = { path = "../identity" }\n'
                  'bench_roundtrip = { path = "../roundtrip" }\n' % (crate_name(v, n), tarvex))
            write(os.path.join(out, d, "src", "lib.rs"), crate_source(v, n, fields))
    write(os.path.join(out, "Cargo.toml"),
          "# Generated by bench/compile/gen.py.\n[workspace]\nresolver = \"2\"\nmembers = [\n" +
          "".join('    "%s",\n' % m for m in members) + "]\n")


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("out")
    p.add_argument("--sizes", default="100,1000")
    p.add_argument("--fields", type=int, default=5)
    a = p.parse_args()
    generate(os.path.abspath(a.out), [int(s) for s in a.sizes.split(",")], a.fields)


if __name__ == "__main__":
    sys.exit(main())
