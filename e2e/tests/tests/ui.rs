//! Compile-pass and compile-fail cases, checked against rustc's own output.

#[test]
fn ui() {
    let cases = trybuild::TestCases::new();
    cases.pass("tests/ui/pass/*.rs");
    cases.compile_fail("tests/ui/fail/*.rs");
    cases.compile_fail("tests/ui/apply/*.rs");
    cases.compile_fail("tests/ui/skip_serializing_none/*.rs");
}
