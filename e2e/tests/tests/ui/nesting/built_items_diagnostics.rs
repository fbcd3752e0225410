// The same mistakes in an item a macro builds from its fragments and in the
// item written out: the same errors, each at the token the rule names (a
// field's first attribute's `#`, which the macro writes itself; the
// conversion string, which comes in a fragment).
use tarvex::{serde_as, skip_serializing_none};

macro_rules! record {
    ($(#[$m:meta])* $v:vis struct $name:ident { $(#[$fm:meta])* $fv:vis $f:ident: $t:ty, }) => {
        #[skip_serializing_none]
        $(#[$m])*
        $v struct $name {
            $(#[$fm])*
            $fv $f: $t,
        }
    };
}

record!(
    #[derive(serde::Serialize)]
    pub struct Built {
        #[serialize_always]
        pub value: Vec<u8>,
    }
);

#[skip_serializing_none]
#[derive(serde::Serialize)]
pub struct Written {
    #[serialize_always]
    pub value: Vec<u8>,
}

macro_rules! converted {
    ($v:vis struct $name:ident { #[$m:meta] $f:ident: $t:ty, }) => {
        #[serde_as]
        $v struct $name {
            #[$m]
            $f: $t,
        }
    };
}

converted!(pub struct BuiltConversion {
    #[serde_as(as = "Vec<")]
    value: Vec<u8>,
});

#[serde_as]
pub struct WrittenConversion {
    #[serde_as(as = "Vec<")]
    value: Vec<u8>,
}

fn main() {}
