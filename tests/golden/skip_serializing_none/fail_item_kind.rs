// Only structs and enums are accepted; the error points at the attribute's `#`.
#[skip_serializing_none]
fn function() {}

#[doc = "a union"]
  #[skip_serializing_none]
union U {
    a: u8,
}

#[skip_serializing_none(x)] trait T {}

mod m {
    #[inline] #[skip_serializing_none] impl S {}
}

// The attribute named alone comes from the companion.
use tarvex::skip_serializing_none;
