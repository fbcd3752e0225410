// Types of every shape get both implementations: unit, tuple and named
// structs, enums with and without variants, unions, and generics of every
// kind including bounds that need no `Display` of their own.
use std::fmt;
use std::str::FromStr;

use tarvex::{DeserializeFromStr, SerializeDisplay};

macro_rules! text_impls {
    ($($ty:ty $(, [$($gen:tt)*])?;)*) => {$(
        impl $(<$($gen)*>)? fmt::Display for $ty {
            fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
                f.write_str("x")
            }
        }
        impl $(<$($gen)*>)? FromStr for $ty {
            type Err = fmt::Error;
            fn from_str(_: &str) -> Result<Self, Self::Err> {
                Err(fmt::Error)
            }
        }
    )*};
}

#[derive(SerializeDisplay, DeserializeFromStr)]
struct Unit;

#[derive(SerializeDisplay, DeserializeFromStr)]
struct Tuple(u8, pub String);

#[derive(SerializeDisplay, DeserializeFromStr)]
pub struct Named {
    pub a: u32,
    b: bool,
}

#[derive(SerializeDisplay, DeserializeFromStr)]
enum Never {}

#[derive(SerializeDisplay, DeserializeFromStr)]
enum Mixed {
    A,
    B(u8),
    C { c: u16 },
}

#[derive(SerializeDisplay, DeserializeFromStr)]
union Bits {
    int: u32,
    float: f32,
}

#[derive(SerializeDisplay, DeserializeFromStr)]
struct Generic<'a, 'b: 'a, T: ?Sized + 'a, U = u8, const N: usize = 4>(&'a &'b T, [U; N])
where
    U: Copy,
    for<'x> &'x U: Clone;

#[derive(SerializeDisplay, DeserializeFromStr)]
enum Wrapper<T>
where
    T: Default,
{
    One(T),
}

text_impls! {
    Unit;
    Tuple;
    Named;
    Never;
    Mixed;
    Bits;
    Generic<'a, 'b, T, U, N>, ['a, 'b: 'a, T: ?Sized + 'a, U: Copy, const N: usize];
    Wrapper<T>, [T: Default];
}

fn serialize<T: serde::Serialize>() {}
fn deserialize<T: serde::de::DeserializeOwned>() {}

fn main() {
    serialize::<Unit>();
    deserialize::<Tuple>();
    serialize::<Named>();
    deserialize::<Never>();
    serialize::<Mixed>();
    deserialize::<Bits>();
    serialize::<Generic<'static, 'static, str, u16, 2>>();
    deserialize::<Generic<'static, 'static, str>>();
    serialize::<Wrapper<u8>>();
    deserialize::<Wrapper<String>>();
}
