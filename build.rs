//! Compiles the C++ engine under `src/` into a static library that the
//! loader links.
//!
//! Cargo builds procedural macros and their build scripts without
//! optimisation unless the user configures otherwise, so this script asks for
//! it itself. Set `TARVEX_ENGINE_DEBUG=1` for an unoptimised engine with debug
//! information and assertions.

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;

fn main() {
    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let src = root.join("src");
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=src");
    println!("cargo:rerun-if-env-changed=TARVEX_ENGINE_DEBUG");

    let mut sources = Vec::new();
    collect_sources(&src, &mut sources);
    sources.sort();

    let debug = env::var("TARVEX_ENGINE_DEBUG").map_or(false, |v| !v.is_empty() && v != "0");
    let mut build = cc::Build::new();
    build.cpp(true).include(&src).warnings(false);
    if debug {
        build.opt_level(0).debug(true);
    } else {
        build.opt_level(2).debug(false).define("NDEBUG", None);
    }
    let msvc = build.get_compiler().is_like_msvc();
    if msvc {
        build.flag("/std:c++17").flag("/EHsc").flag("/utf-8");
    } else {
        build.flag_if_supported("-std=c++17");
    }

    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR")).join("engine");
    fs::create_dir_all(&out_dir).expect("create the object directory");
    let objects = compile_all(&build, &src, &sources, &out_dir, msvc);

    // Archive the objects and tell cargo to link them and the C++ library.
    let mut archive = cc::Build::new();
    archive.cpp(true);
    for obj in &objects {
        archive.object(obj);
    }
    archive.compile("tarvex_engine");
}

/// Every `.cpp` file below `dir`.
fn collect_sources(dir: &Path, out: &mut Vec<PathBuf>) {
    let entries = fs::read_dir(dir).unwrap_or_else(|e| panic!("read {}: {}", dir.display(), e));
    for entry in entries {
        let path = entry.expect("directory entry").path();
        if path.is_dir() {
            collect_sources(&path, out);
        } else if path.extension().map_or(false, |e| e == "cpp") {
            out.push(path);
        }
    }
}

/// Compiles each source to an object file, several at a time, and gives the
/// objects in the order of `sources`. Stops the build on the first failure,
/// showing the compiler's output.
fn compile_all(
    build: &cc::Build,
    src: &Path,
    sources: &[PathBuf],
    out_dir: &Path,
    msvc: bool,
) -> Vec<PathBuf> {
    let compiler = build.get_compiler();
    let jobs = env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse::<usize>().ok())
        .or_else(|| thread::available_parallelism().ok().map(|n| n.get()))
        .unwrap_or(1)
        .clamp(1, sources.len().max(1));
    let objects: Vec<PathBuf> = sources
        .iter()
        .map(|s| {
            let rel = s.strip_prefix(src).unwrap_or(s);
            let name = rel.to_string_lossy().replace(['/', '\\'], "_");
            out_dir
                .join(name)
                .with_extension(if msvc { "obj" } else { "o" })
        })
        .collect();
    let next = AtomicUsize::new(0);
    let failures = Mutex::new(Vec::new());
    thread::scope(|scope| {
        for _ in 0..jobs {
            scope.spawn(|| loop {
                let i = next.fetch_add(1, Ordering::SeqCst);
                if i >= sources.len() || !failures.lock().unwrap().is_empty() {
                    break;
                }
                let mut cmd = compiler.to_command();
                if msvc {
                    let mut fo = std::ffi::OsString::from("/Fo");
                    fo.push(&objects[i]);
                    cmd.arg(fo);
                } else {
                    cmd.arg("-o").arg(&objects[i]);
                }
                cmd.arg("-c").arg(&sources[i]);
                if let Some(message) = run(&mut cmd) {
                    failures.lock().unwrap().push(format!(
                        "{}:\n{}",
                        sources[i].display(),
                        message
                    ));
                }
            });
        }
    });
    let failures = failures.into_inner().unwrap();
    if !failures.is_empty() {
        panic!("the C++ engine did not compile:\n{}", failures.join("\n"));
    }
    objects
}

/// Runs a compiler command; its output when it fails.
fn run(cmd: &mut Command) -> Option<String> {
    match cmd.output() {
        Ok(out) if out.status.success() => None,
        Ok(out) => Some(format!(
            "{:?}\n{}{}",
            cmd,
            String::from_utf8_lossy(&out.stdout),
            String::from_utf8_lossy(&out.stderr)
        )),
        Err(e) => Some(format!("{:?}: {}", cmd, e)),
    }
}
