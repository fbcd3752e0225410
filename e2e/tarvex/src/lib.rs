//! The companion library as the end-to-end tests need it: the macros, and
//! every item the code they generate names through `::tarvex`.

pub use tarvex_macros::{
    DeserializeFromStr, SerializeDisplay, __private_consume_serde_as_attributes, apply, serde_as,
    skip_serializing_none,
};

pub use core;
pub use serde;

/// Items of the standard library under fixed names, so generated code works
/// whatever the user's crate has in scope.
#[doc(hidden)]
pub mod __private__ {
    pub use core::fmt::Display;
    pub use core::marker::PhantomData;
    pub use core::result::Result;
    pub use core::str::FromStr;
}

mod serde_as_support;
pub use serde_as_support::*;
