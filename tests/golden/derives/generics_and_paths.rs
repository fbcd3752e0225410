// Both derives on one type, with every kind of generic parameter (defaults
// left off, lifetimes first, `'de` in front), a where clause written with a
// trailing comma, and the companion path from a string and from a path.
#[derive(Debug, SerializeDisplay, tarvex::DeserializeFromStr)]
#[tarvex(crate = "::other::tarvex")]
pub struct S<T: Clone = u8, 'a, const N: usize = 3>(&'a [T; N])
where
    T: Copy,;

#[derive(::tarvex::SerializeDisplay)]
#[serde(rename = "ignored")]
#[tarvex(crate = self::reexport)]
enum E<'a: 'b, 'b> where {
    A(&'a &'b ()),
}

// The derives named alone come from the companion.
use tarvex::{DeserializeFromStr, SerializeDisplay};
