//! `#[serde_as]` with the real rustc and serde: the annotations it writes make
//! serde route each field through the companion's `As` adapter, with `_` as the
//! field's own serde behaviour, and `borrow` and `default` added where needed.

use std::borrow::Cow;
use std::collections::{BTreeMap, HashMap};

use serde::{Deserialize, Serialize};
use serde_json::json;
use tarvex::{serde_as, BorrowCow, DisplayFromStr, NoneAsEmptyString};

#[serde_as]
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Numbers {
    #[serde_as(as = "Vec<DisplayFromStr>")]
    ids: Vec<u32>,
    #[serde_as(as = "DisplayFromStr")]
    one: i64,
    #[serde(rename = "plain")]
    untouched: Vec<u32>,
}

#[test]
fn vec_of_display_from_str() {
    let value = Numbers { ids: vec![1, 22, 333], one: -4, untouched: vec![5] };
    let json = serde_json::to_value(&value).unwrap();
    assert_eq!(json, json!({"ids": ["1", "22", "333"], "one": "-4", "plain": [5]}));
    assert_eq!(serde_json::from_value::<Numbers>(json).unwrap(), value);
    let err = serde_json::from_str::<Numbers>(r#"{"ids":["x"],"one":"1","plain":[]}"#).unwrap_err();
    assert!(err.to_string().contains("invalid digit"), "{}", err);
}

#[serde_as]
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Nested {
    // `_` keeps the element's own serde form at every level.
    #[serde_as(as = "Vec<Vec<_>>")]
    grid: Vec<Vec<u8>>,
    #[serde_as(as = "(_, DisplayFromStr, Vec<_>)")]
    triple: (String, u16, Vec<bool>),
    #[serde_as(as = "BTreeMap<DisplayFromStr, Vec<DisplayFromStr>>")]
    by_key: BTreeMap<u8, Vec<u64>>,
    #[serde_as(as = "HashMap<_, DisplayFromStr>")]
    hashed: HashMap<String, f32>,
    #[serde_as(as = "(_,)")]
    single: (i8,),
    #[serde_as(as = "_")]
    same: char,
}

#[test]
fn nested_placeholders() {
    let mut by_key = BTreeMap::new();
    by_key.insert(3, vec![10, 20]);
    by_key.insert(1, vec![]);
    let mut hashed = HashMap::new();
    hashed.insert("pi".to_string(), 3.5);
    let value = Nested {
        grid: vec![vec![1, 2], vec![3]],
        triple: ("a".to_string(), 7, vec![true, false]),
        by_key,
        hashed,
        single: (-1,),
        same: 'z',
    };
    let json = serde_json::to_value(&value).unwrap();
    assert_eq!(
        json,
        json!({
            "grid": [[1, 2], [3]],
            "triple": ["a", "7", [true, false]],
            "by_key": {"1": [], "3": ["10", "20"]},
            "hashed": {"pi": "3.5"},
            "single": [-1],
            "same": "z",
        })
    );
    assert_eq!(serde_json::from_value::<Nested>(json).unwrap(), value);
}

#[serde_as]
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Optional {
    // `Option<_>` on an `Option` field: a missing key reads as `None`.
    #[serde_as(as = "Option<DisplayFromStr>")]
    count: Option<u32>,
    #[serde_as(as = "std::option::Option<_>")]
    label: Option<String>,
    #[serde_as(deserialize_as = "Option<DisplayFromStr>")]
    read_only: Option<u8>,
}

#[test]
fn option_gets_default() {
    let empty: Optional = serde_json::from_str("{}").unwrap();
    assert_eq!(empty, Optional { count: None, label: None, read_only: None });

    let full = Optional { count: Some(9), label: Some("x".into()), read_only: None };
    let json = serde_json::to_value(&full).unwrap();
    assert_eq!(json, json!({"count": "9", "label": "x", "read_only": null}));
    assert_eq!(serde_json::from_value::<Optional>(json).unwrap(), full);
    let read: Optional = serde_json::from_str(r#"{"read_only":"5"}"#).unwrap();
    assert_eq!(read.read_only, Some(5));
}

#[serde_as]
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct NoDefault {
    #[serde_as(as = "Option<DisplayFromStr>", no_default)]
    required: Option<u32>,
}

#[serde_as]
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct ExplicitDefault {
    #[serde_as(as = "Option<DisplayFromStr>")]
    #[serde(default = "seven")]
    count: Option<u32>,
}

fn seven() -> Option<u32> {
    Some(7)
}

#[test]
fn no_default_makes_the_key_required() {
    let err = serde_json::from_str::<NoDefault>("{}").unwrap_err();
    assert!(err.to_string().contains("missing field `required`"), "{}", err);
    let present: NoDefault = serde_json::from_str(r#"{"required":null}"#).unwrap();
    assert_eq!(present, NoDefault { required: None });
    // The user's own `default` stays the only one.
    let d: ExplicitDefault = serde_json::from_str("{}").unwrap();
    assert_eq!(d.count, Some(7));
}

#[serde_as]
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Empty {
    #[serde_as(as = "NoneAsEmptyString")]
    nick: Option<String>,
    #[serde_as(as = "NoneAsEmptyString")]
    age: Option<u8>,
}

#[test]
fn none_as_empty_string_gets_no_default() {
    let value = Empty { nick: None, age: Some(30) };
    let json = serde_json::to_value(&value).unwrap();
    assert_eq!(json, json!({"nick": "", "age": "30"}));
    assert_eq!(serde_json::from_value::<Empty>(json).unwrap(), value);
    // The conversion type is not written as `Option`, so no default is added.
    let err = serde_json::from_str::<Empty>(r#"{"nick":""}"#).unwrap_err();
    assert!(err.to_string().contains("missing field `age`"), "{}", err);
}

#[serde_as]
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Borrowed<'a> {
    #[serde_as(as = "BorrowCow")]
    text: Cow<'a, str>,
    #[serde_as(as = "Vec<BorrowCow>")]
    many: Vec<Cow<'a, str>>,
    #[serde_as(deserialize_as = "Option<BorrowCow>", serialize_as = "Option<_>")]
    maybe: Option<Cow<'a, str>>,
    // No `borrow` is added for plain `_`: serde copies this one.
    #[serde_as(as = "_")]
    copied: Cow<'a, str>,
}

#[test]
fn borrow_cow_borrows_from_the_input() {
    let input = r#"{"text":"abc","many":["x","y"],"maybe":"m","copied":"c"}"#.to_string();
    let value: Borrowed = serde_json::from_str(&input).unwrap();
    assert!(matches!(value.text, Cow::Borrowed("abc")));
    assert!(value.many.iter().all(|c| matches!(c, Cow::Borrowed(_))));
    assert!(matches!(value.maybe, Some(Cow::Borrowed("m"))));
    assert!(matches!(value.copied, Cow::Owned(_)));
    // Escapes force a copy; the value is still right.
    let escaped: Borrowed =
        serde_json::from_str(r#"{"text":"a\nb","many":[],"copied":"c"}"#).unwrap();
    assert!(matches!(escaped.text, Cow::Owned(ref s) if s == "a\nb"));
    assert_eq!(escaped.maybe, None);
    assert_eq!(serde_json::to_string(&value).unwrap(), input);
}

#[serde_as]
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Directions {
    #[serde_as(serialize_as = "DisplayFromStr", deserialize_as = "_")]
    written_as_text: u32,
    #[serde_as(serialize_as = "Vec<_>")]
    #[serde_as(deserialize_as = "Vec<DisplayFromStr>")]
    read_from_text: Vec<u32>,
}

#[test]
fn serialize_as_and_deserialize_as_on_one_field() {
    let value: Directions =
        serde_json::from_str(r#"{"written_as_text":5,"read_from_text":["1","2"]}"#).unwrap();
    assert_eq!(value, Directions { written_as_text: 5, read_from_text: vec![1, 2] });
    assert_eq!(
        serde_json::to_value(&value).unwrap(),
        json!({"written_as_text": "5", "read_from_text": [1, 2]})
    );
}

#[serde_as]
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[serde(tag = "kind")]
enum Event {
    Start {
        #[serde_as(as = "DisplayFromStr")]
        at: u64,
    },
    Stop {
        #[serde_as(as = "Option<DisplayFromStr>")]
        code: Option<i32>,
    },
    Idle,
}

#[serde_as]
#[derive(Serialize, Deserialize, Debug, PartialEq)]
enum Tuple {
    Pair(#[serde_as(as = "DisplayFromStr")] u8, #[serde_as(as = "Vec<DisplayFromStr>")] Vec<u8>),
    Unit,
}

#[test]
fn enums() {
    let cases = [
        (Event::Start { at: 12 }, json!({"kind": "Start", "at": "12"})),
        (Event::Stop { code: Some(-1) }, json!({"kind": "Stop", "code": "-1"})),
        (Event::Idle, json!({"kind": "Idle"})),
    ];
    for (event, expected) in cases {
        let json = serde_json::to_value(&event).unwrap();
        assert_eq!(json, expected);
        assert_eq!(serde_json::from_value::<Event>(json).unwrap(), event);
    }
    let missing: Event = serde_json::from_str(r#"{"kind":"Stop"}"#).unwrap();
    assert_eq!(missing, Event::Stop { code: None });

    let pair = Tuple::Pair(3, vec![4, 5]);
    let json = serde_json::to_value(&pair).unwrap();
    assert_eq!(json, json!({"Pair": ["3", ["4", "5"]]}));
    assert_eq!(serde_json::from_value::<Tuple>(json).unwrap(), pair);
}

#[serde_as]
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[serde(bound(serialize = "T: std::fmt::Display", deserialize = "T: std::str::FromStr, T::Err: std::fmt::Display"))]
struct Generic<T, const N: usize>
where
    T: Clone,
{
    #[serde_as(as = "Vec<DisplayFromStr>")]
    values: Vec<T>,
    #[serde_as(as = "[_; N]")]
    fixed: [u8; N],
}

#[serde_as]
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[serde(bound(serialize = "T: Serialize", deserialize = "T: Deserialize<'de>"))]
struct Wrapper<'a, T>(
    #[serde_as(as = "Option<_>")] Option<T>,
    #[serde_as(as = "BorrowCow")] Cow<'a, str>,
);

#[test]
fn generic_structs() {
    let value = Generic::<i16, 2> { values: vec![-1, 2], fixed: [7, 8] };
    let json = serde_json::to_value(&value).unwrap();
    assert_eq!(json, json!({"values": ["-1", "2"], "fixed": [7, 8]}));
    assert_eq!(serde_json::from_value::<Generic<i16, 2>>(json).unwrap(), value);

    let input = r#"[3,"w"]"#;
    let wrapped: Wrapper<u8> = serde_json::from_str(input).unwrap();
    assert_eq!(wrapped.0, Some(3));
    assert!(matches!(wrapped.1, Cow::Borrowed("w")));
    assert_eq!(serde_json::to_string(&wrapped).unwrap(), input);
}

/// The companion library reached under another path.
mod other {
    pub use ::tarvex;
}

#[serde_as(crate = "other::tarvex")]
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct RenamedByString {
    #[serde_as(as = "Vec<DisplayFromStr>")]
    ids: Vec<u8>,
    #[serde_as(as = "Option<_>")]
    maybe: Option<u8>,
}

#[serde_as(crate = crate::other::tarvex, schemars = false)]
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct RenamedByPath {
    #[serde_as(as = "(DisplayFromStr, _)")]
    pair: (u8, u8),
}

#[test]
fn renamed_companion_path() {
    let value = RenamedByString { ids: vec![1], maybe: None };
    let json = serde_json::to_value(&value).unwrap();
    assert_eq!(json, json!({"ids": ["1"], "maybe": null}));
    assert_eq!(
        serde_json::from_str::<RenamedByString>(r#"{"ids":[]}"#).unwrap(),
        RenamedByString { ids: vec![], maybe: None }
    );
    assert_eq!(serde_json::from_value::<RenamedByString>(json).unwrap(), value);

    let value = RenamedByPath { pair: (1, 2) };
    let json = serde_json::to_value(&value).unwrap();
    assert_eq!(json, json!({"pair": ["1", 2]}));
    assert_eq!(serde_json::from_value::<RenamedByPath>(json).unwrap(), value);
}

/// A type passed through a declarative macro reaches the attribute in an
/// invisible group.
macro_rules! with_field_type {
    ($name:ident, $ty:ty) => {
        #[serde_as]
        #[derive(Serialize, Deserialize, Debug, PartialEq)]
        struct $name {
            #[serde_as(as = "Option<DisplayFromStr>")]
            value: $ty,
        }
    };
}

with_field_type!(FromMacro, Option<u16>);

#[test]
fn field_type_from_a_macro() {
    let value: FromMacro = serde_json::from_str("{}").unwrap();
    assert_eq!(value, FromMacro { value: None });
    assert_eq!(serde_json::to_value(FromMacro { value: Some(4) }).unwrap(), json!({"value": "4"}));
}
