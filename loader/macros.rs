// The macro table: the six macros in the engine's order, with their
// documentation. Included at the crate root by lib.rs.

/// Gives every field whose type is written as `Option<...>` the annotation
/// `#[serde(skip_serializing_if = "Option::is_none")]`, so `None` values are
/// left out of the serialized output instead of being written as `null`.
///
/// A field keeps being serialized when it carries `#[serialize_always]`, or
/// when it already has its own `skip_serializing_if`. Write the attribute
/// above `#[derive(Serialize)]`:
///
/// ```ignore
/// #[tarvex::skip_serializing_none]
/// #[derive(serde::Serialize)]
/// struct Data {
///     a: Option<u32>,
///     #[serialize_always]
///     b: Option<u32>,
/// }
/// ```
#[proc_macro_attribute]
pub fn skip_serializing_none(args: TokenStream, item: TokenStream) -> TokenStream {
    expand(MacroId::SkipSerializingNone, args, item)
}

/// Turns each `#[serde_as(as = "...")]` field annotation into the serde
/// `with` annotation that serializes the field through `tarvex::As`, with
/// every `_` in the given type standing for the field's own (de)serialization.
///
/// Also understands `serialize_as`, `deserialize_as` and `no_default` on
/// fields, and `crate = "..."` on the container to name the companion library
/// by another path. Write the attribute above `#[derive(Serialize,
/// Deserialize)]`:
///
/// ```ignore
/// #[tarvex::serde_as]
/// #[derive(serde::Serialize, serde::Deserialize)]
/// struct Data {
///     #[serde_as(as = "Vec<_>")]
///     ids: Vec<u64>,
/// }
/// ```
#[proc_macro_attribute]
pub fn serde_as(args: TokenStream, item: TokenStream) -> TokenStream {
    expand(MacroId::SerdeAs, args, item)
}

/// Implements serde's `Deserialize` for a type that implements `FromStr`: the
/// value is read as a string and converted with `FromStr::from_str`; a
/// conversion error becomes a deserialization error carrying its `Display`
/// text.
///
/// `#[tarvex(crate = "...")]` on the type names the companion library by
/// another path.
#[proc_macro_derive(DeserializeFromStr, attributes(tarvex))]
pub fn derive_deserialize_fromstr(item: TokenStream) -> TokenStream {
    expand(MacroId::DeserializeFromStr, TokenStream::new(), item)
}

/// Implements serde's `Serialize` for a type that implements `Display`: the
/// value is written as the string its `Display` implementation produces.
///
/// `#[tarvex(crate = "...")]` on the type names the companion library by
/// another path.
#[proc_macro_derive(SerializeDisplay, attributes(tarvex))]
pub fn derive_serialize_display(item: TokenStream) -> TokenStream {
    expand(MacroId::SerializeDisplay, TokenStream::new(), item)
}

/// Expands to nothing. `#[serde_as]` and `#[apply]` add it to the items they
/// return, so that the `#[serde_as(...)]` and `#[tarvex(...)]` attributes left
/// on the item and its fields are accepted by the compiler. Not meant to be
/// written by hand.
#[doc(hidden)]
#[proc_macro_derive(__private_consume_serde_as_attributes, attributes(serde_as, tarvex))]
pub fn __private_consume_serde_as_attributes(item: TokenStream) -> TokenStream {
    // The engine's answer to this derive is always empty (it drops the item
    // unread), so the item is not sent across at all: `#[serde_as]` and
    // `#[apply]` add this derive to every item they return, and encoding a
    // whole item to learn nothing would double their cost.
    drop(item);
    TokenStream::new()
}

/// Adds attributes to every field whose type matches a pattern, so a rule
/// written once covers all fields of that type:
///
/// ```ignore
/// #[tarvex::apply(
///     Option => #[serde(default)],
///     Vec<_> => #[serde(skip_serializing_if = "Vec::is_empty")],
/// )]
/// #[derive(serde::Serialize, serde::Deserialize)]
/// struct Data {
///     a: Option<u32>,
///     b: Vec<u8>,
///     #[tarvex(skip_apply)]
///     c: Option<u8>,
/// }
/// ```
///
/// In a pattern, `_` stands for any type; a field opts out with
/// `#[tarvex(skip_apply)]`. Write it above `#[serde_as]` when both are used.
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
    /// Answered by the loader itself; the number stays the engine's.
    #[allow(dead_code)]
    ConsumeSerdeAsAttributes = 5,
    Apply = 6,
}
