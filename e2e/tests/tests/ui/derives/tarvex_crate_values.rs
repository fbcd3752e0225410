// Values of `crate` that are no path: literals of every other kind, other
// expressions, and strings whose content is no path.
use tarvex::{DeserializeFromStr, SerializeDisplay};

#[derive(SerializeDisplay)]
#[tarvex(crate = 5)]
struct Int;

#[derive(DeserializeFromStr)]
#[tarvex(crate = -5)]
struct Negative;

#[derive(SerializeDisplay)]
#[tarvex(crate = 'c')]
struct Char;

#[derive(DeserializeFromStr)]
#[tarvex(crate = true)]
struct Bool;

#[derive(SerializeDisplay)]
#[tarvex(crate = b"::tarvex")]
struct ByteString;

#[derive(DeserializeFromStr)]
#[tarvex(crate = 1.5)]
struct Float;

#[derive(SerializeDisplay)]
#[tarvex(crate = make_path())]
struct Call;

#[derive(DeserializeFromStr)]
#[tarvex(crate = "not a path")]
struct NotAPath;

#[derive(SerializeDisplay)]
#[tarvex(crate = "")]
struct Empty;

fn main() {}
