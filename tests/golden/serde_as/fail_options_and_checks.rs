// Container-option errors stop an expansion before its fields are read; field
// errors of every field and variant are reported together, each where it
// belongs, two checks of one field at the macro's call site.
use tarvex::serde_as;

#[serde_as(crate = "::a", crat, schemars = "maybe", "x")]
struct Options {
    #[serde_as]
    a: u8,
}

#[serde_as]
struct Fields {
    #[serde_as]
    a: u8,
    #[serde_as(as = "_")]
    #[serde(with = "m")]
    b: u8,
    #[serde_as(as = "_", serialize_as = "_")]
    #[serde(serialize_with = "g")]
    c: u8,
    #[serde_as(as = "Vec<", into = "x")]
    #[serde("never read")]
    d: u8,
}

#[serde_as]
enum Variants {
    #[serde_as(as = "_")]
    A(#[serde_as(as = "_", deserialize_as = "_")] u8),
    B { #[serde_as = "x"] b: u8 },
}
