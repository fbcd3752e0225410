// Unknown keys (with a suggestion when one is close), and `crate` given
// twice, in one attribute or in two.
use tarvex::{DeserializeFromStr, SerializeDisplay};

#[derive(SerializeDisplay)]
#[tarvex(crat = "::tarvex")]
struct Misspelt;

#[derive(DeserializeFromStr)]
#[tarvex(crate = "::tarvex", other)]
struct Unknown;

#[derive(SerializeDisplay)]
#[tarvex(crate = "::tarvex", crate = "::tarvex")]
struct TwiceInOne;

#[derive(DeserializeFromStr)]
#[tarvex(crate = "::tarvex")]
#[doc = "between"]
#[tarvex(crate = ::tarvex)]
struct TwiceInTwo;

fn main() {}
