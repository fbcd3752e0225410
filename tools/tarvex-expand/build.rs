//! Compiles the engine and this tool's C++ sources with the crate's own
//! build script, so that `cargo install --path tools/tarvex-expand` needs
//! nothing but cargo and a C++ compiler.

use std::fs;
use std::path::{Path, PathBuf};

#[path = "../../build.rs"]
#[allow(dead_code)]
mod engine_build;

fn main() {
    let here = PathBuf::from(std::env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let root = here.join("..").join("..");
    engine_build::compile_engine(&root, &tool_sources(&here), "tarvex_expand_engine");
}

/// The tool's `.cpp` files but `main.cpp`, whose C++ `main` is the CMake
/// build's; here `src/main.rs` is the program's `main`.
fn tool_sources(dir: &Path) -> Vec<PathBuf> {
    let mut sources: Vec<PathBuf> = fs::read_dir(dir)
        .expect("read the tool's directory")
        .map(|entry| entry.expect("read the tool's directory").path())
        .filter(|p| p.extension().map_or(false, |e| e == "cpp"))
        .filter(|p| p.file_name().map_or(false, |n| n != "main.cpp"))
        .collect();
    sources.sort();
    sources
}
