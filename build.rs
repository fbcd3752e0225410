//! Compiles the C++ engine under `src/` into a static library that the
//! loader links. `tools/tarvex-expand` builds its engine with this same file
//! (`compile_engine`), so the crate and the tool are always compiled alike.
//!
//! Cargo builds procedural macros and their build scripts without
//! optimisation unless the user configures otherwise, so this script asks for
//! it itself. Set `TARVEX_ENGINE_DEBUG=1` for an unoptimised engine with debug
//! information and assertions.
//!
//! The engine is compiled as two translation units, one per half of its
//! layers: the platform (tokens, lexer, syntax trees, printer) with the
//! diagnostic texts, and everything above it (options, the macros, the entry
//! points, the bridge). Each includes its sorted source files, so the shared
//! headers are compiled twice instead of once per file, neither unit
//! compiles the other half's code, and the units, their contents and so the
//! library are the same whatever `-j` cargo runs with. At most two compilers
//! run at once, one when cargo gives one job.

use std::env;
use std::ffi::OsString;
use std::fs;
use std::io;
use std::path::{Path, PathBuf};
use std::process;
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;

/// How many translation units the engine's sources are split into: the
/// layers that know Rust syntax but no macro (`PLATFORM_LAYERS`), and the
/// rest. The compile time of a unit is mostly code generation, which grows
/// with the code it holds; split this way the halves share few
/// instantiations, the syntax half (about 4 s at `-O1`) is still compiling
/// when the other (about 2.5 s) ends, so two cores are enough, and the
/// memory of the compilers running at once (about 200 MB each) stays at two
/// of them.
const UNITS: usize = 2;

/// The directories below `src/` of the first unit.
const PLATFORM_LAYERS: [&str; 2] = ["diagnostics", "platform"];

#[allow(dead_code)]
fn main() {
    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    compile_engine(&root, &[], "tarvex_engine");
}

/// Compiles `root/src/**/*.cpp`, then each of `extra_sources` on its own,
/// into the static library `lib_name`, and tells cargo to link it with the
/// C++ standard library. Exits the build script with one clear message when
/// no C++ compiler can be run or a file does not compile.
pub fn compile_engine(root: &Path, extra_sources: &[PathBuf], lib_name: &str) {
    let src = root.join("src");
    println!("cargo:rerun-if-changed={}", src.display());
    for extra in extra_sources {
        println!("cargo:rerun-if-changed={}", extra.display());
    }
    println!("cargo:rerun-if-env-changed=TARVEX_ENGINE_DEBUG");
    rerun_if_compiler_settings_change();

    let mut sources = Vec::new();
    collect_sources(&src, &mut sources);
    sources.sort();

    let debug = env::var("TARVEX_ENGINE_DEBUG").map_or(false, |v| !v.is_empty() && v != "0");
    let mut build = cc::Build::new();
    build.cpp(true).include(&src).warnings(false).cargo_metadata(false);
    if debug {
        build.opt_level(0).debug(true);
    } else {
        // `-O1`: a quarter less compile time than `-O2` for an engine that
        // runs about 5 % more instructions (bench/README.md).
        build.opt_level(1).debug(false).define("NDEBUG", None);
    }
    let compiler = match build.try_get_compiler() {
        Ok(compiler) => compiler,
        Err(e) => no_compiler(&format!("{:?}", e)),
    };
    let msvc = compiler.is_like_msvc();
    if msvc {
        build.flag("/std:c++17").flag("/EHsc").flag("/utf-8");
    } else {
        // Every compiler that builds the engine knows the flag; asking first
        // would cost a compiler run before the first unit starts.
        build.flag("-std=c++17");
    }
    let compiler = build.get_compiler();
    // A compiler found on the path is watched too, so that installing another
    // one under the same name rebuilds the engine.
    if let Some(path) = find_program(compiler.path()) {
        println!("cargo:rerun-if-changed={}", path.display());
    }

    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR")).join("engine");
    fs::create_dir_all(&out_dir).expect("create the object directory");
    let ext = if msvc { "obj" } else { "o" };
    let mut jobs_to_run = Vec::new();
    for (i, files) in split(&src, &sources).into_iter().enumerate() {
        let unit = out_dir.join(format!("unit_{}.cpp", i));
        fs::write(&unit, unit_text(&src, &files)).expect("write a translation unit");
        let object = unit.with_extension(ext);
        jobs_to_run.push((unit, object));
    }
    for (i, extra) in extra_sources.iter().enumerate() {
        jobs_to_run.push((extra.clone(), out_dir.join(format!("extra_{}.{}", i, ext))));
    }

    let jobs = env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse::<usize>().ok())
        .or_else(|| thread::available_parallelism().ok().map(|n| n.get()))
        .unwrap_or(1)
        .clamp(1, UNITS);
    if let Err(failure) = run_all(&compiler, msvc, &jobs_to_run, jobs) {
        match failure {
            Failure::NotFound(message) => no_compiler(&message),
            Failure::Compile(message) => {
                eprintln!("error: the C++ engine of tarvex_macros did not compile\n\n{}", message);
                process::exit(1);
            }
        }
    }

    // Archive the objects and tell cargo to link them and the C++ library.
    let mut archive = cc::Build::new();
    archive.cpp(true);
    for (_, object) in &jobs_to_run {
        archive.object(object);
    }
    archive.compile(lib_name);
}

/// Ends the build script with the one message a user without a C++ compiler
/// needs.
fn no_compiler(detail: &str) -> ! {
    eprintln!(
        "error: tarvex_macros needs a C++17 compiler to build its engine, and none could be run\n\
         ({}).\n\
         Install one (g++ or clang++; on Windows, the C++ tools of Visual Studio), or set the\n\
         environment variable CXX to the compiler's path.",
        detail
    );
    process::exit(1);
}

/// Asks cargo to run this script again when a setting that chooses or
/// configures the C++ compiler or the archiver changes, in every spelling the
/// `cc` crate reads.
fn rerun_if_compiler_settings_change() {
    let target = env::var("TARGET").unwrap_or_default();
    let host = env::var("HOST").unwrap_or_default();
    let kind = if target == host { "HOST" } else { "TARGET" };
    for var in ["CXX", "CXXFLAGS", "AR", "ARFLAGS", "CXXSTDLIB", "CRATE_CC_NO_DEFAULTS"] {
        println!("cargo:rerun-if-env-changed={}", var);
        println!("cargo:rerun-if-env-changed={}_{}", kind, var);
        println!("cargo:rerun-if-env-changed={}_{}", var, target);
        println!("cargo:rerun-if-env-changed={}_{}", var, target.replace('-', "_"));
    }
}

/// The full path of `program`: itself when it names a file, else the first
/// match on `PATH`.
fn find_program(program: &Path) -> Option<PathBuf> {
    if program.components().count() > 1 {
        return program.is_file().then(|| program.to_path_buf());
    }
    let path = env::var_os("PATH")?;
    env::split_paths(&path).find_map(|dir| {
        let candidate = dir.join(program);
        if candidate.is_file() {
            return Some(candidate);
        }
        let exe = candidate.with_extension("exe");
        exe.is_file().then(|| exe)
    })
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

/// The sources, named relative to `src`, in the two units: the platform
/// layers first, then the rest, each in sorted order. An empty unit is left
/// out.
fn split(src: &Path, sources: &[PathBuf]) -> Vec<Vec<PathBuf>> {
    let mut runs: Vec<Vec<PathBuf>> = vec![Vec::new(); UNITS];
    for source in sources {
        let file = source.strip_prefix(src).unwrap_or(source).to_path_buf();
        let top = file.components().next().map(|c| c.as_os_str().to_string_lossy().into_owned());
        let platform = top.map_or(false, |t| PLATFORM_LAYERS.contains(&t.as_str()));
        runs[if platform { 0 } else { 1 }].push(file);
    }
    runs.retain(|r| !r.is_empty());
    runs
}

/// The text of a unit that includes `files`, each named relative to `src`
/// (which is on the include path), so that the unit does not depend on where
/// the package lies.
fn unit_text(src: &Path, files: &[PathBuf]) -> String {
    let mut text = String::from("// Written by build.rs: one translation unit of the engine.\n");
    for file in files {
        let name: Vec<String> = file
            .components()
            .map(|c| c.as_os_str().to_string_lossy().into_owned())
            .collect();
        let name = name.join("/");
        if name.contains(['"', '\\', '\n']) {
            panic!("{}: a source file name must not hold `\"`, `\\` or a line break", src.join(file).display());
        }
        text.push_str(&format!("#include \"{}\"\n", name));
    }
    text
}

enum Failure {
    /// The compiler could not be started.
    NotFound(String),
    /// A unit did not compile: the command and its output.
    Compile(String),
}

/// Compiles each `(input, object)` pair, `jobs` at a time; stops starting new
/// ones after the first failure and gives the first.
fn run_all(
    compiler: &cc::Tool,
    msvc: bool,
    work: &[(PathBuf, PathBuf)],
    jobs: usize,
) -> Result<(), Failure> {
    let next = AtomicUsize::new(0);
    let failure: Mutex<Option<Failure>> = Mutex::new(None);
    thread::scope(|scope| {
        for _ in 0..jobs.min(work.len()) {
            scope.spawn(|| loop {
                let i = next.fetch_add(1, Ordering::SeqCst);
                if i >= work.len() || failure.lock().unwrap().is_some() {
                    break;
                }
                let (input, object) = &work[i];
                let mut cmd = compiler.to_command();
                if msvc {
                    let mut fo = OsString::from("/Fo");
                    fo.push(object);
                    cmd.arg(fo);
                } else {
                    cmd.arg("-o").arg(object);
                }
                cmd.arg("-c").arg(input);
                let result = match cmd.output() {
                    Ok(out) if out.status.success() => continue,
                    Ok(out) => Failure::Compile(format!(
                        "{:?}\n{}{}",
                        cmd,
                        String::from_utf8_lossy(&out.stdout),
                        String::from_utf8_lossy(&out.stderr)
                    )),
                    Err(e) if e.kind() == io::ErrorKind::NotFound => {
                        Failure::NotFound(format!("`{}`: {}", compiler.path().display(), e))
                    }
                    Err(e) => Failure::Compile(format!("{:?}: {}", cmd, e)),
                };
                let mut first = failure.lock().unwrap();
                if first.is_none() {
                    *first = Some(result);
                }
            });
        }
    });
    match failure.into_inner().unwrap() {
        Some(f) => Err(f),
        None => Ok(()),
    }
}
