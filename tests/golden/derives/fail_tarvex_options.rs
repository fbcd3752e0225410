// Every problem of every `tarvex` attribute, in source order, once from each
// derive; nothing else is emitted for that type, while the next type expands.
#[derive(SerializeDisplay, DeserializeFromStr)]
#[tarvex("x", crat)]
#[tarvex = "y"]
#[tarvex(crate = 5, crate = "::tarvex")]
struct Many;

#[derive(DeserializeFromStr)]
#[tarvex(crate(a), crate = "not a path", other)]
union U {
    a: u8,
}

#[derive(SerializeDisplay)]
struct Fine;

// The derives named alone come from the companion.
use tarvex::{DeserializeFromStr, SerializeDisplay};
