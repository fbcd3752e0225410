// Option lists: items, forms, keys, and attributes turned into lists.
#include "options/option_list.h"

#include <gtest/gtest.h>

#include "diagnostics/diagnostics.h"
#include "support/test_util.h"

namespace tarvex {
namespace {

using test::Source;

// `lit@pos`, `word key@pos`, `list key@pos`, `nv key@pos` per item.
std::string dump(const Source& src, const std::vector<OptionItem>& items) {
  std::string out;
  for (const OptionItem& item : items) {
    if (!out.empty()) out += ", ";
    // An item is either a literal or a meta, so `meta()` may be dereferenced only once the literal
    // has been ruled out.
    if (item.literal()) {
      out += "lit";
    } else {
      const Meta& m = *item.meta();
      out += holds_alternative<Path>(m)       ? "word "
             : holds_alternative<MetaList>(m) ? "list "
                                              : "nv ";
      out += m.path().key();
    }
    out += "@" + src.where(item.span());
  }
  return out;
}

TEST(OptionListTest, ItemsAndForms) {
  struct Case {
    const char* input;
    const char* expected;
  };
  // `true` and `false` standing alone are literals, but `false = 2` uses the word as a key. A
  // value runs on to the next top-level comma, so `1 + 2 * f(x)` stays one value. One trailing
  // comma is fine; in `a,,` the second comma, in column 3, stands where an item is expected.
  const Case cases[] = {
      {"", ""},
      {"a, b(x), c = 1, \"s\"", "word a@1:1, list b@1:4, nv c@1:10, lit@1:17"},
      {"true, false = 2, true", "lit@1:1, nv false@1:7, lit@1:18"},
      {"::d::e, r#as = \"x\", crate[1] , self{}",
       "word d::e@1:1, nv r#as@1:9, list crate@1:21, "
       "list self@1:32"},
      {"a = b, c = 1 + 2 * f(x),", "nv a@1:1, nv c@1:8"},
      {"-1", "1:1: expected identifier or literal"},
      {"a b", "1:3: expected `,`"},
      {"a,,", "1:3: expected identifier or literal"},
      {"#[x]", "1:1: expected identifier or literal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Source src(c.input);
    Result<std::vector<OptionItem>> r = parse_option_list(src.tokens);
    // Successes and failures are both turned into text, so one column of the table can hold
    // either.
    EXPECT_EQ(r.ok() ? dump(src, r.value()) : src.describe(r.error()), c.expected);
  }
}

// `key: raw? @where` per segment, a leading `::` first.
std::string dump_path(const Source& src, const Path& path) {
  std::string out = path.leading_colon ? ":: " : "";
  // Writes out the raw marker, the arguments and the position of each segment, so two paths that
  // merely print alike would still differ.
  for (const PathSegment& seg : path.segments.items) {
    out += (seg.ident.raw ? "r#" : "") + std::string(seg.ident.text.view());
    out += holds_alternative<Monostate>(seg.args) ? "" : "<args>";
    out += "@" + src.where(seg.ident.span) + " ";
  }
  return out + std::to_string(path.segments.seps.size()) + " seps";
}

// A key of one identifier is read without the path parser; it gives the
// path that parser gives and stops where it stops, for every key.
TEST(OptionListTest, KeysAreThePathsThePathParserReads) {
  const char* keys[] = {
      "a",    "r#as", "crate", "self", "a::b",      "::a",     "a::b::c",   "a ::b", "a::<b>",
      "a::1", "a: b", "a::",   "a(x)", "a = \"s\"", "a::b(x)", "r#type::c", "_ = 1", "a::r#b"};
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    Source src(key);
    ParseContext ctx;
    // Two streams read the same tokens from the start: this one with the general path parser, the
    // other below with the option item parser. Their results can then be compared directly.
    ParseStream general(src.tokens, ctx);
    Result<Path> want = parse_mod_path(general);
    ASSERT_TRUE(want.ok());
    ParseStream in(src.tokens, ctx);
    Result<OptionItem> item = parse_option_item(in);
    ASSERT_TRUE(item.ok()) << src.describe(item.error());
    ASSERT_NE(item.value().meta(), nullptr);
    EXPECT_EQ(dump_path(src, item.value().meta()->path()), dump_path(src, want.value()));
    // The word form ends where the path does.
    if (holds_alternative<Path>(*item.value().meta())) {
      // Checked for the word form alone, since a list or a name-value item goes on to read its
      // arguments or value beyond the path.
      EXPECT_EQ(in.pos(), general.pos());
    }
  }
}

TEST(OptionListTest, EndOfInputUsesEndSpan) {
  Source src("(a =)");
  const Group* g = src.tokens[0].group();
  ASSERT_NE(g, nullptr);
  // The tokens inside the parentheses stop after `=`, so there is no token to blame for the absent
  // value. The error takes the span passed here, that of the group, which starts at 1:1.
  Result<std::vector<OptionItem>> r = parse_option_list(g->stream(), g->span);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(src.where(r.error().first().start), "1:1");
}

TEST(OptionListTest, PrintsItemsBack) {
  Source src("a, b(x), c = 1 + 2, \"s\", true");
  Result<std::vector<OptionItem>> r = parse_option_list(src.tokens);
  ASSERT_TRUE(r.ok());
  TokenStream out;
  for (const OptionItem& item : r.value()) to_tokens(item, out);
  TokenStream expected;
  for (const TokenTree& t : src.tokens) {
    // Items do not hold the commas between them, so those are left out of the expected tokens.
    // Only top-level tokens are looked at, which is enough as this source has no comma inside
    // `b(x)`.
    if (!(t.punct() && t.punct()->ch == ',')) expected.push_back(t);
  }
  EXPECT_EQ(print(out), print(expected));
}

TEST(OptionListTest, AttributeToList) {
  struct Case {
    const char* input;
    const char* expected;
  };
  // A bare attribute and an empty list both give no items, and all three delimiters are accepted.
  // The name-value form is refused at the start of the path, column 3 after `#[`, and the message
  // repeats the path as written, leading `::` included.
  const Case cases[] = {
      {"#[x]", ""},
      {"#[x()]", ""},
      {"#[x(a, b = 1)]", "word a@1:5, nv b@1:8"},
      {"#[x[a]]", "word a@1:5"},
      {"#[x{a}]", "word a@1:5"},
      {"#[x = \"v\"]", "1:3: Name-value arguments are not supported. Use #[x(...)]"},
      {"#[::a::b = 1]", "1:3: Name-value arguments are not supported. Use #[::a::b(...)]"},
      {"#[x(a,,)]", "1:7: expected identifier or literal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Source src(c.input);
    ParseContext ctx;
    ParseStream in(src.tokens, ctx);
    Result<Attribute> attr = parse_outer_attribute(in);
    ASSERT_TRUE(attr.ok()) << src.describe(attr.error());
    Result<std::vector<OptionItem>, OptionError> r = attribute_option_list(attr.value());
    std::string got;
    if (r.ok()) {
      got = dump(src, r.value());
    } else {
      // Each failure in the table must carry a span, so this stops the test before an empty one is
      // dereferenced.
      ASSERT_TRUE(r.error().span().has_value());
      got = src.where(*r.error().span()) + ": " + r.error().text();
    }
    EXPECT_EQ(got, c.expected);
  }
  EXPECT_EQ(text::fill(text::kNameValueNotSupported, "tarvex"),
            "Name-value arguments are not supported. Use #[tarvex(...)]");
}

}  // namespace
}  // namespace tarvex
