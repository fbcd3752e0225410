//! `#[skip_serializing_none]` expanded by rustc and serialised by serde_json:
//! `None` fields vanish, `Some` fields stay, and a `#[serialize_always]`
//! field is written as `null`.

#![allow(unused_parens)]

use serde::{Deserialize, Serialize};
use serde_json::{json, Value};
use tarvex::skip_serializing_none;

fn to_json<T: Serialize>(value: &T) -> Value {
    serde_json::to_value(value).expect("serializable")
}

#[skip_serializing_none]
#[derive(Serialize, Default)]
struct Plain {
    a: Option<u8>,
    b: std::option::Option<String>,
    c: ::core::option::Option<bool>,
    d: (Option<u8>),
    #[serialize_always]
    always: Option<u8>,
    plain: u8,
    /// The user's own condition is kept: this one is left out when it is `Some`.
    #[serde(skip_serializing_if = "Option::is_some")]
    own: Option<u8>,
    nested: Vec<Option<u8>>,
}

#[test]
fn struct_fields() {
    assert_eq!(
        to_json(&Plain::default()),
        json!({"always": null, "plain": 0, "own": null, "nested": []})
    );
    let full = Plain {
        a: Some(1),
        b: Some("b".to_string()),
        c: Some(false),
        d: Some(4),
        always: Some(5),
        plain: 6,
        own: Some(7),
        nested: vec![None, Some(8)],
    };
    assert_eq!(
        to_json(&full),
        json!({"a": 1, "b": "b", "c": false, "d": 4, "always": 5, "plain": 6, "nested": [null, 8]})
    );
}

/// An alias is not written as `Option`, so it keeps serde's default.
type Alias<T> = Option<T>;

#[skip_serializing_none(these arguments = "are ignored")]
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[serde(rename_all = "camelCase")]
struct Renamed {
    #[serde(rename = "x")]
    first_value: Option<u8>,
    #[serde(default)]
    second_value: Option<u8>,
    third_value: Alias<u8>,
}

#[test]
fn rename_default_and_aliases() {
    let none = Renamed { first_value: None, second_value: None, third_value: None };
    assert_eq!(to_json(&none), json!({"thirdValue": null}));
    let some = Renamed { first_value: Some(1), second_value: Some(2), third_value: Some(3) };
    let value = to_json(&some);
    assert_eq!(value, json!({"x": 1, "secondValue": 2, "thirdValue": 3}));
    assert_eq!(serde_json::from_value::<Renamed>(value).unwrap(), some);
    assert_eq!(serde_json::from_value::<Renamed>(json!({"thirdValue": null})).unwrap(), none);
}

#[skip_serializing_none]
#[derive(Serialize)]
struct Generic<'a, T: Serialize, U>
where
    T: Clone,
    U: Serialize,
{
    value: Option<T>,
    name: Option<&'a str>,
    list: Vec<U>,
    other: Option<U>,
}

#[skip_serializing_none]
#[derive(Serialize)]
struct Tuple(Option<u8>, u8, #[serialize_always] Option<u8>);

#[test]
fn generics_and_tuple_structs() {
    let g = Generic::<'_, String, u8> { value: None, name: Some("n"), list: vec![1, 2], other: None };
    assert_eq!(to_json(&g), json!({"name": "n", "list": [1, 2]}));
    let g = Generic::<'_, u8, bool> { value: Some(9), name: None, list: vec![], other: Some(true) };
    assert_eq!(to_json(&g), json!({"value": 9, "list": [], "other": true}));
    assert_eq!(to_json(&Tuple(None, 2, None)), json!([2, null]));
    assert_eq!(to_json(&Tuple(Some(1), 2, Some(3))), json!([1, 2, 3]));
}

#[skip_serializing_none]
#[derive(Serialize)]
enum Message {
    Unit,
    Tuple(Option<u8>, u8),
    Named {
        text: Option<String>,
        #[serialize_always]
        reply: Option<String>,
        #[serde(rename = "n")]
        count: Option<u32>,
    },
}

#[test]
fn enum_variants() {
    assert_eq!(to_json(&Message::Unit), json!("Unit"));
    assert_eq!(to_json(&Message::Tuple(None, 1)), json!({"Tuple": [1]}));
    assert_eq!(to_json(&Message::Tuple(Some(0), 1)), json!({"Tuple": [0, 1]}));
    assert_eq!(
        to_json(&Message::Named { text: None, reply: None, count: None }),
        json!({"Named": {"reply": null}})
    );
    assert_eq!(
        to_json(&Message::Named { text: Some("t".into()), reply: Some("r".into()), count: Some(2) }),
        json!({"Named": {"text": "t", "reply": "r", "n": 2}})
    );
}

// A declarative macro passes `$t:ty` fragments on in invisible groups; the
// attribute still sees the `Option` inside.
macro_rules! declare {
    ($name:ident, $opt:ty, $plain:ty) => {
        #[skip_serializing_none]
        #[derive(Serialize)]
        struct $name {
            maybe: $opt,
            plain: $plain,
            #[serialize_always]
            always: $opt,
        }
    };
}

declare!(FromMacro, Option<u8>, u8);

#[test]
fn struct_from_macro_rules() {
    assert_eq!(
        to_json(&FromMacro { maybe: None, plain: 1, always: None }),
        json!({"plain": 1, "always": null})
    );
    assert_eq!(
        to_json(&FromMacro { maybe: Some(0), plain: 1, always: Some(2) }),
        json!({"maybe": 0, "plain": 1, "always": 2})
    );
}

// `gen` names a module in a 2021-edition crate; a field type through it is a
// path like any other.
mod gen {
    pub type Code = u16;
}

#[skip_serializing_none]
#[derive(Serialize)]
struct Generated {
    code: Option<gen::Code>,
    codes: Vec<Option<gen::Code>>,
}

#[test]
fn field_types_through_a_module_named_gen() {
    let g = Generated { code: None, codes: vec![None, Some(3)] };
    assert_eq!(to_json(&g), json!({"codes": [null, 3]}));
    let g = Generated { code: Some(7), codes: vec![] };
    assert_eq!(to_json(&g), json!({"code": 7, "codes": []}));
}
