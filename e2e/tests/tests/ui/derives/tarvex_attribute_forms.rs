// The attribute's own forms: name-value, literal items, and the word and
// list forms of `crate`, which wants a value.
use tarvex::{DeserializeFromStr, SerializeDisplay};

#[derive(SerializeDisplay)]
#[tarvex = "::tarvex"]
struct NameValue;

#[derive(DeserializeFromStr)]
#[tarvex("::tarvex")]
struct Literal;

#[derive(SerializeDisplay)]
#[tarvex(crate)]
struct Word;

#[derive(DeserializeFromStr)]
#[tarvex(crate(::tarvex))]
struct List;

#[derive(SerializeDisplay)]
#[tarvex(crate(,))]
struct ListSyntax;

#[derive(DeserializeFromStr)]
#[tarvex(crate = "::tarvex" extra)]
struct ItemSyntax;

fn main() {}
