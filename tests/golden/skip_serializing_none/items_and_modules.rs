// Every kind of item passes through unchanged around the macro uses, which
// are found at module level and in nested inline modules, by the last
// segment of the attribute path, with their arguments ignored.
#![allow(dead_code)]

use std::fmt::Debug;

const LIMIT: usize = { 3 };
static NAME: &str = "x";
type Alias<T> = Option<T>;

macro_rules! make {
    ($t:ty) => {
        struct Made(Option<$t>);
    };
}
make!(u8);

fn helper<T: Debug>(x: T) -> impl Fn() -> T where T: Clone { move || x.clone() }

impl<const N: usize> Trait<{ N }> for Holder {}

pub mod outer {
    pub(crate) mod inner {
        #[tarvex::skip_serializing_none(whatever = 1, "ignored")]
        #[derive(serde::Serialize)]
        pub enum E<T> {
            A,
            B(Option<T>, #[serialize_always] Option<T>, u8),
            C {
                #[serde(rename = "cee")]
                c: ::core::option::Option<T>,
                d: super::super::Alias<T>,
            },
        }
    }

    #[r#skip_serializing_none]
    pub struct Unit;
}

#[skip_serializing_none]
struct Tuple(pub(crate) Option<u8>, (Option<u8>), Vec<Option<u8>>);

// The attribute named alone comes from the companion.
use tarvex::skip_serializing_none;
