//! Prints what serde_json makes of values whose types use the tarvex macros.

use serde::{Deserialize, Serialize};

/// Field attributes that `#[serde_as]` leaves behind are accepted thanks to
/// the consume derive, which adds nothing else.
#[derive(tarvex::__private_consume_serde_as_attributes, Serialize, Deserialize, Debug)]
struct Reading {
    #[serde_as(as = "_")]
    sensor: String,
    #[tarvex(skip_apply)]
    values: Vec<f64>,
}

fn show<T: Serialize + std::fmt::Debug>(what: &str, value: &T) {
    let json = serde_json::to_string(value).expect("serializable");
    println!("{:<44} {:<40} => {}", what, format!("{:?}", value), json);
}

fn main() {
    println!("tarvex_macros showcase: values and their JSON");
    show(
        "consume derive (helper attributes inert)",
        &Reading { sensor: "t1".to_string(), values: vec![20.5, 21.0] },
    );
    let back: Reading =
        serde_json::from_str(r#"{"sensor":"t2","values":[1.0]}"#).expect("valid JSON");
    show("read back from JSON", &back);
}
