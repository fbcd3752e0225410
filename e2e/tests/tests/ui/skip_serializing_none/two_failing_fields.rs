// Every failing field is reported, in field order.
use tarvex::skip_serializing_none;

#[skip_serializing_none]
#[derive(serde::Serialize)]
struct Two {
    #[serialize_always]
    count: u32,
    fine: Option<u8>,
    #[serialize_always] #[serde(skip_serializing_if = "Option::is_some")] other: Option<u8>,
}

fn main() {}
