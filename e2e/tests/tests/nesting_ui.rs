//! Deep nesting and items built by `macro_rules!` through the real rustc:
//! nests as deep as rustc compiles them expand, deeper ones are one error at
//! the token where the engine's limit was reached, and a built item's
//! diagnostics land where the same item's written out do.

#[test]
fn nesting_ui() {
    let cases = trybuild::TestCases::new();
    cases.pass("tests/ui/nesting_pass/*.rs");
    cases.compile_fail("tests/ui/nesting_fail/*.rs");
}
