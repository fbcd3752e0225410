//! `#[derive(__private_consume_serde_as_attributes)]` makes the `serde_as`
//! and `tarvex` helper attributes inert wherever they stand on the item, and
//! adds nothing: serde's own derives still see the item exactly as written.

use serde::{Deserialize, Serialize};
use serde_json::json;

#[derive(tarvex::__private_consume_serde_as_attributes, Serialize, Deserialize, Debug, PartialEq)]
#[serde_as(crate = "tarvex", schemars = false)]
#[tarvex(crate = "tarvex")]
struct Named {
    #[serde_as(as = "Vec<_>")]
    #[tarvex(skip_apply)]
    numbers: Vec<u32>,
    #[serde(rename = "renamed")]
    #[serde_as(serialize_as = "Option<Wrapped<_>>", deserialize_as = "_", no_default)]
    text: Option<String>,
}

#[derive(tarvex::__private_consume_serde_as_attributes, Serialize, Deserialize, Debug, PartialEq)]
struct Tuple(#[serde_as(as = "_")] u8, #[tarvex(anything(nested = [1, 2]))] i64);

#[derive(tarvex::__private_consume_serde_as_attributes, Serialize, Deserialize, Debug, PartialEq)]
#[serde_as]
struct Unit;

#[derive(tarvex::__private_consume_serde_as_attributes, Serialize, Deserialize, Debug, PartialEq)]
#[serde(tag = "kind")]
enum Shape {
    #[serde_as(as = "_")]
    Circle {
        #[serde_as(as = "_")]
        radius: f64,
    },
    #[tarvex(skip_apply)]
    Square {
        #[tarvex(skip_apply)]
        side: f64,
    },
    Empty,
}

#[derive(tarvex::__private_consume_serde_as_attributes, Serialize, Debug)]
struct Borrowing<'a, T: Clone + Serialize>
where
    T: Default,
{
    #[serde_as(as = "&'a _")]
    value: &'a T,
    #[tarvex]
    count: usize,
}

#[derive(tarvex::__private_consume_serde_as_attributes)]
#[allow(dead_code)]
union Bits {
    #[serde_as(as = "_")]
    int: u32,
    #[tarvex(skip_apply)]
    float: f32,
}

#[test]
fn structs_keep_their_serde_behaviour() {
    let named = Named { numbers: vec![1, 2], text: Some("x".to_string()) };
    let value = serde_json::to_value(&named).unwrap();
    assert_eq!(value, json!({"numbers": [1, 2], "renamed": "x"}));
    assert_eq!(serde_json::from_value::<Named>(value).unwrap(), named);

    assert_eq!(serde_json::to_value(Tuple(7, -3)).unwrap(), json!([7, -3]));
    assert_eq!(serde_json::from_str::<Tuple>("[7,-3]").unwrap(), Tuple(7, -3));
    assert_eq!(serde_json::to_value(Unit).unwrap(), json!(null));
}

#[test]
fn enums_keep_their_serde_behaviour() {
    let cases = [
        (Shape::Circle { radius: 1.5 }, json!({"kind": "Circle", "radius": 1.5})),
        (Shape::Square { side: 2.0 }, json!({"kind": "Square", "side": 2.0})),
        (Shape::Empty, json!({"kind": "Empty"})),
    ];
    for (shape, expected) in cases {
        let value = serde_json::to_value(&shape).unwrap();
        assert_eq!(value, expected);
        assert_eq!(serde_json::from_value::<Shape>(value).unwrap(), shape);
    }
}

#[test]
fn generic_and_union_items_are_accepted() {
    let inner = 5u16;
    let b = Borrowing { value: &inner, count: 1 };
    assert_eq!(serde_json::to_value(&b).unwrap(), json!({"value": 5, "count": 1}));
    let bits = Bits { int: 0x3f80_0000 };
    // SAFETY: both fields are 32-bit plain data.
    assert_eq!(unsafe { bits.float }, 1.0);
}
