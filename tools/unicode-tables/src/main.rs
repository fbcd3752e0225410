//! Writes, or checks, the three Unicode tables of the engine's
//! `src/platform/unicode.cpp` from what the installed toolchain does:
//!
//! - `kXidStart` and `kXidContinue`: the characters above U+007F that the
//!   compiler's lexer takes at the start of an identifier and after its first
//!   character (asked of the compiler by the `unicode-probe` macro);
//! - `kEscaped`: the characters above U+007F that the standard library's
//!   `{:?}` writes as `\u{..}`, surrogates included (no string can hold one,
//!   and an escape is what the compiler would write).
//!
//!     cargo run --release --manifest-path tools/unicode-tables/Cargo.toml -- [--write] [FILE]
//!
//! Without `--write` it compares the tables in FILE (by default the engine's
//! own) with what it derives, names each table that differs and exits with
//! status 1; with `--write` it rewrites them in place and runs clang-format on
//! the file when it is installed.

use std::env;
use std::fs;
use std::path::PathBuf;
use std::process::{self, Command};

const IDENTIFIER_TABLES: (&str, &str) = unicode_probe::identifier_tables!();

type Range = (u32, u32);

fn main() {
    let mut write = false;
    let mut file = PathBuf::from(env!("CARGO_MANIFEST_DIR")).join("../../src/platform/unicode.cpp");
    for arg in env::args().skip(1) {
        match arg.as_str() {
            "--write" => write = true,
            "-h" | "--help" => {
                println!("usage: unicode-tables [--write] [FILE]");
                return;
            }
            _ => file = PathBuf::from(arg),
        }
    }
    let tables = [
        ("kXidStart", parse_ranges(IDENTIFIER_TABLES.0)),
        ("kXidContinue", parse_ranges(IDENTIFIER_TABLES.1)),
        ("kEscaped", escaped()),
    ];
    let mut text = fs::read_to_string(&file).unwrap_or_else(|e| fail(&format!("{}: {}", file.display(), e)));
    let mut differ = Vec::new();
    for (name, derived) in &tables {
        let (body_start, body_end) = table_body(&text, name).unwrap_or_else(|| {
            fail(&format!("{}: no table `const CodeRange {}[] = {{ ... }};`", file.display(), name))
        });
        if committed_ranges(&text[body_start..body_end]) != *derived {
            differ.push(*name);
            if write {
                text.replace_range(body_start..body_end, &format_body(derived));
            }
        }
    }
    if write {
        if !differ.is_empty() {
            fs::write(&file, &text).unwrap_or_else(|e| fail(&format!("{}: {}", file.display(), e)));
            match Command::new("clang-format").arg("-i").arg(&file).status() {
                Ok(s) if s.success() => {}
                _ => eprintln!("unicode-tables: clang-format did not run; format {} by hand", file.display()),
            }
        }
        println!("unicode-tables: {} table(s) rewritten in {}", differ.len(), file.display());
    } else if differ.is_empty() {
        println!("unicode-tables: the tables in {} are the toolchain's", file.display());
    } else {
        eprintln!(
            "unicode-tables: {} not the toolchain's in {}; run with --write to rewrite",
            differ.join(", "),
            file.display()
        );
        process::exit(1);
    }
}

fn fail(message: &str) -> ! {
    eprintln!("unicode-tables: {}", message);
    process::exit(2);
}

/// `AA-AA C0-D6 ...` as ranges.
fn parse_ranges(text: &str) -> Vec<Range> {
    text.split_whitespace()
        .map(|r| {
            let (a, b) = r.split_once('-').expect("a range");
            (u32::from_str_radix(a, 16).unwrap(), u32::from_str_radix(b, 16).unwrap())
        })
        .collect()
}

/// The code points above U+007F that `{:?}` escapes, surrogates included.
fn escaped() -> Vec<Range> {
    let mut out: Vec<Range> = Vec::new();
    for cp in 0x80..=0x10FFFFu32 {
        let member = match char::from_u32(cp) {
            Some(c) => c.escape_debug().count() > 1,
            None => true,
        };
        if !member {
            continue;
        }
        match out.last_mut() {
            Some((_, last)) if *last + 1 == cp => *last = cp,
            _ => out.push((cp, cp)),
        }
    }
    out
}

/// The byte range of the body of `const CodeRange NAME[] = { BODY };`.
fn table_body(text: &str, name: &str) -> Option<(usize, usize)> {
    let head = format!("const CodeRange {}[] = {{", name);
    let start = text.find(&head)? + head.len();
    let end = start + text[start..].find("};")?;
    Some((start, end))
}

/// The `{0x.., 0x..}` pairs of a table body.
fn committed_ranges(body: &str) -> Vec<Range> {
    body.split('{')
        .skip(1)
        .filter_map(|entry| {
            let inner = entry.split('}').next()?;
            let (a, b) = inner.split_once(',')?;
            let num = |s: &str| u32::from_str_radix(s.trim().trim_start_matches("0x"), 16).ok();
            Some((num(a)?, num(b)?))
        })
        .collect()
}

/// A table body, four entries a line (clang-format aligns them afterwards).
fn format_body(ranges: &[Range]) -> String {
    let mut body = String::from("\n");
    for line in ranges.chunks(4) {
        let entries: Vec<String> = line.iter().map(|(a, b)| format!("{{0x{:X}, 0x{:X}}},", a, b)).collect();
        body.push_str("    ");
        body.push_str(&entries.join(" "));
        body.push('\n');
    }
    body
}
