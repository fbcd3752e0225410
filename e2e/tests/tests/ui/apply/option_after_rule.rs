use tarvex::apply;

#[apply(Option => #[serde(default)], crate = "::x")]
struct S {
    a: Option<u8>,
}

fn main() {}
