// Every kind of field under one expansion: named, tuple and variant fields,
// generics kept as written, `as` keys renamed only at the top level of
// `serde_as` lists, and the annotation order borrow, default, then the
// adapter strings, deserialize before serialize.
#[serde_as]
#[derive(Serialize, Deserialize)]
pub struct Record<'a, T: Clone, const N: usize>
where
    T: Default,
{
    /// Kept first.
    #[serde_as(as = "Option<_>")]
    #[serde(rename = "m")]
    maybe: Option<T>,
    #[serde_as(deserialize_as = "Option<BorrowCow>", serialize_as = "Option<_>")]
    text: Option<Cow<'a, str>>,
    #[serde_as{as = "HashMap<DisplayFromStr, _,>"}]
    #[serde_as(no_default)]
    map: HashMap<u8, T>,
    #[serde_as(as = "Box<Fn(_) -> _>")]
    callback: Box<dyn Fn(u8) -> u8>,
    #[serde_as(as = "<_ as Tr>::Assoc<_>")]
    #[serde(default = "f")]
    assoc: Option<u8>,
    untouched: [T; N],
}

#[serde_as]
enum Shape {
    Circle(#[serde_as(as = "DisplayFromStr")] f64),
    Polygon {
        #[serde_as(as = "Vec<(_, _)>")]
        #[serde(borrow)]
        points: Vec<(i32, i32)>,
        #[serde_as(serialize_as = "NoneAsEmptyString")]
        #[serde_as(deserialize_as = "NoneAsEmptyString")]
        name: Option<String>,
    },
    Empty,
}

// The attribute named alone comes from the companion.
use tarvex::serde_as;
