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
    println!("cargo:rerun-if-env-changed=TARVEX_ENGINE_UNITY");

    let mut sources = Vec::new();
    collect_sources(&src, &mut sources);
    sources.sort();

    let debug = env::var("TARVEX_ENGINE_DEBUG").map_or(false, |v| !v.is_empty() && v != "0");
    let mut build = cc::Build::new();
    build.cpp(true).include(&src).warnings(false);
    if debug {
        build.opt_level(0).debug(true);
    } else {
        // `-O1`: a quarter less compile time than `-O2` for an engine that
        // runs about 5 % more instructions (bench/README.md).
        build.opt_level(1).debug(false).define("NDEBUG", None);
    }
    let msvc = build.get_compiler().is_like_msvc();
    if msvc {
        build.flag("/std:c++17").flag("/EHsc").flag("/utf-8");
    } else {
        // Every compiler that builds the engine knows the flag; asking first
        // would cost a compiler run before the first file starts.
        build.flag("-std=c++17");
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

/// Compiles the sources in `jobs` parallel compiler processes and gives the
/// object files. The headers the engine shares cost most of each file's
/// compile time, so when there are more files than jobs, the files are dealt
/// into one group per job (balanced by measured cost, see `COSTS`) and each
/// group is compiled as one translation unit that includes its files. A group
/// that does not compile that way (two files with a same-named helper, say)
/// is compiled file by file instead, so the result never depends on the
/// grouping. `TARVEX_ENGINE_UNITY=0` compiles every file on its own. Stops
/// the build on the first failure, showing the compiler's output.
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
    let unity = env::var("TARVEX_ENGINE_UNITY").map_or(true, |v| v != "0");
    let groups = if unity {
        deal(src, sources, jobs)
    } else {
        (0..sources.len()).map(|i| vec![i]).collect()
    };
    let ext = if msvc { "obj" } else { "o" };
    let object_of = |s: &Path| {
        let rel = s.strip_prefix(src).unwrap_or(s);
        let name = rel.to_string_lossy().replace(['/', '\\'], "_");
        out_dir.join(name).with_extension(ext)
    };
    let compile = |input: &Path, object: &Path| {
        let mut cmd = compiler.to_command();
        if msvc {
            let mut fo = std::ffi::OsString::from("/Fo");
            fo.push(object);
            cmd.arg(fo);
        } else {
            cmd.arg("-o").arg(object);
        }
        cmd.arg("-c").arg(input);
        run(&mut cmd)
    };
    let next = AtomicUsize::new(0);
    let objects = Mutex::new(Vec::new());
    let failures = Mutex::new(Vec::new());
    thread::scope(|scope| {
        for _ in 0..groups.len().min(jobs) {
            scope.spawn(|| loop {
                let g = next.fetch_add(1, Ordering::SeqCst);
                if g >= groups.len() || !failures.lock().unwrap().is_empty() {
                    break;
                }
                let files = &groups[g];
                if files.len() > 1 {
                    let unit = out_dir.join(format!("unity_{}.cpp", g));
                    let object = unit.with_extension(ext);
                    let mut text = String::from(
                        "// Written by build.rs: one translation unit for these files.\n",
                    );
                    for &i in files {
                        text.push_str(&format!("#include \"{}\"\n", sources[i].display()));
                    }
                    fs::write(&unit, text).expect("write a translation unit");
                    if compile(&unit, &object).is_none() {
                        objects.lock().unwrap().push((files[0], object));
                        continue;
                    }
                    // Kept in the build script's log, for whoever wonders why
                    // a build took longer.
                    eprintln!("{} compiles file by file", unit.display());
                }
                for &i in files {
                    let object = object_of(&sources[i]);
                    match compile(&sources[i], &object) {
                        None => objects.lock().unwrap().push((i, object)),
                        Some(message) => failures.lock().unwrap().push(format!(
                            "{}:\n{}",
                            sources[i].display(),
                            message
                        )),
                    }
                }
            });
        }
    });
    let failures = failures.into_inner().unwrap();
    if !failures.is_empty() {
        panic!("the C++ engine did not compile:\n{}", failures.join("\n"));
    }
    // The order of `sources`, whatever order the jobs finished in.
    let mut objects = objects.into_inner().unwrap();
    objects.sort();
    objects.into_iter().map(|(_, o)| o).collect()
}

/// What each file adds to the compile time of the unit that includes it, in
/// milliseconds of CPU: the file compiled alone at `-O1` less a unit of only
/// its `#include` lines, median of three rounds with g++ 12
/// (`bench/build/costs.py` prints this table). Every unit compiles the shared
/// headers once, so the groups are balanced by these figures; a file that is
/// not listed is estimated from its size.
const COSTS: &[(&str, u64)] = &[
    ("platform/syntax/ty.cpp", 2680),
    ("platform/syntax/path.cpp", 2200),
    ("platform/syntax/item.cpp", 2030),
    ("platform/syntax/expr.cpp", 1930),
    ("platform/syntax/ty_nodes.cpp", 1790),
    ("platform/syntax/item_nodes.cpp", 1640),
    ("platform/syntax/path_nodes.cpp", 1450),
    ("lib/walkers.cpp", 1350),
    ("platform/syntax/generics.cpp", 1140),
    ("platform/lexer.cpp", 1130),
    ("bridge/wire.cpp", 1120),
    ("lib/serde_as/field_rewrite.cpp", 1020),
    ("platform/syntax/generics_nodes.cpp", 960),
    ("options/option_error.cpp", 880),
    ("apply/apply_input.cpp", 840),
    ("lib/serde_as/field_options.cpp", 800),
    ("options/option_list.cpp", 740),
    ("utils/derive_options.cpp", 660),
    ("apply/apply.cpp", 560),
    ("options/record.cpp", 540),
    ("options/value.cpp", 510),
    ("platform/quote.cpp", 510),
    ("lib/serde_as/container_options.cpp", 480),
    ("platform/literal.cpp", 480),
    ("platform/syntax/attr.cpp", 450),
    ("platform/syntax/parse_stream.cpp", 430),
    ("apply/type_pattern.cpp", 400),
    ("utils/generics.cpp", 380),
    ("platform/print.cpp", 340),
    ("lib/skip_serializing_none.cpp", 340),
    ("lib/deserialize_fromstr.cpp", 310),
    ("options/similarity.cpp", 290),
    ("lib/serialize_display.cpp", 250),
    ("platform/syntax/attr_nodes.cpp", 240),
    ("platform/tokens.cpp", 230),
    ("options/compile_error.cpp", 210),
    ("lib/serde_as/serde_as.cpp", 190),
    ("bridge/abi.cpp", 180),
    ("platform/syntax/expr_nodes.cpp", 180),
    ("platform/tokens_nodes.cpp", 170),
    ("platform/token_equal.cpp", 150),
    ("entry/apply.cpp", 140),
    ("entry/derives.cpp", 130),
    ("platform/unicode.cpp", 130),
    ("entry/entry.cpp", 90),
    ("lib/field_queries.cpp", 80),
    ("lib/serde_as/replace_infer.cpp", 50),
    ("entry/skip_serializing_none.cpp", 40),
    ("utils/collect_error.cpp", 40),
    ("platform/result.cpp", 0),
    ("platform/variant.cpp", 0),
    ("entry/serde_as.cpp", 0),
];

/// Milliseconds of compile time per byte of a file that `COSTS` does not list
/// (the median ratio of the listed files).
const COST_PER_BYTE: f64 = 0.184;

/// The estimated cost of compiling `path` (below `src`) in a unit.
fn cost(src: &Path, path: &Path) -> u64 {
    let rel = path.strip_prefix(src).unwrap_or(path);
    let key = rel.to_string_lossy().replace('\\', "/");
    match COSTS.iter().find(|(name, _)| *name == key) {
        Some(&(_, ms)) => ms.max(1),
        None => {
            let bytes = fs::metadata(path).map_or(0, |m| m.len());
            ((bytes as f64 * COST_PER_BYTE) as u64).max(1)
        }
    }
}

/// Deals the sources into at most `jobs` groups of about equal cost, costliest
/// file first into the cheapest group so far, each group listing its files in
/// source order; the costliest group comes first, so the longest compile
/// starts first. With no more files than jobs, every file is a group of its
/// own.
fn deal(src: &Path, sources: &[PathBuf], jobs: usize) -> Vec<Vec<usize>> {
    let costs: Vec<u64> = sources.iter().map(|s| cost(src, s)).collect();
    if sources.len() <= jobs {
        let mut groups: Vec<Vec<usize>> = (0..sources.len()).map(|i| vec![i]).collect();
        groups.sort_by_key(|g| std::cmp::Reverse(costs[g[0]]));
        return groups;
    }
    let mut order: Vec<usize> = (0..sources.len()).collect();
    order.sort_by_key(|&i| (std::cmp::Reverse(costs[i]), i));
    let mut groups: Vec<(u64, Vec<usize>)> = vec![(0, Vec::new()); jobs];
    for i in order {
        let cheapest = groups
            .iter_mut()
            .min_by_key(|g| g.0)
            .expect("at least one job");
        cheapest.0 += costs[i];
        cheapest.1.push(i);
    }
    groups.retain(|g| !g.1.is_empty());
    groups.sort_by_key(|g| std::cmp::Reverse(g.0));
    groups
        .into_iter()
        .map(|(_, mut g)| {
            g.sort();
            g
        })
        .collect()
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
