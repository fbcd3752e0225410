// `tarvex-expand` as a process: its flags and exit statuses, how it runs
// rustfmt, and how it ends on input it cannot take. These run the built
// binary through a POSIX shell, so they are skipped elsewhere.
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

namespace {

namespace fs = std::filesystem;

using tarvex::test::TempDir;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// `text` as one shell word.
std::string quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `prefix tarvex-expand ARGS < stdin_path` in a shell; `prefix` sets
// variables or limits (`ulimit -v N;`).
ToolRun run(const TempDir& dir, const std::vector<std::string>& args,
            const std::string& prefix = "", const std::string& stdin_path = "/dev/null") {
  std::string command = prefix + " " + quote(TARVEX_EXPAND_BIN);
  for (const std::string& a : args) command += " " + quote(a);
  fs::path out = dir.path() / "run.out";
  fs::path err = dir.path() / "run.err";
  command += " < " + quote(stdin_path) + " > " + quote(out.string()) + " 2> " + quote(err.string());
  int status = std::system(("{ " + command + "; }").c_str());
  ToolRun r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = read(out);
  r.err = read(err);
  return r;
}

const char* kSource =
    "#[tarvex::skip_serializing_none]\n"
    "struct S { a: Option<u8> }\n";

TEST(CliTest, VersionIsThePackagesAndHelpListsTheFlags) {
  TempDir dir("tarvex-cli-test");
  std::string manifest =
      read(fs::path(TARVEX_SOURCE_DIR) / "tools" / "tarvex-expand" / "Cargo.toml");
  std::string key = "\nversion = \"";
  std::size_t at = manifest.find(key);
  ASSERT_NE(at, std::string::npos);
  at += key.size();
  std::string version = manifest.substr(at, manifest.find('"', at) - at);
  ToolRun v = run(dir, {"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, "tarvex-expand " + version + "\n");

  ToolRun help = run(dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* flag :
       {"--raw", "--error-format=short", "--roundtrip", "--version", "RUSTFMT"}) {
    EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
  }
  ToolRun bad = run(dir, {"--frobnicate", "x.rs"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "tarvex-expand: unexpected argument `--frobnicate` (see --help)\n");
}

// rustfmt gets its arguments as they are and the text on standard input,
// whatever the temporary directory is called: no shell sees the path. A
// fake rustfmt shows what it was given.
TEST(CliTest, RustfmtRunsWithoutAShell) {
  TempDir dir("tarvex-cli-test");
  std::string input = dir.write("in.rs", kSource);
  std::string fake = dir.write("fake-rustfmt",
                               "#!/bin/sh\n"
                               "printf 'args:'; for a in \"$@\"; do printf ' [%s]' \"$a\"; done\n"
                               "printf '\\n'; cat\n");
  fs::permissions(fake, fs::perms::owner_all);
  ToolRun raw = run(dir, {"--raw", input});
  ASSERT_EQ(raw.status, 0) << raw.err;
  std::string expected = "args: [--edition] [2021] [--emit] [stdout]\n" + raw.out;

  for (std::string tmp : {"plain", "x$(touch PWNED)", "q\"uote", "sp ace;`touch PWNED`"}) {
    fs::path tmpdir = dir.path() / tmp;
    fs::create_directories(tmpdir);
    ToolRun r = run(dir, {input},
                    "cd " + quote(dir.path().string()) + " && TMPDIR=" + quote(tmpdir.string()) +
                        " RUSTFMT=" + quote(fake));
    EXPECT_EQ(r.status, 0) << tmp << ": " << r.err;
    EXPECT_EQ(r.out, expected) << tmp;
    EXPECT_EQ(r.err, "") << tmp;
    EXPECT_FALSE(fs::exists(dir.path() / "PWNED")) << tmp;
    // The temporary files are gone.
    EXPECT_TRUE(fs::is_empty(tmpdir)) << tmp;
  }
}

// Without rustfmt, or when it fails, the output is the unformatted
// expansion and a warning says why; the exit status is not affected.
TEST(CliTest, UnformattedOutputSaysWhy) {
  TempDir dir("tarvex-cli-test");
  std::string input = dir.write("in.rs", kSource);
  std::string failing =
      dir.write("failing-rustfmt", "#!/bin/sh\necho 'boom: bad input' >&2\nexit 1\n");
  fs::permissions(failing, fs::perms::owner_all);
  ToolRun raw = run(dir, {"--raw", input});
  struct Case {
    std::string rustfmt;
    std::string warning;
  };
  std::vector<Case> cases = {
      {dir.path().string() + "/missing",
       "warning: rustfmt was not found (`" + dir.path().string() +
           "/missing`); install it with `rustup component add rustfmt` or name it in RUSTFMT; "
           "the output is not formatted\n"},
      {failing, "warning: rustfmt failed: boom: bad input; the output is not formatted\n"},
  };
  for (const Case& c : cases) {
    ToolRun r = run(dir, {input}, "RUSTFMT=" + quote(c.rustfmt));
    EXPECT_EQ(r.status, 0) << c.rustfmt;
    EXPECT_EQ(r.out, raw.out) << c.rustfmt;
    EXPECT_EQ(r.err, c.warning);
  }
}

// A directory is walked: each file's expansion under a comment naming it.
TEST(CliTest, DirectoriesAreExpandedFileByFile) {
  TempDir dir("tarvex-cli-test");
  std::string a = dir.write("src/a.rs", kSource);
  std::string b = dir.write("src/m/b.rs", "#[tarvex::skip_serializing_none] struct T;\n");
  dir.write("src/notes.txt", "not rust");
  ToolRun r = run(dir, {"--raw", (dir.path() / "src").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "// " + a +
                       "\nstruct S { #[serde(skip_serializing_if = \"Option::is_none\")] a: "
                       "Option<u8> }\n// " +
                       b + "\nstruct T;\n");
}

// Each input that cannot be taken ends the run with a message and status
// 2, never an abort.
TEST(CliTest, InputsThatCannotBeTakenEndCleanly) {
  TempDir dir("tarvex-cli-test");
  std::string input = dir.write("in.rs", kSource);
  fs::create_symlink(dir.path() / "loop.rs", dir.path() / "loop.rs");
  struct Case {
    std::vector<std::string> args;
    std::string stdin_path;
    std::string message;
  };
  std::string loop = (dir.path() / "loop.rs").string();
  std::vector<Case> cases = {
      {{"-"},
       "/dev/zero",
       "tarvex-expand: `<stdin>` is larger than 64 MiB, the most tarvex-expand reads from one "
       "input\n"},
      {{"/dev/zero"},
       "/dev/null",
       "tarvex-expand: cannot read `/dev/zero`: it is a character device; give a regular file, "
       "a directory or `-` for standard input\n"},
      {{loop},
       "/dev/null",
       "tarvex-expand: cannot read `" + loop + "`: too many levels of symbolic links\n"},
      {{"--roundtrip", loop}, "/dev/null", ""},
  };
  for (const Case& c : cases) {
    ToolRun r = run(dir, c.args, "", c.stdin_path);
    EXPECT_EQ(r.status, 2) << c.args.back();
    EXPECT_EQ(r.err, c.message) << c.args.back();
  }
  ToolRun roundtrip = run(dir, {"--roundtrip", loop});
  EXPECT_EQ(roundtrip.out,
            loop + ": cannot read: too many levels of symbolic links\n0 passed, 0 failed\n");
}

#if defined(__SANITIZE_ADDRESS__)
#define TARVEX_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVEX_UNDER_ASAN 1
#endif
#endif

// Out of memory is a message and status 2. (AddressSanitizer reserves more
// address space than the limit allows, so not under it.)
TEST(CliTest, OutOfMemoryIsAMessage) {
#ifdef TARVEX_UNDER_ASAN
  GTEST_SKIP() << "address space limits do not work under AddressSanitizer";
#else
  TempDir dir("tarvex-cli-test");
  std::string text;
  for (int i = 0; text.size() < (8u << 20); ++i) {
    text += "#[tarvex::skip_serializing_none] struct S" + std::to_string(i) +
            " { a: Option<u8>, b: Vec<String> }\n";
  }
  std::string input = dir.write("big.rs", text);
  ToolRun r = run(dir, {"--raw", input}, "ulimit -v 131072;");
  EXPECT_EQ(r.status, 2);
  std::string tail = r.err.substr(r.err.size() > 200 ? r.err.size() - 200 : 0);
  EXPECT_NE(r.err.find("tarvex-expand: out of memory"), std::string::npos) << tail;
  EXPECT_EQ(r.err.find("terminate"), std::string::npos) << tail;
#endif
}

}  // namespace

#endif  // _WIN32
