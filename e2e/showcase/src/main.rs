//! Prints what serde_json makes of values whose types use the tarvex macros.

use std::borrow::Cow;
use std::fmt;
use std::str::FromStr;

use serde::{Deserialize, Serialize};

/// `None` fields are left out instead of being written as `null`, except the
/// one marked `#[serialize_always]`.
#[tarvex::skip_serializing_none]
#[derive(Serialize, Deserialize, Debug)]
struct Profile {
    name: String,
    nickname: Option<String>,
    age: Option<u32>,
    #[serialize_always]
    email: Option<String>,
}

/// The same for the fields of every variant of an enum.
#[tarvex::skip_serializing_none]
#[derive(Serialize, Debug)]
enum Event {
    Login { user: String, device: Option<String> },
    Logout(u32, Option<String>),
}

/// Written as its `Display` text and read back with `FromStr`.
#[derive(tarvex::SerializeDisplay, tarvex::DeserializeFromStr, Debug, PartialEq)]
struct Rgb(u8, u8, u8);

impl fmt::Display for Rgb {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "#{:02x}{:02x}{:02x}", self.0, self.1, self.2)
    }
}

impl FromStr for Rgb {
    type Err = String;

    fn from_str(s: &str) -> Result<Rgb, String> {
        let hex = s.strip_prefix('#').filter(|h| h.len() == 6).ok_or("expected #rrggbb")?;
        let byte = |i: usize| u8::from_str_radix(&hex[i..i + 2], 16).map_err(|e| e.to_string());
        Ok(Rgb(byte(0)?, byte(2)?, byte(4)?))
    }
}

/// The companion library reached under another name, as a re-export gives it.
mod reexport {
    pub use tarvex as companion;
}

/// A const-generic type through `Display`/`FromStr`, naming the companion
/// library by the path that `#[tarvex(crate = ...)]` gives.
#[derive(tarvex::SerializeDisplay, tarvex::DeserializeFromStr, Debug)]
#[tarvex(crate = "reexport::companion")]
struct Version<const N: usize>([u32; N]);

impl<const N: usize> fmt::Display for Version<N> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        let parts: Vec<String> = self.0.iter().map(u32::to_string).collect();
        f.write_str(&parts.join("."))
    }
}

impl<const N: usize> FromStr for Version<N> {
    type Err = String;

    fn from_str(s: &str) -> Result<Self, String> {
        let parts = s.split('.').map(|p| p.parse().map_err(|_| format!("bad part {p:?}")));
        let parts: Vec<u32> = parts.collect::<Result<_, _>>()?;
        let count = parts.len();
        parts.try_into().map(Version).map_err(|_| format!("{count} parts, expected {N}"))
    }
}

/// One rule per field type instead of one attribute per field: every
/// `Option` gets a default, every `Vec` is left out when empty, except the
/// field that opts out.
#[tarvex::apply(
    Option => #[serde(default)],
    Vec => #[serde(default, skip_serializing_if = "Vec::is_empty")],
)]
#[derive(Serialize, Deserialize, Debug)]
struct Palette {
    title: Option<String>,
    colors: Vec<Rgb>,
    tags: Vec<String>,
    #[tarvex(skip_apply)]
    notes: Vec<String>,
}

/// A conversion type per field instead of a hand-written `with` module: `_`
/// keeps the field's own serde form, `Option` fields get a default, and
/// `BorrowCow` borrows the string from the input.
#[tarvex::serde_as]
#[derive(Serialize, Deserialize, Debug)]
struct Sensor<'a> {
    #[serde_as(as = "Vec<tarvex::DisplayFromStr>")]
    ids: Vec<u32>,
    #[serde_as(as = "Option<(_, tarvex::DisplayFromStr)>")]
    range: Option<(f64, u8)>,
    #[serde_as(as = "tarvex::NoneAsEmptyString")]
    unit: Option<String>,
    #[serde_as(as = "tarvex::BorrowCow")]
    label: Cow<'a, str>,
}

/// Field attributes that `#[serde_as]` leaves behind are accepted thanks to
/// the consume derive, which adds nothing else.
#[derive(tarvex::__private_consume_serde_as_attributes, Serialize, Deserialize, Debug)]
struct Reading {
    #[serde_as(as = "_")]
    sensor: String,
    #[tarvex(skip_apply)]
    values: Vec<f64>,
}

fn show<T: Serialize + fmt::Debug>(what: &str, value: &T) {
    let json = serde_json::to_string(value).expect("serializable");
    println!("{}\n    {:?}\n    => {}", what, value, json);
}

fn read<T: for<'de> Deserialize<'de> + fmt::Debug>(what: &str, json: &str) {
    match serde_json::from_str::<T>(json) {
        Ok(value) => println!("{}\n    {}\n    => {:?}", what, json, value),
        Err(e) => println!("{}\n    {}\n    => error: {}", what, json, e),
    }
}

fn main() {
    println!("tarvex_macros showcase: values and their JSON\n");
    show(
        "#[skip_serializing_none]: None fields vanish, #[serialize_always] stays",
        &Profile { name: "Ada".into(), nickname: None, age: Some(36), email: None },
    );
    show(
        "#[skip_serializing_none] on an enum: struct and tuple variants",
        &[Event::Login { user: "Ada".into(), device: None }, Event::Logout(7, None)],
    );
    show("#[derive(SerializeDisplay)]: the Display text", &Rgb(255, 128, 0));
    read::<Rgb>("#[derive(DeserializeFromStr)]: FromStr on the string", r##""#00ff7f""##);
    read::<Rgb>("#[derive(DeserializeFromStr)]: the FromStr error", r#""teal""#);
    show("#[derive(SerializeDisplay)] on Version<3>, #[tarvex(crate = ...)]", &Version([1, 4, 2]));
    read::<Version<3>>("#[derive(DeserializeFromStr)] on Version<3>", r#""2.0.1""#);
    read::<Version<3>>("#[derive(DeserializeFromStr)]: a number is no string", "201");
    show(
        "#[apply(...)]: empty Vecs left out, except the opted-out field",
        &Palette { title: None, colors: vec![Rgb(1, 2, 3)], tags: vec![], notes: vec![] },
    );
    read::<Palette>("#[apply(...)]: missing Option and Vec fields default", r#"{"notes": []}"#);
    show(
        "#[serde_as]: numbers as strings, `_` as is, None as \"\"",
        &Sensor { ids: vec![7, 42], range: Some((0.5, 3)), unit: None, label: "hall".into() },
    );
    let json = r#"{"ids": ["1", "2"], "unit": "C", "label": "attic"}"#;
    match serde_json::from_str::<Sensor>(json) {
        Ok(sensor) => println!(
            "{}\n    {}\n    => {:?} (label borrowed from the input: {})",
            "#[serde_as]: missing Option defaults to None, BorrowCow borrows",
            json,
            sensor,
            matches!(sensor.label, Cow::Borrowed(_))
        ),
        Err(e) => println!("#[serde_as]: read failed: {}", e),
    }
    show(
        "#[derive(__private_consume_serde_as_attributes)]: helper attributes inert",
        &Reading { sensor: "t1".to_string(), values: vec![20.5, 21.0] },
    );
}
