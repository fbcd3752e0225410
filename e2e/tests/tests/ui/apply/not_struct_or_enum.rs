use tarvex::apply;

#[apply(_ => #[serde(default)])]
fn f() {}

#[apply(_ => #[serde(default)])]
union U {
    a: u8,
}

fn main() {}
