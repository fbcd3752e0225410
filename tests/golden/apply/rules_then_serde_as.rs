// apply runs first: every matching rule adds its attributes, in rule order,
// after the field's own. A later `#[serde_as]` written by name brings the
// consume derive itself, so apply adds none; the path form does not count.
use tarvex::{apply, serde_as, DisplayFromStr};

#[apply(
    Option => #[serde(default)],
    Vec<u32> => #[serde_as(as = "Vec<DisplayFromStr>")],
    _ => #[doc = "every field"],
)]
#[serde_as]
struct ByName {
    #[serde(rename = "m")]
    maybe: Option<u8>,
    numbers: Vec<u32>,
    #[tarvex(skip_apply)]
    skipped: Option<u8>,
}

#[apply(Option => #[serde(default)])]
#[tarvex::serde_as]
enum ByPath {
    A(Option<u8>),
    B { b: Option<u8> },
    C,
}
