// The macro table: the six macros in the engine's order, with their
// documentation. Included at the crate root by lib.rs.

/// Gives every field whose type is written as `Option` the annotation
/// `#[serde(skip_serializing_if = "Option::is_none")]`, so `None` values are
/// left out of the serialized output instead of being written as `null`.
///
/// **Write it above `#[derive(Serialize)]`.** rustc expands attributes from
/// top to bottom: below the derive, the attribute still compiles but
/// silently does nothing, because `Serialize` was already derived from the
/// fields without the annotation.
///
/// ```
/// use serde::Serialize;
/// use tarvex::skip_serializing_none;
///
/// #[skip_serializing_none]
/// #[derive(Serialize)]
/// struct Data {
///     a: Option<u32>,
///     b: Option<u32>,
///     // Kept even when `None`: the marker opts out, and goes away.
///     #[serialize_always]
///     c: Option<u32>,
///     // The field's own `skip_serializing_if` is left as it is.
///     #[serde(skip_serializing_if = "Option::is_some")]
///     d: Option<u32>,
/// }
///
/// let data = Data { a: Some(1), b: None, c: None, d: Some(4) };
/// assert_eq!(serde_json::to_string(&data).unwrap(), r#"{"a":1,"c":null}"#);
///
/// // The wrong order: compiles, and `None` is written as `null` again.
/// #[derive(Serialize)]
/// #[skip_serializing_none]
/// struct TooLate {
///     a: Option<u32>,
/// }
///
/// assert_eq!(serde_json::to_string(&TooLate { a: None }).unwrap(), r#"{"a":null}"#);
/// ```
///
/// The type counts as written: `Option<T>`, `std::option::Option<T>` and
/// `core::option::Option<T>` do, an alias such as `type Maybe<T> =
/// Option<T>` does not. Works on structs and on the fields of every variant
/// of an enum; `#[serialize_always]` on a field of another type, and
/// `#[serialize_always]` together with the field's own `skip_serializing_if`,
/// are compile errors. The attribute takes no arguments.
#[proc_macro_attribute]
pub fn skip_serializing_none(args: TokenStream, item: TokenStream) -> TokenStream {
    expand(MacroId::SkipSerializingNone, args, item)
}

/// Turns each `#[serde_as(as = "...")]` field annotation into the serde
/// `with` annotation that serializes the field through `tarvex::As`, with
/// every `_` in the given type standing for the field's own serde form.
///
/// **Write it above `#[derive(Serialize, Deserialize)]`, and below
/// `#[apply(...)]` when `apply` adds `#[serde_as(...)]` attributes.** rustc
/// expands attributes from top to bottom: below the derive, `#[serde_as]`
/// still compiles but silently does nothing, because the derive already read
/// the fields without the `with` annotations, and serde writes them in their
/// own form.
///
/// ```
/// use std::borrow::Cow;
/// use serde::{Deserialize, Serialize};
/// use tarvex::{serde_as, BorrowCow, DisplayFromStr};
///
/// #[serde_as]
/// #[derive(Serialize, Deserialize, Debug, PartialEq)]
/// struct Data<'a> {
///     // Each element through `Display` and `FromStr`.
///     #[serde_as(as = "Vec<DisplayFromStr>")]
///     ids: Vec<u64>,
///     // `_` keeps the pair's first element as serde writes it; an `Option`
///     // conversion on an `Option` field also reads a missing key as `None`.
///     #[serde_as(as = "Option<(_, DisplayFromStr)>")]
///     range: Option<(f32, u8)>,
///     // `BorrowCow` gets its `#[serde(borrow)]` added.
///     #[serde_as(as = "BorrowCow")]
///     label: Cow<'a, str>,
///     // Different conversions each way.
///     #[serde_as(serialize_as = "DisplayFromStr", deserialize_as = "_")]
///     count: u8,
/// }
///
/// let json = r#"{"ids":["1","22"],"label":"hall","count":3}"#;
/// let data: Data = serde_json::from_str(json).unwrap();
/// assert_eq!(data.ids, [1, 22]);
/// assert_eq!(data.range, None);
/// assert!(matches!(data.label, Cow::Borrowed("hall")));
/// assert_eq!(
///     serde_json::to_string(&data).unwrap(),
///     r#"{"ids":["1","22"],"range":null,"label":"hall","count":"3"}"#,
/// );
///
/// // The wrong order: compiles, and `ids` is written as plain numbers.
/// #[derive(Serialize)]
/// #[serde_as]
/// struct TooLate {
///     #[serde_as(as = "Vec<DisplayFromStr>")]
///     ids: Vec<u64>,
/// }
///
/// assert_eq!(serde_json::to_string(&TooLate { ids: vec![1] }).unwrap(), r#"{"ids":[1]}"#);
/// ```
///
/// On a field: `as = "T"`, or `serialize_as` and `deserialize_as` (either or
/// both) for different conversions each way; `no_default` keeps an
/// `Option` conversion from adding `#[serde(default)]`. A field with
/// `serde_as` cannot also have serde's `with`, `serialize_with` or
/// `deserialize_with`. On the container: `crate = "path"` names this library
/// by another path than `::tarvex`; `schemars = bool` is accepted and has no
/// effect. The conversions, and how to write one's own, are described in the
/// companion library `tarvex`.
#[proc_macro_attribute]
pub fn serde_as(args: TokenStream, item: TokenStream) -> TokenStream {
    expand(MacroId::SerdeAs, args, item)
}

/// Implements serde's `Deserialize` for a type that implements `FromStr`: the
/// value is read as a string and converted with `FromStr::from_str`; a
/// conversion error becomes a deserialization error carrying its `Display`
/// text.
///
/// ```
/// use std::str::FromStr;
/// use tarvex::DeserializeFromStr;
///
/// #[derive(DeserializeFromStr, Debug, PartialEq)]
/// struct Celsius(i16);
///
/// impl FromStr for Celsius {
///     type Err = String;
///
///     fn from_str(s: &str) -> Result<Self, String> {
///         let degrees = s.strip_suffix("°C").ok_or("no °C")?;
///         degrees.parse().map(Celsius).map_err(|e| format!("{}", e))
///     }
/// }
///
/// assert_eq!(serde_json::from_str::<Celsius>(r#""-4°C""#).unwrap(), Celsius(-4));
/// let err = serde_json::from_str::<Celsius>(r#""-4F""#).unwrap_err();
/// assert!(err.to_string().starts_with("no °C"), "{}", err);
/// // Anything but a string is refused with the format's own error.
/// let err = serde_json::from_str::<Celsius>("-4").unwrap_err();
/// assert!(err.to_string().contains("expected a string"), "{}", err);
/// ```
///
/// The derive reads only the type's name and generics, so its place in the
/// attribute list does not matter to it. The attribute macros
/// `#[serde_as]`, `#[skip_serializing_none]` and `#[apply(...)]` are
/// different: they must stand above the `#[derive(...)]` whose input they
/// change, or they silently do nothing. `#[tarvex(crate = "path")]` on the
/// type names the companion library by another path than `::tarvex`.
#[proc_macro_derive(DeserializeFromStr, attributes(tarvex))]
pub fn derive_deserialize_fromstr(item: TokenStream) -> TokenStream {
    expand(MacroId::DeserializeFromStr, TokenStream::new(), item)
}

/// Implements serde's `Serialize` for a type that implements `Display`: the
/// value is written as the string its `Display` implementation produces.
///
/// ```
/// use std::fmt;
/// use tarvex::SerializeDisplay;
///
/// #[derive(SerializeDisplay)]
/// enum Level {
///     Low,
///     High(u8),
/// }
///
/// impl fmt::Display for Level {
///     fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
///         match self {
///             Level::Low => f.write_str("low"),
///             Level::High(n) => write!(f, "high-{}", n),
///         }
///     }
/// }
///
/// let levels = [Level::Low, Level::High(3)];
/// assert_eq!(serde_json::to_string(&levels).unwrap(), r#"["low","high-3"]"#);
/// ```
///
/// The derive reads only the type's name and generics, so its place in the
/// attribute list does not matter to it. The attribute macros
/// `#[serde_as]`, `#[skip_serializing_none]` and `#[apply(...)]` are
/// different: they must stand above the `#[derive(...)]` whose input they
/// change, or they silently do nothing. `#[tarvex(crate = "path")]` on the
/// type names the companion library by another path than `::tarvex`.
#[proc_macro_derive(SerializeDisplay, attributes(tarvex))]
pub fn derive_serialize_display(item: TokenStream) -> TokenStream {
    expand(MacroId::SerializeDisplay, TokenStream::new(), item)
}

/// Expands to nothing. `#[serde_as]` and `#[apply]` add it to the items they
/// return, so that the `#[serde_as(...)]` and `#[tarvex(...)]` attributes left
/// on the item and its fields are accepted by the compiler. Not meant to be
/// written by hand.
///
/// ```
/// #[derive(tarvex::__private_consume_serde_as_attributes, serde::Serialize)]
/// struct Inert {
///     #[serde_as(as = "Vec<tarvex::DisplayFromStr>")]
///     #[tarvex(skip_apply)]
///     ids: Vec<u8>,
/// }
///
/// // Nothing is converted: the attributes are only accepted.
/// assert_eq!(serde_json::to_string(&Inert { ids: vec![1] }).unwrap(), r#"{"ids":[1]}"#);
/// ```
///
/// Its helper attributes need no order; the rule for the attribute macros
/// (above the `#[derive(...)]` whose input they change, `#[apply]` above
/// `#[serde_as]`) is theirs.
#[doc(hidden)]
#[proc_macro_derive(__private_consume_serde_as_attributes, attributes(serde_as, tarvex))]
pub fn __private_consume_serde_as_attributes(item: TokenStream) -> TokenStream {
    expand(MacroId::ConsumeSerdeAsAttributes, TokenStream::new(), item)
}

/// Adds attributes to every field whose type matches a pattern, so a rule
/// written once covers all fields of that type.
///
/// **Write it above the attributes that are to see what it adds: above
/// `#[derive(Serialize, Deserialize)]`, and above `#[serde_as]` when a rule
/// adds `#[serde_as(...)]`.** rustc expands attributes from top to bottom:
/// written below them, `#[apply]` still compiles but its attributes come too
/// late and silently do nothing.
///
/// ```
/// use serde::{Deserialize, Serialize};
/// use tarvex::{apply, serde_as};
///
/// #[apply(
///     Option => #[serde(default)],
///     Vec<_> => #[serde(default, skip_serializing_if = "Vec::is_empty")],
///     u64 => #[serde_as(as = "tarvex::DisplayFromStr")],
/// )]
/// #[serde_as]
/// #[derive(Serialize, Deserialize, Debug, PartialEq)]
/// struct Data {
///     a: Option<u32>,
///     b: Vec<u8>,
///     id: u64,
///     // Opts out of every rule.
///     #[tarvex(skip_apply)]
///     c: Vec<u8>,
/// }
///
/// let data: Data = serde_json::from_str(r#"{"id":"7","c":[]}"#).unwrap();
/// assert_eq!(data, Data { a: None, b: vec![], id: 7, c: vec![] });
/// assert_eq!(serde_json::to_string(&data).unwrap(), r#"{"a":null,"id":"7","c":[]}"#);
///
/// // The wrong order: compiles, and the `Vec` rule has no effect.
/// #[derive(Serialize)]
/// #[apply(Vec<_> => #[serde(skip_serializing_if = "Vec::is_empty")])]
/// struct TooLate {
///     b: Vec<u8>,
/// }
///
/// assert_eq!(serde_json::to_string(&TooLate { b: vec![] }).unwrap(), r#"{"b":[]}"#);
/// ```
///
/// Rules are `Pattern => #[attr] #[attr] ...`, separated by commas; every
/// matching rule adds its attributes, in the order written, after the
/// field's own. `crate = "path"` before the rules names this library by
/// another path than `::tarvex`.
///
/// A pattern is compared with the field's type as written, not as resolved:
///
/// - `_` matches any type, and any type argument: `Vec<_>` matches `Vec<u8>`
///   and `Vec<String>`, `[u8; _]` any length, `(_, _)` any pair.
/// - A path segment written without arguments matches that segment with any
///   arguments or none: `Option` matches `Option<u8>`, `Option<Vec<String>>`
///   and a bare `Option`. The path must be written the same way, though:
///   `Option` does not match `std::option::Option<u8>`, and
///   `std::option::Option` does not match `Option<u8>`.
/// - Anything else must be equal: `Option<_>` does not match a bare
///   `Option`, `&'static str` does not match `&str` (while `&str` matches
///   both), `u8` does not match `(u8)`.
///
/// ```
/// # use serde::Serialize;
/// #[tarvex::apply(Option => #[serde(skip_serializing_if = "Option::is_none")])]
/// #[derive(Serialize)]
/// struct Written {
///     a: Option<u8>,
///     b: Option<Vec<String>>,
///     // Another path: the rule does not apply.
///     c: std::option::Option<u8>,
/// }
///
/// let none = Written { a: None, b: None, c: None };
/// assert_eq!(serde_json::to_string(&none).unwrap(), r#"{"c":null}"#);
/// ```
#[proc_macro_attribute]
pub fn apply(args: TokenStream, item: TokenStream) -> TokenStream {
    expand(MacroId::Apply, args, item)
}

/// The engine's numbers for the macros above.
#[derive(Clone, Copy)]
#[repr(u32)]
enum MacroId {
    SkipSerializingNone = 1,
    SerdeAs = 2,
    DeserializeFromStr = 3,
    SerializeDisplay = 4,
    ConsumeSerdeAsAttributes = 5,
    Apply = 6,
}
