// Syntax errors end the reading at the first one; option errors are all
// reported; the item is gone either way.
use tarvex::apply;

#[apply(Option => #[serde(default)] Vec => #[a])]
struct MissingComma;

#[apply(crat = "::x", crate = "::a", crate = "::b", _ => #[a])]
struct Options;

#[apply(_ => #[a])]
union NotStruct {
    a: u8,
}
