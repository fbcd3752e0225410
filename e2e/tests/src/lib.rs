//! Nothing lives here: the tests are under `tests/`, the compile-fail cases
//! under `tests/ui/`.
