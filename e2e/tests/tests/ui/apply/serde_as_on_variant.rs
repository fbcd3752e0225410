use tarvex::apply;

#[apply(_ => #[serde(default)])]
enum E {
    #[serde_as(as = "X")]
    A(u8),
}

fn main() {}
