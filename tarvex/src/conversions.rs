//! Conversions of single values: through `Display` and `FromStr`, a borrowed
//! string, and `None` as an empty string.

use std::borrow::Cow;
use std::fmt;
use std::marker::PhantomData;
use std::str::FromStr;

use serde::de::{self, Deserializer, Visitor};
use serde::ser::Serializer;

use crate::adapters::{DeserializeAs, SerializeAs};

/// Writes a value as its `Display` text and reads it back with `FromStr`:
/// `7u32` is `"7"`.
///
/// A parse failure becomes the format's error, carrying the `FromStr`
/// error's `Display` text.
///
/// ```
/// use std::net::Ipv4Addr;
/// use serde::{Deserialize, Serialize};
/// use tarvex::{serde_as, DisplayFromStr};
///
/// #[serde_as]
/// #[derive(Serialize, Deserialize, Debug, PartialEq)]
/// struct Host {
///     #[serde_as(as = "DisplayFromStr")]
///     addr: Ipv4Addr,
///     #[serde_as(as = "Vec<DisplayFromStr>")]
///     ports: Vec<u16>,
/// }
///
/// let host = Host { addr: Ipv4Addr::new(10, 0, 0, 1), ports: vec![80, 443] };
/// let json = serde_json::to_string(&host).unwrap();
/// assert_eq!(json, r#"{"addr":"10.0.0.1","ports":["80","443"]}"#);
/// assert_eq!(serde_json::from_str::<Host>(&json).unwrap(), host);
///
/// let bad = serde_json::from_str::<Host>(r#"{"addr":"10.0.0","ports":[]}"#).unwrap_err();
/// assert!(bad.to_string().starts_with("invalid IPv4 address syntax"), "{}", bad);
/// ```
pub struct DisplayFromStr;

impl<T: fmt::Display + ?Sized> SerializeAs<T> for DisplayFromStr {
    fn serialize_as<S: Serializer>(source: &T, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.collect_str(source)
    }
}

/// Reads a string, owned or borrowed, and parses it.
struct FromStrVisitor<T>(PhantomData<T>);

impl<'de, T> Visitor<'de> for FromStrVisitor<T>
where
    T: FromStr,
    T::Err: fmt::Display,
{
    type Value = T;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("a string")
    }

    fn visit_str<E: de::Error>(self, text: &str) -> Result<T, E> {
        text.parse().map_err(E::custom)
    }
}

impl<'de, T> DeserializeAs<'de, T> for DisplayFromStr
where
    T: FromStr,
    T::Err: fmt::Display,
{
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<T, D::Error> {
        deserializer.deserialize_str(FromStrVisitor(PhantomData))
    }
}

/// A `Cow<str>` that borrows from the input whenever the input lets it.
///
/// serde's own `Cow<str>` always copies. Through `BorrowCow` a JSON string
/// without escapes comes back as `Cow::Borrowed`; one with escapes, which
/// has to be rewritten, as `Cow::Owned`. Borrowing needs `#[serde(borrow)]`
/// on the field, which `#[serde_as]` adds by itself wherever `BorrowCow`
/// appears in a deserialization type.
///
/// ```
/// use std::borrow::Cow;
/// use serde::{Deserialize, Serialize};
/// use tarvex::{serde_as, BorrowCow};
///
/// #[serde_as]
/// #[derive(Serialize, Deserialize)]
/// struct Line<'a> {
///     #[serde_as(as = "BorrowCow")]
///     text: Cow<'a, str>,
///     #[serde_as(as = "Vec<BorrowCow>")]
///     words: Vec<Cow<'a, str>>,
/// }
///
/// let json = r#"{"text":"plain","words":["a","tab\there"]}"#;
/// let line: Line = serde_json::from_str(json).unwrap();
/// assert!(matches!(line.text, Cow::Borrowed("plain")));
/// assert!(matches!(line.words[0], Cow::Borrowed("a")));
/// assert!(matches!(&line.words[1], Cow::Owned(s) if s == "tab\there"));
/// assert_eq!(serde_json::to_string(&line).unwrap(), json);
/// ```
pub struct BorrowCow;

impl<'a> SerializeAs<Cow<'a, str>> for BorrowCow {
    fn serialize_as<S: Serializer>(
        source: &Cow<'a, str>,
        serializer: S,
    ) -> Result<S::Ok, S::Error> {
        serializer.serialize_str(source)
    }
}

/// Keeps a borrowed string borrowed; copies only what it must.
struct CowStrVisitor;

impl<'de> Visitor<'de> for CowStrVisitor {
    type Value = Cow<'de, str>;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("a string")
    }

    fn visit_borrowed_str<E: de::Error>(self, text: &'de str) -> Result<Self::Value, E> {
        Ok(Cow::Borrowed(text))
    }

    fn visit_str<E: de::Error>(self, text: &str) -> Result<Self::Value, E> {
        Ok(Cow::Owned(text.to_owned()))
    }

    fn visit_string<E: de::Error>(self, text: String) -> Result<Self::Value, E> {
        Ok(Cow::Owned(text))
    }
}

impl<'de: 'a, 'a> DeserializeAs<'de, Cow<'a, str>> for BorrowCow {
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<Cow<'a, str>, D::Error> {
        deserializer.deserialize_str(CowStrVisitor)
    }
}

/// An `Option<T>` written as a string: `None` is `""`, `Some(v)` the
/// `Display` text of `v`; reading gives `None` for the empty string and
/// parses anything else with `FromStr`.
///
/// ```
/// use serde::{Deserialize, Serialize};
/// use tarvex::{serde_as, NoneAsEmptyString};
///
/// #[serde_as]
/// #[derive(Serialize, Deserialize, Debug, PartialEq)]
/// struct Form {
///     #[serde_as(as = "NoneAsEmptyString")]
///     age: Option<u8>,
/// }
///
/// assert_eq!(serde_json::to_string(&Form { age: None }).unwrap(), r#"{"age":""}"#);
/// assert_eq!(serde_json::from_str::<Form>(r#"{"age":""}"#).unwrap(), Form { age: None });
/// assert_eq!(serde_json::from_str::<Form>(r#"{"age":"42"}"#).unwrap(), Form { age: Some(42) });
/// // The conversion type is no `Option`, so no default is added: the key is
/// // required.
/// assert!(serde_json::from_str::<Form>("{}").is_err());
/// ```
pub struct NoneAsEmptyString;

impl<T: fmt::Display> SerializeAs<Option<T>> for NoneAsEmptyString {
    fn serialize_as<S: Serializer>(source: &Option<T>, serializer: S) -> Result<S::Ok, S::Error> {
        match source {
            Some(value) => serializer.collect_str(value),
            None => serializer.serialize_str(""),
        }
    }
}

/// Reads a string: empty is `None`, anything else is parsed.
struct EmptyAsNoneVisitor<T>(PhantomData<T>);

impl<'de, T> Visitor<'de> for EmptyAsNoneVisitor<T>
where
    T: FromStr,
    T::Err: fmt::Display,
{
    type Value = Option<T>;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("a string, empty for none")
    }

    fn visit_str<E: de::Error>(self, text: &str) -> Result<Option<T>, E> {
        if text.is_empty() {
            return Ok(None);
        }
        text.parse().map(Some).map_err(E::custom)
    }
}

impl<'de, T> DeserializeAs<'de, Option<T>> for NoneAsEmptyString
where
    T: FromStr,
    T::Err: fmt::Display,
{
    fn deserialize_as<D: Deserializer<'de>>(deserializer: D) -> Result<Option<T>, D::Error> {
        deserializer.deserialize_str(EmptyAsNoneVisitor(PhantomData))
    }
}
