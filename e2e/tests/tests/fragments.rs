//! Items that `macro_rules!` macros build from their fragments (`vis`,
//! `lifetime`, `meta`, `path`, `ty`, `expr`), under each macro, beside the
//! same items written out: rustc hands every such fragment over in an
//! invisible group, and each pair must serialise and parse alike.

use std::fmt::{self, Display};
use std::str::FromStr;

use serde::{Deserialize, Serialize};
use serde_json::{json, Value};
use tarvex::{apply, serde_as, skip_serializing_none, DeserializeFromStr, DisplayFromStr};
use tarvex::SerializeDisplay;

fn to_json<T: Serialize>(value: &T) -> Value {
    serde_json::to_value(value).expect("serializable")
}

/// `#[skip_serializing_none]` on an item whose attributes, visibilities,
/// lifetime, bound and field types are fragments.
macro_rules! optional_record {
    ($(#[$m:meta])* $v:vis struct $name:ident<$l:lifetime, $t:ident: $p:path> {
        $(#[$fm:meta])* $fv:vis $a:ident: $ty:ty, $b:ident: $bl:lifetime,
    }) => {
        #[skip_serializing_none]
        $(#[$m])*
        $v struct $name<$l, $t: $p> {
            $(#[$fm])* $fv $a: $ty,
            $b: Option<&$bl str>,
            c: Option<$t>,
        }
    };
}

optional_record!(
    /// Built by a macro.
    #[derive(Serialize, Deserialize, Default, Debug, PartialEq)]
    #[serde(rename_all = "camelCase")]
    pub(crate) struct FromMacro<'a, T: Clone> {
        #[serde(rename = "first")]
        pub first_field: Option<u8>,
        second_field: 'a,
    }
);

/// Written out.
#[skip_serializing_none]
#[derive(Serialize, Deserialize, Default, Debug, PartialEq)]
#[serde(rename_all = "camelCase")]
pub(crate) struct WrittenOut<'a, T: Clone> {
    #[serde(rename = "first")]
    pub first_field: Option<u8>,
    second_field: Option<&'a str>,
    c: Option<T>,
}

#[test]
fn skip_serializing_none_on_a_built_struct() {
    let built = FromMacro::<u16> { first_field: Some(1), second_field: None, c: Some(3) };
    let written = WrittenOut::<u16> { first_field: Some(1), second_field: None, c: Some(3) };
    assert_eq!(to_json(&built), json!({"first": 1, "c": 3}));
    assert_eq!(to_json(&built), to_json(&written));
    assert_eq!(to_json(&FromMacro::<u8>::default()), json!({}));
    assert_eq!(to_json(&FromMacro::<u8>::default()), to_json(&WrittenOut::<u8>::default()));
    let back: FromMacro<u16> = serde_json::from_str(r#"{"secondField":"x"}"#).unwrap();
    assert_eq!(back.second_field, Some("x"));
}

/// An enum, with a discriminant expression and a tuple variant's visibility
/// and type as fragments.
macro_rules! optional_enum {
    ($v:vis enum $name:ident { $a:ident($fv:vis $ty:ty), $b:ident { $f:ident: $fty:ty } }) => {
        #[skip_serializing_none]
        #[derive(Serialize)]
        $v enum $name {
            $a($fv $ty),
            $b { $f: $fty, g: Option<u8> },
        }
    };
}

optional_enum!(pub enum BuiltEnum { A(Option<u8>), B { f: Option<bool> } });

#[skip_serializing_none]
#[derive(Serialize)]
pub enum WrittenEnum {
    A(Option<u8>),
    B { f: Option<bool>, g: Option<u8> },
}

#[test]
fn skip_serializing_none_on_a_built_enum() {
    assert_eq!(
        to_json(&BuiltEnum::B { f: None, g: Some(2) }),
        to_json(&WrittenEnum::B { f: None, g: Some(2) })
    );
    assert_eq!(to_json(&BuiltEnum::B { f: None, g: None }), json!({"B": {}}));
    assert_eq!(to_json(&BuiltEnum::A(None)), to_json(&WrittenEnum::A(None)));
}

/// `#[serde_as]` with the field attributes forwarded as `meta` fragments,
/// whole (`#[$m]`) and as items of the attribute's list
/// (`#[serde_as($s, $d)]`; `as` is a keyword, no `meta` begins with it).
macro_rules! converted {
    ($v:vis struct $name:ident {
        #[$m:meta] $fv:vis $a:ident: $ty:ty,
        #[serde_as($s:meta, $d:meta)] $b:ident: $bty:ty,
    }) => {
        #[serde_as]
        #[derive(Serialize, Deserialize, Debug, PartialEq)]
        $v struct $name {
            #[$m]
            $fv $a: $ty,
            #[serde_as($s, $d)]
            $b: $bty,
        }
    };
}

converted!(pub struct BuiltNumbers {
    #[serde_as(as = "Vec<DisplayFromStr>")]
    pub ids: Vec<u32>,
    #[serde_as(serialize_as = "Option<DisplayFromStr>", deserialize_as = "Option<DisplayFromStr>")]
    one: Option<i64>,
});

#[serde_as]
#[derive(Serialize, Deserialize, Debug, PartialEq)]
pub struct WrittenNumbers {
    #[serde_as(as = "Vec<DisplayFromStr>")]
    pub ids: Vec<u32>,
    #[serde_as(serialize_as = "Option<DisplayFromStr>", deserialize_as = "Option<DisplayFromStr>")]
    one: Option<i64>,
}

#[test]
fn serde_as_on_a_built_struct() {
    let built = BuiltNumbers { ids: vec![1, 22], one: Some(-3) };
    let written = WrittenNumbers { ids: vec![1, 22], one: Some(-3) };
    assert_eq!(to_json(&built), json!({"ids": ["1", "22"], "one": "-3"}));
    assert_eq!(to_json(&built), to_json(&written));
    let back: BuiltNumbers = serde_json::from_value(json!({"ids": ["4"], "one": null})).unwrap();
    assert_eq!(back, BuiltNumbers { ids: vec![4], one: None });
}

/// The two derives on an item with a visibility, a bound path and a field
/// type from fragments: the impls they write name the generics as given.
macro_rules! text_type {
    ($v:vis struct $name:ident<$t:ident: $p:path>($fv:vis $ty:ty);) => {
        #[derive(SerializeDisplay, DeserializeFromStr, Debug, PartialEq)]
        $v struct $name<$t: $p>($fv $ty);
    };
}

text_type!(pub struct BuiltText<T: std::fmt::Debug>(pub Vec<T>););

#[derive(SerializeDisplay, DeserializeFromStr, Debug, PartialEq)]
pub struct WrittenText<T: std::fmt::Debug>(pub Vec<T>);

macro_rules! text_impls {
    ($($name:ident),*) => {$(
        impl<T: std::fmt::Debug + Display> Display for $name<T> {
            fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
                let parts: Vec<String> = self.0.iter().map(|x| x.to_string()).collect();
                write!(f, "{}", parts.join("+"))
            }
        }
        impl<T: std::fmt::Debug + FromStr> FromStr for $name<T> {
            type Err = T::Err;
            fn from_str(s: &str) -> Result<Self, Self::Err> {
                s.split('+').map(T::from_str).collect::<Result<Vec<T>, _>>().map($name)
            }
        }
    )*};
}

text_impls!(BuiltText, WrittenText);

#[test]
fn derives_on_a_built_struct() {
    let built = BuiltText(vec![1u8, 2, 3]);
    assert_eq!(to_json(&built), json!("1+2+3"));
    assert_eq!(to_json(&built), to_json(&WrittenText(vec![1u8, 2, 3])));
    let back: BuiltText<u8> = serde_json::from_value(json!("4+5")).unwrap();
    assert_eq!(back, BuiltText(vec![4, 5]));
    assert!(serde_json::from_value::<BuiltText<u8>>(json!("4+x")).is_err());
}

/// `#[apply]` with rule types and rule attributes from fragments: `&$l str`
/// and a `ty`, a `meta` for the attribute.
macro_rules! applied {
    ($t:ty => #[$m:meta], $l:lifetime) => {
        #[apply($t => #[$m], &$l str => #[serde(borrow)])]
        #[derive(Serialize, Deserialize, Debug, PartialEq)]
        pub struct BuiltApplied<$l> {
            a: Option<u8>,
            b: &$l str,
            c: u8,
        }
    };
}

applied!(Option<u8> => #[serde(default, skip_serializing_if = "Option::is_none")], 'a);

#[apply(Option<u8> => #[serde(default, skip_serializing_if = "Option::is_none")], &'a str => #[serde(borrow)])]
#[derive(Serialize, Deserialize, Debug, PartialEq)]
pub struct WrittenApplied<'a> {
    a: Option<u8>,
    b: &'a str,
    c: u8,
}

#[test]
fn apply_with_built_rules() {
    let built = BuiltApplied { a: None, b: "x", c: 1 };
    assert_eq!(to_json(&built), json!({"b": "x", "c": 1}));
    assert_eq!(to_json(&built), to_json(&WrittenApplied { a: None, b: "x", c: 1 }));
    let back: BuiltApplied<'_> = serde_json::from_str(r#"{"b":"y","c":2}"#).unwrap();
    assert_eq!(back, BuiltApplied { a: None, b: "y", c: 2 });
}

/// Expressions as fragments: array lengths, a const parameter's default, a
/// discriminant. (rustc takes `$n` as a default only for a literal, and
/// serde's own parser no block there.)
macro_rules! sized {
    ($len:expr, $n:expr, $d:expr) => {
        #[skip_serializing_none]
        #[derive(Serialize, Default)]
        pub struct BuiltSized<const N: usize = $n> {
            a: [u8; $len],
            b: [u8; $len + 1],
            c: Option<u8>,
        }

        #[skip_serializing_none]
        #[derive(Serialize)]
        #[repr(u8)]
        pub enum BuiltTag {
            A = $d,
            B { x: Option<u8> } = $d + 1,
        }
    };
}

sized!(1 + 1, 2, 7);

#[skip_serializing_none]
#[derive(Serialize, Default)]
pub struct WrittenSized<const N: usize = 2> {
    a: [u8; 1 + 1],
    b: [u8; 1 + 1 + 1],
    c: Option<u8>,
}

#[skip_serializing_none]
#[derive(Serialize)]
#[repr(u8)]
pub enum WrittenTag {
    A = 7,
    B { x: Option<u8> } = 7 + 1,
}

#[test]
fn expression_fragments() {
    assert_eq!(to_json(&BuiltSized::<2>::default()), json!({"a": [0, 0], "b": [0, 0, 0]}));
    assert_eq!(to_json(&BuiltSized::<2>::default()), to_json(&WrittenSized::<2>::default()));
    let some: BuiltSized = BuiltSized { a: [1, 2], b: [3, 4, 5], c: Some(6) };
    assert_eq!(to_json(&some), json!({"a": [1, 2], "b": [3, 4, 5], "c": 6}));
    assert_eq!(to_json(&BuiltTag::B { x: None }), to_json(&WrittenTag::B { x: None }));
    assert_eq!(to_json(&BuiltTag::A), json!("A"));
}

/// A fragment passed on through a second macro arrives in two groups.
macro_rules! outer {
    ($v:vis, $t:ty) => {
        inner!($v, $t);
    };
}
macro_rules! inner {
    ($v:vis, $t:ty) => {
        #[skip_serializing_none]
        #[derive(Serialize, Default)]
        $v struct Twice {
            $v a: $t,
        }
    };
}
outer!(pub, Option<u8>);

#[test]
fn fragments_passed_on_twice() {
    assert_eq!(to_json(&Twice::default()), json!({}));
    assert_eq!(to_json(&Twice { a: Some(1) }), json!({"a": 1}));
}
