/*
 * Checks the reading of apply arguments in two stages: `parse_apply_input` splits the tokens into
 * options and rules by syntax alone, then `ApplyContainerOptions::from_list` judges the names and
 * values of the options. Each test wraps its argument text in a `test::Source`, parses that
 * object's tokens, and asks the same object to turn spans back into `line:column`. Tables of cases
 * drive the larger tests, with the arguments put in the trace so that a failure names its case.
 */
#include "apply/apply_input.h"

#include <gtest/gtest.h>

#include "support/test_util.h"

namespace tarvex {
namespace {

// A compact picture of what was read: `options: K...; rules: T => N attrs, ...`.
std::string summary(const ApplyInput& input) {
  std::string out = "options:";
  for (const OptionItem& item : input.metas) {
    out += " ";
    // An item whose `meta()` is null has no path to take a key from.
    out += item.meta() ? item.meta()->path().key() : std::string("<literal>");
  }
  out += "; rules:";
  for (const AddAttributesRule& rule : input.rules.items) {
    out += " " + print(tokens_of(rule.ty)) + " => " + std::to_string(rule.attrs.size());
  }
  // Commas between rules leave no mark in the summary; only one after the last rule does, so
  // `Option => #[serde(default)],` ends in ` ,`.
  if (input.rules.trailing()) out += " ,";
  return out;
}

// Option names are not judged at this stage, so `a = 1, b = 2,` reads as two options. The comma
// between the last option and the first rule may be left out, and a rule may have no attributes:
// `Option => ,` counts 0.
TEST(ApplyInputTest, ReadsOptionsAndRules) {
  struct Case {
    const char* args;
    const char* expected;
  } cases[] = {
      {"", "options:; rules:"},
      {"crate = \"::other::tarvex\"", "options: crate; rules:"},
      {"crate = \"::other::tarvex\", Option => #[serde(default)],",
       "options: crate; rules: Option => 1 ,"},
      {"crate = \"::x\" Option => #[a]", "options: crate; rules: Option => 1"},
      {"crate = ::other::tarvex, Option => #[a]", "options: crate; rules: Option => 1"},
      {"Option => , Vec => #[a]", "options:; rules: Option => 0 Vec => 1"},
      {"Option => #[a] #[b], Vec<u8> => #[c]", "options:; rules: Option => 2 Vec<u8> => 1"},
      {"_ => #[a]", "options:; rules: _ => 1"},
      {"dyn A + Send => #[a]", "options:; rules: dyn A + Send => 1"},
      {"a = 1, b = 2,", "options: a b; rules:"},
      {"true = 1, Option => #[a]", "options: true; rules: Option => 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    test::Source src(c.args);
    Result<ApplyInput> input = parse_apply_input(src.tokens);
    // ASSERT leaves the test at the first failing case, because `*input` below needs a value.
    ASSERT_TRUE(input.ok()) << src.describe(input.error());
    EXPECT_EQ(summary(*input), c.expected);
  }
}

// The copied attributes keep the spans they have in the arguments.
TEST(ApplyInputTest, AttributesKeepTheirSpans) {
  test::Source src("Option => #[a] #[b]");
  Result<ApplyInput> input = parse_apply_input(src.tokens);
  ASSERT_TRUE(input.ok());
  ASSERT_EQ(input->rules.items[0].attrs.size(), 2u);
  // Columns count from 1: `Option => ` fills ten, which puts the first `#` at 11, and `#[a] `
  // fills five more, which puts the second at 16.
  EXPECT_EQ(src.where(input->rules.items[0].attrs[0].span()), "1:11");
  EXPECT_EQ(src.where(input->rules.items[0].attrs[1].span()), "1:16");
}

// Input that ends too early has no token to point at, so its error sits at the call site. The
// misspelt `crat` goes unreported here: the missing `=>` at column 22 is the one error.
TEST(ApplyInputTest, ReportsTheFirstSyntaxError) {
  struct Case {
    const char* args;
    const char* where;
    const char* message_start;
  } cases[] = {
      {"Option => #[a] Vec => #[b]", "1:16", "expected `,`"},
      {"Option => #[a], crate = \"::x\"", nullptr, ""},
      {"Option", "call site", "unexpected end of input, "},
      {"Option =>  #", "call site", "unexpected end of input, "},
      {"crat = \"::x\", Option #[a]", "1:22", "expected `=>`"},
      {", = 1", "1:1", "expected identifier or literal"},
      {"\"x\" = 1", "1:5", ""},
      {"Option => #![a]", nullptr, ""},
      {"Option => #[a b]", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    test::Source src(c.args);
    Result<ApplyInput> input = parse_apply_input(src.tokens);
    ASSERT_FALSE(input.ok());
    const Message& m = input.error().first();
    EXPECT_EQ(input.error().messages().size(), 1u);
    // `rfind` from position 0 tests for a prefix, and an empty `message_start` accepts any text.
    EXPECT_EQ(m.text.rfind(c.message_start, 0), 0u) << m.text;
    // A null `where` leaves the position of the error unchecked.
    if (c.where) {
      EXPECT_EQ(src.where(m.start), c.where) << m.text;
    }
  }
}

// These arguments must all parse, since the errors expected here come from the second stage. That
// stage goes on after a problem: an unknown `crat` at 1:1 and a second `crate` at 1:30 are both
// reported, in source order.
TEST(ApplyInputTest, ReadsContainerOptions) {
  struct Case {
    const char* args;
    std::vector<std::string> errors;
  } cases[] = {
      {"crate = \"::other::tarvex\"", {}},
      {"crate = ::other::tarvex", {}},
      {"crat = \"::x\", Option => #[a]", {"1:1: Unknown field: `crat`. Did you mean `crate`?"}},
      {"crate = \"::a\", crate = \"::b\"", {"1:16: Duplicate field `crate`"}},
      {"crate = \"not a path!\"", {"1:9: Unknown literal value `not a path!`"}},
      {"crat = \"::x\", crate = \"::a\", crate = \"::b\"",
       {"1:1: Unknown field: `crat`. Did you mean `crate`?", "1:30: Duplicate field `crate`"}},
      {"crate = 5", {"1:9: Unexpected type `int`"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    test::Source src(c.args);
    Result<ApplyInput> input = parse_apply_input(src.tokens);
    ASSERT_TRUE(input.ok()) << src.describe(input.error());
    Result<ApplyContainerOptions, OptionError> options =
        ApplyContainerOptions::from_list(input->metas);
    std::vector<std::string> errors;
    if (!options.ok()) {
      MessageListError list = options.error().to_message_list();
      for (const Message& m : list.messages()) {
        errors.push_back(src.where(m.start) + ": " + m.text);
      }
    }
    // Comparing whole vectors checks text, number and order at once; an empty list means that the
    // options were accepted.
    EXPECT_EQ(errors, c.errors);
  }
}

TEST(ApplyInputTest, CratePathKeepsItsSpans) {
  test::Source src("crate = \"::a::b\", _ => #[x]");
  Result<ApplyInput> input = parse_apply_input(src.tokens);
  ASSERT_TRUE(input.ok());
  Result<ApplyContainerOptions, OptionError> options =
      ApplyContainerOptions::from_list(input->metas);
  ASSERT_TRUE(options.ok());
  ASSERT_TRUE(options->crate_path.has_value());
  EXPECT_EQ(print(tokens_of(*options->crate_path)), "::a::b");
  // The path is parsed out of a string, and its span starts at the opening quote of that literal,
  // column 9 after `crate = `.
  EXPECT_EQ(src.where(options->crate_path->span()), "1:9");
}

}  // namespace
}  // namespace tarvex
