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
    fn tarvex_expand(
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
        tarvex_expand(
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
        wire::split(bytes).and_then(|(words, texts)| {
            // `#[skip_serializing_none]` adds the attribute users write by
            // hand, and gets it checked as cheaply. Its error answers keep
            // the call site as it is; `serde_as` keeps the macro's own
            // hygiene, whose edition its `::tarvex` paths need in a
            // 2015-edition crate.
            if matches!(id, MacroId::SkipSerializingNone) && !wire::starts_with_colon(words) {
                input.take_item_hygiene();
            }
            input.build(words, texts)
        })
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
/// the layouts): a pre-order walk, one record per token, groups as an open and
/// a close record, span handles as indices into the loader's span table. The
/// input goes in byte records; the answer comes back in the compact layout
/// of 32-bit words, where leaves and groups the answer already made come as
/// repeats.
///
/// This crate is usually built without optimisation, where every library
/// helper (`Vec::extend_from_slice`, range indexing, iterator adapters) is a
/// real call with its debug checks. The loops here therefore index slices
/// with plain integers and keep library calls to one per token or fewer.
mod wire {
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

    /// Splits a compact answer into its record words and its texts, checking
    /// that the header's two counts match the buffer's size.
    pub fn split(bytes: &[u8]) -> Result<(&[u32], &[u8]), String> {
        let n = bytes.len();
        if n < 8 {
            return Err(format!("the engine's answer is {} bytes, too short for its header", n));
        }
        if bytes.as_ptr() as usize % std::mem::align_of::<u32>() != 0 {
            return Err("the engine's answer is not aligned for its words".to_string());
        }
        // SAFETY: the first 8 bytes are in the slice and aligned for u32,
        // and every bit pattern is a u32.
        let head = unsafe { std::slice::from_raw_parts(bytes.as_ptr() as *const u32, 2) };
        let words = head[0] as usize;
        let texts = head[1] as usize;
        if (n - 8) / 4 < words || n - 8 - 4 * words != texts {
            return Err(format!(
                "the engine's answer of {} bytes has a header for {} words and {} text bytes",
                n, words, texts
            ));
        }
        // SAFETY: `words` words follow the header within the slice, aligned
        // as it is; they live as long as `bytes`.
        let records =
            unsafe { std::slice::from_raw_parts(bytes.as_ptr().add(8) as *const u32, words) };
        Ok((records, &bytes[8 + 4 * words..]))
    }

    /// True when the answer's first record is a `:`: the start of
    /// `::core::compile_error!`, which no item begins with.
    pub fn starts_with_colon(words: &[u32]) -> bool {
        !words.is_empty() && words[0] & 0xFF == PUNCT && (words[0] >> 8) & 0xFF == b':' as u32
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
                        !raw || !is_path_keyword(text)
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
}

#[cfg(test)]
mod tests {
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
        /// The buffer the engine hands over: header, words, texts.
        fn bytes(&self) -> Vec<u32> {
            let mut all = vec![self.words.len() as u32, self.texts.len() as u32];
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
        let whole = 8 + 4 * a.words.len() + a.texts.len();
        let (w, t) = (a.words.len() as u32, a.texts.len() as u32);
        // `split` of the first `len` bytes with the header's counts set to
        // `words` and `texts`. The buffer is a u32 vector, aligned for words
        // as the engine's is.
        let check = |len: usize, words: u32, texts: u32| -> Result<(Vec<u32>, Vec<u8>), String> {
            let mut buf = good.clone();
            buf[0] = words;
            buf[1] = texts;
            // SAFETY: `len` is at most the vector's size in bytes.
            let b = unsafe { std::slice::from_raw_parts(buf.as_ptr() as *const u8, len) };
            wire::split(b).map(|(r, t)| (r.to_vec(), t.to_vec()))
        };
        assert_eq!(check(whole, w, t), Ok((a.words.clone(), b"abc".to_vec())));
        let cases: [(&str, usize, u32, u32); 5] = [
            ("too short for the header", 7, 0, 0),
            ("one byte less", whole - 1, w, t),
            ("one word more than there is", whole, w + 1, t),
            ("fewer text bytes than there are", whole, w, t - 1),
            ("a word count that overflows", whole, u32::MAX, t),
        ];
        for (name, len, words, texts) in cases {
            let err = check(len, words, texts).expect_err(name);
            assert!(err.contains("header"), "{}: {}", name, err);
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
}
