// Errors that rustc finds later inside an item the engine returned point at
// the user's own tokens: in a struct the engine left as it was, and in one
// whose field it edited (the edited field's neighbours and their groups keep
// their positions too).

#[tarvex::skip_serializing_none]
struct Unchanged {
    count: u8,
    list: [Missing; 2],
}

#[tarvex::skip_serializing_none]
#[derive(serde::Serialize)]
struct Edited {
    maybe: Option<AlsoMissing>,
    list: [(u8, StillMissing); 2],
}

fn main() {}
