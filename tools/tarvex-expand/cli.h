// The command line of tarvex-expand, callable from a C `main` or from the
// Rust binary that `cargo install` builds.
#pragma once

/// The version `--version` prints; the same as the package's in Cargo.toml.
#define TARVEX_EXPAND_VERSION "0.1.0"

/// Runs the tool on `argv[1..argc)` and gives the process's exit status.
/// Nothing is thrown out of it: running out of memory, or any other
/// failure, is a message on standard error and a non-zero status.
extern "C" int tarvex_expand_main(int argc, char** argv);
