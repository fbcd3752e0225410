// Jaro–Winkler similarity and the did-you-mean choice.
#include "options/similarity.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

TEST(SimilarityTest, HandComputedValues) {
  struct Case {
    const char* a;
    const char* b;
    double expected;
  };
  const Case cases[] = {
      // m=4, t=0: (4/4 + 4/5 + 1)/3 = 14/15, prefix 4: + 0.4 * 1/15.
      {"crat", "crate", 0.96},
      // m=6: (1 + 6/8 + 1)/3 = 11/12, prefix 4: + 0.4 * 1/12.
      {"schema", "schemars", 0.95},
      // Window 1: neither `a` nor `s` lies within one place of its match.
      {"as", "r#as", 0.0},
      {"", "", 1.0},
      {"", "a", 0.0},
      {"a", "", 0.0},
      // Window max(1/2-1, 0) = 0.
      {"a", "a", 1.0},
      {"ab", "ba", 0.0},
      // Matched `abcd` against `badc`: four positions differ, t = 2.
      {"abcd", "badc", 2.5 / 3},
      // Three positions differ: t = 3/2 rounded down = 1; no common prefix.
      {"abcxyz", "bcaxyz", (1.0 + 1.0 + 5.0 / 6) / 3},
      // Jaro 5/9 is not above 0.7: no prefix bonus despite the prefix `ab`.
      {"abcdef", "abxxxx", 5.0 / 9},
      // Prefix counted up to 4 characters only: 11/12 + 0.4 * 1/12.
      {"abcdefgh", "abcdefgx", 0.95},
      // Scalar values, not bytes: 4 matches of 5, prefix 1: 13/15 + 0.1 * 2/15.
      {"h\xC3\xA9llo", "hello", 0.88},
      {"martha", "marhta", 0.9611111111111111},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_NEAR(jaro_winkler(c.a, c.b), c.expected, 1e-12);
  }
}

TEST(SimilarityTest, SuggestionNeedsMoreThanPointEight) {
  struct Case {
    const char* key;
    std::vector<std::string_view> alternatives;
    const char* expected;
  };
  const Case cases[] = {
      {"crat", {"crate", "schemars"}, "crate"},
      {"schema", {"crate", "schemars"}, "schemars"},
      {"other", {"crate", "schemars"}, nullptr},
      {"as", {"r#as", "deserialize_as", "serialize_as", "no_default"}, nullptr},
      // Jaro 7/9, prefix 1: exactly 7/9 + 0.1 * 2/9 = 0.8, which is not enough.
      {"axc", {"abc"}, nullptr},
      // Jaro 5/6, prefix 2: 0.8667 > 0.8.
      {"abxd", {"abcd"}, "abcd"},
      // Equal similarity: the earlier alternative stays.
      {"ab", {"abx", "aby"}, "abx"},
      {"ab", {"aby", "abx"}, "aby"},
      // A later, strictly better alternative replaces the earlier one.
      {"crat", {"crab", "crate"}, "crate"},
      {"x", {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::optional<std::string> got = did_you_mean(c.key, c.alternatives);
    if (c.expected == nullptr) {
      EXPECT_FALSE(got.has_value()) << *got;
    } else {
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, c.expected);
    }
  }
}

TEST(SimilarityTest, ExactThresholdCase) { EXPECT_NEAR(jaro_winkler("axc", "abc"), 0.8, 1e-12); }

}  // namespace
}  // namespace tarvex
