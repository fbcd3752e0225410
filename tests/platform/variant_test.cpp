// OneOf: the alternative and its contents kept whole through construction,
// copies and assignments across alternatives; reading the wrong alternative
// throws; the union itself is copied as bytes and never destroyed.
#include "platform/variant.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/arena.h"

namespace tarvex {
namespace {

// Checks OneOf by turning each value into a string that holds both its alternative's position and
// its contents, so a wrong tag and damaged contents both show up as a text mismatch. samples()
// supplies one value per alternative of V, in declaration order, and the tests build on it to
// cover construction, copying and assignment between alternatives. The last test reads values
// through the accessors instead, and changes one through a visit.
struct Pairish {
  int a = 1;
  char b = 'x';
};

using V = OneOf<Monostate, int, Text, Pairish, List<int>>;

static_assert(std::is_trivially_copy_constructible<V>::value, "copied as bytes");
static_assert(std::is_trivially_destructible<V>::value, "never destroyed");

// The alternative's position and contents, through a visit.
std::string describe(const V& v) {
  return std::to_string(v.index()) + ":" +
         visit(
             [](const auto& x) -> std::string {
               using T = std::decay_t<decltype(x)>;
               // The branches must be `if constexpr`: the lambda is instantiated for every
               // alternative, and `std::to_string(x)`, for one, would not compile for Monostate.
               if constexpr (std::is_same<T, Monostate>::value) {
                 return "unit";
               } else if constexpr (std::is_same<T, int>::value) {
                 return std::to_string(x);
               } else if constexpr (std::is_same<T, Text>::value) {
                 return std::string(x);
               } else if constexpr (std::is_same<T, Pairish>::value) {
                 return std::to_string(x.a) + x.b;
               } else {
                 // List<int> lands here, as would any alternative added to V without a branch of
                 // its own. Each element is followed by a comma, so {1, 2, 3} gives "1,2,3," and
                 // an empty list gives "".
                 std::string out;
                 for (int n : x) out += std::to_string(n) + ",";
                 return out;
               }
             },
             v);
}

std::vector<V> samples() {
  std::vector<V> out;
  out.emplace_back();
  out.emplace_back(42);
  // The std::string is a temporary that dies with this statement, so later reads match only if the
  // Text's characters live elsewhere.
  out.emplace_back(Text(std::string(100, 'a')));
  out.emplace_back(Pairish{7, 'q'});
  out.emplace_back(List<int>{1, 2, 3});
  return out;
}

TEST(OneOfTest, ConstructionHoldsTheGivenAlternative) {
  const std::vector<V> s = samples();
  // Entry i starts with "i:", so reordering V or samples() means reordering this table too.
  const std::string expected[] = {"0:unit", "1:42", "2:" + std::string(100, 'a'), "3:7q",
                                  "4:1,2,3,"};
  ASSERT_EQ(s.size(), 5u);
  for (std::size_t i = 0; i < s.size(); ++i) EXPECT_EQ(describe(s[i]), expected[i]) << i;
  V in_place(std::in_place_type<Pairish>);
  EXPECT_EQ(describe(in_place), "3:1x");
}

TEST(OneOfTest, CopiesAndAssignmentsAcrossEveryPairKeepTheSource) {
  const std::vector<V> s = samples();
  for (const V& from : s) {
    const std::string want = describe(from);
    V copy(from);
    EXPECT_EQ(describe(copy), want);
    // Five targets for each of five sources gives 25 pairs, same-alternative ones included.
    for (const V& to : s) {
      V a = to;
      a = from;
      EXPECT_EQ(describe(a), want) << describe(to);
    }
    EXPECT_EQ(describe(from), want);
  }
}

TEST(OneOfTest, ConvertingAssignmentAndEmplaceReplaceTheValue) {
  for (const V& start : samples()) {
    V v = start;
    v = Text("other");
    EXPECT_EQ(describe(v), "2:other");
    v = 7;
    EXPECT_EQ(describe(v), "1:7");
    // The reference points into `v`, so the push_back shows in describe(v); it must not be used
    // after the next emplace.
    List<int>& list = v.emplace<List<int>>();
    list.push_back(5);
    EXPECT_EQ(describe(v), "4:5,");
    v.emplace<Monostate>();
    EXPECT_EQ(describe(v), "0:unit");
  }
}

TEST(OneOfTest, AccessorsSeeOnlyTheHeldAlternative) {
  V v(Text("word"));
  EXPECT_TRUE(holds_alternative<Text>(v));
  EXPECT_FALSE(holds_alternative<int>(v));
  EXPECT_EQ(get_if<int>(&v), nullptr);
  ASSERT_NE(get_if<Text>(&v), nullptr);
  EXPECT_EQ(*get_if<Text>(&v), "word");
  // The cast gives the null pointer a type from which the alternatives can be deduced.
  EXPECT_EQ(get_if<Text>(static_cast<V*>(nullptr)), nullptr);
  EXPECT_EQ(get<Text>(static_cast<const V&>(v)), "word");
  EXPECT_THROW(get<int>(v), std::logic_error);
  EXPECT_THROW(get<Monostate>(static_cast<const V&>(v)), std::logic_error);
  // A visit may change the value in place and return a result.
  V n(5);
  int seen = visit(
      [](auto& x) {
        if constexpr (std::is_same<std::decay_t<decltype(x)>, int>::value) {
          // The lambda's plain `auto` return drops the reference, so both branches return int; 5
          // becomes 15 in `n` as well as in the result.
          return x *= 3;
        } else {
          return -1;
        }
      },
      n);
  EXPECT_EQ(seen, 15);
  EXPECT_EQ(describe(n), "1:15");
}

}  // namespace
}  // namespace tarvex
