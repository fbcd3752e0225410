// Only structs and enums are accepted: the error points at the attribute.
use tarvex::skip_serializing_none;

#[skip_serializing_none]
fn function() {}

#[skip_serializing_none]
union Bits {
    int: u32,
    float: f32,
}

fn main() {}
