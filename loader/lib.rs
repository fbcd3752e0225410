//! Procedural macros that make serde annotations shorter.
//!
//! These macros are meant to be used through the companion library `tarvex`,
//! which re-exports them together with the adapter types the generated code
//! names (`tarvex::As`, `tarvex::Same`, ...).
//!
//! The expansion engine is written in C++ and compiled by this crate's build
//! script; the functions here only carry token streams to it and back.

extern crate proc_macro;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

/// Gives every field whose type is written as `Option<...>` the annotation
/// `#[serde(skip_serializing_if = "Option::is_none")]`, so `None` values are
/// left out of the serialized output instead of being written as `null`.
///
/// A field keeps being serialized when it carries `#[serialize_always]`, or
/// when it already has its own `skip_serializing_if`. Write the attribute
/// above `#[derive(Serialize)]`:
///
/// ```ignore
/// #[tarvex::skip_serializing_none]
/// #[derive(serde::Serialize)]
/// struct Data {
///     a: Option<u32>,
///     #[serialize_always]
///     b: Option<u32>,
/// }
/// ```
#[proc_macro_attribute]
pub fn skip_serializing_none(args: TokenStream, item: TokenStream) -> TokenStream {
    expand(MacroId::SkipSerializingNone, args, item)
}

/// Turns each `#[serde_as(as = "...")]` field annotation into the serde
/// `with` annotation that serializes the field through `tarvex::As`, with
/// every `_` in the given type standing for the field's own (de)serialization.
///
/// Also understands `serialize_as`, `deserialize_as` and `no_default` on
/// fields, and `crate = "..."` on the container to name the companion library
/// by another path. Write the attribute above `#[derive(Serialize,
/// Deserialize)]`:
///
/// ```ignore
/// #[tarvex::serde_as]
/// #[derive(serde::Serialize, serde::Deserialize)]
/// struct Data {
///     #[serde_as(as = "Vec<_>")]
///     ids: Vec<u64>,
/// }
/// ```
#[proc_macro_attribute]
pub fn serde_as(args: TokenStream, item: TokenStream) -> TokenStream {
    expand(MacroId::SerdeAs, args, item)
}

/// Implements serde's `Deserialize` for a type that implements `FromStr`: the
/// value is read as a string and converted with `FromStr::from_str`; a
/// conversion error becomes a deserialization error carrying its `Display`
/// text.
///
/// `#[tarvex(crate = "...")]` on the type names the companion library by
/// another path.
#[proc_macro_derive(DeserializeFromStr, attributes(tarvex))]
pub fn derive_deserialize_fromstr(item: TokenStream) -> TokenStream {
    expand(MacroId::DeserializeFromStr, TokenStream::new(), item)
}

/// Implements serde's `Serialize` for a type that implements `Display`: the
/// value is written as the string its `Display` implementation produces.
///
/// `#[tarvex(crate = "...")]` on the type names the companion library by
/// another path.
#[proc_macro_derive(SerializeDisplay, attributes(tarvex))]
pub fn derive_serialize_display(item: TokenStream) -> TokenStream {
    expand(MacroId::SerializeDisplay, TokenStream::new(), item)
}

/// Expands to nothing. `#[serde_as]` and `#[apply]` add it to the items they
/// return, so that the `#[serde_as(...)]` and `#[tarvex(...)]` attributes left
/// on the item and its fields are accepted by the compiler. Not meant to be
/// written by hand.
#[doc(hidden)]
#[proc_macro_derive(__private_consume_serde_as_attributes, attributes(serde_as, tarvex))]
pub fn __private_consume_serde_as_attributes(item: TokenStream) -> TokenStream {
    // The engine's answer to this derive is always empty (it drops the item
    // unread), so the item is not sent across at all: `#[serde_as]` and
    // `#[apply]` add this derive to every item they return, and encoding a
    // whole item to learn nothing would double their cost.
    drop(item);
    TokenStream::new()
}

/// Adds attributes to every field whose type matches a pattern, so a rule
/// written once covers all fields of that type:
///
/// ```ignore
/// #[tarvex::apply(
///     Option => #[serde(default)],
///     Vec<_> => #[serde(skip_serializing_if = "Vec::is_empty")],
/// )]
/// #[derive(serde::Serialize, serde::Deserialize)]
/// struct Data {
///     a: Option<u32>,
///     b: Vec<u8>,
///     #[tarvex(skip_apply)]
///     c: Option<u8>,
/// }
/// ```
///
/// In a pattern, `_` stands for any type; a field opts out with
/// `#[tarvex(skip_apply)]`. Write it above `#[serde_as]` when both are used.
#[proc_macro_attribute]
pub fn apply(args: TokenStream, item: TokenStream) -> TokenStream {
    expand(MacroId::Apply, args, item)
}

/// The engine's numbers for the macros above.
#[derive(Clone, Copy)]
#[repr(u32)]
enum MacroId {
    SkipSerializingNone = 1,
    SerdeAs = 2,
    DeserializeFromStr = 3,
    SerializeDisplay = 4,
    /// Answered by the loader itself; the number stays the engine's.
    #[allow(dead_code)]
    ConsumeSerdeAsAttributes = 5,
    Apply = 6,
}

extern "C" {
    fn tarvex_expand_runs(
        macro_id: u32,
        span_count: u32,
        args: *const u8,
        args_len: usize,
        item: *const u8,
        item_len: usize,
        out: *mut *mut u8,
        out_len: *mut usize,
    ) -> i32;
    fn tarvex_free(buf: *mut u8);
}

/// Encodes both streams, runs the engine, and rebuilds its answer.
fn expand(id: MacroId, args: TokenStream, item: TokenStream) -> TokenStream {
    let mut input = wire::Input::new();
    let args = input.encode(args);
    let item = input.encode(item);
    let span_count = match u32::try_from(input.handles.len()) {
        Ok(n) => n,
        Err(_) => return compile_error("the item has too many tokens"),
    };
    let mut out: *mut u8 = std::ptr::null_mut();
    let mut out_len: usize = 0;
    // SAFETY: both input buffers outlive the call; the engine writes `out` and
    // `out_len` and never keeps the input pointers.
    let rc = unsafe {
        tarvex_expand_runs(
            id as u32,
            span_count,
            args.as_ptr(),
            args.len(),
            item.as_ptr(),
            item.len(),
            &mut out,
            &mut out_len,
        )
    };
    let answer = if rc != 0 {
        Err("the engine could not answer (out of memory)".to_string())
    } else if out.is_null() || out_len == 0 {
        Ok(TokenStream::new())
    } else {
        // SAFETY: on success the engine hands over `out_len` readable bytes at
        // `out`, valid until `tarvex_free`.
        let bytes = unsafe { std::slice::from_raw_parts(out, out_len) };
        wire::read(bytes, input.handles.len(), input.groups.len())
            .and_then(|records| input.build(&records))
    };
    // SAFETY: `out` is null or came from the engine, and is released once.
    unsafe { tarvex_free(out) };
    answer.unwrap_or_else(|why| compile_error(&why))
}

/// `::core::compile_error! { "internal error in tarvex_macros: ..." }` at the
/// call site.
fn compile_error(why: &str) -> TokenStream {
    let span = Span::call_site();
    let text = format!("internal error in tarvex_macros: {}", why);
    let mut tokens = Vec::new();
    for (ch, spacing) in [(':', Spacing::Joint), (':', Spacing::Alone)] {
        tokens.push(TokenTree::Punct(Punct::new(ch, spacing)));
    }
    tokens.push(TokenTree::Ident(Ident::new("core", span)));
    for (ch, spacing) in [(':', Spacing::Joint), (':', Spacing::Alone)] {
        tokens.push(TokenTree::Punct(Punct::new(ch, spacing)));
    }
    tokens.push(TokenTree::Ident(Ident::new("compile_error", span)));
    tokens.push(TokenTree::Punct(Punct::new('!', Spacing::Alone)));
    let message = TokenTree::Literal(Literal::string(&text));
    tokens.push(TokenTree::Group(Group::new(
        Delimiter::Brace,
        message.into(),
    )));
    tokens.into_iter().collect()
}

/// The token buffers exchanged with the engine (docs/ARCHITECTURE.md gives
/// the layout): a pre-order walk, one record per token, groups as an open and
/// a close record, span handles as indices into the loader's span table.
mod wire {
    use super::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

    pub const IDENT: u8 = 1;
    pub const PUNCT: u8 = 2;
    pub const LITERAL: u8 = 3;
    pub const OPEN: u8 = 4;
    pub const CLOSE: u8 = 5;
    pub const GROUP_REF: u8 = 6;
    pub const TOKEN_RUN: u8 = 7;

    /// The one identifier text that is no identifier in source: a
    /// `macro_rules!` expansion's `$crate`.
    const DOLLAR_CRATE: &str = "$crate";

    /// What the loader keeps of one span handle: the input's own token for
    /// an identifier, punctuation or literal, which an answer may ask back
    /// unchanged; only the span for a group or the call site.
    pub enum Handle {
        Leaf(TokenTree),
        Span(Span),
    }

    impl Handle {
        fn span(&self) -> Span {
            match self {
                Handle::Leaf(t) => t.span(),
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

    impl Input {
        pub fn new() -> Input {
            Input {
                handles: vec![Handle::Span(Span::call_site())],
                groups: Vec::new(),
                dollar_crates: Vec::new(),
            }
        }

        /// The next handle, standing for `h`.
        fn handle(&mut self, h: Handle) -> u32 {
            self.handles.push(h);
            // The count is checked against u32 before the call.
            (self.handles.len() - 1) as u32
        }

        /// Encodes one stream, numbering its spans and groups after those
        /// already taken.
        pub fn encode(&mut self, stream: TokenStream) -> Vec<u8> {
            let mut out = Vec::new();
            let mut stack = vec![stream.into_iter()];
            while let Some(iter) = stack.last_mut() {
                let tree = match iter.next() {
                    Some(tree) => tree,
                    None => {
                        stack.pop();
                        if !stack.is_empty() {
                            out.push(CLOSE);
                        }
                        continue;
                    }
                };
                match tree {
                    // Each record's fixed part goes out in one piece: this crate
                    // is usually built without optimisation, where every
                    // library call costs its full price.
                    TokenTree::Group(g) => {
                        let h = self.handle(Handle::Span(g.span()));
                        let delimiter = match g.delimiter() {
                            Delimiter::Parenthesis => 0,
                            Delimiter::Brace => 1,
                            Delimiter::Bracket => 2,
                            Delimiter::None => 3,
                        };
                        out.extend_from_slice(&[
                            OPEN,
                            h as u8,
                            (h >> 8) as u8,
                            (h >> 16) as u8,
                            (h >> 24) as u8,
                            delimiter,
                        ]);
                        stack.push(g.stream().into_iter());
                        self.groups.push(g);
                    }
                    TokenTree::Ident(id) => {
                        let written = id.to_string();
                        let b = written.as_bytes();
                        let raw = b.len() > 2 && b[0] == b'r' && b[1] == b'#';
                        let text = if raw { &written[2..] } else { &written[..] };
                        let t = text.as_bytes();
                        if t[0] == b'$' && text == DOLLAR_CRATE {
                            self.dollar_crates
                                .push(((self.handles.len()) as u32, id.clone()));
                        }
                        let h = self.handle(Handle::Leaf(TokenTree::Ident(id)));
                        let n = t.len() as u32;
                        out.extend_from_slice(&[
                            IDENT,
                            h as u8,
                            (h >> 8) as u8,
                            (h >> 16) as u8,
                            (h >> 24) as u8,
                            raw as u8,
                            n as u8,
                            (n >> 8) as u8,
                            (n >> 16) as u8,
                            (n >> 24) as u8,
                        ]);
                        out.extend_from_slice(t);
                    }
                    TokenTree::Punct(p) => {
                        // Punctuation characters are all ASCII.
                        let ch = p.as_char() as u8;
                        let joint = p.spacing() == Spacing::Joint;
                        let h = self.handle(Handle::Leaf(TokenTree::Punct(p)));
                        out.extend_from_slice(&[
                            PUNCT,
                            h as u8,
                            (h >> 8) as u8,
                            (h >> 16) as u8,
                            (h >> 24) as u8,
                            ch,
                            joint as u8,
                        ]);
                    }
                    TokenTree::Literal(lit) => {
                        let text = lit.to_string();
                        let h = self.handle(Handle::Leaf(TokenTree::Literal(lit)));
                        let n = text.len() as u32;
                        out.extend_from_slice(&[
                            LITERAL,
                            h as u8,
                            (h >> 8) as u8,
                            (h >> 16) as u8,
                            (h >> 24) as u8,
                            n as u8,
                            (n >> 8) as u8,
                            (n >> 16) as u8,
                            (n >> 24) as u8,
                        ]);
                        out.extend_from_slice(text.as_bytes());
                    }
                }
            }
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

        /// Rebuilds the engine's answer from checked records.
        pub fn build(&self, records: &[Record]) -> Result<TokenStream, String> {
            // The level being filled, and the levels around it with their
            // group's delimiter and span. Slices are indexed directly: this
            // crate is usually built without optimisation, where the
            // library's helpers cost a call each.
            let handles = &self.handles[..];
            let mut cur: Vec<TokenTree> = Vec::new();
            let mut outer: Vec<(Delimiter, Span, Vec<TokenTree>)> = Vec::new();
            let mut i = 0;
            while i < records.len() {
                let record = &records[i];
                i += 1;
                let tree = match *record {
                    Record::Ident { span, text, .. } if text.as_bytes()[0] == b'$' => {
                        TokenTree::Ident(self.dollar_crate(span)?)
                    }
                    Record::Ident { span, raw, text } => {
                        TokenTree::Ident(make_ident(text, raw, handles[span as usize].span())?)
                    }
                    Record::Punct { span, ch, joint } => {
                        let spacing = if joint {
                            Spacing::Joint
                        } else {
                            Spacing::Alone
                        };
                        let mut p = Punct::new(ch, spacing);
                        p.set_span(handles[span as usize].span());
                        TokenTree::Punct(p)
                    }
                    Record::Literal { span, text } => {
                        let mut lit: Literal = match text.parse() {
                            Ok(lit) => lit,
                            Err(_) => {
                                return Err(format!(
                                    "the engine produced an invalid literal `{}`",
                                    text
                                ))
                            }
                        };
                        lit.set_span(handles[span as usize].span());
                        TokenTree::Literal(lit)
                    }
                    Record::Open { span, delimiter } => {
                        let inner = std::mem::take(&mut cur);
                        outer.push((delimiter, handles[span as usize].span(), inner));
                        continue;
                    }
                    Record::Close => {
                        // `read` checked that every close has its open.
                        let (delimiter, span, parent) = outer.pop().expect("balanced records");
                        let tokens = std::mem::replace(&mut cur, parent);
                        let mut g = Group::new(delimiter, TokenStream::from_iter(tokens));
                        g.set_span(span);
                        TokenTree::Group(g)
                    }
                    Record::GroupRef(k) => TokenTree::Group(self.groups[k as usize - 1].clone()),
                    Record::TokenRun { first, count } => {
                        // `read` checked the run against the table's size.
                        let mut h = first as usize;
                        let end = h + count as usize;
                        while h < end {
                            match &handles[h] {
                                Handle::Leaf(t) => cur.push(t.clone()),
                                Handle::Span(_) => {
                                    return Err(format!(
                                        "the engine asked back input tokens {} to {}, not all \
                                         identifiers, punctuation or literals",
                                        first,
                                        first + count - 1
                                    ))
                                }
                            }
                            h += 1;
                        }
                        continue;
                    }
                };
                cur.push(tree);
            }
            Ok(TokenStream::from_iter(cur))
        }
    }

    /// One record of an answer, checked against the buffer's rules.
    #[derive(Debug, PartialEq)]
    pub enum Record<'a> {
        Ident { span: u32, raw: bool, text: &'a str },
        Punct { span: u32, ch: char, joint: bool },
        Literal { span: u32, text: &'a str },
        Open { span: u32, delimiter: Delimiter },
        Close,
        GroupRef(u32),
        TokenRun { first: u32, count: u32 },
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

    /// Groups may nest this deep in an answer: a bound well above the engine's own
    /// input limit of 1024, so only a corrupt answer reaches it.
    const MAX_DEPTH: usize = 4096;

    /// Reads an answer into records, checking everything the rebuilding
    /// relies on: complete records, known tags, UTF-8 texts, identifiers and
    /// literals the compiler accepts, balanced groups, references to input
    /// groups that exist. A span handle outside the table stands for the call
    /// site (handle 0).
    pub fn read(
        buf: &[u8],
        span_count: usize,
        group_count: usize,
    ) -> Result<Vec<Record<'_>>, String> {
        let mut r = Reader { buf, pos: 0 };
        let mut records = Vec::new();
        let mut depth = 0usize;
        while r.pos < buf.len() {
            let at = r.pos;
            let bad = |what: &str| format!("the engine's answer holds {} at byte {}", what, at);
            // A field of the record, or the error for a truncated one.
            macro_rules! take {
                ($field:expr) => {
                    match $field {
                        Some(v) => v,
                        None => return Err(bad("a truncated record")),
                    }
                };
            }
            let tag = take!(r.u8());
            let record = match tag {
                CLOSE => {
                    if depth == 0 {
                        return Err(bad("a group closed that was never opened"));
                    }
                    depth -= 1;
                    Record::Close
                }
                GROUP_REF => {
                    let k = take!(r.u32());
                    if k == 0 || k as usize > group_count {
                        return Err(bad(&format!(
                            "a reference to group {} of {}",
                            k, group_count
                        )));
                    }
                    Record::GroupRef(k)
                }
                TOKEN_RUN => {
                    let first = take!(r.u32());
                    let count = take!(r.u32());
                    if first == 0 || count == 0 || first as u64 + count as u64 > span_count as u64 {
                        return Err(bad(&format!(
                            "a run of {} input tokens from handle {} of {}",
                            count, first, span_count
                        )));
                    }
                    Record::TokenRun { first, count }
                }
                IDENT | PUNCT | LITERAL | OPEN => {
                    let mut span = take!(r.u32());
                    if span as usize >= span_count {
                        span = 0;
                    }
                    match tag {
                        IDENT => {
                            let raw = take!(r.u8());
                            let text = take!(r.text());
                            let text = match std::str::from_utf8(text) {
                                Ok(t) => t,
                                Err(_) => return Err(bad("an identifier that is not UTF-8")),
                            };
                            if raw > 1 {
                                return Err(bad("a raw flag that is neither 0 nor 1"));
                            }
                            if !ident_text_ok(text, raw == 1) {
                                return Err(bad(&format!("an invalid identifier `{}`", text)));
                            }
                            Record::Ident {
                                span,
                                raw: raw == 1,
                                text,
                            }
                        }
                        PUNCT => {
                            let ch = take!(r.u8());
                            let spacing = take!(r.u8());
                            if !is_punct_char(ch) {
                                return Err(bad(&format!(
                                    "an invalid punctuation character (byte value {})",
                                    ch
                                )));
                            }
                            if spacing > 1 {
                                return Err(bad("a spacing that is neither 0 nor 1"));
                            }
                            Record::Punct {
                                span,
                                ch: ch as char,
                                joint: spacing == 1,
                            }
                        }
                        LITERAL => {
                            let text = take!(r.text());
                            let text = match std::str::from_utf8(text) {
                                Ok(t) => t,
                                Err(_) => return Err(bad("a literal that is not UTF-8")),
                            };
                            if !literal_shape_ok(text) {
                                return Err(bad(&format!("an invalid literal `{}`", text)));
                            }
                            Record::Literal { span, text }
                        }
                        _ => {
                            let delimiter = match take!(r.u8()) {
                                0 => Delimiter::Parenthesis,
                                1 => Delimiter::Brace,
                                2 => Delimiter::Bracket,
                                3 => Delimiter::None,
                                d => return Err(bad(&format!("an unknown delimiter {}", d))),
                            };
                            depth += 1;
                            if depth > MAX_DEPTH {
                                return Err(bad(&format!(
                                    "groups nested more than {} deep",
                                    MAX_DEPTH
                                )));
                            }
                            Record::Open { span, delimiter }
                        }
                    }
                }
                other => return Err(bad(&format!("an unknown record tag {}", other))),
            };
            records.push(record);
        }
        if depth != 0 {
            return Err(format!(
                "the engine's answer leaves {} group(s) open",
                depth
            ));
        }
        Ok(records)
    }

    struct Reader<'a> {
        buf: &'a [u8],
        pos: usize,
    }

    // Plain indexing and arithmetic rather than the library's slice helpers,
    // which cost a call each where this crate is built without optimisation.
    // `pos` never passes the end of `buf`.
    impl<'a> Reader<'a> {
        fn u8(&mut self) -> Option<u8> {
            let buf = self.buf;
            if self.pos >= buf.len() {
                return None;
            }
            self.pos += 1;
            Some(buf[self.pos - 1])
        }

        fn u32(&mut self) -> Option<u32> {
            let buf = self.buf;
            let p = self.pos;
            if buf.len() - p < 4 {
                return None;
            }
            self.pos = p + 4;
            Some(
                buf[p] as u32
                    | (buf[p + 1] as u32) << 8
                    | (buf[p + 2] as u32) << 16
                    | (buf[p + 3] as u32) << 24,
            )
        }

        fn text(&mut self) -> Option<&'a [u8]> {
            let len = match self.u32() {
                Some(n) => n as usize,
                None => return None,
            };
            let buf = self.buf;
            let p = self.pos;
            if buf.len() - p < len {
                return None;
            }
            self.pos = p + len;
            Some(&buf[p..p + len])
        }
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

    /// Names that cannot be raw identifiers.
    fn is_path_keyword(text: &str) -> bool {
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
        if raw && is_path_keyword(text) {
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
        let mut i = 0;
        if b.first() == Some(&b'-') {
            i = 1;
            if !b.get(1).map_or(false, |c| c.is_ascii_digit()) {
                return false;
            }
        }
        let rest = &b[i..];
        let first = match rest.first() {
            Some(&c) => c,
            None => return false,
        };
        if first.is_ascii_digit() {
            return rest.iter().all(|&c| {
                c.is_ascii_alphanumeric() || c == b'_' || c == b'.' || c == b'+' || c == b'-'
            });
        }
        if i == 1 {
            return false;
        }
        // The prefix before the quote: `b` or `c`, then `r` for a raw string.
        let mut j = 0;
        if first == b'b' || first == b'c' {
            j = 1;
        }
        let raw = b.get(j) == Some(&b'r');
        if raw {
            j += 1;
        }
        let end = if raw {
            let mut hashes = 0;
            while b.get(j) == Some(&b'#') {
                hashes += 1;
                j += 1;
            }
            if b.get(j) != Some(&b'"') {
                return false;
            }
            j += 1;
            let mut close = None;
            let mut k = j;
            while k < b.len() {
                if b[k] == b'"'
                    && b.len() - k > hashes
                    && b[k + 1..k + 1 + hashes].iter().all(|&c| c == b'#')
                {
                    close = Some(k + 1 + hashes);
                    break;
                }
                k += 1;
            }
            match close {
                Some(e) => e,
                None => return false,
            }
        } else {
            let quote = match b.get(j) {
                Some(&q) if q == b'"' || q == b'\'' => q,
                _ => return false,
            };
            let mut k = j + 1;
            loop {
                match b.get(k) {
                    None => return false,
                    Some(&b'\\') => k += 2,
                    Some(&c) if c == quote => break k + 1,
                    Some(_) => k += 1,
                }
            }
        };
        // Whatever follows the closing quote is a suffix: identifier characters.
        let suffix = &text[end.min(text.len())..];
        end <= text.len()
            && suffix
                .chars()
                .enumerate()
                .all(|(n, c)| c == '_' || c.is_alphabetic() || (n > 0 && c.is_alphanumeric()))
    }
}

#[cfg(test)]
mod tests {
    use super::wire::{self, literal_shape_ok, Record};

    // Records written by hand; the tag constants come from the loader itself.
    fn ident(span: u32, raw: u8, text: &str) -> Vec<u8> {
        let mut b = vec![wire::IDENT];
        b.extend_from_slice(&span.to_le_bytes());
        b.push(raw);
        b.extend_from_slice(&(text.len() as u32).to_le_bytes());
        b.extend_from_slice(text.as_bytes());
        b
    }

    fn literal(span: u32, text: &[u8]) -> Vec<u8> {
        let mut b = vec![wire::LITERAL];
        b.extend_from_slice(&span.to_le_bytes());
        b.extend_from_slice(&(text.len() as u32).to_le_bytes());
        b.extend_from_slice(text);
        b
    }

    fn open(span: u32, delim: u8) -> Vec<u8> {
        let mut b = vec![wire::OPEN];
        b.extend_from_slice(&span.to_le_bytes());
        b.push(delim);
        b
    }

    fn group_ref(k: u32) -> Vec<u8> {
        let mut b = vec![wire::GROUP_REF];
        b.extend_from_slice(&k.to_le_bytes());
        b
    }

    fn run(first: u32, count: u32) -> Vec<u8> {
        let mut b = vec![wire::TOKEN_RUN];
        b.extend_from_slice(&first.to_le_bytes());
        b.extend_from_slice(&count.to_le_bytes());
        b
    }

    fn punct(span: u32, ch: u8, spacing: u8) -> Vec<u8> {
        let mut b = vec![wire::PUNCT];
        b.extend_from_slice(&span.to_le_bytes());
        b.push(ch);
        b.push(spacing);
        b
    }

    #[test]
    fn good_answers_read_back_as_records() {
        let buf = [
            ident(3, 1, "type"),
            punct(4, b':', 1),
            literal(9, b"\"a\""),
            open(2, 3),
            group_ref(2),
            vec![wire::CLOSE],
            ident(0, 0, "\u{fc}ber"),
            ident(1, 0, "$crate"),
            run(1, 4),
        ]
        .concat();
        let records = wire::read(&buf, 5, 2).expect("a good answer");
        assert_eq!(records.len(), 9);
        // Handles 1 to 4: the whole table but the call site.
        assert_eq!(records[8], Record::TokenRun { first: 1, count: 4 });
        assert_eq!(
            records[7],
            Record::Ident {
                span: 1,
                raw: false,
                text: "$crate"
            }
        );
        assert_eq!(
            records[0],
            Record::Ident {
                span: 3,
                raw: true,
                text: "type"
            }
        );
        assert_eq!(
            records[1],
            Record::Punct {
                span: 4,
                ch: ':',
                joint: true
            }
        );
        // Handle 9 is beyond the five spans: it stands for the call site.
        assert_eq!(
            records[2],
            Record::Literal {
                span: 0,
                text: "\"a\""
            }
        );
        assert_eq!(records[4], Record::GroupRef(2));
        assert_eq!(records[5], Record::Close);
    }

    #[test]
    fn bad_answers_are_refused() {
        let cases: Vec<(&str, Vec<u8>, &str)> = vec![
            ("truncated span", vec![wire::IDENT, 1, 0], "truncated"),
            (
                "truncated text",
                [&ident(1, 0, "abc")[..8]].concat(),
                "truncated",
            ),
            ("unknown tag", vec![0], "unknown record tag 0"),
            (
                "tag 8",
                [ident(1, 0, "a"), vec![8]].concat(),
                "unknown record tag 8 at byte 11",
            ),
            ("truncated run", run(1, 1)[..6].to_vec(), "truncated"),
            (
                "run of the call site",
                run(0, 2),
                "run of 2 input tokens from handle 0 of 5",
            ),
            ("empty run", run(2, 0), "run of 0 input tokens"),
            (
                "run past the table",
                run(3, 3),
                "run of 3 input tokens from handle 3 of 5",
            ),
            ("run overflowing u32", run(2, u32::MAX), "run of"),
            (
                "cut inside a character",
                ident(1, 0, "a\u{e9}")[..12].to_vec(),
                "truncated",
            ),
            (
                "bad UTF-8 ident",
                [ident(1, 0, "ab")[..10].to_vec(), vec![0xC3, 0x28]].concat(),
                "not UTF-8",
            ),
            ("bad UTF-8 literal", literal(1, b"\"\xff\""), "not UTF-8"),
            ("close first", vec![wire::CLOSE], "never opened"),
            (
                "left open",
                [open(1, 0), open(2, 1), vec![wire::CLOSE]].concat(),
                "leaves 1 group(s) open",
            ),
            ("reference 0", group_ref(0), "group 0 of 2"),
            ("reference past the end", group_ref(3), "group 3 of 2"),
            (
                "bad delimiter",
                [open(1, 4), vec![wire::CLOSE]].concat(),
                "unknown delimiter 4",
            ),
            ("letter as punct", punct(1, b'A', 0), "punctuation"),
            ("bad spacing", punct(1, b':', 2), "spacing"),
            ("raw flag 2", ident(1, 2, "a"), "raw flag"),
            (
                "leading digit",
                ident(1, 0, "1a"),
                "invalid identifier `1a`",
            ),
            ("space", ident(1, 0, "a b"), "invalid identifier"),
            ("empty", ident(1, 0, ""), "invalid identifier"),
            ("raw self", ident(1, 1, "self"), "invalid identifier"),
            ("raw $crate", ident(1, 1, "$crate"), "invalid identifier"),
            ("dollar", ident(1, 0, "$x"), "invalid identifier"),
            ("unterminated", literal(1, b"\"abc"), "invalid literal"),
            ("two strings", literal(1, b"\"a\" \"b\""), "invalid literal"),
        ];
        for (name, buf, says) in cases {
            let err = wire::read(&buf, 5, 2).expect_err(name);
            assert!(err.contains(says), "{}: {}", name, err);
        }
    }

    #[test]
    fn nesting_is_limited() {
        for depth in [4096usize, 4097] {
            let mut buf = Vec::new();
            for _ in 0..depth {
                buf.extend(open(1, 0));
            }
            buf.extend(std::iter::repeat(wire::CLOSE).take(depth));
            assert_eq!(
                wire::read(&buf, 2, 0).is_ok(),
                depth == 4096,
                "depth {}",
                depth
            );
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
}
