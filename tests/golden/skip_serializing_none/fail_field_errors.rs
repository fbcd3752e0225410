// Every failing field of every variant is reported at its first remaining
// token, in field order; the items are gone from the output.
#[skip_serializing_none]
struct Fields {
    #[serialize_always]
    #[serde(skip_serializing_if = "Option::is_some")]
    first: Option<u8>,
    ok: Option<u8>,
    /// Always there.
    #[serialize_always]
    second: u8,
    #[serialize_always] #[serde(default, skip_serializing_if = "f")] r#type: Option<u8>,
}

#[skip_serializing_none]
enum Variants {
    Unit,
    Tuple(u8, #[serialize_always] #[serde(skip_serializing_if)] Option<u8>),
    Named { #[serialize_always] x: String },
}

#[skip_serializing_none]
struct Fine {
    a: Option<u8>,
}

// The attribute named alone comes from the companion.
use tarvex::skip_serializing_none;
