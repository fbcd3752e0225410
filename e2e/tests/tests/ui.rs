//! Compile-pass and compile-fail cases, checked against rustc's own output.
//!
//! Every folder of `tests/ui/` holds the cases of one macro (`README.md`
//! there): a `<case>.rs` with a `<case>.stderr` beside it must fail to compile
//! with exactly that output; a `<case>.rs` without one must compile.

use std::path::{Path, PathBuf};

/// The cases of every folder of `tests/ui/`, sorted, with whether each one
/// expects a compile failure.
fn cases() -> Vec<(PathBuf, bool)> {
    let mut cases = Vec::new();
    let mut folders: Vec<PathBuf> = read_dir(Path::new("tests/ui"))
        .into_iter()
        .filter(|p| p.is_dir())
        .collect();
    folders.sort();
    for folder in folders {
        let mut files = read_dir(&folder);
        files.sort();
        for file in &files {
            match file.extension().and_then(|e| e.to_str()) {
                Some("rs") => cases.push((file.clone(), file.with_extension("stderr").is_file())),
                Some("stderr") => assert!(
                    file.with_extension("rs").is_file(),
                    "{} belongs to no case",
                    file.display()
                ),
                _ => {}
            }
        }
    }
    cases
}

fn read_dir(dir: &Path) -> Vec<PathBuf> {
    std::fs::read_dir(dir)
        .unwrap_or_else(|e| panic!("cannot read {}: {e}", dir.display()))
        .map(|entry| entry.expect("directory entry").path())
        .collect()
}

#[test]
fn ui() {
    let cases = cases();
    let failing = cases.iter().filter(|(_, fails)| *fails).count();
    // A folder that went missing would otherwise pass unnoticed.
    assert!(failing > 0 && failing < cases.len(), "found {} cases, {failing} failing", cases.len());
    let tests = trybuild::TestCases::new();
    for (path, fails) in &cases {
        if *fails {
            tests.compile_fail(path);
        } else {
            tests.pass(path);
        }
    }
}
