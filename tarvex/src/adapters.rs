//! What the annotations of `#[serde_as]` name: the `As` adapter that serde's
//! `with` calls, the `Same` placeholder type and the two conversion traits.
//!
//! A field `#[serde_as(as = "Vec<DisplayFromStr>")] ids: Vec<u32>` becomes
//! `#[serde(with = "::tarvex::As::<Vec<DisplayFromStr>>")]`, so serde calls
//! `As::<Vec<DisplayFromStr>>::serialize(&self.ids, serializer)` and
//! `As::<Vec<DisplayFromStr>>::deserialize(deserializer)`. Those look up the
//! conversion `Vec<DisplayFromStr>: SerializeAs<Vec<u32>>`, which the
//! container conversions build element by element.

use std::marker::PhantomData;

use serde::de::{Deserialize, Deserializer};
use serde::ser::{Serialize, Serializer};

/// Serializes a `T` the way the implementing type says.
///
/// The implementing type is a conversion, named in `#[serde_as(as = "...")]`;
/// it is never constructed. A conversion of one's own:
///
/// ```
/// use serde::{Serialize, Serializer};
/// use tarvex::{serde_as, SerializeAs};
///
/// /// Writes a number in hexadecimal.
/// struct Hex;
///
/// impl SerializeAs<u32> for Hex {
///     fn serialize_as<S: Serializer>(source: &u32, serializer: S) -> Result<S::Ok, S::Error> {
///         serializer.collect_str(&format_args!("{:#x}", source))
///     }
/// }
///
/// #[serde_as]
/// #[derive(Serialize)]
/// struct Color {
///     #[serde_as(serialize_as = "Hex")]
///     rgb: u32,
///     #[serde_as(serialize_as = "Vec<Hex>")]
///     palette: Vec<u32>,
/// }
///
/// let color = Color { rgb: 0xff8000, palette: vec![1, 255] };
/// assert_eq!(
///     serde_json::to_string(&color).unwrap(),
///     r#"{"rgb":"0xff8000","palette":["0x1","0xff"]}"#,
/// );
/// ```
pub trait SerializeAs<T: ?Sized> {
    /// Serializes `source` with `serializer`.
    fn serialize_as<S: Serializer>(source: &T, serializer: S) -> Result<S::Ok, S::Error>;
}

/// Deserializes a `T` the way the implementing type says.
///
/// The counterpart of [`SerializeAs`]; `'de` is the lifetime of the data a
/// borrowing conversion such as [`BorrowCow`](crate::BorrowCow) borrows from.
///
/// ```
/// use serde::{Deserialize, Deserializer};
/// use tarvex::{serde_as, DeserializeAs};
///
/// /// Reads a number written in hexadecimal, with or without `0x`.
/// struct Hex;
///
/// impl<'de> DeserializeAs<'de, u32> for Hex {
///     fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<u32, D::Error> {
///         let text = String::deserialize(deserializer)?;
///         let digits = text.strip_prefix("0x").unwrap_or(&text);
///         u32::from_str_radix(digits, 16).map_err(serde::de::Error::custom)
///     }
/// }
///
/// #[serde_as]
/// #[derive(Deserialize, Debug, PartialEq)]
/// struct Color {
///     #[serde_as(deserialize_as = "Hex")]
///     rgb: u32,
///     // `Option<_>` conversions on an `Option` field also read a missing key
///     // as `None`.
///     #[serde_as(deserialize_as = "Option<Hex>")]
///     alpha: Option<u32>,
/// }
///
/// let color: Color = serde_json::from_str(r#"{"rgb":"0xff8000"}"#).unwrap();
/// assert_eq!(color, Color { rgb: 0xff8000, alpha: None });
/// let bad = serde_json::from_str::<Color>(r#"{"rgb":"0xfg"}"#).unwrap_err();
/// assert!(bad.to_string().starts_with("invalid digit"), "{}", bad);
/// ```
pub trait DeserializeAs<'de, T>: Sized {
    /// Deserializes a `T` from `deserializer`.
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<T, D::Error>;
}

/// What serde's `with` calls: `As::<C>::serialize` and `As::<C>::deserialize`
/// run the conversion `C`.
///
/// `#[serde_as]` writes `#[serde(with = "::tarvex::As::<C>")]` for
/// `#[serde_as(as = "C")]`; the type is never constructed. Written by hand it
/// works the same:
///
/// ```
/// use serde::{Deserialize, Serialize};
///
/// #[derive(Serialize, Deserialize, Debug, PartialEq)]
/// struct Sizes {
///     #[serde(with = "tarvex::As::<Vec<tarvex::DisplayFromStr>>")]
///     bytes: Vec<u64>,
/// }
///
/// let json = r#"{"bytes":["1024","4096"]}"#;
/// let sizes: Sizes = serde_json::from_str(json).unwrap();
/// assert_eq!(sizes, Sizes { bytes: vec![1024, 4096] });
/// assert_eq!(serde_json::to_string(&sizes).unwrap(), json);
/// ```
pub struct As<C: ?Sized>(PhantomData<C>);

impl<C: ?Sized> As<C> {
    /// Serializes `value` through the conversion `C`.
    pub fn serialize<S, T>(value: &T, serializer: S) -> Result<S::Ok, S::Error>
    where
        S: Serializer,
        T: ?Sized,
        C: SerializeAs<T>,
    {
        C::serialize_as(value, serializer)
    }

    /// Deserializes a `T` through the conversion `C`.
    pub fn deserialize<'de, D, T>(deserializer: D) -> Result<T, D::Error>
    where
        D: Deserializer<'de>,
        C: DeserializeAs<'de, T>,
    {
        C::deserialize_as(deserializer)
    }
}

/// The conversion that leaves a value to its own `Serialize` and
/// `Deserialize`; `#[serde_as]` writes it for each `_` of a conversion type.
///
/// `Vec<_>` is `Vec<Same>`: the vector element by element, each element as
/// serde writes it anyway. On its own it only makes sense inside a container
/// conversion whose other parts change something, as in
/// `BTreeMap<DisplayFromStr, _>`.
///
/// ```
/// use std::collections::BTreeMap;
/// use serde::Serialize;
/// use tarvex::{serde_as, DisplayFromStr};
///
/// #[serde_as]
/// #[derive(Serialize)]
/// struct Scores {
///     #[serde_as(as = "BTreeMap<DisplayFromStr, _>")]
///     by_id: BTreeMap<u8, Vec<u8>>,
/// }
///
/// let scores = Scores { by_id: BTreeMap::from([(1, vec![9, 8])]) };
/// assert_eq!(serde_json::to_string(&scores).unwrap(), r#"{"by_id":{"1":[9,8]}}"#);
/// ```
pub struct Same;

impl<T: Serialize + ?Sized> SerializeAs<T> for Same {
    fn serialize_as<S: Serializer>(source: &T, serializer: S) -> Result<S::Ok, S::Error> {
        source.serialize(serializer)
    }
}

impl<'de, T: Deserialize<'de>> DeserializeAs<'de, T> for Same {
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<T, D::Error> {
        T::deserialize(deserializer)
    }
}

/// A `&T` that serializes through the conversion `C`.
pub(crate) struct SerializeWith<'a, T: ?Sized, C: ?Sized> {
    value: &'a T,
    conversion: PhantomData<C>,
}

impl<'a, T: ?Sized, C: ?Sized> SerializeWith<'a, T, C> {
    pub(crate) fn new(value: &'a T) -> Self {
        SerializeWith {
            value,
            conversion: PhantomData,
        }
    }
}

impl<'a, T: ?Sized, C: SerializeAs<T> + ?Sized> Serialize for SerializeWith<'a, T, C> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        C::serialize_as(self.value, serializer)
    }
}

/// A `T` deserialized through the conversion `C`.
pub(crate) struct DeserializeWith<T, C> {
    pub(crate) value: T,
    conversion: PhantomData<C>,
}

impl<'de, T, C: DeserializeAs<'de, T>> Deserialize<'de> for DeserializeWith<T, C> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        Ok(DeserializeWith {
            value: C::deserialize_as(deserializer)?,
            conversion: PhantomData,
        })
    }
}
