// The generated code names the companion library only through the `crate`
// path: with a path that leads nowhere, the items it names are not found.
// Nothing checks the path before the compiler does.
use tarvex::SerializeDisplay;

mod empty {}

#[derive(SerializeDisplay)]
#[tarvex(crate = "empty")]
struct Nowhere;

impl std::fmt::Display for Nowhere {
    fn fmt(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
        f.write_str("nowhere")
    }
}

fn main() {}
