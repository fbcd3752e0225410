//! Procedural macros that make serde annotations shorter.
//!
//! These macros are meant to be used through the companion library `tarvex`
//! (the `tarvex/` directory of this repository), which re-exports them
//! together with the adapter types the generated code names (`tarvex::As`,
//! `tarvex::Same`, ...): a crate depends on `tarvex` and `serde`, not on this
//! crate.
//!
//! **Order matters.** rustc expands attributes from top to bottom, so
//! `#[serde_as]`, `#[skip_serializing_none]` and `#[apply(...)]` go above
//! `#[derive(Serialize, Deserialize)]`, and `#[apply(...)]` above
//! `#[serde_as]`. In the other order the program compiles and the attribute
//! silently does nothing.
//!
//! The expansion engine is written in C++ and compiled by this crate's build
//! script; the functions here only carry token streams to it and back.

extern crate proc_macro;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

// The macro table. rustc takes macro functions only from the crate root, so
// the file is included here rather than made a module.
include!("macros.rs");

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
    fn tarvex_inputs_read(macro_id: u32) -> u32;
    fn tarvex_free(buf: *mut u8);
}

/// `tarvex_inputs_read`'s bits: the engine reads the arguments, the item.
const READS_ARGS: u32 = 1;
const READS_ITEM: u32 = 2;

/// Encodes the streams the engine reads, runs it, and rebuilds its answer.
fn expand(id: MacroId, args: TokenStream, item: TokenStream) -> TokenStream {
    // SAFETY: a pure function of its argument.
    let reads = unsafe { tarvex_inputs_read(id as u32) };
    let mut input = wire::Input::new();
    let args = if reads & READS_ARGS != 0 { input.encode(args) } else { Vec::new() };
    let item = if reads & READS_ITEM != 0 { input.encode(item) } else { Vec::new() };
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
        wire::split(bytes).and_then(|(words, texts, call_site)| {
            if call_site == wire::CallSite::FirstTokenHygiene {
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

mod wire;

/// The README's example, run as a doc test.
#[cfg(doctest)]
#[doc = include_str!("../README.md")]
struct ReadmeExample;

#[cfg(test)]
mod tests;
