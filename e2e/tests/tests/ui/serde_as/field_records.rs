// Field records: the name-value form, duplicates across attributes, unknown
// keys with their suggestion, values of the wrong kind, and a type string
// that does not parse (at the string).
use tarvex::serde_as;

#[serde_as]
struct NameValue {
    #[serde_as = "Vec<_>"]
    a: Vec<u8>,
}

#[serde_as]
struct Duplicate {
    #[serde_as(as = "Vec<_>")]
    #[serde_as(as = "_")]
    a: Vec<u8>,
}

#[serde_as]
struct Unknown {
    #[serde_as(serialise_as = "_")]
    a: u8,
    #[serde_as(into = "_")]
    b: u8,
}

#[serde_as]
struct BadType {
    #[serde_as(as = "Vec<")]
    a: Vec<u8>,
    #[serde_as(deserialize_as = "not a type")]
    b: u8,
}

#[serde_as]
struct WrongKind {
    #[serde_as(as = u32)]
    a: u32,
    #[serde_as(as = "_", no_default = true)]
    b: u8,
    #[serde_as("_")]
    c: u8,
}

// Serde's own attributes are read next to `serde_as`: a literal there is an
// error, an unknown key is not.
#[serde_as]
struct SerdeRecord {
    #[serde_as(as = "_")]
    #[serde(rename = "x", "literal")]
    a: u8,
    #[serde_as(as = "_")]
    #[serde(with = 5)]
    b: u8,
}

fn main() {}
