//! The token buffers exchanged with the engine (docs/ARCHITECTURE.md gives
//! the layouts): a pre-order walk, one record per token, groups as an open and
//! a close record, span handles as indices into the loader's span table. The
//! input goes in byte records; the answer comes back in the compact layout
//! of 32-bit words, where leaves and groups the answer already made come as
//! repeats.
//!
//! This crate is usually built without optimisation, where every library
//! helper (`Vec::extend_from_slice`, range indexing, iterator adapters) is a
//! real call with its debug checks. The loops here therefore index slices
//! with plain integers and keep library calls to one per token or fewer.

use super::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::fmt;

// The input's record tags, and the answer's record tags (the low byte
// of a record's first word).
pub const IDENT: u32 = 1;
pub const PUNCT: u32 = 2;
pub const LITERAL: u32 = 3;
pub const OPEN: u32 = 4;
pub const CLOSE: u32 = 5;
pub const GROUP_REF: u32 = 6;
pub const TOKEN_RUN: u32 = 7;
// Answers only.
pub const IDENT_AGAIN: u32 = 8;
pub const PUNCT_AGAIN: u32 = 9;
pub const LITERAL_AGAIN: u32 = 10;
pub const GROUP_AGAIN: u32 = 11;

/// The one identifier text that is no identifier in source: a
/// `macro_rules!` expansion's `$crate`.
const DOLLAR_CRATE: &str = "$crate";

/// What the loader keeps of one span handle: the input's own token for
/// an identifier, punctuation or literal, which an answer may ask back
/// unchanged; only the span for a group or the call site. No variant
/// owns a compiler handle, so the table is freed without visiting it.
pub enum Handle {
    Ident(Ident),
    Punct(Punct),
    Literal(Literal),
    Span(Span),
}

impl Handle {
    // Inlined even without optimisation: it runs for every token made.
    #[inline(always)]
    fn span(&self) -> Span {
        match self {
            Handle::Ident(t) => t.span(),
            Handle::Punct(t) => t.span(),
            Handle::Literal(t) => t.span(),
            Handle::Span(s) => *s,
        }
    }
}

/// What the loader keeps while it encodes the input: every handle (entry
/// 0 is the call site) and every input group in pre-order.
pub struct Input {
    pub handles: Vec<Handle>,
    pub groups: Vec<Group>,
    /// The `$crate` identifiers of the input with their handles: no
    /// such identifier can be made anew, so answers get these back.
    dollar_crates: Vec<(u32, Ident)>,
}

/// Makes room for `need` bytes from `pos` on; the buffer at least doubles.
fn grow(out: &mut Vec<u8>, pos: usize, need: usize) {
    let mut len = out.len() * 2;
    if len < pos + need {
        len = pos + need;
    }
    out.resize(len, 0);
}

/// Receives the text of a token as `Display` writes it, straight into
/// the buffer being encoded.
struct TextOut<'a> {
    out: &'a mut Vec<u8>,
    pos: usize,
}

impl fmt::Write for TextOut<'_> {
    fn write_str(&mut self, s: &str) -> fmt::Result {
        let t = s.as_bytes();
        let n = t.len();
        let pos = self.pos;
        if self.out.len() - pos < n {
            grow(self.out, pos, n);
        }
        self.out[pos..pos + n].copy_from_slice(t);
        self.pos = pos + n;
        Ok(())
    }
}

/// Writes `t`'s text into `out` from `pos` on; returns where it ends.
fn write_text(out: &mut Vec<u8>, pos: usize, t: &dyn fmt::Display) -> usize {
    let mut text = TextOut { out, pos };
    // Writing into the buffer cannot fail.
    let _ = fmt::write(&mut text, format_args!("{}", t));
    text.pos
}

/// Stores `v` little-endian at `b[p..p + 4]`; a macro, not a function,
/// so that it costs no call.
macro_rules! put_u32 {
    ($b:expr, $p:expr, $v:expr) => {{
        let (p, v) = ($p, $v);
        $b[p] = v as u8;
        $b[p + 1] = (v >> 8) as u8;
        $b[p + 2] = (v >> 16) as u8;
        $b[p + 3] = (v >> 24) as u8;
    }};
}

impl Input {
    pub fn new() -> Input {
        let mut handles = Vec::with_capacity(256);
        handles.push(Handle::Span(Span::call_site()));
        Input {
            handles,
            groups: Vec::new(),
            dollar_crates: Vec::new(),
        }
    }

    /// Gives the call-site handle the call site's position with the
    /// hygiene of the input's first token. The tokens written with it
    /// then behave as the same tokens written by hand at the call site;
    /// with the macro's own hygiene, rustc checks such an item again
    /// whenever text before it in its module moves (bench/incremental).
    pub fn take_item_hygiene(&mut self) {
        if self.handles.len() > 1 {
            let first = self.handles[1].span();
            self.handles[0] = Handle::Span(Span::call_site().resolved_at(first));
        }
    }

    /// Encodes one stream, numbering its spans and groups after those
    /// already taken.
    pub fn encode(&mut self, stream: TokenStream) -> Vec<u8> {
        let mut out: Vec<u8> = vec![0; 1024];
        let mut pos = 0usize;
        let mut stack = Vec::with_capacity(16);
        stack.push(stream.into_iter());
        while let Some(iter) = stack.last_mut() {
            let tree = match iter.next() {
                Some(tree) => tree,
                None => {
                    stack.pop();
                    if !stack.is_empty() {
                        if out.len() - pos < 1 {
                            grow(&mut out, pos, 1);
                        }
                        let b: &mut [u8] = &mut out;
                        b[pos] = CLOSE as u8;
                        pos += 1;
                    }
                    continue;
                }
            };
            // Room for the longest fixed part of a record; texts make
            // their own.
            if out.len() - pos < 16 {
                grow(&mut out, pos, 16);
            }
            // The count is checked against u32 before the engine is called.
            let h = self.handles.len() as u32;
            match tree {
                TokenTree::Group(g) => {
                    self.handles.push(Handle::Span(g.span()));
                    let delimiter = match g.delimiter() {
                        Delimiter::Parenthesis => 0,
                        Delimiter::Brace => 1,
                        Delimiter::Bracket => 2,
                        Delimiter::None => 3,
                    };
                    let b: &mut [u8] = &mut out;
                    b[pos] = OPEN as u8;
                    put_u32!(b, pos + 1, h);
                    b[pos + 5] = delimiter;
                    pos += 6;
                    stack.push(g.stream().into_iter());
                    self.groups.push(g);
                }
                TokenTree::Ident(id) => {
                    // `IDENT span raw len`, then the text as `Display`
                    // writes it: `r#` first for a raw identifier.
                    let start = pos + 10;
                    let mut end = write_text(&mut out, start, &id);
                    let b: &mut [u8] = &mut out;
                    let raw = end - start > 2 && b[start] == b'r' && b[start + 1] == b'#';
                    if raw {
                        let mut i = start + 2;
                        while i < end {
                            b[i - 2] = b[i];
                            i += 1;
                        }
                        end -= 2;
                    }
                    let n = end - start;
                    b[pos] = IDENT as u8;
                    put_u32!(b, pos + 1, h);
                    b[pos + 5] = raw as u8;
                    put_u32!(b, pos + 6, n as u32);
                    if b[start] == b'$' && n == 6 && &b[start..end] == DOLLAR_CRATE.as_bytes()
                    {
                        self.dollar_crates.push((h, id.clone()));
                    }
                    pos = end;
                    self.handles.push(Handle::Ident(id));
                }
                TokenTree::Punct(p) => {
                    // Punctuation characters are all ASCII.
                    let b: &mut [u8] = &mut out;
                    b[pos] = PUNCT as u8;
                    put_u32!(b, pos + 1, h);
                    b[pos + 5] = p.as_char() as u8;
                    b[pos + 6] = match p.spacing() {
                        Spacing::Joint => 1,
                        Spacing::Alone => 0,
                    };
                    pos += 7;
                    self.handles.push(Handle::Punct(p));
                }
                TokenTree::Literal(lit) => {
                    let start = pos + 9;
                    let end = write_text(&mut out, start, &lit);
                    let b: &mut [u8] = &mut out;
                    b[pos] = LITERAL as u8;
                    put_u32!(b, pos + 1, h);
                    put_u32!(b, pos + 5, (end - start) as u32);
                    pos = end;
                    self.handles.push(Handle::Literal(lit));
                }
            }
        }
        out.truncate(pos);
        out
    }

    /// The input's `$crate` with handle `span`; for another handle the
    /// first `$crate` of the input, moved to that handle's span.
    fn dollar_crate(&self, span: u32) -> Result<Ident, String> {
        if let Some((_, id)) = self.dollar_crates.iter().find(|(h, _)| *h == span) {
            return Ok(id.clone());
        }
        match self.dollar_crates.first() {
            Some((_, id)) => {
                let mut id = id.clone();
                id.set_span(self.handles[span as usize].span());
                Ok(id)
            }
            None => {
                Err("the engine produced `$crate`, which the input did not hold".to_string())
            }
        }
    }

    /// Rebuilds the engine's answer, reading and checking it in one pass
    /// (`read`); on a fault the tokens made so far are dropped.
    pub fn build(&self, words: &[u32], texts: &[u8]) -> Result<TokenStream, String> {
        let mut b = Builder {
            input: self,
            handles: &self.handles,
            call_site: self.handles[0].span(),
            trees: Vec::with_capacity(words.len() / 2 + 16),
            open: Vec::with_capacity(16),
            idents: Vec::with_capacity(64),
            puncts: Vec::with_capacity(16),
            literals: Vec::new(),
            groups: Vec::with_capacity(32),
        };
        read(words, texts, self.handles.len(), self.groups.len(), &mut b)?;
        Ok(TokenStream::from_iter(b.trees))
    }
}

/// What span handle 0 of an answer stands for, as its header says; the
/// engine decides it by the macro and its success.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub enum CallSite {
    /// `Span::call_site()`, the macro's own hygiene.
    Macro,
    /// The call site's position with the hygiene of the input's first
    /// token (`Input::take_item_hygiene`).
    FirstTokenHygiene,
}

/// The bytes of a compact answer's header: record words, text bytes and
/// the call site, a `u32` each.
const HEADER: usize = 12;

/// Splits a compact answer into its record words, its texts and what its
/// call-site handle stands for, checking that the header's two counts
/// match the buffer's size.
pub fn split(bytes: &[u8]) -> Result<(&[u32], &[u8], CallSite), String> {
    let n = bytes.len();
    if n < HEADER {
        return Err(format!("the engine's answer is {} bytes, too short for its header", n));
    }
    if bytes.as_ptr() as usize % std::mem::align_of::<u32>() != 0 {
        return Err("the engine's answer is not aligned for its words".to_string());
    }
    // SAFETY: the header's bytes are in the slice and aligned for u32,
    // and every bit pattern is a u32.
    let head = unsafe { std::slice::from_raw_parts(bytes.as_ptr() as *const u32, HEADER / 4) };
    let words = head[0] as usize;
    let texts = head[1] as usize;
    if (n - HEADER) / 4 < words || n - HEADER - 4 * words != texts {
        return Err(format!(
            "the engine's answer of {} bytes has a header for {} words and {} text bytes",
            n, words, texts
        ));
    }
    let call_site = match head[2] {
        0 => CallSite::Macro,
        1 => CallSite::FirstTokenHygiene,
        other => {
            return Err(format!("the engine's answer names an unknown call site {}", other))
        }
    };
    // SAFETY: `words` words follow the header within the slice, aligned
    // as it is; they live as long as `bytes`.
    let records =
        unsafe { std::slice::from_raw_parts(bytes.as_ptr().add(HEADER) as *const u32, words) };
    Ok((records, &bytes[HEADER + 4 * words..], call_site))
}

/// Receives the records of an answer from `read`, each already checked.
/// Span handles are below the table's size (0 stands in for any other).
pub trait Sink<'a> {
    /// An identifier; `ascii` when its text is an ASCII identifier.
    fn ident(&mut self, span: u32, raw: bool, ascii: bool, text: &'a str)
        -> Result<(), String>;
    fn punct(&mut self, span: u32, ch: u8, joint: bool);
    fn literal(&mut self, span: u32, text: &'a str) -> Result<(), String>;
    /// Identifier record `k` of this answer again, with `span`; `read`
    /// checked that it was made.
    fn ident_again(&mut self, span: u32, k: u32);
    /// Punctuation record `k` again, with `span`.
    fn punct_again(&mut self, span: u32, k: u32);
    /// Literal record `k` again, with `span`.
    fn literal_again(&mut self, span: u32, k: u32);
    /// A group starts; `keep` when a later repeat copies it.
    fn open(&mut self, span: u32, delimiter: Delimiter, keep: bool);
    /// Closes the innermost open group; `read` checked that there is one.
    fn close(&mut self);
    /// The group of open record `k` of this answer again; `read` checked
    /// that the record was read, not that the group was kept and closed.
    fn group_again(&mut self, k: u32) -> Result<(), String>;
    /// Input group `k`, 1-based and within the count.
    fn group_ref(&mut self, k: u32);
    /// Input handles `first` .. `first + count - 1`, within the table.
    fn run(&mut self, first: u32, count: u32) -> Result<(), String>;
}

/// Makes the answer's tokens. All levels' tokens share one vector: a
/// group's tokens are the tail from where it opened.
struct Builder<'i> {
    input: &'i Input,
    handles: &'i [Handle],
    call_site: Span,
    trees: Vec<TokenTree>,
    /// Per open group: where its tokens start, its delimiter and span,
    /// and its number when a repeat copies it.
    open: Vec<(usize, Delimiter, Span, Option<usize>)>,
    /// The leaves made anew so far, which repeats copy.
    idents: Vec<Ident>,
    puncts: Vec<Punct>,
    literals: Vec<Literal>,
    /// By open record: the group once made, when a repeat copies it.
    groups: Vec<Option<Group>>,
}

impl<'i> Builder<'i> {
    // Inlined even without optimisation: it runs for every token made.
    #[inline(always)]
    fn span(&self, h: u32) -> Span {
        if h == 0 {
            self.call_site
        } else {
            self.handles[h as usize].span()
        }
    }
}

impl<'a, 'i> Sink<'a> for Builder<'i> {
    fn ident(
        &mut self,
        span: u32,
        raw: bool,
        ascii: bool,
        text: &'a str,
    ) -> Result<(), String> {
        let id = if text.as_bytes()[0] == b'$' {
            self.input.dollar_crate(span)?
        } else if ascii {
            // `read` checked the text, so the compiler accepts it.
            let span = self.span(span);
            if raw {
                Ident::new_raw(text, span)
            } else {
                Ident::new(text, span)
            }
        } else {
            make_ident(text, raw, self.span(span))?
        };
        self.idents.push(id.clone());
        self.trees.push(TokenTree::Ident(id));
        Ok(())
    }

    #[inline(always)]
    fn punct(&mut self, span: u32, ch: u8, joint: bool) {
        let spacing = if joint {
            Spacing::Joint
        } else {
            Spacing::Alone
        };
        let mut p = Punct::new(ch as char, spacing);
        p.set_span(self.span(span));
        self.puncts.push(p.clone());
        self.trees.push(TokenTree::Punct(p));
    }

    fn literal(&mut self, span: u32, text: &'a str) -> Result<(), String> {
        let mut lit: Literal = match text.parse() {
            Ok(lit) => lit,
            Err(_) => {
                return Err(format!(
                    "the engine produced an invalid literal `{}`",
                    text
                ))
            }
        };
        lit.set_span(self.span(span));
        self.literals.push(lit.clone());
        self.trees.push(TokenTree::Literal(lit));
        Ok(())
    }

    #[inline(always)]
    fn ident_again(&mut self, span: u32, k: u32) {
        let mut id = self.idents[k as usize].clone();
        id.set_span(self.span(span));
        self.trees.push(TokenTree::Ident(id));
    }

    #[inline(always)]
    fn punct_again(&mut self, span: u32, k: u32) {
        let mut p = self.puncts[k as usize].clone();
        p.set_span(self.span(span));
        self.trees.push(TokenTree::Punct(p));
    }

    #[inline(always)]
    fn literal_again(&mut self, span: u32, k: u32) {
        let mut lit = self.literals[k as usize].clone();
        lit.set_span(self.span(span));
        self.trees.push(TokenTree::Literal(lit));
    }

    #[inline(always)]
    fn open(&mut self, span: u32, delimiter: Delimiter, keep: bool) {
        let span = self.span(span);
        let number = self.groups.len();
        self.groups.push(None);
        let kept = if keep { Some(number) } else { None };
        self.open.push((self.trees.len(), delimiter, span, kept));
    }

    fn close(&mut self) {
        let (start, delimiter, span, kept) = match self.open.pop() {
            Some(level) => level,
            None => return,
        };
        let stream = TokenStream::from_iter(self.trees.split_off(start));
        let mut g = Group::new(delimiter, stream);
        g.set_span(span);
        if let Some(number) = kept {
            self.groups[number] = Some(g.clone());
        }
        self.trees.push(TokenTree::Group(g));
    }

    fn group_again(&mut self, k: u32) -> Result<(), String> {
        match &self.groups[k as usize] {
            Some(g) => {
                let g = g.clone();
                self.trees.push(TokenTree::Group(g));
                Ok(())
            }
            None => Err(format!(
                "the engine's answer repeats group {}, which it did not keep or has not closed",
                k
            )),
        }
    }

    #[inline(always)]
    fn group_ref(&mut self, k: u32) {
        let g = self.input.groups[k as usize - 1].clone();
        self.trees.push(TokenTree::Group(g));
    }

    fn run(&mut self, first: u32, count: u32) -> Result<(), String> {
        let handles = self.handles;
        let mut h = first as usize;
        let end = h + count as usize;
        while h < end {
            let tree = match &handles[h] {
                Handle::Ident(t) => TokenTree::Ident(t.clone()),
                Handle::Punct(t) => TokenTree::Punct(t.clone()),
                Handle::Literal(t) => TokenTree::Literal(t.clone()),
                Handle::Span(_) => {
                    return Err(format!(
                        "the engine asked back input tokens {} to {}, not all \
                         identifiers, punctuation or literals",
                        first,
                        first + count - 1
                    ))
                }
            };
            self.trees.push(tree);
            h += 1;
        }
        Ok(())
    }
}

/// Groups may nest this deep in an answer: as deep as the engine lets one
/// nest (`kMaxAnswerDepth` in src/platform/limits.h: its input limit of
/// 10240 levels and a few more), so only a corrupt answer reaches it.
const MAX_DEPTH: usize = 10304;

/// The error for a fault in the record at word `at`.
fn bad(what: &str, at: usize) -> String {
    format!("the engine's answer holds {} at word {}", what, at)
}

/// Bit 1 for the bytes that may start an ASCII identifier, bit 2 for
/// those that may continue one; 0 for every other byte. A `static`: a
/// `const` array would be copied at every use in an unoptimised build.
static IDENT_BYTE: [u8; 256] = {
    let mut t = [0u8; 256];
    let mut c = 0;
    while c < 256 {
        let b = c as u8;
        if b == b'_' || b.is_ascii_alphabetic() {
            t[c] = 3;
        } else if b.is_ascii_digit() {
            t[c] = 2;
        }
        c += 1;
    }
    t
};

/// The text `len` bytes long at `offset` of the answer's texts.
fn text_at(texts: &str, offset: u32, len: u32, at: usize) -> Result<&str, String> {
    let (offset, len) = (offset as usize, len as usize);
    if offset > texts.len() || len > texts.len() - offset {
        return Err(bad("a text outside the answer's texts", at));
    }
    match texts.get(offset..offset + len) {
        Some(t) => Ok(t),
        None => Err(bad("a text that splits a character", at)),
    }
}

/// Reads a compact answer (`split` gives its parts) record by record into
/// `sink`, checking everything the rebuilding relies on: complete
/// records, known tags, UTF-8 texts within the answer's texts,
/// identifiers and literals the compiler accepts, repeats of records
/// already made, balanced groups, references to input groups that exist,
/// runs within the table. A span handle outside the table stands for the
/// call site (handle 0).
pub fn read<'a, S: Sink<'a>>(
    words: &[u32],
    texts: &'a [u8],
    span_count: usize,
    group_count: usize,
    sink: &mut S,
) -> Result<(), String> {
    // One check for all texts: each one is then a slice of valid UTF-8.
    let texts = match std::str::from_utf8(texts) {
        Ok(t) => t,
        Err(e) => {
            return Err(format!(
                "the engine's answer holds texts that are not UTF-8 (from text byte {})",
                e.valid_up_to()
            ))
        }
    };
    let n = words.len();
    let mut p = 0usize;
    let mut depth = 0usize;
    // How many identifiers, punctuation characters and literals were
    // made anew: a repeat names one of them.
    let mut idents = 0u32;
    let mut puncts = 0u32;
    let mut literals = 0u32;
    let mut groups = 0u32;
    while p < n {
        let at = p;
        let head = words[p];
        let tag = head & 0xFF;
        let payload = head >> 8;
        if tag == CLOSE {
            p += 1;
            if payload != 0 {
                return Err(bad("a close with a payload", at));
            }
            if depth == 0 {
                return Err(bad("a group closed that was never opened", at));
            }
            depth -= 1;
            sink.close();
            continue;
        }
        if tag == GROUP_AGAIN {
            p += 1;
            if payload >= groups {
                return Err(bad("a repeat of a group not yet made", at));
            }
            sink.group_again(payload)?;
            continue;
        }
        // Every record but a close has a second word.
        if n - p < 2 {
            return Err(bad("a truncated record", at));
        }
        let mut span = words[p + 1];
        if span as usize >= span_count {
            span = 0;
        }
        match tag {
            PUNCT_AGAIN => {
                p += 2;
                if payload >= puncts {
                    return Err(bad("a repeat of punctuation not yet made", at));
                }
                sink.punct_again(span, payload);
            }
            IDENT_AGAIN => {
                p += 2;
                if payload >= idents {
                    return Err(bad("a repeat of an identifier not yet made", at));
                }
                sink.ident_again(span, payload);
            }
            PUNCT => {
                p += 2;
                let ch = (payload & 0xFF) as u8;
                let spacing = payload >> 8;
                if !is_punct_char(ch) {
                    return Err(bad(
                        &format!("an invalid punctuation character (byte value {})", ch),
                        at,
                    ));
                }
                if spacing > 1 {
                    return Err(bad("a spacing that is neither 0 nor 1", at));
                }
                puncts += 1;
                sink.punct(span, ch, spacing == 1);
            }
            IDENT => {
                if n - p < 4 {
                    return Err(bad("a truncated record", at));
                }
                let text = text_at(texts, words[p + 2], words[p + 3], at)?;
                p += 4;
                if payload > 1 {
                    return Err(bad("a raw flag that is neither 0 nor 1", at));
                }
                let raw = payload == 1;
                // One pass over the bytes: whether they are an ASCII
                // identifier.
                let b = text.as_bytes();
                let len = b.len();
                let mut ascii_ident = len > 0 && IDENT_BYTE[b[0] as usize] & 1 != 0;
                let mut i = 0;
                while i < len && ascii_ident {
                    ascii_ident = IDENT_BYTE[b[i] as usize] != 0;
                    i += 1;
                }
                let ok = if ascii_ident {
                    !raw || !raw_would_panic(text)
                } else {
                    ident_text_ok(text, raw)
                };
                if !ok {
                    return Err(bad(&format!("an invalid identifier `{}`", text), at));
                }
                idents += 1;
                sink.ident(span, raw, ascii_ident, text)?;
            }
            LITERAL => {
                if n - p < 4 {
                    return Err(bad("a truncated record", at));
                }
                let text = text_at(texts, words[p + 2], words[p + 3], at)?;
                p += 4;
                if payload != 0 {
                    return Err(bad("a literal with a payload", at));
                }
                if !literal_shape_ok(text) {
                    return Err(bad(&format!("an invalid literal `{}`", text), at));
                }
                literals += 1;
                sink.literal(span, text)?;
            }
            LITERAL_AGAIN => {
                p += 2;
                if payload >= literals {
                    return Err(bad("a repeat of a literal not yet made", at));
                }
                sink.literal_again(span, payload);
            }
            OPEN => {
                p += 2;
                let keep = payload >> 8;
                if keep > 1 {
                    return Err(bad("a keep flag that is neither 0 nor 1", at));
                }
                let delimiter = match payload & 0xFF {
                    0 => Delimiter::Parenthesis,
                    1 => Delimiter::Brace,
                    2 => Delimiter::Bracket,
                    3 => Delimiter::None,
                    d => return Err(bad(&format!("an unknown delimiter {}", d), at)),
                };
                depth += 1;
                if depth > MAX_DEPTH {
                    return Err(bad(
                        &format!("groups nested more than {} deep", MAX_DEPTH),
                        at,
                    ));
                }
                groups += 1;
                sink.open(span, delimiter, keep == 1);
            }
            GROUP_REF => {
                p += 2;
                let k = words[at + 1];
                if payload != 0 || k == 0 || k as usize > group_count {
                    return Err(bad(
                        &format!("a reference to group {} of {}", k, group_count),
                        at,
                    ));
                }
                sink.group_ref(k);
            }
            TOKEN_RUN => {
                if n - p < 3 {
                    return Err(bad("a truncated record", at));
                }
                let first = words[p + 1];
                let count = words[p + 2];
                p += 3;
                if payload != 0
                    || first == 0
                    || count == 0
                    || first as u64 + count as u64 > span_count as u64
                {
                    return Err(bad(
                        &format!(
                            "a run of {} input tokens from handle {} of {}",
                            count, first, span_count
                        ),
                        at,
                    ));
                }
                sink.run(first, count)?;
            }
            other => return Err(bad(&format!("an unknown record tag {}", other), at)),
        }
    }
    if depth != 0 {
        return Err(format!(
            "the engine's answer leaves {} group(s) open",
            depth
        ));
    }
    Ok(())
}

/// The characters a punctuation token may hold: `=<>!~+-*/%^&|@.,;:#$?'`.
fn is_punct_char(c: u8) -> bool {
    matches!(
        c,
        b'=' | b'<'
            | b'>'
            | b'!'
            | b'~'
            | b'+'
            | b'-'
            | b'*'
            | b'/'
            | b'%'
            | b'^'
            | b'&'
            | b'|'
            | b'@'
            | b'.'
            | b','
            | b';'
            | b':'
            | b'#'
            | b'$'
            | b'?'
            | b'\''
    )
}

/// True when every byte is ASCII.
fn all_ascii(b: &[u8]) -> bool {
    let n = b.len();
    let mut i = 0;
    while i < n {
        if b[i] >= 0x80 {
            return false;
        }
        i += 1;
    }
    true
}

/// True for the bytes of an ASCII identifier after its first: letters,
/// digits and `_`.
fn ascii_ident_continue(c: u8) -> bool {
    c == b'_'
        || (c >= b'a' && c <= b'z')
        || (c >= b'A' && c <= b'Z')
        || (c >= b'0' && c <= b'9')
}

/// The loader's guard against one fault of a corrupt answer, not the rule:
/// which words no raw identifier can spell is the engine's to know
/// (`can_be_raw` in src/platform/tokens.h), and its encoder never writes a
/// raw flag for them. `Ident::new_raw` panics on exactly these words, and
/// the compiler offers no way to ask it first short of catching that panic,
/// so an answer that holds one must become the internal error here instead.
fn raw_would_panic(text: &str) -> bool {
    matches!(text, "_" | "crate" | "self" | "super" | "Self")
}

/// Whether an identifier can be made from `text` without the compiler
/// refusing it. ASCII text is checked here; text beyond ASCII is left to
/// `make_ident`, which asks the compiler.
pub fn ident_text_ok(text: &str, raw: bool) -> bool {
    let b = text.as_bytes();
    let n = b.len();
    if n == 0 {
        return false;
    }
    if b[0] == b'$' {
        return !raw && text == DOLLAR_CRATE;
    }
    if raw && raw_would_panic(text) {
        return false;
    }
    if !all_ascii(b) {
        return !b[0].is_ascii_digit()
            && text
                .chars()
                .all(|c| !c.is_ascii() || c == '_' || c.is_ascii_alphanumeric());
    }
    if b[0] != b'_' && !(b[0] >= b'a' && b[0] <= b'z') && !(b[0] >= b'A' && b[0] <= b'Z') {
        return false;
    }
    let mut i = 1;
    while i < n {
        if !ascii_ident_continue(b[i]) {
            return false;
        }
        i += 1;
    }
    true
}

/// An identifier with the given span. Identifiers beyond ASCII are
/// checked by the compiler, which refuses them by panicking; that is
/// caught and turned into an error.
fn make_ident(text: &str, raw: bool, span: Span) -> Result<Ident, String> {
    let make = || {
        if raw {
            Ident::new_raw(text, span)
        } else {
            Ident::new(text, span)
        }
    };
    if all_ascii(text.as_bytes()) {
        return Ok(make());
    }
    std::panic::catch_unwind(make)
        .map_err(|_| format!("the engine produced an invalid identifier `{}`", text))
}

/// Whether `text` has the outline of one literal: quotes closed (escapes
/// and raw-string hashes respected) and followed only by a suffix, or a
/// number. The compiler's literal parser stops the whole compilation on an
/// unterminated literal instead of returning an error, so that case must
/// not reach it; finer faults (a bad escape) it reports as errors.
pub fn literal_shape_ok(text: &str) -> bool {
    let b = text.as_bytes();
    let n = b.len();
    if n == 0 {
        return false;
    }
    if b[0] == b'-' || b[0].is_ascii_digit() {
        // A number: digits, letters, `_`, `.`, and the signs of an exponent.
        let start = if b[0] == b'-' { 1 } else { 0 };
        if start == n || !b[start].is_ascii_digit() {
            return false;
        }
        let mut i = start;
        while i < n {
            let c = b[i];
            if !(IDENT_BYTE[c as usize] != 0 || c == b'.' || c == b'+' || c == b'-') {
                return false;
            }
            i += 1;
        }
        return true;
    }
    // The prefix before the quote: `b` or `c`, then `r` for a raw string.
    let mut j = 0;
    if b[0] == b'b' || b[0] == b'c' {
        j = 1;
    }
    let raw = j < n && b[j] == b'r';
    if raw {
        j += 1;
    }
    let end = if raw {
        let mut hashes = 0;
        while j < n && b[j] == b'#' {
            hashes += 1;
            j += 1;
        }
        if j == n || b[j] != b'"' {
            return false;
        }
        j += 1;
        // The first `"` followed by as many `#` as opened the string.
        let mut close = None;
        let mut k = j;
        while k < n {
            if b[k] == b'"' && n - k > hashes {
                let mut h = 0;
                while h < hashes && b[k + 1 + h] == b'#' {
                    h += 1;
                }
                if h == hashes {
                    close = Some(k + 1 + hashes);
                    break;
                }
            }
            k += 1;
        }
        match close {
            Some(e) => e,
            None => return false,
        }
    } else {
        if j == n || (b[j] != b'"' && b[j] != b'\'') {
            return false;
        }
        let quote = b[j];
        let mut k = j + 1;
        loop {
            if k >= n {
                return false;
            }
            let c = b[k];
            if c == b'\\' {
                k += 2;
            } else if c == quote {
                break k + 1;
            } else {
                k += 1;
            }
        }
    };
    // Whatever follows the closing quote is a suffix: identifier characters.
    let mut i = end;
    while i < n && b[i] < 0x80 {
        let class = IDENT_BYTE[b[i] as usize];
        if class == 0 || (i == end && class & 1 == 0) {
            return false;
        }
        i += 1;
    }
    if i == n {
        return true;
    }
    // A suffix beyond ASCII.
    text[end..]
        .chars()
        .enumerate()
        .all(|(n, c)| c == '_' || c.is_alphabetic() || (n > 0 && c.is_alphanumeric()))
}
