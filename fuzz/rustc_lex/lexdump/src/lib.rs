//! Lexes files with the compiler's own lexer and writes the tokens in the
//! dump format that `seed_tool dump` writes for the engine's lexer: one line
//! per token, `I name`, `R name` (raw), `P c J` or `P c A`, `L text`, `(`,
//! `[`, `{`, `<none>` for a group's start, `)` for its end; or one line
//! `error` when the text does not lex.

use proc_macro::{Delimiter, Spacing, TokenStream, TokenTree};
use std::fmt::Write as _;
use std::str::FromStr;

fn write_tokens(ts: TokenStream, out: &mut String) {
    for tt in ts {
        match tt {
            TokenTree::Ident(i) => {
                let s = i.to_string();
                match s.strip_prefix("r#") {
                    Some(name) => writeln!(out, "R {}", name).unwrap(),
                    None => writeln!(out, "I {}", s).unwrap(),
                }
            }
            TokenTree::Punct(p) => {
                let j = if p.spacing() == Spacing::Joint { 'J' } else { 'A' };
                writeln!(out, "P {} {}", p.as_char(), j).unwrap();
            }
            TokenTree::Literal(l) => writeln!(out, "L {}", l).unwrap(),
            TokenTree::Group(g) => {
                let open = match g.delimiter() {
                    Delimiter::Parenthesis => "(",
                    Delimiter::Bracket => "[",
                    Delimiter::Brace => "{",
                    Delimiter::None => "<none>",
                };
                writeln!(out, "{}", open).unwrap();
                write_tokens(g.stream(), out);
                writeln!(out, ")").unwrap();
            }
        }
    }
}

#[proc_macro]
pub fn dump(_: TokenStream) -> TokenStream {
    let input = std::env::var("LEXDUMP_IN").expect("LEXDUMP_IN");
    let output = std::env::var("LEXDUMP_OUT").expect("LEXDUMP_OUT");
    let mut names: Vec<_> = std::fs::read_dir(&input)
        .expect("LEXDUMP_IN is a directory")
        .map(|e| e.expect("a directory entry").file_name())
        .collect();
    names.sort();
    for name in names {
        let bytes = std::fs::read(std::path::Path::new(&input).join(&name)).expect("readable");
        let mut out = String::new();
        match std::str::from_utf8(&bytes) {
            Err(_) => out.push_str("error\n"),
            Ok(text) => {
                // A lexing error may also be reported as a diagnostic; the
                // panic guard keeps one bad file from stopping the rest.
                let lexed = std::panic::catch_unwind(|| TokenStream::from_str(text).map_err(|_| ()));
                match lexed {
                    Ok(Ok(ts)) => write_tokens(ts, &mut out),
                    _ => out.push_str("error\n"),
                }
            }
        }
        std::fs::write(std::path::Path::new(&output).join(&name), out).expect("writable");
    }
    TokenStream::new()
}
