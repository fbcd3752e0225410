//! `#[apply(...)]` expanded by rustc and checked through serde_json: every
//! field whose type matches a rule gains the rule's attributes, and the
//! attribute macros written after it see them.

use serde::{Deserialize, Serialize};
use serde_json::{json, Value};
use tarvex::{apply, serde_as, skip_serializing_none};

fn to_json<T: Serialize>(value: &T) -> Value {
    serde_json::to_value(value).expect("serializable")
}

#[apply(
    Option => #[serde(default)],
    Vec => #[serde(skip_serializing_if = "Vec::is_empty")],
)]
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Config {
    name: String,
    nick: Option<String>,
    tags: Vec<String>,
    #[tarvex(skip_apply)]
    kept: Vec<u8>,
}

#[test]
fn rules_add_attributes_to_matching_fields() {
    let parsed: Config = serde_json::from_value(json!({"name": "a", "tags": [], "kept": []}))
        .expect("`nick` defaults to None");
    assert_eq!(
        parsed,
        Config { name: "a".into(), nick: None, tags: vec![], kept: vec![] }
    );
    // `tags` is left out when empty; `kept` opted out of every rule.
    assert_eq!(to_json(&parsed), json!({"name": "a", "nick": null, "kept": []}));
}

#[apply(Option => #[serde(default)])]
#[derive(Serialize, Deserialize, Debug, PartialEq)]
enum Shape {
    Circle(Option<u32>),
    Rect { w: Option<u32>, h: u32 },
    Empty,
}

#[test]
fn enum_variants_are_visited() {
    let rect: Shape = serde_json::from_value(json!({"Rect": {"h": 2}})).expect("w defaults");
    assert_eq!(rect, Shape::Rect { w: None, h: 2 });
    assert_eq!(to_json(&Shape::Circle(Some(3))), json!({"Circle": 3}));
    assert_eq!(to_json(&Shape::Empty), json!("Empty"));
}

// `apply` first, then the attribute macros that read what it added. With
// `serde_as` imported by name, the consume derive comes from `serde_as` alone.
#[apply(
    Option => #[serde(default)],
    Vec<u32> => #[serde_as(as = "Vec<tarvex::DisplayFromStr>")],
)]
#[skip_serializing_none]
#[serde_as]
#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Combined {
    maybe: Option<u8>,
    numbers: Vec<u32>,
}

#[test]
fn combines_with_the_other_attribute_macros() {
    let value = Combined { maybe: None, numbers: vec![1, 22] };
    assert_eq!(to_json(&value), json!({"numbers": ["1", "22"]}));
    let back: Combined = serde_json::from_value(json!({"numbers": ["5"]})).expect("readable");
    assert_eq!(back, Combined { maybe: None, numbers: vec![5] });
}

mod elsewhere {
    pub use ::tarvex as renamed;
}

#[apply(crate = "crate::elsewhere::renamed", _ => #[serde(rename = "x")])]
#[derive(Serialize)]
struct Renamed {
    a: u8,
}

#[apply(crate = crate::elsewhere::renamed, u8 => #[serde(rename = "y")])]
#[derive(Serialize)]
struct RenamedByPath(u8, u16);

#[test]
fn companion_path_can_be_moved() {
    assert_eq!(to_json(&Renamed { a: 1 }), json!({"x": 1}));
    assert_eq!(to_json(&RenamedByPath(1, 2)), json!([1, 2]));
}

macro_rules! through_a_macro {
    ($t:ty) => {
        #[apply(Option => #[serde(skip_serializing_if = "Option::is_none")])]
        #[derive(Serialize)]
        struct FromMacro {
            a: $t,
            b: u8,
        }
    };
}
through_a_macro!(Option<u8>);

#[test]
fn field_types_from_declarative_macros_match() {
    assert_eq!(to_json(&FromMacro { a: None, b: 1 }), json!({"b": 1}));
}
