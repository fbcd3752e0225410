// A syntax error in the arguments is the only error reported for the item,
// even though the item and its faulty field vanish with it.
use tarvex::serde_as;

#[serde_as(crate = )]
struct Gone {
    #[serde_as]
    a: u8,
}

#[serde_as(,)]
struct Comma;

fn main() {
    let _ = Gone { a: 1 };
}
