// Container options: every problem of one list is reported, each at its
// item or value, and the item is not emitted.
use tarvex::serde_as;

#[serde_as(crate = "::a", crate = "::b")]
struct Duplicate;

#[serde_as(crat = "::tarvex")]
struct Misspelt;

#[serde_as(schema)]
struct Schema;

#[serde_as("x", other)]
struct LiteralAndUnknown;

#[serde_as(crate)]
struct Word;

#[serde_as(crate(a))]
struct List;

#[serde_as(crate(,,))]
struct ListSyntax;

#[serde_as(crate = 5)]
struct Int;

#[serde_as(crate = -5)]
struct Unary;

#[serde_as(crate = 'c')]
struct Char;

#[serde_as(crate = "not a path!")]
struct NotAPath;

#[serde_as(schemars = "maybe")]
struct Maybe;

#[serde_as(schemars = 1)]
struct SchemarsInt;

fn main() {}
