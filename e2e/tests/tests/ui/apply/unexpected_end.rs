use tarvex::apply;

#[apply(Option)]
struct S {
    a: Option<u8>,
}

fn main() {}
