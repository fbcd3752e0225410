use serde::Serialize;
use tarvex::apply;

#[apply(u8 => #[serde(rename = 5)])]
#[derive(Serialize)]
struct S {
    a: u8,
}

fn main() {}
