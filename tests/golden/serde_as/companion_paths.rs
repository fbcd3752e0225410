// The companion path: `::tarvex` by default, else the `crate` option as a
// string or as a path, in every annotation, in the same-type and in the
// consume derive. `schemars` is read and changes nothing.
use tarvex::serde_as;

#[serde_as]
struct Default {
    #[serde_as(as = "Vec<(_, Option<_>)>")]
    a: Vec<(u8, Option<u8>)>,
}

#[serde_as(crate = "::other::tarvex", schemars = true)]
struct ByString {
    #[serde_as(deserialize_as = "Option<_>", serialize_as = "[_; 2]")]
    a: Option<[u8; 2]>,
}

#[serde_as(crate = crate::reexport::tarvex,)]
struct ByPath {
    #[serde_as(as = "BorrowCow")]
    a: Cow<'static, str>,
}

mod inner {
    #[tarvex::serde_as(schemars)]
    pub(crate) struct InModule(#[serde_as(as = "_")] pub u8);
}
