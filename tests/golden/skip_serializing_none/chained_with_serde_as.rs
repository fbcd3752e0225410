// skip_serializing_none runs first and serde_as sees its output; written the
// other way round, serde_as runs first. The consume derive that serde_as adds
// expands to nothing.
use serde::Serialize;
use tarvex::{serde_as, skip_serializing_none, DisplayFromStr};

#[skip_serializing_none]
#[serde_as]
#[derive(Serialize)]
struct First {
    #[serde_as(as = "Option<DisplayFromStr>")]
    a: Option<u32>,
    #[serialize_always]
    b: Option<u8>,
}

#[serde_as(crate = "::other::tarvex")]
#[skip_serializing_none]
#[derive(Serialize)]
struct Second {
    #[serde_as(as = "Option<DisplayFromStr>")]
    a: Option<u32>,
    c: u8,
}
