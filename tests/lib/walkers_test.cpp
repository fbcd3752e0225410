// The field walkers and the field queries.
#include "lib/walkers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics/diagnostics.h"
#include "options/compile_error.h"
#include "options/option_error.h"
#include "support/test_util.h"
#include "utils/collect_error.h"

namespace tarvex {
namespace {

using test::Source;

// The printed form of source text, to compare outputs whitespace-insensitively.
std::string normalized(std::string_view text) { return print(Source(text).tokens); }

// `::tarvex`, with call-site spans.
Path default_crate_path() {
  Source src("::tarvex");
  return src.must_parse<Path>(parse_path);
}

// A single-error function that records each field it sees and changes
// nothing.
FieldFunction recorder(std::vector<std::string>& seen) {
  // The lambda keeps a reference to `seen`, so the vector must outlive the returned function;
  // callers declare it just before the walk and read it afterwards. Returning nullopt for each
  // field means that the recorder itself can never make a walk fail.
  return [&seen](Field& field) -> std::optional<std::string> {
    // Stores the field in the spacing that `print` gives, so `a: u8` is recorded as `a : u8`.
    // Expected values have to be put through `normalized` before they are compared with this.
    seen.push_back(print(tokens_of(field)));
    return std::nullopt;
  };
}

// Attribute paths that mark fields in test sources: `#[bad]` fails, `#[gone]`
// fails after removing every attribute, `#[drop]` is removed before the call
// returns, `#[add]` asks for `#[added]`.
bool has_attr(const Field& field, std::string_view name) {
  // Compares the attribute's path alone, so any arguments after it make no difference to the
  // match.
  for (const Attribute& a : field.attrs) {
    if (a.path_is(name)) return true;
  }
  return false;
}

// Removes every attribute whose path is `name`, duplicates included, and keeps the others in their
// order.
void remove_attrs(Field& field, std::string_view name) {
  List<Attribute> kept;
  // Kept attributes are moved out of the list while it is being walked. That is fine only because
  // the whole list is replaced right after the loop, so no moved-from element is looked at again.
  for (Attribute& a : field.attrs) {
    if (!a.path_is(name)) kept.push_back(std::move(a));
  }
  field.attrs = std::move(kept);
}

// Parses one attribute from a text of its own, so its position belongs to that text and not to the
// item under test. Tests that add such an attribute compare printed output, never its position.
Attribute attribute(std::string_view text) {
  Source src(text);
  return src.must_parse<Attribute>(parse_outer_attribute);
}

// Acts on the markers above.
std::optional<std::string> marking_function(Field& field) {
  // The new attribute goes at the end of the list, so `#[add] a: u8` becomes `#[add] #[added] a:
  // u8` and the field still starts with the token it had.
  if (has_attr(field, "add")) field.attrs.push_back(attribute("#[added]"));
  // The failure is decided before any attribute is removed. Once the list is cleared on the next
  // line, `gone` could no longer be found and the field would count as a success.
  bool bad = has_attr(field, "bad") || has_attr(field, "gone");
  if (has_attr(field, "gone")) field.attrs.clear();
  remove_attrs(field, "drop");
  // A named field is reported in its written form, which keeps the raw prefix: `r#type` gives `bad
  // r#type`. Tuple fields have no identifier and share one fixed text, so only the position tells
  // two of them apart.
  if (bad) return "bad " + (field.ident ? field.ident->written() : std::string("tuple field"));
  return std::nullopt;
}

// Folds a sequence of statuses into one: success if none failed, otherwise a single error holding
// every message in input order. An empty sequence counts as success.
TEST(CollectErrorTest, KeepsEveryErrorInOrder) {
  struct Case {
    std::vector<const char*> results;  // null for success
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{}, {}},
      {{nullptr, nullptr}, {}},
      {{"a"}, {"a"}},
      {{nullptr, "a", nullptr, "b", "c"}, {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    std::vector<Status> results;
    for (const char* r : c.results) {
      if (r) {
        // The loop turns a null entry into a success and a text into an error at the call site, so
        // the table can mix both. For example `{nullptr, "a", nullptr, "b", "c"}` becomes five
        // statuses, of which three carry messages.
        results.push_back(MessageListError(r, kCallSite));
      } else {
        results.push_back(ok_status());
      }
    }
    Status folded = IteratorExt::collect_error(std::move(results));
    std::vector<std::string> got;
    // The error may be read only when the folded status failed; on success `got` stays empty,
    // which is what the table expects there.
    if (!folded.ok()) {
      for (const Message& m : folded.error().messages()) got.push_back(m.text);
    }
    EXPECT_EQ(folded.ok(), c.expected.empty());
    EXPECT_EQ(got, c.expected);
  }
}

// Runs the single-error walker with a function that only records, which shows both which fields
// are visited and that an untouched item survives being parsed and printed again.
TEST(WalkerTest, VisitsEveryFieldInOrderAndPrintsTheItemUnchanged) {
  struct Case {
    const char* item;
    std::vector<std::string> fields;
  };
  // Unit items and variants, empty braces and empty parentheses contribute no field, and neither
  // does a discriminant. In the last case `A` and `D {}` are passed over, so the calls come from
  // `B` with `T` and `u8`, then from `C` with `c : T`. Attributes and visibility belong to the
  // recorded field.
  const Case cases[] = {
      {"struct Unit;", {}},
      {"struct Empty {}", {}},
      {"struct Tuple();", {}},
      {"pub struct S<T: Clone> where T: Copy { pub a: T, #[x] b: Vec<u8>, }",
       {"pub a : T", "# [x] b : Vec < u8 >"}},
      {"struct T(u8, pub(crate) String) where u8: Copy;", {"u8", "pub (crate) String"}},
      {"enum Empty {}", {}},
      {"enum E { A, B = 3 }", {}},
      {"enum E<T> { A, B(T, u8), C { c: T }, #[x] D {} }", {"T", "u8", "c : T"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Source src(c.item);
    std::vector<std::string> seen;
    Result<TokenStream> out = apply_function_to_struct_and_enum_fields(src.tokens, recorder(seen));
    ASSERT_TRUE(out.ok()) << src.describe(out.error());
    // Both sides go through `print`, so this compares tokens and not the layout of the source
    // text.
    EXPECT_EQ(print(*out), print(src.tokens));
    // The recorder prints each field; normalise the expectation the same way.
    std::vector<std::string> expected;
    for (const std::string& f : c.fields) expected.push_back(normalized(f));
    EXPECT_EQ(seen, expected);
  }
}

// Both walkers must refuse the same inputs with the same text: other kinds of item, two items in a
// row, tokens left over after a valid struct, and no tokens at all.
TEST(WalkerTest, RejectsEverythingButOneStructOrEnum) {
  const char* items[] = {
      "fn f() {}",           "union U { a: u8 }",        "trait T {}", "impl S {}",
      "struct A; struct B;", "struct S { a: u8 } extra", "",           "type T = u8;",
  };
  for (const char* item : items) {
    SCOPED_TRACE(item);
    Source src(item);
    std::vector<std::string> seen;
    Result<TokenStream> single =
        apply_function_to_struct_and_enum_fields(src.tokens, recorder(seen));
    ASSERT_FALSE(single.ok());
    // One message is expected even for input with several things in it, such as `struct A; struct
    // B;`.
    ASSERT_EQ(single.error().messages().size(), 1u);
    EXPECT_EQ(src.describe(single.error()), "call site: " + std::string(text::kNotStructOrEnum));

    // This function never fails, so the error checked below can only come from the walker's own
    // check of the item.
    AccumulatingFieldFunction none = [](Field&) -> std::optional<OptionError> {
      return std::nullopt;
    };
    Result<TokenStream, OptionError> acc = apply_function_to_struct_and_enum_fields_accumulated(
        src.tokens, default_crate_path(), none);
    ASSERT_FALSE(acc.ok());
    EXPECT_EQ(test::compile_errors(src, to_compile_errors(acc.error())),
              std::vector<std::string>{"call site: " + std::string(text::kNotStructOrEnum)});
    // The recorder saw nothing, not even for `struct S { a: u8 } extra`, where a struct with a
    // field comes first. The whole input has to be accepted before the function is called for any
    // field.
    EXPECT_TRUE(seen.empty());
  }
}

// Edits made by the function show in the output, for struct fields and for
// the fields of every variant.
TEST(WalkerTest, PrintsEditsInPlace) {
  struct Case {
    const char* item;
    const char* expected;
  };
  // None of these items carries `#[bad]` or `#[gone]`, so both walkers must succeed. The cases
  // cover named and tuple fields, edited fields beside untouched ones, and variants of all three
  // shapes.
  const Case cases[] = {
      {"struct S { #[add] a: u8, #[drop] b: u8 }", "struct S { #[add] #[added] a: u8, b: u8 }"},
      {"struct S(#[add] u8, u16);", "struct S(#[add] #[added] u8, u16);"},
      {"enum E { A, B(#[drop] u8), C { #[add] c: u8 } }",
       "enum E { A, B(u8), C { #[add] #[added] c: u8 } }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Source src(c.item);
    Result<TokenStream> out =
        apply_function_to_struct_and_enum_fields(src.tokens, marking_function);
    ASSERT_TRUE(out.ok()) << src.describe(out.error());
    EXPECT_EQ(print(*out), normalized(c.expected));

    // Adapts the same marking function to the accumulating signature, so both walkers are tested
    // with identical edits. Its error text would matter only if a marker failed, which no item in
    // this table does.
    AccumulatingFieldFunction acc_fn = [](Field& f) -> std::optional<OptionError> {
      if (marking_function(f)) return OptionError::custom("bad");
      return std::nullopt;
    };
    Result<TokenStream, OptionError> acc = apply_function_to_struct_and_enum_fields_accumulated(
        src.tokens, default_crate_path(), acc_fn);
    ASSERT_TRUE(acc.ok());
    // The accumulating walker adds its derive to the item as well. These items have no outer
    // attributes of their own, so the derive can simply be put in front of the expected text.
    std::string expected = normalized(
        std::string("#[derive(::tarvex::__private_consume_serde_as_attributes)] ") + c.expected);
    EXPECT_EQ(print(*acc), expected);
  }
}

// A failing field is reported at its first token as the function left it, and
// every field of every variant is still visited.
TEST(WalkerTest, SingleErrorWalkerReportsEveryFieldAtItsSpanAfterTheCall) {
  struct Case {
    const char* item;
    std::vector<std::string> errors;
  };
  // Positions are line and column, both counted from 1. In `  #[drop] #[bad] a: u8`, `#[drop]`
  // fills columns 3 to 9, so once it is removed the field starts at `#[bad]` in column 11. In
  // `struct S { #[gone]r#type: u8 }` the attribute fills columns 12 to 18, and with all attributes
  // cleared the name in column 19 is the first token left.
  const Case cases[] = {
      {"struct S {\n  #[bad] a: u8,\n  b: u8,\n  #[bad]\n  c: u8,\n}",
       {"2:3: bad a", "4:3: bad c"}},
      // `#[drop]` is gone when the span is taken: the next attribute, else
      // `pub`, else the name, else the type.
      {"struct S {\n  #[drop] #[bad] a: u8,\n  #[bad] #[drop] pub b: u8,\n  #[drop] #[bad] #[drop] "
       "c: u8,\n}",
       {"2:11: bad a", "3:3: bad b", "4:11: bad c"}},
      {"struct S {\n  #[bad] #[drop]\n  pub b: u8,\n  #[gone] pub(crate) c: u8,\n  #[gone]\n  d: "
       "u8,\n}",
       {"2:3: bad b", "4:11: bad c", "6:3: bad d"}},
      {"struct S(#[drop] #[bad] u8, #[bad] #[drop] String);",
       {"1:18: bad tuple field", "1:29: bad tuple field"}},
      {"struct S { #[gone]r#type: u8 }", {"1:19: bad r#type"}},
      {"struct S(#[gone] Option<u8>);", {"1:18: bad tuple field"}},
      {"enum E {\n  A(#[bad] u8),\n  B,\n  C { #[bad] c: u8, #[bad] d: u8 },\n  D(#[bad] u8),\n}",
       {"2:5: bad tuple field", "4:7: bad c", "4:21: bad d", "5:5: bad tuple field"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Source src(c.item);
    Result<TokenStream> out =
        apply_function_to_struct_and_enum_fields(src.tokens, marking_function);
    ASSERT_FALSE(out.ok());
    std::vector<std::string> got;
    // Only the start of each message is checked here. Messages are compared in the order the
    // walker collected them, which has to be the source order of the fields.
    for (const Message& m : out.error().messages())
      got.push_back(src.where(m.start) + ": " + m.text);
    EXPECT_EQ(got, c.errors);
  }
}

// A function that adds an attribute in front of a failing field moves the
// error to the call site: the added attribute is the field's first token.
TEST(WalkerTest, FieldSpanIsTakenAfterTheCall) {
  Source src("struct S { a: u8 }");
  FieldFunction prepend = [](Field& f) -> std::optional<std::string> {
    f.attrs.insert(f.attrs.begin(), Attribute{});
    // The function returns nothing but text; the position of the error is added by the walker,
    // which is why an edit to the field can shift it.
    return std::string("moved");
  };
  Result<TokenStream> out = apply_function_to_struct_and_enum_fields(src.tokens, prepend);
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(src.describe(out.error()), "call site: moved");
}

TEST(WalkerTest, ConsumeDeriveComesLastWithTheCompanionPath) {
  struct Case {
    const char* item;
    const char* crate_path;
    const char* expected;
  };
  // The derive goes after the item's existing attributes and before `pub`, `struct` or `enum`. The
  // companion path is copied as given, with or without a leading `::`, so `crate::t` yields
  // `crate::t::__private_consume_serde_as_attributes`.
  const Case cases[] = {
      {"struct Unit;", "::tarvex",
       "#[derive(::tarvex::__private_consume_serde_as_attributes)] struct Unit;"},
      {"#[a] #[derive(Serialize)] pub struct Empty {}", "::x::tarvex",
       "#[a] #[derive(Serialize)] #[derive(::x::tarvex::__private_consume_serde_as_attributes)] "
       "pub struct Empty {}"},
      {"struct Tuple();", "crate::t",
       "#[derive(crate::t::__private_consume_serde_as_attributes)] struct Tuple();"},
      {"#[doc = \"x\"] enum E { A, B }", "::tarvex",
       "#[doc = \"x\"] #[derive(::tarvex::__private_consume_serde_as_attributes)] enum E { A, B }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Source src(c.item);
    // The companion path is parsed from a source of its own, as its tokens do not come from the
    // item.
    Source krate(c.crate_path);
    Path crate_path = krate.must_parse<Path>(parse_path);
    int calls = 0;
    AccumulatingFieldFunction count = [&calls](Field&) -> std::optional<OptionError> {
      ++calls;
      return std::nullopt;
    };
    Result<TokenStream, OptionError> out =
        apply_function_to_struct_and_enum_fields_accumulated(src.tokens, crate_path, count);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(print(*out), normalized(c.expected));
    // None of the items has a field, so the function must not run at all. The derive is still
    // expected, which shows that it doesn't depend on any field being visited.
    EXPECT_EQ(calls, 0);
  }
}

// In the consume derive the companion path keeps its own spans and every
// template token has the call site.
TEST(WalkerTest, ConsumeDeriveSpans) {
  Source src("struct S;");
  Source krate("::x::tarvex");
  Path crate_path = krate.must_parse<Path>(parse_path);
  AccumulatingFieldFunction none = [](Field&) -> std::optional<OptionError> {
    return std::nullopt;
  };
  Result<TokenStream, OptionError> out =
      apply_function_to_struct_and_enum_fields_accumulated(src.tokens, crate_path, none);
  ASSERT_TRUE(out.ok());
  // Checked before the first two tokens are indexed below: the `#` and the bracket group of the
  // derive attribute.
  ASSERT_GE(out->size(), 2u);
  const TokenTree& pound = (*out)[0];
  ASSERT_TRUE(pound.punct());
  EXPECT_EQ(pound.span(), kCallSite);
  const Group* bracket = (*out)[1].group();
  ASSERT_TRUE(bracket);
  EXPECT_EQ(bracket->span, kCallSite);
  // The brackets hold exactly two tokens, the word `derive` and the parenthesised list that
  // follows it.
  ASSERT_EQ(bracket->stream().size(), 2u);
  EXPECT_EQ(bracket->stream()[0].span(), kCallSite);
  const Group* list = bracket->stream()[1].group();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->span, kCallSite);
  // `::x::tarvex::__private_consume_serde_as_attributes`
  const TokenStream& inner = list->stream();
  // Each `::` is two punctuation tokens. `::x::tarvex` therefore gives 2 + 1 + 2 + 1 = 6 tokens,
  // and the `::` and name appended to it give 3 more, 9 in all.
  ASSERT_EQ(inner.size(), 9u);
  std::vector<std::string> where;
  // Positions are looked up in `krate`, not `src`, because the path was parsed from there. Its six
  // tokens start in columns 1 to 6, and the three template tokens resolve to the call site.
  for (const TokenTree& t : inner) where.push_back(krate.where(t.span()));
  EXPECT_EQ(where, (std::vector<std::string>{"1:1", "1:2", "1:3", "1:4", "1:5", "1:6", "call site",
                                             "call site", "call site"}));
}

// The accumulating walker: one error per field keeps the field's span unless
// it has its own; several errors of one field are flattened without it.
TEST(WalkerTest, AccumulatingWalkerSpansAndComposites) {
  // `#[e1]` fails with "one", `#[e2]` with "two" at the attribute itself,
  // `#[both]` with a composite of "x" and "y" (no spans).
  AccumulatingFieldFunction fn = [](Field& f) -> std::optional<OptionError> {
    // Gathers one error per marker, in attribute order, so that a field with two markers fails
    // with a composite while a field with one fails with a plain error.
    std::vector<OptionError> errors;
    for (const Attribute& a : f.attrs) {
      if (a.path_is("e1")) errors.push_back(OptionError::custom("one"));
      // This error gets its span here, before the walker sees it. A span once set is kept, so the
      // field's own span cannot replace it later.
      if (a.path_is("e2")) errors.push_back(OptionError::custom("two").with_span(a.span()));
      if (a.path_is("both")) {
        // With `#[both]` alone, `errors` holds just this composite, and building a list of one
        // gives back that member. The walker thus receives the composite of `x` and `y` itself,
        // not one nested in another.
        errors.push_back(
            OptionError::from_list({OptionError::custom("x"), OptionError::custom("y").at("k")}));
      }
    }
    // A field without markers has to leave here as a success, before an error is built from an
    // empty list.
    if (errors.empty()) return std::nullopt;
    return OptionError::from_list(std::move(errors));
  };
  struct Case {
    const char* item;
    std::vector<std::string> errors;
  };
  // In `  #[x] #[e2] b: u8` the field starts in column 3, but the error is reported in column 8,
  // where `#[e2]` stands. In `  #[e1] #[e2] a: u8` the first error has no span and falls back to
  // the call site, while the second keeps its own at column 9, after `#[e1]` in columns 3 to 7 and
  // a space.
  const Case cases[] = {
      {"struct S {\n  a: u8,\n  #[e1] b: u8,\n}", {"3:3: one"}},
      {"struct S {\n  a: u8,\n  #[x] #[e2] b: u8,\n}", {"3:8: two"}},
      {"struct S(u8, #[e1] pub u8);", {"1:14: one"}},
      // Two errors on one field: a composite, whose span is not handed down.
      {"struct S {\n  #[e1] #[e2] a: u8,\n}", {"call site: one", "2:9: two"}},
      {"struct S { #[both] a: u8 }", {"call site: x", "call site: y at k"}},
      // One error per field, several fields: each at its field.
      {"struct S {\n  #[e1] a: u8,\n  b: u8,\n  #[e2] c: u8,\n  #[e1] d: u8,\n}",
       {"2:3: one", "4:3: two", "5:3: one"}},
      {"enum E {\n  A(#[e1] u8, #[e1] u8),\n  B { #[e2] b: u8 },\n}",
       {"2:5: one", "2:15: one", "3:7: two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Source src(c.item);
    Result<TokenStream, OptionError> out =
        apply_function_to_struct_and_enum_fields_accumulated(src.tokens, default_crate_path(), fn);
    ASSERT_FALSE(out.ok());
    // The error is turned into its `compile_error!` tokens and read back as position and text, so
    // the check covers what a user would be shown and not just the error object.
    EXPECT_EQ(test::compile_errors(src, to_compile_errors(out.error())), c.errors);
  }
}

// `serde_as` on variants is reported first, in variant order, then the field
// errors variant by variant; the item is never printed.
TEST(WalkerTest, SerdeAsOnVariants) {
  AccumulatingFieldFunction fn = [](Field& f) -> std::optional<OptionError> {
    if (has_attr(f, "bad")) return OptionError::custom("bad field");
    return std::nullopt;
  };
  // Copied into a string so that each expected entry can put its position in front of it.
  const std::string on_variant(text::kSerdeAsOnVariant);
  struct Case {
    const char* item;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"enum E {\n  #[serde_as(as = \"X\")]\n  A(u8),\n}", {"2:3: " + on_variant}},
      {"enum E {\n  A(#[bad] u8),\n  #[doc = \"d\"] #[serde_as] B,\n  #[serde_as = \"x\"] C { "
       "#[bad] c: u8 },\n}",
       {"3:16: " + on_variant, "4:3: " + on_variant, "2:5: bad field", "4:25: bad field"}},
      {"enum E {\n  #[serde_as] #[serde_as(x)] A,\n}",
       {"2:3: " + on_variant, "2:15: " + on_variant}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Source src(c.item);
    Result<TokenStream, OptionError> out =
        apply_function_to_struct_and_enum_fields_accumulated(src.tokens, default_crate_path(), fn);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(test::compile_errors(src, to_compile_errors(out.error())), c.errors);
  }
  // Only an attribute whose path is exactly `serde_as` counts.
  const char* accepted = "enum E { #[x::serde_as] A, #[r#serde_as] B, #[serde_asx] C }";
  Source src(accepted);
  Result<TokenStream, OptionError> out =
      apply_function_to_struct_and_enum_fields_accumulated(src.tokens, default_crate_path(), fn);
  ASSERT_TRUE(out.ok());
  // The accepted attributes stay on their variants in the output; nothing is stripped from them.
  EXPECT_EQ(print(*out),
            normalized(std::string("#[derive(::tarvex::__private_consume_serde_as_attributes)] ") +
                       accepted));
}

TEST(IsStdOptionTest, Table) {
  struct Case {
    const char* ty;
    bool expected;
  };
  // The test goes by spelling alone. `Option` counts by itself or under `std::option` or
  // `core::option`, with or without a leading `::` on the long form, and generic arguments are
  // ignored wherever they stand. Parentheses are looked through, but `(Option<u8>,)` is a tuple
  // and fails, as do references, pointers, slices and arrays. A qualified path is judged by the
  // type in its angle brackets: `<Option<u8> as IntoIterator>::Item` passes and the same with
  // `Vec<u8>` does not.
  const Case cases[] = {
      {"Option<u8>", true},
      {"Option", true},
      {"Option<A, B>", true},
      {"Option::<u8>", true},
      {"std::option::Option<u8>", true},
      {"::std::option::Option<u8>", true},
      {"core::option::Option<u8>", true},
      {"::core::option::Option<u8>", true},
      {"std<X>::option<Y>::Option<u8>", true},
      {"(Option<u8>)", true},
      {"((Option<u8>))", true},
      {"<Option<u8> as IntoIterator>::Item", true},
      {"<Vec<u8> as IntoIterator>::Item", false},
      {"::Option<u8>", false},
      {"alloc::option::Option<u8>", false},
      {"option::Option<u8>", false},
      {"crate::Option<u8>", false},
      {"std::option::Option::Some", false},
      {"MyOption<u8>", false},
      {"option<u8>", false},
      {"Opt<u8>", false},
      {"&Option<u8>", false},
      {"[Option<u8>; 1]", false},
      {"[Option<u8>]", false},
      {"(Option<u8>,)", false},
      {"*const Option<u8>", false},
      {"Box<Option<u8>>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ty);
    Source src(c.ty);
    EXPECT_EQ(is_std_option(src.must_parse<Type>(parse_type)), c.expected);
  }
}

// A declarative macro hands a `$t:ty` over in an invisible group.
TEST(IsStdOptionTest, LooksThroughInvisibleGroups) {
  struct Case {
    const char* ty;
    bool expected;
  };
  const Case cases[] = {{"Option<u8>", true}, {"Vec<u8>", false}, {"(Option<u8>)", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ty);
    Source src(c.ty);
    // Builds three wrappings of the same type: one invisible group, two nested ones, and an
    // invisible group inside real parentheses. The answer must be the same for all three as for
    // the bare type.
    TokenStream once{Group(Delimiter::None, src.tokens)};
    TokenStream twice{Group(Delimiter::None, once)};
    TokenStream in_paren{Group(Delimiter::Parenthesis, once)};
    for (const TokenStream* tokens : {&once, &twice, &in_paren}) {
      Result<Type> ty = parse_all<Type>(*tokens, parse_type);
      // The wrapped type has to parse before it is judged; a parse failure would otherwise be
      // mistaken for a wrong answer.
      ASSERT_TRUE(ty.ok()) << src.describe(ty.error());
      EXPECT_EQ(is_std_option(*ty), c.expected);
    }
  }
}

TEST(FieldHasAttributeTest, Table) {
  struct Case {
    const char* attrs;
    bool expected;
  };
  // Only items directly in the list of a `serde` attribute count, whichever delimiter the list
  // uses, and the item must be a word or a name with a value. `rename(skip_serializing_if = "f")`
  // hides the name one level down, and `skip_serializing_if(f)` is a list, so both give false. One
  // item that cannot be parsed discards its whole list, as with `"x", skip_serializing_if = "f"`,
  // though later attributes are still searched.
  const Case cases[] = {
      {"#[serde(skip_serializing_if = \"f\")]", true},
      {"#[serde(rename = \"a\", skip_serializing_if = \"f\")]", true},
      {"#[serde(skip_serializing_if)]", true},
      {"#[serde(skip_serializing_if = \"f\",)]", true},
      {"#[serde{skip_serializing_if}]", true},
      {"#[serde[skip_serializing_if = f]]", true},
      {"#[serde(rename = \"a\")] #[doc = \"x\"] #[serde(skip_serializing_if = \"f\")]", true},
      // A list that fails to parse is skipped, not the end of the search.
      {"#[serde(\"x\")] #[serde(skip_serializing_if)]", true},
      {"#[serde(skip_serializing_if(f))]", false},
      {"#[serde = \"x\"]", false},
      {"#[serde]", false},
      {"#[serde()]", false},
      {"#[other::serde(skip_serializing_if = \"f\")]", false},
      {"#[r#serde(skip_serializing_if = \"f\")]", false},
      {"#[Serde(skip_serializing_if = \"f\")]", false},
      {"#[serde(\"x\", skip_serializing_if = \"f\")]", false},
      // `true` is a boolean literal too.
      {"#[serde(true, skip_serializing_if)]", false},
      {"#[serde(skip_serializing_if = \"f\" g)]", false},
      {"#[serde(x::skip_serializing_if = \"f\")]", false},
      {"#[serde(skip_serializing_if_not = \"f\")]", false},
      {"#[serde(rename(skip_serializing_if = \"f\"))]", false},
      {"#[cfg_attr(x, serde(skip_serializing_if = \"f\"))]", false},
      {"#[skip_serializing_if]", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    // The attributes are put in front of a fixed field, so the empty case becomes a field with no
    // attributes at all.
    Source src(std::string(c.attrs) + " a: Option<u8>");
    Field field = src.must_parse<Field>(parse_named_field);
    EXPECT_EQ(field_has_attribute(field, "serde", "skip_serializing_if"), c.expected);
  }
}

// The reading straight from the tokens agrees with the parse wherever it
// answers, and answers for the usual forms; any other list is left to the
// parse.
TEST(FieldHasAttributeTest, PlainListReadingAgreesWithTheParse) {
  struct Case {
    const char* list;
    bool plain;
  };
  // `plain` tells whether the quick reading gives an answer, not whether the item is there: `(a =
  // "x", b)` is plain although `skip_apply` is absent. Keywords are fine as names, a trailing
  // comma is allowed, and a value must be a single literal token, so `-1`, which is two tokens, is
  // left to the parse.
  const Case cases[] = {
      {"()", true},
      {"(skip_apply)", true},
      {"(skip_apply,)", true},
      {"(a, skip_apply)", true},
      {"(skip_apply = \"x\")", true},
      {"(a = 1, skip_apply = 'c', b = 2.5)", true},
      {"(a = \"x\", b)", true},
      {"(r#skip_apply)", true},
      {"(skip_applyx, apply)", true},
      {"(self, crate = \"x\", fn)", true},
      {"(fn, skip_apply, crate = \"x\")", true},
      {"(skip_apply, a = \"x\",)", true},
      // Left to the parse: lists, paths, other values, commas out of place,
      // boolean literals, invisible groups, anything after a value.
      {"(skip_apply(x))", false},
      {"(a(skip_apply), skip_apply)", false},
      {"(a::skip_apply)", false},
      {"(::skip_apply)", false},
      {"(skip_apply = f)", false},
      {"(skip_apply = -1)", false},
      {"(skip_apply = \"a\" \"b\")", false},
      {"(skip_apply =)", false},
      {"(skip_apply == \"x\")", false},
      {"(skip_apply => \"x\")", false},
      {"(,skip_apply)", false},
      {"(a,, skip_apply)", false},
      {"(skip_apply b)", false},
      {"(\"x\", skip_apply)", false},
      {"(true, skip_apply)", false},
      {"(skip_apply, false)", false},
      {"(skip_apply; a)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    Source src(c.list);
    // Each input is a single parenthesised group. The quick reading takes the tokens inside it,
    // while the parse takes the group itself.
    const Group* list = src.tokens[0].group();
    ASSERT_NE(list, nullptr);
    ItemFound plain = plain_list_has_item(list->stream(), "skip_apply");
    EXPECT_EQ(plain != ItemFound::Unknown, c.plain);
    if (plain != ItemFound::Unknown) {
      // The full parse is the reference. The two are compared only where the quick reading gave an
      // answer, since `Unknown` makes no claim about the item.
      EXPECT_EQ(plain == ItemFound::Yes, list_has_item(*list, "skip_apply"));
    }
  }
  // A `$m:meta` in an invisible group is left to the parse.
  Source item("skip_apply");
  TokenStream wrapped{Group(Delimiter::None, item.tokens)};
  EXPECT_EQ(plain_list_has_item(wrapped, "skip_apply"), ItemFound::Unknown);
  // The parse does look through the invisible group and finds the item, so answering `Unknown`
  // above loses nothing as long as callers fall back to the parse.
  EXPECT_TRUE(list_has_item(Group(Delimiter::Parenthesis, wrapped), "skip_apply"));
}

}  // namespace
}  // namespace tarvex
