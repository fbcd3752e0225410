// Field types nested as deep as rustc compiles them (10,000 parentheses,
// 3,000 references) under the attribute macros: each expands. No serde
// derive reads them: its own parser would not follow them that deep.
#![allow(dead_code, unused_parens)]
use tarvex::{apply, serde_as, skip_serializing_none};

#[skip_serializing_none]
struct Parens {
    a: ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((u8))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
)))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))),
    b: u8,
}

#[serde_as]
struct References {
    a: &'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static u8,
}

#[apply(Option<u8> => #[doc = "x"])]
struct Both {
    a: ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((u8))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
)))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))),
    b: &'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static 
&'static &'static &'static &'static &'static &'static &'static &'static &'static &'static u8,
    c: Option<u8>,
}

fn main() {}
