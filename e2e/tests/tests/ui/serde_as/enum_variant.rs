// `serde_as` on a variant is refused; field errors of the variants follow.
use tarvex::serde_as;

#[serde_as]
enum Event {
    #[serde_as(as = "_")]
    Start(u8),
    Stop(#[serde_as] u8),
    Idle {
        #[serde_as(as = "_", serialize_as = "_")]
        since: u64,
    },
}

fn main() {}
