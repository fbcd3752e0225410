// `#[serialize_always]` on a field that is not written as `Option`: the error
// points at the field's first attribute, here its doc comment.
use tarvex::skip_serializing_none;

#[skip_serializing_none]
#[derive(serde::Serialize)]
enum Message {
    Empty,
    Text {
        /// Always written.
        #[serialize_always]
        value: Vec<u8>,
    },
}

fn main() {}
