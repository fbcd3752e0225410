//! `tarvex-expand` end to end: for each showcase program, the tool's output
//! is a program that compiles with the macros gone and prints exactly what
//! the program that uses them prints.
//!
//! The tool is built with `cargo install`'s own recipe
//! (`tools/tarvex-expand/Cargo.toml`), or taken from `TARVEX_EXPAND` when
//! that names a built one. Both programs are compiled in one scratch package
//! under `e2e/target/`, with the showcase's own dependencies.

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};

fn e2e_dir() -> PathBuf {
    Path::new(env!("CARGO_MANIFEST_DIR")).join("..").canonicalize().expect("e2e directory")
}

fn cargo() -> Command {
    let mut cmd = Command::new(env::var_os("CARGO").unwrap_or_else(|| "cargo".into()));
    // The outer run's target directory is locked by it; every inner build
    // names its own.
    cmd.env_remove("CARGO_TARGET_DIR");
    cmd
}

fn check(what: &str, output: &Output) {
    assert!(
        output.status.success(),
        "{what} failed ({}):\n--- stdout\n{}\n--- stderr\n{}",
        output.status,
        String::from_utf8_lossy(&output.stdout),
        String::from_utf8_lossy(&output.stderr)
    );
}

fn expander() -> PathBuf {
    if let Some(path) = env::var_os("TARVEX_EXPAND") {
        return PathBuf::from(path);
    }
    let tool = e2e_dir().join("../tools/tarvex-expand");
    let target = e2e_dir().join("target/tarvex-expand");
    let output = cargo()
        .current_dir(&tool)
        .args(["build", "--release", "--quiet", "--target-dir"])
        .arg(&target)
        .output()
        .expect("run cargo build for tarvex-expand");
    check("building tarvex-expand", &output);
    target.join("release").join(format!("tarvex-expand{}", env::consts::EXE_SUFFIX))
}

/// The showcase's `[dependencies]` table with every relative `path` made
/// absolute, so that the scratch package depends on exactly what the
/// showcase does.
fn showcase_dependencies() -> String {
    let showcase = e2e_dir().join("showcase");
    let manifest = fs::read_to_string(showcase.join("Cargo.toml")).expect("showcase manifest");
    let table = manifest.split("[dependencies]").nth(1).expect("a [dependencies] table");
    let table = table.split("\n[").next().unwrap_or("");
    let mut out = String::new();
    for line in table.lines() {
        let line = match line.find("path = \"") {
            Some(at) => {
                let start = at + "path = \"".len();
                let end = start + line[start..].find('"').expect("closing quote");
                let absolute =
                    showcase.join(&line[start..end]).canonicalize().expect("dependency path");
                let absolute = absolute.to_str().expect("UTF-8 path").replace('\\', "/");
                format!("{}{}{}", &line[..start], absolute, &line[end..])
            }
            None => line.to_string(),
        };
        out.push_str(&line);
        out.push('\n');
    }
    out
}

#[test]
fn expanded_showcases_compile_and_behave_as_the_originals() {
    let tool = expander();
    let version = Command::new(&tool).arg("--version").output().expect("run tarvex-expand");
    check("tarvex-expand --version", &version);

    let sources = e2e_dir().join("showcase/src");
    let mut programs: Vec<PathBuf> = fs::read_dir(&sources)
        .expect("showcase sources")
        .map(|e| e.expect("showcase source").path())
        .filter(|p| p.extension().map_or(false, |e| e == "rs"))
        .collect();
    programs.sort();
    assert!(!programs.is_empty(), "no showcase program under {}", sources.display());

    let scratch = e2e_dir().join("target/expand-tool-e2e");
    let _ = fs::remove_dir_all(scratch.join("src"));
    fs::create_dir_all(scratch.join("src/bin")).expect("scratch package");
    fs::write(
        scratch.join("Cargo.toml"),
        format!(
            "[package]\nname = \"expand-tool-e2e\"\nversion = \"0.0.0\"\nedition = \"2021\"\n\
             publish = false\n\n[dependencies]\n{}\n[workspace]\n",
            showcase_dependencies()
        ),
    )
    .expect("scratch manifest");

    let mut names = Vec::new();
    for program in &programs {
        let stem = program.file_stem().unwrap().to_str().unwrap().to_string();
        let expanded = Command::new(&tool).arg(program).output().expect("run tarvex-expand");
        check(&format!("tarvex-expand {}", program.display()), &expanded);
        // A machine without rustfmt gets the unformatted expansion, which
        // must compile just the same; any other message is a fault.
        let stderr = String::from_utf8_lossy(&expanded.stderr);
        let unexpected: Vec<&str> =
            stderr.lines().filter(|l| !l.starts_with("warning: rustfmt was not found")).collect();
        assert!(unexpected.is_empty(), "tarvex-expand {} warned:\n{stderr}", program.display());
        let text = String::from_utf8(expanded.stdout).expect("UTF-8 output");
        for name in [
            "skip_serializing_none",
            "serde_as",
            "apply(",
            "SerializeDisplay",
            "DeserializeFromStr",
        ] {
            assert!(
                !text.contains(&format!("tarvex::{name}")),
                "the expansion of {} still uses `{name}`:\n{text}",
                program.display()
            );
        }
        fs::copy(program, scratch.join(format!("src/bin/{stem}_original.rs")))
            .expect("copy original");
        fs::write(scratch.join(format!("src/bin/{stem}_expanded.rs")), &text)
            .expect("write expansion");
        names.push(stem);
    }

    let target = scratch.join("target");
    let build = cargo()
        .current_dir(&scratch)
        .args(["build", "--quiet", "--bins", "--target-dir"])
        .arg(&target)
        .output()
        .expect("run cargo build");
    check("building the original and the expanded showcases", &build);

    for stem in names {
        let run = |bin: &str| {
            let exe = target.join("debug").join(format!("{bin}{}", env::consts::EXE_SUFFIX));
            let output = Command::new(&exe).output().expect("run a showcase");
            check(bin, &output);
            String::from_utf8(output.stdout).expect("UTF-8 output")
        };
        let original = run(&format!("{stem}_original"));
        let expanded = run(&format!("{stem}_expanded"));
        assert!(
            original.lines().count() > 5,
            "the {stem} showcase printed too little:\n{original}"
        );
        assert_eq!(expanded, original, "the expanded {stem} showcase behaves differently");
    }
}
