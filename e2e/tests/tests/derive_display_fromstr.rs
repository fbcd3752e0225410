//! `#[derive(SerializeDisplay)]` and `#[derive(DeserializeFromStr)]` with the
//! real serde and serde_json: values serialise to their `Display` text and
//! come back through `FromStr`, failures surface as the format's errors, and
//! bytes go through UTF-8 validation.

use std::fmt::{self, Display};
use std::marker::PhantomData;
use std::str::FromStr;

use serde::de::value::{BytesDeserializer, Error as ValueError, StrDeserializer};
use serde::{Deserialize, Serialize};
use tarvex::{DeserializeFromStr, SerializeDisplay};

/// A plain struct: `1,2`.
#[derive(Debug, PartialEq, SerializeDisplay, DeserializeFromStr)]
struct Point {
    x: i32,
    y: i32,
}

impl Display for Point {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "{},{}", self.x, self.y)
    }
}

/// The error of `Point::from_str`, with a text of its own.
#[derive(Debug)]
struct BadPoint(String);

impl Display for BadPoint {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "not a point: `{}`", self.0)
    }
}

impl FromStr for Point {
    type Err = BadPoint;
    fn from_str(s: &str) -> Result<Self, Self::Err> {
        let bad = || BadPoint(s.to_string());
        let (x, y) = s.split_once(',').ok_or_else(bad)?;
        Ok(Point { x: x.parse().map_err(|_| bad())?, y: y.parse().map_err(|_| bad())? })
    }
}

/// An enum, with a `String` as its parse error.
#[derive(Debug, PartialEq, SerializeDisplay, DeserializeFromStr)]
enum Level {
    Low,
    High,
}

impl Display for Level {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(match self {
            Level::Low => "low",
            Level::High => "high",
        })
    }
}

impl FromStr for Level {
    type Err = String;
    fn from_str(s: &str) -> Result<Self, Self::Err> {
        match s {
            "low" => Ok(Level::Low),
            "high" => Ok(Level::High),
            other => Err(format!("unknown level {other:?}")),
        }
    }
}

/// A lifetime, a bounded type parameter and a const parameter, with defaults
/// (which an impl header must leave off) and a where clause ending in a
/// comma: `7|8|9`.
#[derive(Debug, PartialEq, SerializeDisplay, DeserializeFromStr)]
struct Row<'a, T: Clone = u8, const N: usize = 3>
where
    T: Copy,
{
    items: [T; N],
    marker: PhantomData<&'a ()>,
}

impl<'a, T: Clone + Copy + Display, const N: usize> Display for Row<'a, T, N> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        let texts: Vec<String> = self.items.iter().map(|i| i.to_string()).collect();
        f.write_str(&texts.join("|"))
    }
}

impl<'a, T: Clone + Copy + FromStr, const N: usize> FromStr for Row<'a, T, N> {
    type Err = String;
    fn from_str(s: &str) -> Result<Self, Self::Err> {
        let items: Vec<T> = s
            .split('|')
            .map(|part| part.parse().map_err(|_| format!("bad item {part:?}")))
            .collect::<Result<_, _>>()?;
        let count = items.len();
        let items = <[T; N]>::try_from(items).map_err(|_| format!("{count} items, not {N}"))?;
        Ok(Row { items, marker: PhantomData })
    }
}

fn row<const N: usize>(items: [u16; N]) -> Row<'static, u16, N> {
    Row { items, marker: PhantomData }
}

#[test]
fn values_serialize_to_their_display_text_and_come_back() {
    fn round_trip<T>(value: T, json: &str)
    where
        T: Serialize + for<'de> Deserialize<'de> + PartialEq + fmt::Debug,
    {
        assert_eq!(serde_json::to_string(&value).unwrap(), json);
        assert_eq!(serde_json::from_str::<T>(json).unwrap(), value);
    }
    round_trip(Point { x: 1, y: -2 }, r#""1,-2""#);
    round_trip(Level::Low, r#""low""#);
    round_trip(Level::High, r#""high""#);
    round_trip(row([7, 8, 9]), r#""7|8|9""#);
    round_trip(row::<1>([65535]), r#""65535""#);
    // The default parameters of the declaration still apply to the type.
    let with_defaults: Row = "1|2|3".parse().unwrap();
    assert_eq!(serde_json::to_string(&with_defaults).unwrap(), r#""1|2|3""#);
    // Inside other serde structures.
    let levels: Vec<Level> = serde_json::from_str(r#"["high","low"]"#).unwrap();
    assert_eq!(levels, vec![Level::High, Level::Low]);
}

#[test]
fn a_parse_failure_is_the_formats_error_with_the_fromstr_text() {
    let cases = [
        (serde_json::from_str::<Point>(r#""oops""#).unwrap_err().to_string(), "not a point: `oops`"),
        (serde_json::from_str::<Level>(r#""medium""#).unwrap_err().to_string(), "unknown level \"medium\""),
        (serde_json::from_str::<Row<u16, 2>>(r#""1|2|3""#).unwrap_err().to_string(), "3 items, not 2"),
        (serde_json::from_str::<Row<u16, 2>>(r#""1|x""#).unwrap_err().to_string(), "bad item \"x\""),
    ];
    for (error, text) in cases {
        assert!(error.starts_with(text), "{error:?} does not start with {text:?}");
        // serde_json adds the position of the value.
        assert!(error.contains(" at line 1 column "), "{error:?}");
    }
}

#[test]
fn anything_but_a_string_is_rejected_expecting_a_string() {
    for json in ["5", "true", "null", "[\"1,2\"]", "{\"x\": 1}"] {
        let error = serde_json::from_str::<Point>(json).unwrap_err();
        assert!(error.is_data(), "{json}: {error}");
        assert!(error.to_string().contains("expected a string"), "{json}: {error}");
    }
    let error = serde_json::from_str::<Level>("5").unwrap_err().to_string();
    assert!(error.starts_with("invalid type: integer `5`, expected a string"), "{error}");
}

#[test]
fn bytes_are_accepted_when_they_are_utf8() {
    let de = BytesDeserializer::<ValueError>::new(b"3,4");
    assert_eq!(Point::deserialize(de).unwrap(), Point { x: 3, y: 4 });
    let de = BytesDeserializer::<ValueError>::new(b"4|5");
    assert_eq!(Row::<u16, 2>::deserialize(de).unwrap(), row([4, 5]));

    // Valid UTF-8 that does not parse: the FromStr error.
    let de = BytesDeserializer::<ValueError>::new(b"high!");
    assert_eq!(Level::deserialize(de).unwrap_err().to_string(), "unknown level \"high!\"");

    // Invalid UTF-8: the UTF-8 error's own text.
    for bytes in [&b"\xff"[..], &b"1,\xc3"[..], &b"\xed\xa0\x80"[..]] {
        let expected = std::str::from_utf8(bytes).unwrap_err().to_string();
        let de = BytesDeserializer::<ValueError>::new(bytes);
        assert_eq!(Point::deserialize(de).unwrap_err().to_string(), expected);
    }
}

#[test]
fn strings_from_other_deserializers_are_parsed() {
    let de = StrDeserializer::<ValueError>::new("-5,6");
    assert_eq!(Point::deserialize(de).unwrap(), Point { x: -5, y: 6 });
    let de = StrDeserializer::<ValueError>::new("5;6");
    assert_eq!(Point::deserialize(de).unwrap_err().to_string(), "not a point: `5;6`");
}

/// The companion library under another name, as a re-export gives it.
mod reexports {
    pub use tarvex as renamed;
    pub mod deeper {
        pub use tarvex as again;
    }
}

/// `crate` as a string, relative to where the type stands.
#[derive(Debug, PartialEq, SerializeDisplay, DeserializeFromStr)]
#[tarvex(crate = "reexports::renamed")]
struct Celsius(i32);

/// `crate` as a path expression from the crate root, split over two
/// attributes with other attributes between.
#[derive(Debug, PartialEq, SerializeDisplay, DeserializeFromStr)]
#[tarvex()]
#[allow(dead_code)]
#[tarvex(crate = crate::reexports::deeper::again)]
enum Switch {
    On,
    Off,
}

/// `crate` handed over by a declarative macro: the path arrives in an
/// invisible group.
macro_rules! display_fromstr_with {
    ($krate:path, $name:ident) => {
        #[derive(Debug, PartialEq, SerializeDisplay, DeserializeFromStr)]
        #[tarvex(crate = $krate)]
        struct $name(u8);
    };
}
display_fromstr_with!(self::reexports::renamed, Percent);

macro_rules! impl_display_fromstr {
    ($($ty:ident: $int:ty, $suffix:literal;)*) => {$(
        impl Display for $ty {
            fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
                write!(f, "{}{}", self.0, $suffix)
            }
        }
        impl FromStr for $ty {
            type Err = String;
            fn from_str(s: &str) -> Result<Self, Self::Err> {
                let number = s.strip_suffix($suffix).ok_or_else(|| format!("no {:?} in {s:?}", $suffix))?;
                number.parse::<$int>().map($ty).map_err(|e| e.to_string())
            }
        }
    )*};
}
impl_display_fromstr! {
    Celsius: i32, "°C";
    Percent: u8, "%";
}

impl Display for Switch {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(if *self == Switch::On { "on" } else { "off" })
    }
}

impl FromStr for Switch {
    type Err = &'static str;
    fn from_str(s: &str) -> Result<Self, Self::Err> {
        match s {
            "on" => Ok(Switch::On),
            "off" => Ok(Switch::Off),
            _ => Err("neither on nor off"),
        }
    }
}

#[test]
fn a_companion_path_given_by_crate_is_used() {
    assert_eq!(serde_json::to_string(&Celsius(-3)).unwrap(), r#""-3°C""#);
    assert_eq!(serde_json::from_str::<Celsius>(r#""21°C""#).unwrap(), Celsius(21));
    let error = serde_json::from_str::<Celsius>(r#""21F""#).unwrap_err().to_string();
    assert!(error.starts_with("no \"°C\" in \"21F\""), "{error}");

    assert_eq!(serde_json::to_string(&Switch::Off).unwrap(), r#""off""#);
    assert_eq!(serde_json::from_str::<Switch>(r#""on""#).unwrap(), Switch::On);
    let error = serde_json::from_str::<Switch>("1").unwrap_err().to_string();
    assert!(error.contains("expected a string"), "{error}");

    assert_eq!(serde_json::to_string(&Percent(42)).unwrap(), r#""42%""#);
    assert_eq!(serde_json::from_str::<Percent>(r#""7%""#).unwrap(), Percent(7));
    let de = BytesDeserializer::<ValueError>::new(b"300%");
    assert_eq!(
        Percent::deserialize(de).unwrap_err().to_string(),
        "number too large to fit in target type"
    );
}
