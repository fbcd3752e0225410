use tarvex::apply;

#[apply(crat = "::x", Option #[serde(default)])]
struct S {
    a: Option<u8>,
}

fn main() {}
