/*
 * Pins down when a type pattern, as written on the left of an `apply` rule, accepts a field's
 * type. Patterns and types are both parsed from Rust source with `parse_type` and handed to
 * `ty_pattern_matches_ty`, pattern first. A table covers the forms that can be written directly;
 * two further tests build what needs special setup, a type inside an invisible group and a type
 * held only as tokens.
 */
#include "apply/type_pattern.h"

#include <gtest/gtest.h>

#include "support/test_util.h"

namespace tarvex {
namespace {

Type type_of(const test::Source& src) { return src.must_parse<Type>(parse_type); }

// The two sides are not interchangeable: `&str` as the pattern accepts `&'static str`, but
// `&'static str` as the pattern refuses `&str`.
struct MatchCase {
  const char* pattern;
  const char* ty;
  bool matches;
};

TEST(TypePatternTest, MatchesAsTheRulesSay) {
  // A path without generic arguments accepts any arguments, so `Option` takes `Option<bool>`, yet
  // `Option<_>` refuses a bare `Option`. `_` works as a wildcard for a type argument, element,
  // pointee or array length, but not inside `fn(_)`, `Fn(_)`, `Item = _` or `<_ as Trait>`.
  // References ignore `mut`, and a lifetime counts only if the pattern names one; raw pointers do
  // compare `const` with `mut`. Array lengths compare as written, so `4` differs from `0x4`.
  const MatchCase cases[] = {
      {"_", "Option<bool>", true},
      {"_", "BTreeMap<&'static str, Vec<u32>>", true},
      {"Option", "Option<bool>", true},
      {"Option", "Option<String>", true},
      {"Option", "std::option::Option<bool>", false},
      {"Option<bool>", "Option<bool>", true},
      {"Option<bool>", "Option<u8>", false},
      {"Option<_>", "Option<Vec<u8>>", true},
      {"Option<_>", "Option", false},
      {"BTreeMap<String, u32>", "BTreeMap<String, u32>", true},
      {"BTreeMap<String, _>", "BTreeMap<String, u32>", true},
      {"BTreeMap<String, _>", "BTreeMap<String, bool>", true},
      {"[u8; _]", "[u8; 1]", true},
      {"[u8; _]", "[u8; N]", true},
      {"[u8; 4]", "[u8; 0x4]", false},
      {"[u8; 4]", "[u8; 4usize]", false},
      {"[u8; 4]", "[u8; 4]", true},
      {"[_; 2]", "[String; 2]", true},
      {"&str", "&'static str", true},
      {"&str", "&mut str", true},
      {"&'static str", "&str", false},
      {"&'a mut str", "&'a str", true},
      {"*const u8", "*mut u8", false},
      {"*const _", "*const u8", true},
      {"(_, _)", "(u8, String)", true},
      {"(_, _)", "(u8, String, bool)", false},
      {"(u8)", "u8", false},
      {"u8", "(u8)", false},
      {"(u8)", "(u8)", true},
      {"Cow", "Cow<'a, str>", true},
      {"Cow<'_, str>", "Cow<'a, str>", false},
      {"Foo<_>", "Foo<N>", true},
      {"Foo<_>", "Foo<3>", false},
      {"<_ as Trait>::Out", "<T as Trait>::Out", false},
      {"<T as Trait>::Out", "<T as Trait>::Out", true},
      {"<T>::Out", "<T as Trait>::Out", false},
      {"Box<dyn Display>", "Box<dyn Display>", true},
      {"dyn Display", "dyn Display + Send", false},
      {"dyn Display + Send", "dyn Display + Send", true},
      {"()", "()", true},
      {"()", "(u8,)", false},
      {"(_,)", "(u8,)", true},
      {"Vec<>", "Vec<>", true},
      {"Vec<>", "Vec", false},
      {"Vec", "Vec<>", true},
      {"fn(u8) -> u8", "fn(u8) -> u8", true},
      {"fn(u8) -> u8", "fn(u8,) -> u8", false},
      {"fn(_) -> u8", "fn(u8) -> u8", false},
      {"::std::option::Option", "::std::option::Option<u8>", true},
      {"::std::option::Option", "std::option::Option<u8>", false},
      {"std::option::Option", "::std::option::Option<u8>", false},
      {"impl Display", "impl Display", true},
      {"impl Display", "impl Debug", false},
      {"m!(a + b)", "m!(a + b)", true},
      {"m!(a + b)", "m![a + b]", false},
      {"m!(a+=b)", "m!(a + = b)", false},
      {"!", "!", true},
      {"!", "()", false},
      {"[_]", "[Vec<u8>]", true},
      {"[u8]", "[u16]", false},
      {"Fn(_) -> u8", "Fn(u8) -> u8", false},
      {"Fn(u8) -> u8", "Fn(u8) -> u8", true},
      {"Iterator<Item = _>", "Iterator<Item = u8>", false},
      {"Iterator<Item = u8>", "Iterator<Item = u8>", true},
      {"Foo<'a>", "Foo<'b>", false},
      {"HashMap<_, Vec<_>>", "HashMap<String, Vec<u8>>", true},
      {"HashMap<_, Vec<_>>", "HashMap<String, Option<u8>>", false},
      {"_", "fn(u8)", true},
      {"_", "impl Display", true},
      {"_", "dyn Display", true},
      {"_", "[u8; 3]", true},
      {"Option<u8>", "Option", false},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " against " + c.ty);
    test::Source pattern(c.pattern);
    test::Source ty(c.ty);
    // The pattern has to stay the first argument, since swapping the two changes the result for
    // many rows.
    EXPECT_EQ(ty_pattern_matches_ty(type_of(pattern), type_of(ty)), c.matches);
  }
}

// A type passed through a declarative macro arrives in an invisible group; on
// either side the group is looked through.
TEST(TypePatternTest, LooksThroughInvisibleGroups) {
  test::Source inner("Option<u8>");
  // Built by hand, because a group with `Delimiter::None` has no characters that could be written
  // in source text.
  TokenStream wrapped{Group(Delimiter::None, inner.tokens)};
  Type grouped = parse_all<Type>(wrapped, parse_type).value();
  // Makes sure the parser kept the group as a `TypeGroup`; had it unwrapped the group itself, the
  // checks below would pass without testing the matcher.
  ASSERT_TRUE(holds_alternative<TypeGroup>(grouped));

  test::Source option("Option");
  test::Source other("Vec");
  EXPECT_TRUE(ty_pattern_matches_ty(type_of(option), grouped));
  // Here the group is on the pattern side, and its content `Option<u8>` has to match in full.
  EXPECT_TRUE(ty_pattern_matches_ty(grouped, type_of(inner)));
  // Looking through the group must not turn it into a wildcard: `Vec` still refuses the
  // `Option<u8>` inside.
  EXPECT_FALSE(ty_pattern_matches_ty(type_of(other), grouped));
}

// A pattern the parser keeps only as tokens matches nothing, itself included.
TEST(TypePatternTest, VerbatimMatchesNothing) {
  // Constructed directly, so the test does not depend on which sources the parser leaves as
  // verbatim tokens.
  Type verbatim = TypeVerbatim{test::Source("dyn* Tr").tokens};
  EXPECT_FALSE(ty_pattern_matches_ty(verbatim, verbatim));
  test::Source any("_");
  // `_` still accepts a verbatim type, so the refusal above comes from the verbatim pattern and
  // not from the type it is held against.
  EXPECT_TRUE(ty_pattern_matches_ty(type_of(any), verbatim));
}

}  // namespace
}  // namespace tarvex
