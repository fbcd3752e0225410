use tarvex::apply;

#[apply(crat = "::x", crate = "::a", crate = "::b", Option => #[serde(default)])]
struct Unknown {
    a: Option<u8>,
}

#[apply(crate = "not a path!")]
struct BadPath;

#[apply(crate = 5)]
struct NotAPath;

fn main() {}
