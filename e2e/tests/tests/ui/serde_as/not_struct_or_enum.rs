// Only structs and enums; the options are read first.
use tarvex::serde_as;

#[serde_as]
fn function() {}

#[serde_as(other)]
fn options_first() {}

#[serde_as]
union Bits {
    a: u32,
}

fn main() {}
