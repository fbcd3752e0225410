//! The companion library of `tarvex_macros`: it re-exports the macros and
//! provides every item the code they generate names, so a crate depends on
//! `tarvex` and `serde` and writes `#[tarvex::serde_as]`,
//! `#[tarvex::skip_serializing_none]`, `#[tarvex::apply(...)]`,
//! `#[derive(tarvex::SerializeDisplay)]` and
//! `#[derive(tarvex::DeserializeFromStr)]`.
//!
//! ```toml
//! [dependencies]
//! tarvex = { path = "path/to/tarvex_macros/tarvex" }
//! serde = { version = "1.0.152", features = ["derive"] }
//! ```
//!
//! ```
//! use serde::{Deserialize, Serialize};
//! use tarvex::{serde_as, skip_serializing_none, DisplayFromStr};
//!
//! // The attribute macros stand above the derive whose input they change.
//! #[serde_as]
//! #[skip_serializing_none]
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! struct Order {
//!     #[serde_as(as = "Vec<DisplayFromStr>")]
//!     ids: Vec<u64>,
//!     note: Option<String>,
//! }
//!
//! let order = Order { ids: vec![7, 42], note: None };
//! let json = serde_json::to_string(&order).unwrap();
//! assert_eq!(json, r#"{"ids":["7","42"]}"#);
//! assert_eq!(serde_json::from_str::<Order>(&json).unwrap(), order);
//! ```
//!
//! # Order of attributes
//!
//! rustc expands attributes from top to bottom, and each macro sees only what
//! the attributes above it left. `#[serde_as]`, `#[skip_serializing_none]`
//! and `#[apply(...)]` must therefore stand **above**
//! `#[derive(Serialize, Deserialize)]`, and `#[apply(...)]` above
//! `#[serde_as]` when the attributes it adds are `#[serde_as(...)]` ones.
//! Written the other way round, the program still compiles but the attribute
//! silently does nothing: the derive has already read the fields without the
//! annotations the macro adds.
//!
//! # Conversions
//!
//! `#[serde_as(as = "C")]` on a field of type `T` makes serde serialize the
//! field with [`SerializeAs<T>`] of `C` and deserialize it with
//! [`DeserializeAs<T>`] of `C`, through [`As`]. Each `_` in `C` becomes
//! [`Same`], the field's (or element's) own serde form. The standard
//! containers convert element by element: `Vec`, `VecDeque`, `Box`,
//! `Option`, `BTreeSet`, `HashSet`, arrays, tuples of up to six elements, and
//! `BTreeMap` and `HashMap` with a conversion each for keys and values. The
//! value conversions are [`DisplayFromStr`], [`BorrowCow`] and
//! [`NoneAsEmptyString`]; a crate adds its own by implementing the two
//! traits for a type of its own.
//!
//! # Another path
//!
//! The generated code names this library as `::tarvex`. A crate that reaches
//! it under another path (a re-export, a renamed dependency) says so with
//! `#[serde_as(crate = "path")]`, `#[apply(crate = "path", ...)]` or
//! `#[tarvex(crate = "path")]` beside the two derives.

// A warning for users, who build this crate by path and so see its lints;
// an error in its own test build.
#![warn(missing_docs)]
#![cfg_attr(test, deny(missing_docs))]

pub use tarvex_macros::{
    apply, serde_as, skip_serializing_none, DeserializeFromStr, SerializeDisplay,
};

/// Added by `#[serde_as]` and `#[apply]` to the items they return, so that the
/// `#[serde_as(...)]` and `#[tarvex(...)]` attributes they leave behind are
/// accepted; it adds no code.
#[doc(hidden)]
pub use tarvex_macros::__private_consume_serde_as_attributes;

/// The `core` library under a path of this crate, for generated code that
/// must not depend on what the user's crate calls `core`.
#[doc(hidden)]
pub use core;

/// The serde version this library's traits are written for; the generated
/// implementations name `serde::Serialize` and the others through it.
pub use serde;

/// Items of the standard library under fixed names, so that generated code
/// works whatever the user's crate has in scope.
#[doc(hidden)]
pub mod __private__ {
    pub use core::fmt::Display;
    pub use core::marker::PhantomData;
    pub use core::result::Result;
    pub use core::str::FromStr;
}

mod adapters;
mod containers;
mod conversions;

pub use adapters::{As, DeserializeAs, Same, SerializeAs};
pub use conversions::{BorrowCow, DisplayFromStr, NoneAsEmptyString};
