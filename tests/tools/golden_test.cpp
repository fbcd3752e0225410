// Golden expansion cases: every tests/golden/<macro>/<case>.rs runs through
// `tarvex-expand --raw`; the output must match <case>.out, or, for a case
// named fail_*, the errors must match <case>.err (one `line:col: message`
// per line). With TARVEX_UPDATE_GOLDEN=1 the expectations are rewritten
// instead (expansions laid out for review, `support/golden.h`), and the diff
// is reviewed like code.
#include "support/golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace tarvex {
namespace {

namespace fs = std::filesystem;

fs::path golden_dir() { return fs::path(TARVEX_SOURCE_DIR) / "tests" / "golden"; }

// `macro/case`, relative to the golden directory, for every case file.
std::vector<std::string> all_cases() {
  std::vector<std::string> cases;
  std::error_code ec;
  for (const fs::directory_entry& dir : fs::directory_iterator(golden_dir(), ec)) {
    if (!dir.is_directory()) continue;
    for (const fs::directory_entry& file : fs::directory_iterator(dir.path(), ec)) {
      if (file.path().extension() != ".rs") continue;
      cases.push_back(dir.path().filename().string() + "/" + file.path().stem().string());
    }
  }
  std::sort(cases.begin(), cases.end());
  return cases;
}

// What one run of the expander gave.
struct ExpanderRun {
  int status = -1;
  std::string out;
  std::string err;
};

ExpanderRun run_expander(const fs::path& input) {
  std::random_device random;
  std::string stem = "tarvex-golden-" + std::to_string(random()) + "-" + std::to_string(random());
  fs::path out = fs::temp_directory_path() / (stem + ".out");
  fs::path err = fs::temp_directory_path() / (stem + ".err");
  std::string command = std::string("\"") + TARVEX_EXPAND_BIN + "\" --raw --error-format=short \"" +
                        input.string() + "\" > \"" + out.string() + "\" 2> \"" + err.string() +
                        "\"";
#ifdef _WIN32
  // cmd.exe drops the first and the last quote of a command line that
  // starts with one.
  command = "\"" + command + "\"";
#endif
  ExpanderRun run;
  run.status = std::system(command.c_str());
  run.out = test::read_whole_file(out);
  run.err = test::read_whole_file(err);
  std::error_code ec;
  fs::remove(out, ec);
  fs::remove(err, ec);
  return run;
}

// `FILE:LINE:COL: error: MESSAGE` lines turned into `LINE:COL: MESSAGE`.
std::string errors_of(const std::string& stderr_text, const std::string& file) {
  std::string result;
  std::string::size_type begin = 0;
  while (begin < stderr_text.size()) {
    std::string::size_type end = stderr_text.find('\n', begin);
    if (end == std::string::npos) end = stderr_text.size();
    std::string line = stderr_text.substr(begin, end - begin);
    begin = end + 1;
    if (line.compare(0, file.size() + 1, file + ":") == 0) line = line.substr(file.size() + 1);
    std::string::size_type tag = line.find(": error: ");
    if (tag != std::string::npos) line = line.substr(0, tag) + ": " + line.substr(tag + 9);
    result += line + "\n";
  }
  return result;
}

class GoldenTest : public testing::TestWithParam<std::string> {};

TEST_P(GoldenTest, Expands) {
  fs::path base = golden_dir() / GetParam();
  fs::path input = base;
  input += ".rs";
  bool fail_case = base.filename().string().rfind("fail_", 0) == 0;
  fs::path expected_path = base;
  expected_path += fail_case ? ".err" : ".out";

  ExpanderRun run = run_expander(input);
  if (fail_case) {
    std::string errors = errors_of(run.err, input.string());
    if (test::updating_golden()) {
      test::write_whole_file(expected_path, errors);
      return;
    }
    EXPECT_NE(run.status, 0) << "a failing case must make the expander exit with an error";
    EXPECT_FALSE(errors.empty());
    EXPECT_EQ(errors, test::read_whole_file(expected_path)) << "expander output:\n" << run.out;
    return;
  }
  if (test::updating_golden()) {
    test::update_golden(expected_path, run.out);
    return;
  }
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_TRUE(fs::exists(expected_path)) << expected_path << " is missing";
  EXPECT_EQ(test::normalized_rust(run.out),
            test::normalized_rust(test::read_whole_file(expected_path)))
      << "expander output:\n"
      << run.out;
}

std::string case_name(const testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenTest, testing::ValuesIn(all_cases()), case_name);

// The runner finds its cases; an empty directory would pass silently.
TEST(GoldenCasesTest, EveryCaseHasAnExpectation) {
  std::vector<std::string> cases = all_cases();
  EXPECT_FALSE(cases.empty());
  if (test::updating_golden()) return;
  for (const std::string& c : cases) {
    fs::path base = golden_dir() / c;
    bool fail_case = base.filename().string().rfind("fail_", 0) == 0;
    fs::path expected = base;
    expected += fail_case ? ".err" : ".out";
    EXPECT_TRUE(fs::exists(expected)) << expected << " is missing";
  }
}

}  // namespace
}  // namespace tarvex

namespace tarvex {
namespace {

struct LayoutCase {
  const char* printed;
  const char* reviewed;
};

// rustfmt's layout, the printer's tokens: what rustfmt adds, drops or moves
// is put back, and spacing that makes punctuation joint or alone stays.
TEST(GoldenLayoutTest, KeepsThePrintersTokens) {
  const LayoutCase cases[] = {
      // rustfmt ends a where clause with a comma.
      {"fn f<T>(x: T) -> T where T: Clone { x }",
       "fn f<T>(x: T) -> T\nwhere\n    T: Clone\n{\n    x\n}\n"},
      // rustfmt sorts `use` items and drops doubled parentheses.
      {"use b::c; use a::b; const X: u8 = ((1));", "use b::c;\nuse a::b;\nconst X: u8 = ((1));\n"},
      // Two lone `>` stay apart, and the second apart from `;`, where rustfmt
      // writes `>>;`; the comma it adds after the last field goes.
      {"type V = Vec<Vec<u8> > ; struct S { a: u8 }",
       "type V = Vec<Vec<u8> > ;\nstruct S {\n    a: u8\n}\n"},
  };
  if (test::formatted_for_review("struct S;") == "struct S;") {
    GTEST_SKIP() << "rustfmt cannot be run";
  }
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.printed);
    std::string reviewed = test::formatted_for_review(c.printed);
    EXPECT_EQ(reviewed, c.reviewed);
    EXPECT_EQ(test::normalized_rust(reviewed), test::normalized_rust(c.printed));
  }
}

}  // namespace
}  // namespace tarvex
