//! The build script's promises, checked by building the proc-macro package
//! with the real cargo: a missing C++ compiler gives one clear message, a
//! change of the compiler settings rebuilds the engine while an unchanged
//! environment does not, the engine builds warning-free under `-Werror` with
//! both compilers, and the package builds from a directory whose path holds a
//! quote and a space.
//!
//! Each case builds into a target directory of its own under
//! `e2e/target/build-script/`, emptied first. The builds run from inside the
//! repository, so they read the same cargo configuration as the outer run
//! (the offline registry that `scripts/setup.sh` may have written).

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};

fn repository() -> PathBuf {
    Path::new(env!("CARGO_MANIFEST_DIR")).join("../..").canonicalize().expect("repository root")
}

/// A fresh, empty target directory for one case.
fn fresh_target(name: &str) -> PathBuf {
    let dir = repository().join("e2e/target/build-script").join(name);
    if dir.exists() {
        fs::remove_dir_all(&dir).expect("empty the target directory");
    }
    fs::create_dir_all(&dir).expect("create the target directory");
    dir
}

/// `cargo build -v` of the package in `package` into `target`, with
/// the compiler settings `vars` and none inherited from the outer run.
fn build(package: &Path, target: &Path, vars: &[(&str, &str)]) -> Output {
    let mut cmd = Command::new(env::var_os("CARGO").unwrap_or_else(|| "cargo".into()));
    cmd.current_dir(package).args(["build", "-v", "--target-dir"]).arg(target);
    cmd.env_remove("CARGO_TARGET_DIR");
    for var in ["CXX", "CXXFLAGS", "HOST_CXX", "HOST_CXXFLAGS", "TARVEX_ENGINE_DEBUG"] {
        cmd.env_remove(var);
    }
    for (key, value) in vars {
        cmd.env(key, value);
    }
    cmd.output().expect("run cargo build")
}

fn describe(output: &Output) -> String {
    format!(
        "status {}\n--- stdout\n{}\n--- stderr\n{}",
        output.status,
        String::from_utf8_lossy(&output.stdout),
        String::from_utf8_lossy(&output.stderr)
    )
}

fn assert_built(what: &str, output: &Output) {
    assert!(output.status.success(), "{what}: the build failed\n{}", describe(output));
}

/// Whether cargo ran the package's build script in this build (rather than
/// finding its output fresh). `-v` prints the command of every step it runs.
fn build_script_ran(output: &Output) -> bool {
    let stderr = String::from_utf8_lossy(&output.stderr);
    stderr.lines().any(|line| {
        let line = line.trim_start();
        line.starts_with("Running `") && line.contains("tarvex_macros-") && line.contains("build-script-build")
    })
}

/// The first match for `program` on the outer run's `PATH`.
fn on_path(program: &str) -> Option<PathBuf> {
    env::split_paths(&env::var_os("PATH")?).map(|dir| dir.join(program)).find(|p| p.is_file())
}

/// A directory to put on `PATH` in place of the usual ones: it holds the C
/// compiler and the linker that rustc links the build script with, and no
/// C++ compiler.
#[cfg(unix)]
fn path_without_a_cxx_compiler(work: &Path) -> Option<PathBuf> {
    let bin = work.join("bin");
    fs::create_dir_all(&bin).expect("create the bin directory");
    for program in ["cc", "ld"] {
        std::os::unix::fs::symlink(on_path(program)?, bin.join(program)).expect("link a program");
    }
    Some(bin)
}

#[cfg(not(unix))]
fn path_without_a_cxx_compiler(_: &Path) -> Option<PathBuf> {
    None
}

#[test]
fn a_missing_compiler_gives_one_message_naming_cxx_and_what_to_install() {
    let work = fresh_target("no-compiler");
    let target = work.join("target");
    let headline = "tarvex_macros needs a C++17 compiler to build its engine";
    // (what, the compiler the message names, CXX, the PATH to build with)
    let mut cases = vec![("CXX names no file", "/nonexistent/c++", Some("/nonexistent/c++"), None)];
    match path_without_a_cxx_compiler(&work) {
        Some(bin) => cases.push(("no c++ on the PATH", "`c++`", None, Some(bin))),
        None => eprintln!("no `cc` and `ld` to link with on this PATH: the PATH case is not run"),
    }
    for (what, named, cxx, path) in cases {
        let mut vars = Vec::new();
        if let Some(cxx) = cxx {
            vars.push(("CXX", cxx.to_string()));
        }
        if let Some(bin) = &path {
            // cargo finds rustc through RUSTC, no longer through PATH.
            let cargo = PathBuf::from(env::var_os("CARGO").expect("CARGO is set by cargo test"));
            let rustc = cargo.with_file_name(format!("rustc{}", env::consts::EXE_SUFFIX));
            vars.push(("RUSTC", rustc.to_str().expect("UTF-8 path").to_string()));
            vars.push(("PATH", bin.to_str().expect("UTF-8 path").to_string()));
        }
        let vars: Vec<(&str, &str)> = vars.iter().map(|(k, v)| (*k, v.as_str())).collect();
        let output = build(&repository(), &target, &vars);
        assert!(!output.status.success(), "{what}: the build must fail\n{}", describe(&output));
        let stderr = String::from_utf8_lossy(&output.stderr);
        let all = format!("{}{}", String::from_utf8_lossy(&output.stdout), stderr);
        assert_eq!(stderr.matches(headline).count(), 1, "{what}: the message once\n{}", describe(&output));
        for part in [named, "g++ or clang++", "environment variable CXX"] {
            assert!(stderr.contains(part), "{what}: the message names `{part}`\n{}", describe(&output));
        }
        assert!(
            all.matches("No such file or directory").count() <= 1,
            "{what}: the missing file is reported once at most\n{}",
            describe(&output)
        );
        assert!(!all.contains("panicked"), "{what}: no panic\n{}", describe(&output));
    }
}

/// Writes `dir/clang++`, a script that runs the installed clang++ with its
/// arguments; `note` goes into a comment, so that a second call changes the
/// file as an upgrade of the compiler would. `None` where no POSIX shell can
/// run it.
#[cfg(unix)]
fn clang_wrapper(dir: &Path, note: &str) -> Option<PathBuf> {
    use std::os::unix::fs::PermissionsExt;
    let clang = on_path("clang++")?;
    let wrapper = dir.join("clang++");
    let text = format!("#!/bin/sh\n# {note}\nexec '{}' \"$@\"\n", clang.display());
    fs::write(&wrapper, text).expect("write the wrapper");
    fs::set_permissions(&wrapper, fs::Permissions::from_mode(0o755)).expect("make it executable");
    Some(wrapper)
}

#[cfg(not(unix))]
fn clang_wrapper(_: &Path, _: &str) -> Option<PathBuf> {
    None
}

/// One target directory, built step after step: each step's expectation
/// depends on the one before. (The build under c++ with `-Werror` is the
/// packaged copy's, below.)
#[test]
fn compiler_settings_rebuild_the_engine_and_clang_builds_it_warning_free() {
    let work = fresh_target("settings");
    let target = work.join("target");
    let root = repository();
    let strict = "-Wall -Wextra -Werror";
    let with_define = "-Wall -Wextra -Werror -DTARVEX_NOTHING=1";
    // clang++ by its full path, through a wrapper where one can be written,
    // so that a step can change the compiler itself.
    let wrapper = clang_wrapper(&work, "first");
    let clang = wrapper.as_ref().map_or("clang++".to_string(), |w| w.display().to_string());
    let changed = "the compiler changed";
    // (what the step does, CXX, CXXFLAGS, whether the build script must run)
    let mut steps: Vec<(&str, &str, &str, bool)> = vec![
        ("first build, clang++ with -Werror", &clang, strict, true),
        ("unchanged environment", &clang, strict, false),
        ("CXXFLAGS changed", &clang, with_define, true),
        ("unchanged again", &clang, with_define, false),
    ];
    if wrapper.is_some() {
        steps.push((changed, &clang, with_define, true));
    }
    for (what, cxx, flags, rerun) in steps {
        if what == changed {
            clang_wrapper(&work, "second").expect("rewrite the wrapper");
        }
        let output = build(&root, &target, &[("CXX", cxx), ("CXXFLAGS", flags)]);
        assert_built(what, &output);
        assert_eq!(
            build_script_ran(&output),
            rerun,
            "{what}: the build script {} have run\n{}",
            if rerun { "should" } else { "should not" },
            describe(&output)
        );
    }
    // Another CXX reruns the script too; one that does not exist shows it
    // without compiling the engine again.
    let output = build(&root, &target, &[("CXX", "/nonexistent/c++"), ("CXXFLAGS", with_define)]);
    assert!(!output.status.success(), "CXX changed: the build must fail\n{}", describe(&output));
    assert!(build_script_ran(&output), "CXX changed: the build script should have run\n{}", describe(&output));
}

/// Every file below `dir` (relative to `base`), sorted.
fn files_below(base: &Path, dir: &Path, out: &mut Vec<PathBuf>) {
    for entry in fs::read_dir(dir).expect("read a directory") {
        let path = entry.expect("directory entry").path();
        if path.is_dir() {
            files_below(base, &path, out);
        } else {
            out.push(path.strip_prefix(base).unwrap().to_path_buf());
        }
    }
}

/// Whether `file` (relative, `/`-separated) matches one `include` pattern of
/// the forms the manifest uses: a plain file, `dir/**/*` and `dir/**/*.ext`.
fn matches_include(pattern: &str, file: &str) -> bool {
    match pattern.split_once("/**/") {
        None => {
            assert!(!pattern.contains('*'), "an include pattern this test does not know: {pattern}");
            pattern == file
        }
        Some((dir, rest)) => {
            let inside = file.strip_prefix(dir).map_or(false, |f| f.starts_with('/'));
            match rest {
                "*" => inside,
                _ => match rest.strip_prefix("*.") {
                    Some(ext) if !ext.contains('*') => inside && file.ends_with(&format!(".{ext}")),
                    _ => panic!("an include pattern this test does not know: {pattern}"),
                },
            }
        }
    }
}

/// The `include` list of the package's manifest.
fn include_patterns(manifest: &str) -> Vec<String> {
    let line = manifest
        .lines()
        .find(|l| l.trim_start().starts_with("include"))
        .expect("the manifest has an include list");
    let list = &line[line.find('[').expect("[") + 1..line.rfind(']').expect("]")];
    list.split(',').map(|p| p.trim().trim_matches('"').to_string()).filter(|p| !p.is_empty()).collect()
}

/// The manifest as a published copy would have it: the path-only
/// development dependencies (the companion, which lies outside the copy)
/// removed, and a workspace of its own so that no manifest above claims it.
fn packaged_manifest(manifest: &str) -> String {
    let mut out = String::new();
    let mut section = String::new();
    for line in manifest.lines() {
        if line.starts_with('[') {
            section = line.trim().to_string();
        }
        if section == "[dev-dependencies]" && line.contains("path =") {
            continue;
        }
        out.push_str(line);
        out.push('\n');
    }
    out.push_str("\n[workspace]\n");
    out
}

#[test]
fn the_packaged_files_build_warning_free_in_a_path_with_a_quote_and_a_space() {
    let root = repository();
    let manifest = fs::read_to_string(root.join("Cargo.toml")).expect("read Cargo.toml");
    let patterns = include_patterns(&manifest);
    let mut files = Vec::new();
    files_below(&root, &root, &mut files);
    let files: Vec<PathBuf> = files
        .into_iter()
        .filter(|f| {
            let name = f.to_str().expect("UTF-8 file name").replace('\\', "/");
            !name.starts_with("target/") && patterns.iter().any(|p| matches_include(p, &name))
        })
        .collect();
    for needed in ["Cargo.toml", "build.rs", "loader/lib.rs"] {
        assert!(files.iter().any(|f| f == Path::new(needed)), "{needed} is packaged");
    }

    let work = fresh_target("quoted");
    let package = work.join("a \"quoted\" dir").join("tarvex macros");
    for file in &files {
        let to = package.join(file);
        fs::create_dir_all(to.parent().unwrap()).expect("create a directory of the copy");
        fs::copy(root.join(file), &to).expect("copy a packaged file");
    }
    fs::write(package.join("Cargo.toml"), packaged_manifest(&manifest)).expect("write the manifest");
    // The copy lies below the repository, so cargo reads the same
    // configuration; its lock file starts from the repository's.
    if root.join("Cargo.lock").is_file() {
        fs::copy(root.join("Cargo.lock"), package.join("Cargo.lock")).expect("copy Cargo.lock");
    }
    let output = build(&package, &work.join("target"), &[("CXX", "c++"), ("CXXFLAGS", "-Wall -Wextra -Werror")]);
    assert_built("the copy, under c++ with -Werror", &output);
    assert!(build_script_ran(&output), "the copy's engine was built\n{}", describe(&output));
}
