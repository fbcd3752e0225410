// Every problem of every `tarvex` attribute is reported, in source order (both
// derives report the same errors, which the compiler shows once); no
// implementation is emitted, so the type has neither trait.
use tarvex::{DeserializeFromStr, SerializeDisplay};

#[derive(SerializeDisplay, DeserializeFromStr)]
#[tarvex("x", crat)]
#[tarvex = "y"]
#[tarvex(crate = 5, crate = "::tarvex")]
struct Many;

impl std::fmt::Display for Many {
    fn fmt(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
        f.write_str("many")
    }
}

impl std::str::FromStr for Many {
    type Err = String;
    fn from_str(_: &str) -> Result<Self, String> {
        Ok(Many)
    }
}

fn serialize<T: serde::Serialize>() {}
fn deserialize<T: serde::de::DeserializeOwned>() {}

fn main() {
    serialize::<Many>();
    deserialize::<Many>();
}
