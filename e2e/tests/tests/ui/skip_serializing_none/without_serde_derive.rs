// Without serde's derive the added attribute is unknown: rustc reports it at
// the attribute that added it, as for the same attribute written by hand there.
use tarvex::skip_serializing_none;

#[skip_serializing_none]
struct Plain {
    a: Option<u8>,
    b: u8,
}

fn main() {}
