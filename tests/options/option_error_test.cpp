// Option errors: texts, spans, locations, composites and message lists.
#include "options/option_error.h"

#include <gtest/gtest.h>

#include "diagnostics/diagnostics.h"

namespace tarvex {
namespace {

// `text@span` for each message, `@0` being the call site.
std::vector<std::string> messages(const MessageListError& e) {
  std::vector<std::string> out;
  for (const Message& m : e.messages()) {
    out.push_back(m.text + "@" + std::to_string(m.start) + "-" + std::to_string(m.end));
  }
  return out;
}

TEST(OptionErrorTest, KindTexts) {
  struct Case {
    OptionError error;
    std::string text;
  };
  // A suggestion is made only for a name that is close enough: `schema` leads to `schemars` and
  // not to `crate`, while `as` gets none although `r#as` is among the candidates. The text of a
  // composite lists its members in order, each with its own location, as in `at c/b`.
  const Case cases[] = {
      {OptionError::custom("free \"text\""), "free \"text\""},
      {OptionError::duplicate_field("crate"), text::fill(text::kDuplicateField, "crate")},
      {OptionError::unknown_field("crat", std::string("crate")),
       "Unknown field: `crat`. Did you mean `crate`?"},
      {OptionError::unknown_field("other", std::nullopt), "Unknown field: `other`"},
      {OptionError::unknown_field_among("schema", {"crate", "schemars"}),
       "Unknown field: `schema`. Did you mean `schemars`?"},
      {OptionError::unknown_field_among("as", {"r#as", "no_default"}), "Unknown field: `as`"},
      {OptionError::unsupported_format("word"), "Unexpected meta-item format `word`"},
      {OptionError::unexpected_type("method_call"), "Unexpected type `method_call`"},
      {OptionError::unknown_value("a b"), "Unknown literal value `a b`"},
      {OptionError::from_list(
           {OptionError::duplicate_field("a"), OptionError::unknown_value("v").at("b").at("c")}),
       "Multiple errors: (Duplicate field `a`, Unknown literal value `v` at c/b)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No error in the table has a location of its own, so the short and the full text must agree.
    // Locations of a composite's members are part of both.
    EXPECT_EQ(c.error.text(), c.text);
    EXPECT_EQ(c.error.full_text(), c.text);
  }
  // The duplicate-field case above builds its expected text from this same template, so it would
  // not notice a change of wording. This line pins the wording itself.
  EXPECT_EQ(std::string(text::kDuplicateField), "Duplicate field `{}`");
}

// Each call to `at` adds its name in front, as an error gains context on its way outwards:
// `at("inner")` and then `at("outer")` reads `outer/inner`.
TEST(OptionErrorTest, LocationIsOutermostFirst) {
  OptionError e = OptionError::unsupported_format("list").at("inner").at("outer");
  EXPECT_EQ(e.location(), (std::vector<std::string>{"outer", "inner"}));
  EXPECT_EQ(e.full_text(), "Unexpected meta-item format `list` at outer/inner");
  EXPECT_EQ(e.text(), "Unexpected meta-item format `list`");
}

TEST(OptionErrorTest, SpanOnceSetIsKept) {
  // The first span wins, so the later 3 has no effect on the 7. This lets outer code offer a
  // fallback span without checking whether a more exact one is already set.
  OptionError e = OptionError::unexpected_type("int").with_span(7).with_span(3);
  ASSERT_TRUE(e.span().has_value());
  EXPECT_EQ(*e.span(), 7u);
  OptionError copy_source = OptionError::unknown_value("x");
  // Called on a named object, `with_span` works on a copy: `copied` has the span and `copy_source`
  // stays without one.
  OptionError copied = copy_source.with_span(5);
  EXPECT_FALSE(copy_source.span().has_value());
  EXPECT_EQ(copied.span(), std::optional<Span>(5));
}

TEST(OptionErrorTest, FromListOfOneIsThatError) {
  // A list of one must not become a composite, because a composite does not pass its span on to
  // its members. The kind and the span of the single member come through unchanged.
  OptionError one = OptionError::from_list({OptionError::duplicate_field("x").with_span(4)});
  EXPECT_EQ(one.kind(), OptionErrorKind::DuplicateField);
  EXPECT_EQ(one.span(), std::optional<Span>(4));
  OptionError two = OptionError::from_list(
      {OptionError::duplicate_field("x"), OptionError::duplicate_field("y")});
  EXPECT_EQ(two.kind(), OptionErrorKind::Composite);
  EXPECT_EQ(two.members().size(), 2u);
}

// Only the first message is kept, and only its start. The range from 3 to 9 therefore comes back
// as `@3-3`, and the second message is dropped.
TEST(OptionErrorTest, FromSyntaxTakesFirstMessageAtItsStart) {
  MessageListError syntax("expected `,`", 3, 9);
  syntax.combine(MessageListError("second", 11));
  OptionError e = OptionError::from_syntax(syntax);
  EXPECT_EQ(e.kind(), OptionErrorKind::Custom);
  EXPECT_EQ(e.text(), "expected `,`");
  EXPECT_EQ(e.span(), std::optional<Span>(3));
  EXPECT_EQ(messages(e.to_message_list()), (std::vector<std::string>{"expected `,`@3-3"}));
}

TEST(OptionErrorTest, SingleErrorMessage) {
  // With a span: the kind's text alone, the location not shown.
  OptionError spanned = OptionError::unexpected_type("int").with_span(12).at("crate");
  EXPECT_EQ(messages(spanned.to_message_list()),
            (std::vector<std::string>{"Unexpected type `int`@12-12"}));
  // Without one: the full text at the call site.
  OptionError bare = OptionError::unsupported_format("word").at("crate");
  EXPECT_EQ(messages(bare.to_message_list()),
            (std::vector<std::string>{"Unexpected meta-item format `word` at crate@0-0"}));
  EXPECT_EQ(messages(OptionError::unknown_value("v").to_message_list()),
            (std::vector<std::string>{"Unknown literal value `v`@0-0"}));
}

TEST(OptionErrorTest, CompositesFlattenAllTheWayDown) {
  // The spans 99 and 98 sit on the two composites only. Neither may appear in the messages below,
  // so one that leaked down to a member would be noticed at once.
  OptionError inner = OptionError::from_list({
                                                 OptionError::custom("b").at("x"),
                                                 OptionError::custom("c").with_span(3),
                                             })
                          .at("mid")
                          .with_span(99);
  OptionError outer = OptionError::from_list({
                                                 OptionError::custom("a").with_span(1),
                                                 std::move(inner),
                                                 OptionError::custom("d"),
                                             })
                          .at("outer")
                          .with_span(98);
  // Flattening replaces the inner composite by its members in place, giving `a`, `b`, `c`, `d`.
  std::vector<OptionError> leaves = outer.flatten();
  ASSERT_EQ(leaves.size(), 4u);
  // The location of every enclosing composite goes in front of the member's own: `outer`, then
  // `mid`, then `x`.
  EXPECT_EQ(leaves[1].location(), (std::vector<std::string>{"outer", "mid", "x"}));
  // The leaf `c` has a location too, yet its message is just `c@3-3`, because an error with a span
  // is shown without its location.
  EXPECT_EQ(leaves[2].location(), (std::vector<std::string>{"outer", "mid"}));
  // Neither composite's span reaches a member without one.
  EXPECT_EQ(messages(outer.to_message_list()), (std::vector<std::string>{
                                                   "a@1-1",
                                                   "b at outer/mid/x@0-0",
                                                   "c@3-3",
                                                   "d at outer@0-0",
                                               }));
}

}  // namespace
}  // namespace tarvex
