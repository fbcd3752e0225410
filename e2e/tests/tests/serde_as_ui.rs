//! `#[serde_as]` diagnostics as rustc shows them: every container-option
//! error, field-record error and field check, each on the token it names.

#[test]
fn serde_as_ui() {
    let cases = trybuild::TestCases::new();
    cases.compile_fail("tests/ui/serde_as/*.rs");
}
