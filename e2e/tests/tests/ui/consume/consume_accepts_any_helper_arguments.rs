// The helper attributes of the consume derive take any tokens, on the item,
// its fields and its variants, and the derive adds no item of its own: the
// names below stay free for the user.

#[derive(tarvex::__private_consume_serde_as_attributes)]
#[serde_as(as = "Vec<(_, _)>", any::path(with = [tokens; 3]), "literal", 1.5)]
#[tarvex]
struct Free {
    #[serde_as]
    #[serde_as()]
    #[serde_as = "value"]
    #[tarvex(crate = "::somewhere::else", skip_apply)]
    field: u8,
}

#[derive(tarvex::__private_consume_serde_as_attributes)]
enum Choice {
    #[serde_as(as = "_")]
    #[tarvex(skip_apply)]
    A(#[serde_as(as = "_")] u8),
    B {
        #[tarvex(skip_apply)]
        b: u8,
    },
}

// Nothing the derive could have added clashes with these.
impl Free {
    fn new() -> Free {
        Free { field: 1 }
    }
}

fn main() {
    let free = Free::new();
    let _ = (free.field, Choice::A(1), Choice::B { b: 2 });
}
