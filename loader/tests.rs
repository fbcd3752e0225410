use super::wire::{self, literal_shape_ok, Sink};
use super::Delimiter;

/// One record of an answer as `wire::read` hands it on.
#[derive(Debug, PartialEq)]
enum Record<'a> {
    Ident { span: u32, raw: bool, text: &'a str },
    Punct { span: u32, ch: char, joint: bool },
    Literal { span: u32, text: &'a str },
    IdentAgain { span: u32, k: u32 },
    PunctAgain { span: u32, k: u32 },
    LiteralAgain { span: u32, k: u32 },
    Open { span: u32, delimiter: Delimiter, keep: bool },
    Close,
    GroupAgain(u32),
    GroupRef(u32),
    TokenRun { first: u32, count: u32 },
}

/// Keeps every record `wire::read` passes on.
struct Records<'a>(Vec<Record<'a>>);

impl<'a> Sink<'a> for Records<'a> {
    fn ident(&mut self, span: u32, raw: bool, _: bool, text: &'a str) -> Result<(), String> {
        self.0.push(Record::Ident { span, raw, text });
        Ok(())
    }
    fn punct(&mut self, span: u32, ch: u8, joint: bool) {
        self.0.push(Record::Punct {
            span,
            ch: ch as char,
            joint,
        });
    }
    fn literal(&mut self, span: u32, text: &'a str) -> Result<(), String> {
        self.0.push(Record::Literal { span, text });
        Ok(())
    }
    fn ident_again(&mut self, span: u32, k: u32) {
        self.0.push(Record::IdentAgain { span, k });
    }
    fn punct_again(&mut self, span: u32, k: u32) {
        self.0.push(Record::PunctAgain { span, k });
    }
    fn literal_again(&mut self, span: u32, k: u32) {
        self.0.push(Record::LiteralAgain { span, k });
    }
    fn open(&mut self, span: u32, delimiter: Delimiter, keep: bool) {
        self.0.push(Record::Open {
            span,
            delimiter,
            keep,
        });
    }
    fn close(&mut self) {
        self.0.push(Record::Close);
    }
    fn group_again(&mut self, k: u32) -> Result<(), String> {
        self.0.push(Record::GroupAgain(k));
        Ok(())
    }
    fn group_ref(&mut self, k: u32) {
        self.0.push(Record::GroupRef(k));
    }
    fn run(&mut self, first: u32, count: u32) -> Result<(), String> {
        self.0.push(Record::TokenRun { first, count });
        Ok(())
    }
}

/// A compact answer written by hand; the tags come from the loader itself.
#[derive(Clone, Default)]
struct Answer {
    words: Vec<u32>,
    texts: Vec<u8>,
}

impl Answer {
    fn new() -> Answer {
        Answer::default()
    }
    fn word(mut self, w: u32) -> Answer {
        self.words.push(w);
        self
    }
    fn text(mut self, t: &[u8]) -> Answer {
        let offset = self.texts.len() as u32;
        self.texts.extend_from_slice(t);
        self.word(offset).word(t.len() as u32)
    }
    fn ident(self, span: u32, raw: u32, text: &str) -> Answer {
        self.word(wire::IDENT | raw << 8).word(span).text(text.as_bytes())
    }
    fn punct(self, span: u32, ch: u8, spacing: u32) -> Answer {
        self.word(wire::PUNCT | (ch as u32) << 8 | spacing << 16).word(span)
    }
    fn literal(self, span: u32, text: &[u8]) -> Answer {
        self.word(wire::LITERAL).word(span).text(text)
    }
    fn again(self, tag: u32, k: u32, span: u32) -> Answer {
        self.word(tag | k << 8).word(span)
    }
    fn open(self, span: u32, delimiter: u32) -> Answer {
        self.word(wire::OPEN | delimiter << 8).word(span)
    }
    fn close(self) -> Answer {
        self.word(wire::CLOSE)
    }
    fn group_ref(self, k: u32) -> Answer {
        self.word(wire::GROUP_REF).word(k)
    }
    fn run(self, first: u32, count: u32) -> Answer {
        self.word(wire::TOKEN_RUN).word(first).word(count)
    }
    /// The answer with its last `n` words cut off.
    fn cut(mut self, n: usize) -> Answer {
        self.words.truncate(self.words.len() - n);
        self
    }
    /// The buffer the engine hands over: header (call site 0), words, texts.
    fn bytes(&self) -> Vec<u32> {
        let mut all = vec![self.words.len() as u32, self.texts.len() as u32, 0];
        all.extend_from_slice(&self.words);
        let mut tail = self.texts.clone();
        while tail.len() % 4 != 0 {
            tail.push(0);
        }
        for c in tail.chunks(4) {
            all.push(u32::from_ne_bytes([c[0], c[1], c[2], c[3]]));
        }
        all
    }
}

/// The records of `a`, read against a table of `spans` handles and
/// `groups` input groups.
fn read(a: &Answer, spans: usize, groups: usize) -> Result<Vec<Record<'_>>, String> {
    let mut records = Records(Vec::new());
    wire::read(&a.words, &a.texts, spans, groups, &mut records)?;
    Ok(records.0)
}

#[test]
fn good_answers_read_back_as_records() {
    use super::wire::{IDENT_AGAIN, LITERAL_AGAIN, PUNCT_AGAIN};
    let a = Answer::new()
        .ident(3, 1, "type")
        .punct(4, b':', 1)
        .literal(9, b"\"a\"")
        .open(2, 3 | 1 << 8)
        .group_ref(2)
        .close()
        .word(wire::GROUP_AGAIN)
        .ident(0, 0, "\u{fc}ber")
        .ident(1, 0, "$crate")
        .run(1, 4)
        .again(IDENT_AGAIN, 1, 2)
        .again(PUNCT_AGAIN, 0, 7)
        .again(LITERAL_AGAIN, 0, 3);
    let records = read(&a, 5, 2).expect("a good answer");
    let expected = vec![
        Record::Ident {
            span: 3,
            raw: true,
            text: "type",
        },
        Record::Punct {
            span: 4,
            ch: ':',
            joint: true,
        },
        // Handle 9 is beyond the five spans: it stands for the call site.
        Record::Literal {
            span: 0,
            text: "\"a\"",
        },
        Record::Open {
            span: 2,
            delimiter: Delimiter::None,
            keep: true,
        },
        Record::GroupRef(2),
        Record::Close,
        Record::GroupAgain(0),
        Record::Ident {
            span: 0,
            raw: false,
            text: "\u{fc}ber",
        },
        Record::Ident {
            span: 1,
            raw: false,
            text: "$crate",
        },
        // Handles 1 to 4: the whole table but the call site.
        Record::TokenRun { first: 1, count: 4 },
        Record::IdentAgain { span: 2, k: 1 },
        Record::PunctAgain { span: 0, k: 0 },
        Record::LiteralAgain { span: 3, k: 0 },
    ];
    assert_eq!(records, expected);
}

#[test]
fn bad_answers_are_refused() {
    use super::wire::{IDENT_AGAIN, LITERAL_AGAIN, PUNCT_AGAIN};
    let a = Answer::new;
    let cases: Vec<(&str, Answer, &str)> = vec![
        ("truncated span", a().word(wire::PUNCT | (b':' as u32) << 8), "truncated"),
        ("truncated ident", a().ident(1, 0, "abc").cut(1), "truncated"),
        ("truncated literal", a().literal(1, b"1").cut(2), "truncated"),
        ("truncated run", a().run(1, 1).cut(1), "truncated"),
        ("truncated reference", a().group_ref(1).cut(1), "truncated"),
        ("unknown tag", a().word(0).word(1), "unknown record tag 0 at word 0"),
        (
            "tag 12",
            a().ident(1, 0, "a").word(12).word(1),
            "unknown record tag 12 at word 4",
        ),
        (
            "text past the end",
            a().word(wire::IDENT).word(1).word(0).word(1),
            "outside the answer's texts",
        ),
        (
            "offset past the end",
            a().ident(1, 0, "a").word(wire::IDENT).word(1).word(2).word(0),
            "outside the answer's texts",
        ),
        (
            "text inside a character",
            a().ident(1, 0, "\u{e9}").word(wire::IDENT).word(1).word(1).word(1),
            "splits a character",
        ),
        (
            "bad UTF-8 ident",
            a().ident(1, 0, "ab").word(wire::LITERAL).word(1).text(b"\xC3\x28"),
            "not UTF-8",
        ),
        ("bad UTF-8 literal", a().literal(1, b"\"\xff\""), "not UTF-8"),
        ("ident repeated first", a().again(IDENT_AGAIN, 0, 1), "identifier not yet made"),
        (
            "ident repeat past the made",
            a().ident(1, 0, "x").again(IDENT_AGAIN, 1, 1),
            "identifier not yet made",
        ),
        (
            "punct repeat past the made",
            a().punct(1, b'+', 0).again(PUNCT_AGAIN, 1, 1),
            "punctuation not yet made",
        ),
        (
            "literal repeat of an ident",
            a().ident(1, 0, "x").again(LITERAL_AGAIN, 0, 1),
            "literal not yet made",
        ),
        ("run of the call site", a().run(0, 2), "run of 2 input tokens from handle 0 of 5"),
        ("empty run", a().run(2, 0), "run of 0 input tokens"),
        ("run past the table", a().run(3, 3), "run of 3 input tokens from handle 3 of 5"),
        ("run overflowing u32", a().run(2, u32::MAX), "run of"),
        ("run with a payload", a().word(wire::TOKEN_RUN | 1 << 8).word(1).word(1), "run of"),
        ("close first", a().close(), "never opened"),
        ("close with a payload", a().open(1, 0).word(wire::CLOSE | 1 << 8), "payload"),
        (
            "left open",
            a().open(1, 0).open(2, 1).close(),
            "leaves 1 group(s) open",
        ),
        ("reference 0", a().group_ref(0), "group 0 of 2"),
        ("reference past the end", a().group_ref(3), "group 3 of 2"),
        ("bad delimiter", a().open(1, 4).close(), "unknown delimiter 4"),
        ("keep flag 2", a().open(1, 2 << 8).close(), "keep flag"),
        ("group repeated first", a().word(wire::GROUP_AGAIN), "group not yet made"),
        (
            "group repeat past the made",
            a().open(1, 1 << 8).close().word(wire::GROUP_AGAIN | 1 << 8),
            "group not yet made",
        ),
        ("letter as punct", a().punct(1, b'A', 0), "punctuation"),
        ("bad spacing", a().punct(1, b':', 2), "spacing"),
        ("raw flag 2", a().ident(1, 2, "a"), "raw flag"),
        ("leading digit", a().ident(1, 0, "1a"), "invalid identifier `1a`"),
        ("space", a().ident(1, 0, "a b"), "invalid identifier"),
        ("empty", a().ident(1, 0, ""), "invalid identifier"),
        ("raw self", a().ident(1, 1, "self"), "invalid identifier"),
        ("raw $crate", a().ident(1, 1, "$crate"), "invalid identifier"),
        ("dollar", a().ident(1, 0, "$x"), "invalid identifier"),
        ("literal with a payload", a().word(wire::LITERAL | 1 << 8).word(1).text(b"1"), "payload"),
        ("unterminated", a().literal(1, b"\"abc"), "invalid literal"),
        ("two strings", a().literal(1, b"\"a\" \"b\""), "invalid literal"),
    ];
    for (name, answer, says) in cases {
        let err = read(&answer, 5, 2).expect_err(name);
        assert!(err.contains(says), "{}: {}", name, err);
    }
}

#[test]
fn the_header_must_match_the_buffer() {
    let a = Answer::new().ident(1, 0, "abc").punct(2, b',', 0);
    let good = a.bytes();
    let whole = 12 + 4 * a.words.len() + a.texts.len();
    let (w, t) = (a.words.len() as u32, a.texts.len() as u32);
    // `split` of the first `len` bytes with the header's words set to
    // `words`, `texts` and `call_site`. The buffer is a u32 vector, aligned
    // for words as the engine's is.
    type Split = (Vec<u32>, Vec<u8>, wire::CallSite);
    let check = |len: usize, words: u32, texts: u32, call_site: u32| -> Result<Split, String> {
        let mut buf = good.clone();
        buf[0] = words;
        buf[1] = texts;
        buf[2] = call_site;
        // SAFETY: `len` is at most the vector's size in bytes.
        let b = unsafe { std::slice::from_raw_parts(buf.as_ptr() as *const u8, len) };
        wire::split(b).map(|(r, t, c)| (r.to_vec(), t.to_vec(), c))
    };
    for (word, call_site) in [(0, wire::CallSite::Macro), (1, wire::CallSite::FirstTokenHygiene)] {
        assert_eq!(check(whole, w, t, word), Ok((a.words.clone(), b"abc".to_vec(), call_site)));
    }
    let cases: [(&str, usize, u32, u32, u32, &str); 7] = [
        ("too short for the header", 11, 0, 0, 0, "header"),
        ("one byte less", whole - 1, w, t, 0, "header"),
        ("one word more than there is", whole, w + 1, t, 0, "header"),
        ("fewer text bytes than there are", whole, w, t - 1, 0, "header"),
        ("a word count that overflows", whole, u32::MAX, t, 0, "header"),
        ("an unknown call site", whole, w, t, 2, "unknown call site 2"),
        ("a call site with high bits", whole, w, t, 1 << 8, "unknown call site"),
    ];
    for (name, len, words, texts, call_site, says) in cases {
        let err = check(len, words, texts, call_site).expect_err(name);
        assert!(err.contains(says), "{}: {}", name, err);
    }
    // The same bytes one byte off the words' alignment.
    let mut buf = good.clone();
    buf.push(0);
    // SAFETY: the view stays within the vector.
    let b = unsafe { std::slice::from_raw_parts((buf.as_ptr() as *const u8).add(1), whole) };
    assert!(wire::split(b).unwrap_err().contains("aligned"));
}

#[test]
fn identifier_texts_are_judged_alike_on_both_paths() {
    // ASCII identifiers take the table's path in `read`, the others
    // `ident_text_ok`; both must give the compiler's verdict.
    let cases: [(&str, bool, bool); 16] = [
        ("a", false, true),
        ("_", false, true),
        ("_x9", false, true),
        ("A_b_1", true, true),
        ("match", true, true),
        ("9", false, false),
        ("a-b", false, false),
        ("a\u{7f}", false, false),
        ("_", true, false),
        ("crate", true, false),
        ("Self", true, false),
        ("super", true, false),
        ("$crate", false, true),
        ("$crate", true, false),
        ("\u{e9}t\u{e9}", true, true),
        ("\u{e9}-", false, false),
    ];
    for (text, raw, ok) in cases {
        let a = Answer::new().ident(1, raw as u32, text);
        assert_eq!(read(&a, 5, 2).is_ok(), ok, "{:?} raw {}", text, raw);
        assert_eq!(wire::ident_text_ok(text, raw), ok, "{:?} raw {}", text, raw);
    }
}

#[test]
fn nesting_is_limited() {
    for depth in [10304usize, 10305] {
        let mut a = Answer::new();
        for _ in 0..depth {
            a = a.open(1, 0);
        }
        for _ in 0..depth {
            a = a.close();
        }
        assert_eq!(read(&a, 2, 0).is_ok(), depth == 10304, "depth {}", depth);
    }
}

#[test]
fn literal_outlines() {
    let good = [
        "1",
        "-1",
        "1_000u64",
        "2.5e-3f32",
        "0x1F",
        "\"\"",
        "\"a\\\"b\"",
        "'a'",
        "'\\''",
        "b'x'",
        "b\"x\"",
        "c\"x\"",
        "r\"x\"",
        "r#\"a\"b\"#",
        "br##\"x\"##",
        "cr\"x\"",
        "\"x\"suffix",
        "'\\\\'",
    ];
    let bad = [
        "",
        "-",
        "-\"a\"",
        "\"abc",
        "'a",
        "\"a\\\"",
        "r#\"a\"",
        "r\"a",
        "\"a\" \"b\"",
        "\"a\"+",
        "x",
        "b",
        "rb\"x\"",
        "r#x",
        "\"a\"1",
    ];
    for text in good {
        assert!(literal_shape_ok(text), "{}", text);
    }
    for text in bad {
        assert!(!literal_shape_ok(text), "{}", text);
    }
}
