// OneOf: the alternative and its contents kept whole through construction,
// copies, moves and assignments across alternatives; a failed construction
// leaves a valid value; reading the wrong alternative throws.
#include "platform/variant.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace tarvex {
namespace {

// Long strings, so that a lost or doubled buffer shows under the sanitizers.
const std::string kLong(100, 'a');
const std::string kOther(80, 'b');

// Copies throw bad_alloc while `fail` is set, as an allocation would.
struct Fragile {
  static bool fail;
  std::string text;
  explicit Fragile(std::string t) : text(std::move(t)) {}
  Fragile(const Fragile& o) : text(o.text) {
    if (fail) throw std::bad_alloc();
  }
  Fragile(Fragile&&) noexcept = default;
  Fragile& operator=(const Fragile& o) {
    if (fail) throw std::bad_alloc();
    text = o.text;
    return *this;
  }
  Fragile& operator=(Fragile&&) noexcept = default;
};
bool Fragile::fail = false;

using V = OneOf<Monostate, int, std::string, std::vector<std::string>, Fragile>;

// The alternative's position and contents, through a visit.
std::string describe(const V& v) {
  return std::to_string(v.index()) + ":" +
         visit(
             [](const auto& x) -> std::string {
               using T = std::decay_t<decltype(x)>;
               if constexpr (std::is_same<T, Monostate>::value) {
                 return "unit";
               } else if constexpr (std::is_same<T, int>::value) {
                 return std::to_string(x);
               } else if constexpr (std::is_same<T, std::string>::value) {
                 return x;
               } else if constexpr (std::is_same<T, Fragile>::value) {
                 return "fragile " + x.text;
               } else {
                 std::string out;
                 for (const std::string& s : x) out += s + ",";
                 return out;
               }
             },
             v);
}

// One value of every alternative, two of the string one.
std::vector<V> samples() {
  std::vector<V> out;
  out.emplace_back();
  out.emplace_back(42);
  out.emplace_back(kLong);
  out.emplace_back(std::string(kOther));
  out.emplace_back(std::vector<std::string>{kLong, kOther});
  out.emplace_back(Fragile(kOther));
  return out;
}

TEST(OneOfTest, ConstructionHoldsTheGivenAlternative) {
  const std::vector<V> s = samples();
  const char* const expected[] = {"0:unit", "1:42", "2:", "2:", "3:", "4:fragile "};
  const std::string tails[] = {"", "", kLong, kOther, kLong + "," + kOther + ",", kOther};
  ASSERT_EQ(s.size(), 6u);
  for (std::size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(describe(s[i]), expected[i] + tails[i]) << i;
  }
  V in_place(std::in_place_type<std::string>, 3, 'x');
  EXPECT_EQ(describe(in_place), "2:xxx");
}

TEST(OneOfTest, CopiesMovesAndAssignmentsAcrossEveryPairKeepTheSource) {
  const std::vector<V> s = samples();
  for (const V& from : s) {
    const std::string want = describe(from);
    V copy(from);
    EXPECT_EQ(describe(copy), want);
    V moved(std::move(copy));
    EXPECT_EQ(describe(moved), want);
    for (const V& to : s) {
      V a = to;
      a = from;
      EXPECT_EQ(describe(a), want) << describe(to);
      V b = to;
      b = V(from);
      EXPECT_EQ(describe(b), want) << describe(to);
      V c = to;
      // Through a reference, so the compiler does not flag the self-assignment.
      const V& same = c;
      c = same;
      EXPECT_EQ(describe(c), describe(to));
    }
    EXPECT_EQ(describe(from), want);
  }
}

TEST(OneOfTest, ConvertingAssignmentAndEmplaceReplaceTheValue) {
  for (const V& start : samples()) {
    V v = start;
    v = std::string(kOther);
    EXPECT_EQ(describe(v), "2:" + kOther);
    const std::string lvalue = kLong;
    v = lvalue;
    EXPECT_EQ(describe(v), "2:" + kLong);
    v = 7;
    EXPECT_EQ(describe(v), "1:7");
    std::vector<std::string>& list = v.emplace<std::vector<std::string>>(2, kLong);
    list.push_back("c");
    EXPECT_EQ(describe(v), "3:" + kLong + "," + kLong + ",c,");
    v.emplace<Monostate>();
    EXPECT_EQ(describe(v), "0:unit");
  }
}

TEST(OneOfTest, AccessorsSeeOnlyTheHeldAlternative) {
  V v(kLong);
  EXPECT_TRUE(holds_alternative<std::string>(v));
  EXPECT_FALSE(holds_alternative<int>(v));
  EXPECT_EQ(get_if<int>(&v), nullptr);
  ASSERT_NE(get_if<std::string>(&v), nullptr);
  EXPECT_EQ(*get_if<std::string>(&v), kLong);
  EXPECT_EQ(get_if<std::string>(static_cast<V*>(nullptr)), nullptr);
  get<std::string>(v) += "!";
  EXPECT_EQ(get<std::string>(static_cast<const V&>(v)), kLong + "!");
  std::string taken = get<std::string>(std::move(v));
  EXPECT_EQ(taken, kLong + "!");
  EXPECT_THROW(get<int>(v), std::logic_error);
  EXPECT_THROW(get<Monostate>(static_cast<const V&>(v)), std::logic_error);
  // A visit may change the value in place and return a result.
  V n(5);
  int seen = visit(
      [](auto& x) {
        if constexpr (std::is_same<std::decay_t<decltype(x)>, int>::value) {
          return x *= 3;
        } else {
          return -1;
        }
      },
      n);
  EXPECT_EQ(seen, 15);
  EXPECT_EQ(describe(n), "1:15");
}

TEST(OneOfTest, AFailedCopyLeavesAValidValue) {
  const V fragile{Fragile(kLong)};
  Fragile::fail = true;
  // Across alternatives the copy is made first: the target keeps its value.
  V target(kOther);
  EXPECT_THROW(target = fragile, std::bad_alloc);
  EXPECT_EQ(describe(target), "2:" + kOther);
  // Emplacing from a copy destroys the old value first, then falls back to
  // the first alternative that is made without throwing.
  V replaced(kOther);
  EXPECT_THROW(replaced.emplace<Fragile>(get<Fragile>(fragile)), std::bad_alloc);
  EXPECT_EQ(describe(replaced), "0:unit");
  V same{Fragile(kOther)};
  EXPECT_THROW(same = fragile, std::bad_alloc);
  Fragile::fail = false;
  EXPECT_EQ(describe(same), "4:fragile " + kOther);
  replaced = fragile;
  EXPECT_EQ(describe(replaced), "4:fragile " + kLong);
}

// Without an alternative made without throwing, emplace makes the new value
// before it lets go of the old one.
TEST(OneOfTest, AFailedEmplaceWithoutFallbackKeepsTheOldValue) {
  struct Count {
    explicit Count(int v) : n(v) {}
    int n;
  };
  using W = OneOf<Count, Fragile>;
  W w{Fragile(kLong)};
  const Fragile source(kOther);
  Fragile::fail = true;
  EXPECT_THROW(w.emplace<Fragile>(source), std::bad_alloc);
  Fragile::fail = false;
  ASSERT_NE(get_if<Fragile>(&w), nullptr);
  EXPECT_EQ(get<Fragile>(w).text, kLong);
  w.emplace<Fragile>(source);
  EXPECT_EQ(get<Fragile>(w).text, kOther);
}

}  // namespace
}  // namespace tarvex
