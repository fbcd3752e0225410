// Placeholder replacement and type search: every type form, the positions
// that are and are not entered, commas and spans.
#include "lib/serde_as/replace_infer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_util.h"
#include "support/token_compare.h"

namespace tarvex {
namespace {

using test::Source;

Type parse_type_text(Source& src) { return src.must_parse<Type>(parse_type); }

// Printed tokens without whitespace, so comparisons do not hang on spacing.
std::string compact(const TokenStream& tokens) {
  std::string out;
  for (char c : print(tokens)) {
    if (c != ' ' && c != '\n') out += c;
  }
  return out;
}

std::string compact_text(std::string_view text) { return compact(Source(text).tokens); }

// `ty` with `_` replaced by `::tarvex::Same`, printed compactly.
std::string replaced(std::string_view ty) {
  Source src(ty);
  Source same("::tarvex::Same");
  Type result =
      replace_infer_type_with_type(parse_type_text(src), same.must_parse<Type>(parse_type));
  return compact(tokens_of(result));
}

TEST(ReplaceInferTest, ReplacesInEveryVisitedPosition) {
  struct Case {
    const char* input;
    const char* expected;
  };
  const Case cases[] = {
      {"_", "::tarvex::Same"},
      {"Vec<_>", "Vec<::tarvex::Same>"},
      {"Map<DisplayFromStr, _>", "Map<DisplayFromStr, ::tarvex::Same>"},
      {"Vec<Vec<Option<_>>>", "Vec<Vec<Option<::tarvex::Same>>>"},
      {"(_, Vec<_>, u8,)", "(::tarvex::Same, Vec<::tarvex::Same>, u8,)"},
      {"(_,)", "(::tarvex::Same,)"},
      {"(_, _)", "(::tarvex::Same, ::tarvex::Same)"},
      {"()", "()"},
      {"HashMap<String, _,>", "HashMap<String, ::tarvex::Same>"},
      {"[_; 4]", "[::tarvex::Same; 4]"},
      {"[u8; _]", "[u8; _]"},
      {"[_; _]", "[::tarvex::Same; _]"},
      {"[_]", "[::tarvex::Same]"},
      {"&'a [_]", "&'a [::tarvex::Same]"},
      {"&'a mut _", "&'a mut ::tarvex::Same"},
      {"&_", "&::tarvex::Same"},
      {"*const _", "*const ::tarvex::Same"},
      {"*mut Vec<_>", "*mut Vec<::tarvex::Same>"},
      {"(_)", "(::tarvex::Same)"},
      {"Box<dyn Fn(_) -> _>", "Box<dyn Fn(_) -> _>"},
      {"Box<Fn(_) -> _>", "Box<Fn(::tarvex::Same) -> ::tarvex::Same>"},
      {"Fn(_, u8,) -> _", "Fn(::tarvex::Same, u8) -> ::tarvex::Same"},
      {"Fn(_)", "Fn(::tarvex::Same)"},
      {"fn(_) -> _", "fn(_) -> _"},
      {"impl Iterator<Item = _>", "impl Iterator<Item = _>"},
      {"dyn Tr<_>", "dyn Tr<_>"},
      {"m!(_)", "m!(_)"},
      {"!", "!"},
      {"Iterator<Item = _>", "Iterator<Item = _>"},
      {"Tr<_, Item = _>", "Tr<::tarvex::Same, Item = _>"},
      {"Tr<Item: Copy, _>", "Tr<Item: Copy, ::tarvex::Same>"},
      {"Vec::<_>", "Vec::<::tarvex::Same>"},
      {"V<'a, _, 3, {N}>", "V<'a, ::tarvex::Same, 3, {N}>"},
      {"<_ as Trait>::Assoc<_>", "<_ as Trait>::Assoc<::tarvex::Same>"},
      {"<_>::Assoc", "<_>::Assoc"},
      {"a::B<_>::C<_>", "a::B<_>::C<::tarvex::Same>"},
      {"a::B<_>::C", "a::B<_>::C"},
      {"u32", "u32"},
      {"(Vec<_>, [_; 2], &[_])", "(Vec<::tarvex::Same>, [::tarvex::Same; 2], &[::tarvex::Same])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(replaced(c.input), compact_text(c.expected));
  }
}

TEST(ReplaceInferTest, OneElementTupleStaysTuple) {
  Source src("(_,)");
  Source same("S");
  Type result =
      replace_infer_type_with_type(parse_type_text(src), same.must_parse<Type>(parse_type));
  const TypeTuple* tuple = get_if<TypeTuple>(&result);
  ASSERT_NE(tuple, nullptr);
  EXPECT_EQ(tuple->elems.size(), 1u);
  EXPECT_TRUE(tuple->elems.trailing());
  // Printing and parsing again still gives a tuple, not a parenthesised type.
  TokenStream printed = tokens_of(result);
  Result<Type> again = parse_all<Type>(printed, parse_type);
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(holds_alternative<TypeTuple>(again.value()));
}

// Spans: kept for tokens of the input, the replacement's own for each
// inserted copy, the call site for commas written anew between arguments; a
// tuple's commas keep theirs.
TEST(ReplaceInferTest, SpansOfKeptAndNewTokens) {
  Source src("Map<K, _,>");
  TokenStream same_tokens = src.lex_more("Same");
  Type same = parse_all<Type>(same_tokens, parse_type).value();
  Type input = parse_type_text(src);
  TokenStream out = tokens_of(replace_infer_type_with_type(input, same));
  // Map < K , Same >
  ASSERT_EQ(out.size(), 6u);
  const TokenStream& in = src.tokens;
  EXPECT_EQ(out[0].span(), in[0].span());
  EXPECT_EQ(out[1].span(), in[1].span());
  EXPECT_EQ(out[2].span(), in[2].span());
  ASSERT_NE(out[3].punct(), nullptr);
  EXPECT_EQ(out[3].punct()->ch, ',');
  EXPECT_EQ(out[3].span(), kCallSite);
  EXPECT_NE(in[3].span(), kCallSite);
  EXPECT_EQ(out[4].span(), same_tokens[0].span());
  ASSERT_NE(out[5].punct(), nullptr);
  EXPECT_EQ(out[5].punct()->ch, '>');
  EXPECT_EQ(out[5].span(), in[6].span());

  Source tuple_src("(_, u8,)");
  TokenStream tuple_out = tokens_of(replace_infer_type_with_type(parse_type_text(tuple_src), same));
  ASSERT_EQ(tuple_out.size(), 1u);
  const Group* g = tuple_out[0].group();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->span, tuple_src.tokens[0].span());
  const TokenStream& inner = g->stream();
  const TokenStream& inner_in = tuple_src.tokens[0].group()->stream();
  ASSERT_EQ(inner.size(), 4u);
  EXPECT_EQ(inner[0].span(), same_tokens[0].span());
  EXPECT_EQ(inner[1].span(), inner_in[1].span());
  EXPECT_EQ(inner[3].span(), inner_in[3].span());
}

// An unchanged type prints exactly the tokens it was parsed from, groups
// included (the commas of a last segment are written anew only where they
// differ).
TEST(ReplaceInferTest, TypesWithoutPlaceholderPrintAsParsed) {
  const char* cases[] = {"(u8, [u16; 2], &'a [u32])", "fn(_) -> _", "dyn Fn(_)", "<_ as Tr>::X",
                         "*const (u8,)"};
  Source same("S");
  Type replacement = same.must_parse<Type>(parse_type);
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Source src(text);
    Type ty = parse_type_text(src);
    test::expect_same_tokens(tokens_of(ty),
                             tokens_of(replace_infer_type_with_type(ty, replacement)));
  }
}

// A type passed through a declarative macro sits in an invisible group.
TEST(ReplaceInferTest, InvisibleGroupIsEntered) {
  TokenStream infer = Source("_").tokens;
  TokenStream tokens;
  tokens.emplace_back(Ident("Vec"));
  tokens.emplace_back(Punct('<'));
  tokens.emplace_back(Group(Delimiter::None, infer));
  tokens.emplace_back(Punct('>'));
  Result<Type> ty = parse_all<Type>(tokens, parse_type);
  ASSERT_TRUE(ty.ok());
  Source same("S");
  TokenStream out =
      tokens_of(replace_infer_type_with_type(ty.value(), same.must_parse<Type>(parse_type)));
  ASSERT_EQ(out.size(), 4u);
  const Group* g = out[2].group();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->delimiter, Delimiter::None);
  ASSERT_EQ(g->stream().size(), 1u);
  ASSERT_NE(g->stream()[0].ident(), nullptr);
  EXPECT_EQ(g->stream()[0].ident()->text, "S");

  Ident borrow_cow("BorrowCow");
  TokenStream cow_tokens;
  cow_tokens.emplace_back(Ident("Option"));
  cow_tokens.emplace_back(Punct('<'));
  cow_tokens.emplace_back(Group(Delimiter::None, Source("BorrowCow").tokens));
  cow_tokens.emplace_back(Punct('>'));
  Result<Type> cow = parse_all<Type>(cow_tokens, parse_type);
  ASSERT_TRUE(cow.ok());
  EXPECT_TRUE(has_type_embedded(cow.value(), borrow_cow));
}

// Nesting as deep as the parser allows is replaced all the way down.
TEST(ReplaceInferTest, DeepNesting) {
  std::string text;
  const int depth = 100;
  for (int i = 0; i < depth; ++i) text += "Vec<";
  text += "_";
  for (int i = 0; i < depth; ++i) text += ">";
  std::string expected = compact_text(text);
  expected.replace(expected.find('_'), 1, "::tarvex::Same");
  EXPECT_EQ(replaced(text), expected);
}

TEST(HasTypeEmbeddedTest, SearchesTheSamePositions) {
  struct Case {
    const char* type;
    bool expected;
  };
  const Case cases[] = {
      {"BorrowCow", true},
      {"tarvex::BorrowCow", true},
      {"::tarvex::BorrowCow", true},
      {"BorrowCow<'a>", true},
      {"Option<BorrowCow>", true},
      {"Vec<Vec<BorrowCow>>", true},
      {"(u8, BorrowCow)", true},
      {"(BorrowCow,)", true},
      {"&[BorrowCow]", true},
      {"&'a mut BorrowCow", true},
      {"*const BorrowCow", true},
      {"[BorrowCow; 2]", true},
      {"(BorrowCow)", true},
      {"F<Fn(BorrowCow)>", true},
      {"F<Fn(u8) -> BorrowCow>", true},
      {"<X as Tr>::Y<BorrowCow>", true},
      {"Cow", false},
      {"Cow<'a, str>", false},
      {"BorrowCows", false},
      {"BorrowCow::X", false},
      {"BorrowCow<'a>::X", false},
      {"<BorrowCow as Tr>::X", false},
      {"Option<fn(BorrowCow)>", false},
      {"fn(BorrowCow)", false},
      {"dyn Tr<BorrowCow>", false},
      {"impl Tr<BorrowCow>", false},
      {"Tr<Item = BorrowCow>", false},
      {"m!(BorrowCow)", false},
      {"[u8; BorrowCow]", false},
      {"_", false},
      {"!", false},
  };
  Ident name("BorrowCow");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Source src(c.type);
    EXPECT_EQ(has_type_embedded(parse_type_text(src), name), c.expected);
  }
}

// `scan_type` says whether the replacement changes the printed text, so that
// an unchanged type is printed without it: on every input it must agree with
// printing the replacement (made from a parse of its own, since the
// replacement edits the nodes it is given) and the type as parsed. The cases
// include each reason for a change (a `_`, a trailing comma, a joint comma
// in a last segment's arguments) and the look-alikes that change nothing.
TEST(ScanTypeTest, ChangesTextAgreesWithThePrintedReplacement) {
  struct Case {
    const char* type;
    bool changes;
  };
  const Case cases[] = {
      {"u32", false},
      {"_", true},
      {"Vec<DisplayFromStr>", false},
      {"Vec<_>", true},
      {"HashMap<DisplayFromStr, _>", true},
      {"HashMap<K, V>", false},
      {"HashMap<K, V,>", true},
      {"Vec<u8,>", true},
      {"Vec<>", false},
      {"Foo<'a, 'b>", false},
      {"Foo<'a,'b>", false},
      {"Vec<Vec<Option<u8>>>", false},
      {"Vec<Vec<Option<_>>>", true},
      {"Vec<Map<K, V,>>", true},
      {"a::B<_>::C", false},
      {"a::B<K,>::C<u8>", false},
      {"<_ as Trait>::Assoc", false},
      {"[u8; _]", false},
      {"[_; 2]", true},
      {"(u8, u16,)", false},
      {"(u8, _)", true},
      {"(u8)", false},
      {"&'a [u8]", false},
      {"*const _", true},
      {"fn(_) -> _", false},
      {"dyn Tr<_>", false},
      {"impl Tr<_>", false},
      {"Iterator<Item = _>", false},
      {"Fn(u8, u16) -> u32", false},
      {"Fn(u8,) -> u32", true},
      {"Fn(u8) -> _", true},
      {"m!(_)", false},
  };
  Source same_src("::tarvex::Same");
  Type same = same_src.must_parse<Type>(parse_type);
  Ident name("BorrowCow");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Source src(c.type);
    Type ty = parse_type_text(src);
    TypeScan scan = scan_type(ty, name);
    std::string as_parsed = print(tokens_of(ty));
    Source again(c.type);
    std::string replaced =
        print(tokens_of(replace_infer_type_with_type(parse_type_text(again), same)));
    EXPECT_EQ(scan.changes_text, replaced != as_parsed) << as_parsed << " / " << replaced;
    EXPECT_EQ(scan.changes_text, c.changes);
    EXPECT_FALSE(scan.embeds_name);
  }
}

// A comma joint to the next token (as a driver may hand one over) prints
// without the space that the replacement's own comma gets.
TEST(ScanTypeTest, JointCommaChangesText) {
  Source src("Map<K, V>");
  TokenStream tokens = src.tokens.copy();
  Punct* comma = get_if<Punct>(&tokens[3]);
  ASSERT_NE(comma, nullptr);
  comma->spacing = Spacing::Joint;
  Type ty = parse_all<Type>(tokens, parse_type).value();
  Source same_src("S");
  Type same = same_src.must_parse<Type>(parse_type);
  EXPECT_TRUE(scan_type(ty, Ident("BorrowCow")).changes_text);
  std::string as_parsed = print(tokens_of(ty));
  EXPECT_NE(print(tokens_of(replace_infer_type_with_type(ty, same))), as_parsed);
}

// The in-place replacement gives what the copying one gives, and `scan_type`
// finds the name where `has_type_embedded` does, whatever else it finds.
TEST(ScanTypeTest, InPlaceReplacementAndNameSearchAgree) {
  const char* cases[] = {"_",
                         "Vec<_>",
                         "(BorrowCow, _)",
                         "Map<BorrowCow, Vec<_>,>",
                         "&'a [BorrowCow]",
                         "Fn(_) -> BorrowCow",
                         "fn(BorrowCow)",
                         "u8"};
  Source same_src("S");
  Type same = same_src.must_parse<Type>(parse_type);
  Ident name("BorrowCow");
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Source a(text);
    Source b(text);
    Type copied = replace_infer_type_with_type(parse_type_text(a), same);
    Type in_place = parse_type_text(b);
    EXPECT_EQ(scan_type(in_place, name).embeds_name, has_type_embedded(in_place, name));
    replace_infer_in_place(in_place, same);
    EXPECT_EQ(print(tokens_of(in_place)), print(tokens_of(copied)));
  }
}

TEST(HasTypeEmbeddedTest, ComparesIdentifiersExactly) {
  Source src("r#BorrowCow");
  Type ty = parse_type_text(src);
  EXPECT_FALSE(has_type_embedded(ty, Ident("BorrowCow")));
  EXPECT_TRUE(has_type_embedded(ty, Ident("BorrowCow", kCallSite, true)));
  Source other("Vec<Other>");
  EXPECT_TRUE(has_type_embedded(parse_type_text(other), Ident("Other")));
  EXPECT_FALSE(has_type_embedded(parse_type_text(other), Ident("BorrowCow")));
}

}  // namespace
}  // namespace tarvex
