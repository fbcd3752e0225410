// `#[serialize_always]` together with the field's own `skip_serializing_if`:
// the error names a named field and points at the first attribute left.
use tarvex::skip_serializing_none;

#[skip_serializing_none]
#[derive(serde::Serialize)]
struct Named {
    #[serialize_always]
    #[serde(skip_serializing_if = "Option::is_some")]
    r#type: Option<u8>,
}

#[skip_serializing_none]
#[derive(serde::Serialize)]
struct Tuple(#[serialize_always] #[serde(skip_serializing_if = "Option::is_some")] Option<u8>);

fn main() {}
