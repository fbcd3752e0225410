#!/usr/bin/env run-cargo-script
// A script's first line `#!...` is not Rust: it is left out, the items after
// it are expanded, and errors keep their lines.
#[skip_serializing_none]
struct Script {
    #[serialize_always]
    count: u8,
}

// The attribute named alone comes from the companion.
use tarvex::skip_serializing_none;
