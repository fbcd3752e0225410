//! Tokens survive the trip through the engine and back: raw and non-ASCII
//! identifiers, lifetimes, every kind of literal, doc comments, and the invisible groups
//! that `macro_rules!` wraps around a `$t:ty`.

use std::marker::PhantomData;

use serde::{Deserialize, Serialize};
use serde_json::json;

macro_rules! declare {
    ($name:ident, $t:ty, $text:literal) => {
        /// A doc comment, which reaches the engine as `#[doc = "..."]`.
        #[tarvex::skip_serializing_none]
        #[derive(Serialize, Deserialize, Default, Debug, PartialEq)]
        struct $name<'a> {
            /// `$t` arrives as an invisible group and is still an `Option`.
            r#type: Option<$t>,
            r#match: $t,
            über: Option<u8>,
            #[serde(rename = $text)]
            renamed: Option<u8>,
            #[serde(rename = r#"raw "quoted""#)]
            raw_string: Option<char>,
            #[serde(rename = "esc\"aped\\\u{e9}")]
            escaped: Option<bool>,
            #[serde(skip)]
            bytes: [u8; 0x4],
            #[serde(skip)]
            lifetime: PhantomData<&'a str>,
        }
    };
}

declare!(Generated, u32, "renamed-by-macro");

#[test]
fn none_fields_are_skipped_and_names_kept() {
    assert_eq!(serde_json::to_value(Generated::default()).unwrap(), json!({"match": 0}));
    let full = Generated {
        r#type: Some(1),
        r#match: 2,
        über: Some(4),
        renamed: Some(3),
        raw_string: Some('x'),
        escaped: Some(true),
        bytes: [0; 4],
        lifetime: PhantomData,
    };
    let value = serde_json::to_value(&full).unwrap();
    assert_eq!(
        value,
        json!({
            "type": 1,
            "match": 2,
            "über": 4,
            "renamed-by-macro": 3,
            "raw \"quoted\"": "x",
            "esc\"aped\\é": true,
        })
    );
    assert_eq!(serde_json::from_value::<Generated>(value).unwrap(), full);
}

/// Literals of every kind in places the engine copies without looking; each
/// length depends on the literal's value.
#[tarvex::skip_serializing_none]
struct Literals {
    string: [u8; "\u{e9}\n".len()],
    raw_string: [u8; r#"a"b"#.len()],
    byte_string: [u8; b"four".len()],
    raw_byte_string: [u8; br##"#"##.len()],
    c_string: [u8; c"ab".to_bytes().len()],
    char: [u8; '\'' as usize],
    byte: [u8; b'\\' as usize],
    int: [u8; 0xff_u8 as usize],
    float: [u8; 1.5e1f64 as usize],
    underscored: [u8; 1_0usize],
}

#[test]
fn literals_pass_through_unchanged() {
    let lens = |l: &Literals| {
        [
            l.string.len(),
            l.raw_string.len(),
            l.byte_string.len(),
            l.raw_byte_string.len(),
            l.c_string.len(),
            l.char.len(),
            l.byte.len(),
            l.int.len(),
            l.float.len(),
            l.underscored.len(),
        ]
    };
    let value = Literals {
        string: [0; 3],
        raw_string: [0; 3],
        byte_string: [0; 4],
        raw_byte_string: [0; 1],
        c_string: [0; 2],
        char: [0; 39],
        byte: [0; 92],
        int: [0; 255],
        float: [0; 15],
        underscored: [0; 10],
    };
    assert_eq!(lens(&value), [3, 3, 4, 1, 2, 39, 92, 255, 15, 10]);
}

#[derive(Serialize, Default, Debug, PartialEq)]
pub struct Marker;

/// `$crate` reaches the macro as one identifier that no macro can make
/// anew; the loader hands back the compiler's own.
macro_rules! with_dollar_crate {
    () => {
        #[tarvex::skip_serializing_none]
        #[derive(Serialize, Default)]
        struct WithCrate {
            plain: $crate::Marker,
            maybe: Option<$crate::Marker>,
        }
    };
}

with_dollar_crate!();

#[test]
fn dollar_crate_paths_still_resolve() {
    assert_eq!(serde_json::to_value(WithCrate::default()).unwrap(), json!({"plain": null}));
    let some = WithCrate { plain: Marker, maybe: Some(Marker) };
    assert_eq!(serde_json::to_value(some).unwrap(), json!({"plain": null, "maybe": null}));
}
