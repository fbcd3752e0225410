//! Asks the compiler that expands it which characters its lexer takes in an
//! identifier. Only a procedural macro can ask: the token API works inside
//! the compiler alone.

use std::panic;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

/// Whether the compiler takes `text` as an identifier. `Ident::new` is the
/// one question that gets no diagnostic: it answers a bad text with a panic,
/// which is caught here (the caller silences the panic hook meanwhile).
fn is_ident(text: &str) -> bool {
    panic::catch_unwind(|| Ident::new(text, Span::call_site())).is_ok()
}

/// A tuple of two string literals: the code points above U+007F that may begin an
/// identifier (XID_Start), then those that may continue one (XID_Continue),
/// each as inclusive ranges `first-last` in hex, separated by spaces.
#[proc_macro]
pub fn identifier_tables(_input: TokenStream) -> TokenStream {
    let mut start = Ranges::default();
    let mut cont = Ranges::default();
    let hook = panic::take_hook();
    panic::set_hook(Box::new(|_| {}));
    for c in (0x80..=0x10FFFFu32).filter_map(char::from_u32) {
        start.add(c as u32, is_ident(&c.to_string()));
        cont.add(c as u32, is_ident(&format!("a{}", c)));
    }
    panic::set_hook(hook);
    let pair: TokenStream = [
        TokenTree::Literal(Literal::string(&start.finish())),
        TokenTree::Punct(Punct::new(',', Spacing::Alone)),
        TokenTree::Literal(Literal::string(&cont.finish())),
    ]
    .into_iter()
    .collect();
    TokenStream::from(TokenTree::Group(Group::new(Delimiter::Parenthesis, pair)))
}

/// Inclusive ranges of consecutive code points, built in increasing order.
#[derive(Default)]
struct Ranges {
    text: String,
    open: Option<(u32, u32)>,
}

impl Ranges {
    fn add(&mut self, cp: u32, member: bool) {
        match (&mut self.open, member) {
            (Some((_, last)), true) if *last + 1 == cp => *last = cp,
            (_, true) => {
                self.close();
                self.open = Some((cp, cp));
            }
            (_, false) => self.close(),
        }
    }

    fn close(&mut self) {
        if let Some((first, last)) = self.open.take() {
            if !self.text.is_empty() {
                self.text.push(' ');
            }
            self.text.push_str(&format!("{:X}-{:X}", first, last));
        }
    }

    fn finish(mut self) -> String {
        self.close();
        self.text
    }
}
