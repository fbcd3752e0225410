use tarvex::apply;

#[apply(Option => #[serde(default)] Vec => #[serde(default)])]
struct S {
    a: Option<u8>,
}

fn main() {}
