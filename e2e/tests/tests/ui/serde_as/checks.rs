// The field checks: one message points at the field, two at the attribute
// macro.
use tarvex::serde_as;

#[serde_as]
struct Empty {
    #[serde_as]
    a: u8,
    #[serde_as(no_default)]
    b: Option<u8>,
}

#[serde_as]
struct WithSerdeWith {
    #[serde_as(as = "_")]
    #[serde(with = "module")]
    a: u8,
    #[serde_as(deserialize_as = "_")]
    #[serde(serialize_with = "function")]
    b: u8,
}

#[serde_as]
struct AsWithDeserializeAs {
    #[serde_as(as = "_", deserialize_as = "_")]
    a: u8,
    #[serde_as(as = "_", deserialize_as = "_", serialize_as = "_")]
    b: u8,
}

#[serde_as]
struct AsWithSerializeAs {
    /// A doc comment is the field's first token.
    #[serde_as(as = "_", serialize_as = "_")]
    a: u8,
}

#[serde_as]
struct TwoMessages {
    #[serde_as(as = "_", serialize_as = "_")]
    #[serde(with = "module")]
    a: u8,
}

fn main() {}
