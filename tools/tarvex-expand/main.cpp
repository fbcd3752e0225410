// The command-line expander as CMake builds it; `cargo install` builds the
// same entry point under a Rust `main`.
#include "cli.h"

int main(int argc, char** argv) { return tarvex_expand_main(argc, argv); }
