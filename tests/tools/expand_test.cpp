// `tarvex-expand`: which attributes it takes for ours, where it finds items,
// the order it runs them in, what it prints and reports, and how it reads
// its input.
#include "tools/tarvex-expand/expand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/lexer.h"
#include "platform/print.h"
#include "support/temp_dir.h"
#include "tools/tarvex-expand/input.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarvex::cli {
namespace {

namespace fs = std::filesystem;

// The text as the raw printer writes it once lexed, so that spacing and
// line breaks do not count.
std::string normalized(const std::string& text) {
  SourceMap map;
  Result<TokenStream> tokens = lex(text, map, map.add_file("expected"));
  // Text that does not lex yields a message with the lexer's first error instead of tokens, so the
  // comparison in the calling test fails with the reason in view, and the line below never reads
  // tokens that are not there.
  if (!tokens.ok()) return "(does not lex: " + tokens.error().first().text + ") " + text;
  return print(*tokens);
}

// Joins the diagnostics in the order reported, so an empty string means that there were none. The
// file name comes from here, and the source is passed empty because the short form quotes no
// source line.
std::string short_diagnostics(const ExpandOutput& out) {
  std::string text;
  for (const Diagnostic& d : out.diagnostics) text += render(d, "f.rs", "", ErrorFormat::Short);
  return text;
}

// The name becomes part of the test's name, so it must be unique in its table and hold only
// letters, digits and underscores, as GoogleTest requires.
struct ExpansionCase {
  const char* name;
  const char* source;
  // Rust text in which each `SKIP` stands for the attribute in `kSkip`. Its spacing need not match
  // the real output, since both sides go through `normalized`.
  const char* expected;
};

constexpr const char* kSkip = "#[serde(skip_serializing_if = \"Option::is_none\")]";

// Which attributes are ours and where items are found. The expected texts
// spell out what `skip_serializing_none` adds, so each case shows whether
// the macro ran.
const ExpansionCase kExpansionCases[] = {
    {"by_path", "#[tarvex::skip_serializing_none] struct S { a: Option<u8> }",
     "struct S { SKIP a: Option<u8> }"},
    {"by_global_path", "#[::tarvex_macros::skip_serializing_none] struct S { a: Option<u8> }",
     "struct S { SKIP a: Option<u8> }"},
    {"another_crates_apply_is_left_alone",
     "#[other::apply(Option => #[serde(default)])] struct S { a: Option<u8> }",
     "#[other::apply(Option => #[serde(default)])] struct S { a: Option<u8> }"},
    {"a_name_not_imported_is_left_alone", "#[skip_serializing_none] struct S { a: Option<u8> }",
     "#[skip_serializing_none] struct S { a: Option<u8> }"},
    {"imported_by_name",
     "use tarvex::{DisplayFromStr, skip_serializing_none};\n"
     "#[skip_serializing_none] struct S { a: Option<u8> }",
     "use tarvex::{DisplayFromStr, skip_serializing_none}; struct S { SKIP a: Option<u8> }"},
    {"imported_under_another_name",
     "use tarvex::skip_serializing_none as ssn;\n#[ssn] struct S { a: Option<u8> }\n"
     "#[skip_serializing_none] struct T { a: Option<u8> }",
     "use tarvex::skip_serializing_none as ssn; struct S { SKIP a: Option<u8> } "
     "#[skip_serializing_none] struct T { a: Option<u8> }"},
    {"imported_by_glob_after_its_use",
     "#[skip_serializing_none] struct S { a: Option<u8> }\nuse ::tarvex::*;",
     "struct S { SKIP a: Option<u8> } use ::tarvex::*;"},
    {"a_name_imported_from_elsewhere_shadows_the_glob",
     "use other::apply;\nuse tarvex::*;\n#[apply(Option => #[serde(default)])] struct S;\n"
     "#[skip_serializing_none] struct T { a: Option<u8> }",
     "use other::apply; use tarvex::*; #[apply(Option => #[serde(default)])] struct S; "
     "struct T { SKIP a: Option<u8> }"},
    {"macro_use_brings_every_name",
     "#[macro_use]\nextern crate tarvex_macros;\n#[skip_serializing_none] struct T { a: Option<u8> "
     "}",
     "#[macro_use] extern crate tarvex_macros; struct T { SKIP a: Option<u8> }"},
    {"crate_renamed",
     "use tarvex as t;\nextern crate tarvex_macros as m;\n"
     "#[t::skip_serializing_none] struct S { a: Option<u8> }\n"
     "#[m::skip_serializing_none] struct T { a: Option<u8> }",
     "use tarvex as t; extern crate tarvex_macros as m; struct S { SKIP a: Option<u8> } "
     "struct T { SKIP a: Option<u8> }"},
    {"in_function_impl_trait_and_module_bodies",
     "fn f() { let x = a < b; if !x { #[tarvex::skip_serializing_none] struct A { a: Option<u8> "
     "} } }\n"
     "impl X { fn g(&self) { #[tarvex::skip_serializing_none] enum B { V(Option<u8>) } } }\n"
     "trait T { fn h() { #[tarvex::skip_serializing_none] struct C(Option<u8>); } }\n"
     "mod m { const K: u8 = { #[tarvex::skip_serializing_none] struct D { d: Option<u8> } 1 }; }",
     "fn f() { let x = a < b; if !x { struct A { SKIP a: Option<u8> } } } "
     "impl X { fn g(&self) { enum B { V(SKIP Option<u8>) } } } "
     "trait T { fn h() { struct C(SKIP Option<u8>); } } "
     "mod m { const K: u8 = { struct D { SKIP d: Option<u8> } 1 }; }"},
    {"macro_input_is_left_alone",
     "m! { #[tarvex::skip_serializing_none] struct S { a: Option<u8> } }\n"
     "macro_rules! n { () => { #[tarvex::skip_serializing_none] struct T; } }",
     "m! { #[tarvex::skip_serializing_none] struct S { a: Option<u8> } } "
     "macro_rules! n { () => { #[tarvex::skip_serializing_none] struct T; } }"},
    {"derive_leaves_the_list_and_its_helpers_the_item",
     "#[derive(Debug, tarvex::__private_consume_serde_as_attributes, Clone)]\n"
     "#[tarvex(crate = \"x\")]\n"
     "struct R { #[serde_as(as = \"_\")] #[tarvex(skip_apply)] #[doc = \"kept\"] a: u8 }",
     "#[derive(Debug, Clone)] struct R { #[doc = \"kept\"] a: u8 }"},
    {"a_list_of_only_our_derives_goes",
     "#[derive(tarvex::__private_consume_serde_as_attributes)] struct R { #[serde_as(as = "
     "\"_\")] a: u8 }",
     "struct R { a: u8 }"},
    {"attributes_run_in_the_order_written",
     "use tarvex::serde_as;\n#[tarvex::skip_serializing_none]\n#[serde_as]\n"
     "#[derive(Serialize)]\nstruct S { #[serde_as(as = \"X\")] a: Option<u8> }",
     // skip_serializing_none's attribute comes first: it ran first.
     "use tarvex::serde_as; #[derive(Serialize)] struct S { SKIP "
     "#[serde(with = \"::tarvex::As::<X >\")] a: Option<u8> }"},
};

class ExpansionTest : public testing::TestWithParam<ExpansionCase> {};

TEST_P(ExpansionTest, Expands) {
  const ExpansionCase& c = GetParam();
  ExpandOutput out = expand_source("f.rs", c.source);
  // Warnings count too, so a source in this table must expand without any diagnostic at all.
  EXPECT_EQ(short_diagnostics(out), "");
  std::string expected = c.expected;
  // Each round replaces the first `SKIP` left and searches again from the start; this ends because
  // the lowercase `skip` inside `kSkip` does not match. `struct S { SKIP a: Option<u8> }` takes
  // one round, and the case with function, impl, trait and module bodies takes four.
  for (std::size_t at = expected.find("SKIP"); at != std::string::npos;
       at = expected.find("SKIP")) {
    expected.replace(at, 4, kSkip);
  }
  EXPECT_EQ(normalized(out.text), normalized(expected)) << out.text;
}

INSTANTIATE_TEST_SUITE_P(Cases, ExpansionTest, testing::ValuesIn(kExpansionCases),
                         [](const testing::TestParamInfo<ExpansionCase>& info) {
                           // Names each test after its row, as in
                           // `Cases/ExpansionTest.Expands/by_path`, so that a single case can be
                           // picked with a filter.
                           return std::string(info.param.name);
                         });

struct DiagnosticCase {
  const char* name;
  const char* source;
  // The complete short-form text of all diagnostics, each ending in a newline; an empty string
  // demands silence. An added or reworded message therefore breaks the row.
  const char* expected;
};

const DiagnosticCase kDiagnosticCases[] = {
    {"derive_above_an_attribute_macro",
     "use tarvex::serde_as as sa;\n#[derive(Serialize, Debug, serde::Deserialize)]\n#[sa]\n"
     "struct S { a: u8 }",
     "f.rs:2:1: warning: `#[derive(Serialize, serde::Deserialize)]` stands above `#[sa]` "
     "(line 3), so the derive runs first and does not see what `#[sa]` changes; write `#[sa]` "
     "above the derive\n"},
    {"apply_below_serde_as_adding_serde_as_attributes",
     "use tarvex::{apply, serde_as};\n#[serde_as]\n#[apply(u32 => #[serde_as(as = \"X\")])]\n"
     "#[apply(u8 => #[serde(default)])]\nstruct S { a: u32 }",
     "f.rs:3:1: warning: `#[apply]` stands below `#[serde_as]` (line 2), so the `serde_as` "
     "attributes its rules add come too late and are not read; write `#[apply]` above "
     "`#[serde_as]`\n"},
    {"apply_above_serde_as_is_quiet",
     "use tarvex::{apply, serde_as};\n#[apply(u32 => #[serde_as(as = \"X\")])]\n#[serde_as]\n"
     "struct S { a: u32 }",
     ""},
    {"derives_that_read_no_attributes_may_stand_above",
     "#[derive(Debug, Clone, tarvex::SerializeDisplay)]\n#[tarvex::skip_serializing_none]\n"
     "struct S { a: u8 }",
     ""},
    {"the_right_order_is_quiet",
     "#[tarvex::skip_serializing_none]\n#[derive(Serialize)]\nstruct S { a: u8 }", ""},
    {"missing_comma_between_fields",
     "#[tarvex::skip_serializing_none]\nstruct S {\n    a: Option<u8>\n    b: u8,\n}",
     "f.rs:4:5: error: syntax error: expected `,`\n"},
    {"syntax_error_under_a_derive", "#[derive(tarvex::SerializeDisplay)]\nenum E { A B }",
     "f.rs:2:12: error: syntax error: expected `,`\n"},
    {"does_not_lex", "struct S;\nconst X: &str = \"open;\n",
     "f.rs:2:17: error: syntax error: unterminated double quote string\n"},
    {"macro_errors_keep_their_positions",
     "#[tarvex::skip_serializing_none]\nstruct S {\n    #[serialize_always]\n    a: u8,\n}",
     "f.rs:3:5: error: `serialize_always` may only be used on fields of type `Option`.\n"},
};

class DiagnosticTest : public testing::TestWithParam<DiagnosticCase> {};

TEST_P(DiagnosticTest, Reports) {
  const DiagnosticCase& c = GetParam();
  ExpandOutput out = expand_source("f.rs", c.source);
  EXPECT_EQ(short_diagnostics(out), c.expected);
  // Whether the run must count as failed is read from the expected text: `f.rs:2:12: error: ...`
  // demands errors, while a row with just a warning, or with nothing, demands that `has_errors` is
  // false.
  bool error = std::string(c.expected).find(": error: ") != std::string::npos;
  EXPECT_EQ(out.has_errors(), error);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiagnosticTest, testing::ValuesIn(kDiagnosticCases),
                         [](const testing::TestParamInfo<DiagnosticCase>& info) {
                           return std::string(info.param.name);
                         });

// The compiler's layout: level and message, position, the source line, a
// caret under the token, lined up past tabs and characters of several bytes.
TEST(RenderTest, HumanFormatShowsTheLineAndACaret) {
  // The second line starts with a tab and a character of two bytes. Columns count characters, so
  // `ident_here` begins at 6, after the tab, the letter, a space, `=` and a space; counting bytes
  // would give 7.
  std::string source = "struct S;\n\t\xC3\xA9 = ident_here;\n";
  Diagnostic d{Diagnostic::Level::Error, "bad", Location{0, 2, 6}};
  // The caret line repeats the tab, puts one space for each of the four characters after it, then
  // ten carets for the ten characters of `ident_here`.
  EXPECT_EQ(render(d, "a.rs", source, ErrorFormat::Human),
            "error: bad\n"
            " --> a.rs:2:6\n"
            "  |\n"
            "2 | \t\xC3\xA9 = ident_here;\n"
            "  | \t    ^^^^^^^^^^\n\n");
  Diagnostic w{Diagnostic::Level::Warning, "odd", Location{0, 1, 9}};
  EXPECT_EQ(render(w, "a.rs", source, ErrorFormat::Human),
            "warning: odd\n --> a.rs:1:9\n  |\n1 | struct S;\n  |         ^\n\n");
  EXPECT_EQ(render(w, "a.rs", source, ErrorFormat::Short), "a.rs:1:9: warning: odd\n");
  // Without a location there is no line to quote, so even the human format falls back to a single
  // line with the file name.
  Diagnostic nowhere{Diagnostic::Level::Error, "lost", std::nullopt};
  EXPECT_EQ(render(nowhere, "a.rs", source, ErrorFormat::Human), "a.rs: error: lost\n");
}

using tarvex::test::TempDir;

// Reading stops at the limit: an input of exactly the limit is read, one
// byte more is refused, and an endless stream ends.
TEST(InputTest, ReadingStopsAtTheLimit) {
  // Size 0 checks that empty input is a success with an empty text, not a missing one; the largest
  // size equals the limit.
  for (std::size_t size : {std::size_t{0}, std::size_t{100}, std::size_t{100000}}) {
    std::istringstream in(std::string(size, 'x'));
    Input got = read_stream(in, "<stdin>", 100000);
    ASSERT_TRUE(got.text) << size << ": " << got.error;
    EXPECT_EQ(got.text->size(), size);
  }
  std::istringstream over(std::string(100001, 'x'));
  Input refused = read_stream(over, "<stdin>", 100000);
  EXPECT_FALSE(refused.text);
  // Just the start of the message is compared here; the file case below checks the whole wording.
  EXPECT_EQ(refused.error.find("`<stdin>` is larger than"), 0u) << refused.error;

  TempDir dir("tarvex-expand-test");
  // 3 MiB (3145728 bytes) of spaces against a limit of 2 MiB (2097152 bytes), which the message
  // must give in MiB.
  std::string big = dir.write("big.rs", std::string(3u << 20, ' '));
  Input file = read_file(big, 2u << 20);
  EXPECT_FALSE(file.text);
  EXPECT_EQ(file.error, "`" + big +
                            "` is larger than 2 MiB, the most tarvex-expand reads from "
                            "one input");
  // Called without a limit, `read_file` uses its default, which must let the same 3 MiB through.
  EXPECT_TRUE(read_file(big).text);
}

TEST(InputTest, WhatIsNotARegularFileIsRefused) {
  TempDir dir("tarvex-expand-test");
  std::string missing = (dir.path() / "missing.rs").string();
  EXPECT_EQ(read_file(missing).error, "cannot read `" + missing + "`: no such file or directory");
  EXPECT_EQ(read_file(dir.path().string()).error, "`" + dir.path().string() + "` is a directory");
#ifndef _WIN32
  // Nothing writes to this FIFO, so an ordinary blocking open for reading would wait forever and
  // hang the test; the refusal has to come from the file's type.
  std::string fifo = (dir.path() / "fifo.rs").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(read_file(fifo).error, "cannot read `" + fifo +
                                       "`: it is a FIFO; give a regular file, a directory or "
                                       "`-` for standard input");
  EXPECT_EQ(read_file("/dev/zero").error.find("cannot read `/dev/zero`: it is a character device"),
            0u);
  std::string a = (dir.path() / "a.rs").string();
  std::string b = (dir.path() / "b.rs").string();
  // `a.rs` points to `b.rs`, which does not exist yet. A link may dangle, and the next line closes
  // the loop, so neither name ever resolves to a file.
  fs::create_symlink(b, a);
  fs::create_symlink(a, b);
  EXPECT_EQ(read_file(a).error, "cannot read `" + a + "`: too many levels of symbolic links");
#endif
}

// A directory gives its `.rs` files, sorted, at any depth; a link back up
// the tree is not followed; a path that is missing is reported and the
// others still count.
TEST(InputTest, DirectoriesAreWalkedForRustFiles) {
  TempDir dir("tarvex-expand-test");
  std::string b = dir.write("src/b.rs", "");
  std::string a = dir.write("src/a.rs", "");
  std::string nested = dir.write("src/m/inner.rs", "");
  dir.write("src/notes.txt", "");
  // A directory whose name ends in `.rs` must not be taken for a source file, so it is absent from
  // the expected list.
  fs::create_directories(dir.path() / "src/dir.rs");
  std::string loop_file;
#ifndef _WIN32
  // Following this link would reach `a.rs` and `b.rs` again under `src/m/up`, and then once more
  // at each deeper level.
  fs::create_directory_symlink(dir.path() / "src", dir.path() / "src/m/up");
  loop_file = (dir.path() / "src/loop.rs").string();
  // This link points to itself and cannot be resolved, yet the walk must still list it, so the bad
  // entry is not silently dropped.
  fs::create_symlink(loop_file, loop_file);
#endif
  std::string missing = (dir.path() / "gone").string();
  FileList list = source_files({(dir.path() / "src").string(), missing, a});
  std::vector<std::string> expected = {a, b};
  // The name stays empty on Windows, where no link is made. `loop.rs` stands before `m/inner.rs`
  // because `l` sorts before `m`.
  if (!loop_file.empty()) expected.push_back(loop_file);
  expected.push_back(nested);
  // The file was also named directly, so it appears a second time, after the directory's files:
  // results follow the order of the arguments, and repeats are kept.
  expected.push_back(a);
  EXPECT_EQ(list.files, expected);
  EXPECT_EQ(list.errors,
            std::vector<std::string>{"cannot read `" + missing + "`: no such file or directory"});
}

}  // namespace
}  // namespace tarvex::cli
