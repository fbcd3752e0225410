//! Compile-fail cases of `#[derive(SerializeDisplay)]` and
//! `#[derive(DeserializeFromStr)]`: every `#[tarvex(...)]` error, placed on the
//! token it is about, and nothing else in the output. Compile-pass cases for
//! the shapes of type that need no runtime check.

#[test]
fn derive_ui() {
    let cases = trybuild::TestCases::new();
    cases.pass("tests/ui/derive_pass/*.rs");
    cases.compile_fail("tests/ui/derive_fail/*.rs");
}
