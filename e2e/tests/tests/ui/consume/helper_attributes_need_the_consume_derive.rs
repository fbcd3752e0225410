// Without the consume derive among the item's derives, the compiler knows
// neither helper attribute.

#[derive(Debug)]
struct Plain {
    #[serde_as(as = "Vec<_>")]
    numbers: Vec<u32>,
    #[tarvex(skip_apply)]
    flag: bool,
}

fn main() {}
