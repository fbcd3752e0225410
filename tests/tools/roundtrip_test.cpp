// `tarvex-expand --roundtrip`: which declarations it finds, how it reports
// failures and files that do not lex, and its exit codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>

#include "support/temp_dir.h"
#endif

namespace {

namespace fs = std::filesystem;

using tarvex::test::TempDir;

struct ExpanderRun {
  int exit_code = -1;
  std::string out;
};

// Runs the expander in round-trip mode on `paths`.
ExpanderRun roundtrip(const std::vector<fs::path>& paths, const TempDir& dir) {
  fs::path out = dir.path() / "output.txt";
  std::string command = std::string("\"") + TARVEX_EXPAND_BIN + "\" --roundtrip";
  for (const fs::path& p : paths) command += " \"" + p.string() + "\"";
  command += " > \"" + out.string() + "\" 2>&1";
#ifdef _WIN32
  // cmd.exe drops the first and the last quote of a command line that
  // starts with one.
  command = "\"" + command + "\"";
#endif
  int status = std::system(command.c_str());
  ExpanderRun run;
#ifdef _WIN32
  run.exit_code = status;
#else
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  std::ifstream in(out, std::ios::binary);
  run.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  fs::remove(out);
  return run;
}

// Declarations at module level and in inline modules count (A to G, seven);
// those in function bodies, impl and trait blocks, macro bodies and macro
// calls do not, and `union` is a keyword only before a name and `{`, `<` or
// `where`.
const char* kModule = R"(#![allow(dead_code)]
//! Crate documentation.
use std::fmt;

/// A documented struct.
#[derive(Debug)]
pub struct A<T: Clone> where T: Copy { pub a: T, b: Vec<u8> }

pub(crate) struct B(u8, pub String) where u8: Copy;

enum C { X = 1 << 2, Y(u8), Z { z: u8 } = -3 }

union D { a: u8, b: u16 }

fn union() {}
fn f() { struct Inner; let union = 3; enum InFn {} }
impl A<u8> { const X: u8 = 1; fn g() { struct InImpl; } }
trait Tr { fn h() { struct InTrait; } }
macro_rules! m { () => { struct FromMacro; } }
static S: [u8; 2] = [1, 2];
const K: u8 = { struct InConst; 1 };

mod inner {
    pub enum E<const N: usize = { 3 }> { A }
    mod deeper {
        #[cfg(test)] pub(super) struct F<T>(T) where T: Fn() -> u8;
        pub union G<T: Copy> where T: Send { t: T }
    }
}
mod outer_file;
m!(struct NotMe;);
)";

TEST(RoundtripTest, FindsModuleLevelDeclarationsAndChecksEach) {
  TempDir dir("tarvex-roundtrip");
  fs::path file = dir.write("src/lib.rs", kModule);
  dir.write("src/notes.txt", "struct NotRust;");
  ExpanderRun run = roundtrip({dir.path() / "src"}, dir);
  EXPECT_EQ(run.out, "7 passed, 0 failed\n");
  EXPECT_EQ(run.exit_code, 0);
  // A file named directly is read whatever its name.
  ExpanderRun direct = roundtrip({dir.path() / "src/notes.txt", file}, dir);
  EXPECT_EQ(direct.out, "8 passed, 0 failed\n");
}

TEST(RoundtripTest, ReportsFailuresWithPositions) {
  TempDir dir("tarvex-roundtrip");
  fs::path bad = dir.write("bad.rs",
                           "struct Ok;\n"
                           "enum E { pub A }\n"
                           "struct S { a: }\n"
                           "struct T<T = > (T);\n");
  ExpanderRun run = roundtrip({bad}, dir);
  std::string name = bad.string();
  EXPECT_EQ(run.out, name + ":2:10: failed to parse: expected identifier\n" + name +
                         ":3:10: failed to parse: unexpected end of input, expected type\n" + name +
                         ":4:14: failed to parse: expected type\n" + "1 passed, 3 failed\n");
  EXPECT_EQ(run.exit_code, 1);
}

TEST(RoundtripTest, FilesThatDoNotLexAreSkippedAndReported) {
  TempDir dir("tarvex-roundtrip");
  dir.write("good.rs", "struct A;\n");
  fs::path bad = dir.write("broken.rs", "struct A;\nfn f() { \"unterminated }\n");
  ExpanderRun run = roundtrip({dir.path()}, dir);
  EXPECT_EQ(run.out, bad.string() +
                         ":2:10: skipped (does not lex): unterminated double quote string\n"
                         "1 files skipped (do not lex)\n"
                         "1 passed, 0 failed\n");
  EXPECT_EQ(run.exit_code, 0);
}

TEST(RoundtripTest, MissingPathIsAnError) {
  TempDir dir("tarvex-roundtrip");
  fs::path missing = dir.path() / "missing";
  ExpanderRun run = roundtrip({missing}, dir);
  EXPECT_EQ(run.out, missing.string() + ": cannot read: no such file or directory\n" +
                         "0 passed, 0 failed\n");
  EXPECT_EQ(run.exit_code, 2);
}

}  // namespace
