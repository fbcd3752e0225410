// Field rewriting for `#[serde_as]`: the `as` rename, the annotations and
// their order, the borrow and default rules, the checks and their errors.
#include "lib/serde_as/field_rewrite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "diagnostics/diagnostics.h"
#include "platform/token_equal.h"
#include "support/test_util.h"
#include "support/token_compare.h"

namespace tarvex {
namespace {

using test::Source;

std::string compact_string(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\n') out += c;
  }
  return out;
}

std::string compact(const TokenStream& tokens) { return compact_string(print(tokens)); }

Path parse_crate(std::string_view text) {
  Source src(text);
  return src.must_parse<Path>(parse_path);
}

// The field after rewriting, printed compactly, or `error:` and the texts of
// the error's members.
std::string rewrite(const char* text, std::string_view krate = "::tarvex") {
  Source src(text);
  Field field = src.must_parse<Field>(parse_named_field);
  std::optional<OptionError> error = serde_as_add_attr_to_field(field, parse_crate(krate));
  if (error) {
    std::string out = "error:";
    for (const OptionError& e : error->flatten()) out += " [" + e.text() + "]";
    return out;
  }
  return compact(tokens_of(field));
}

struct Case {
  const char* field;
  const char* expected;
};

void run(const std::vector<Case>& cases, std::string_view krate = "::tarvex") {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(rewrite(c.field, krate), compact_string(c.expected));
  }
}

TEST(FieldRewriteTest, AnnotationSequences) {
  run({
      // No `serde_as` attribute: untouched, `serde` attributes not even read.
      {"a: Vec<u32>", "a: Vec<u32>"},
      {"#[serde(with = \"m\")] a: u32", "#[serde(with = \"m\")] a: u32"},
      {"#[serde(with = 5, \"x\")] #[other(as = \"x\")] a: u32",
       "#[serde(with = 5, \"x\")] #[other(as = \"x\")] a: u32"},
      {"#[x::serde_as(as = \"A\")] a: u32", "#[x::serde_as(as = \"A\")] a: u32"},
      // The worked examples.
      {"#[serde_as(as = \"Vec<_>\")] bar: Vec<u32>",
       "#[serde_as(r#as = \"Vec<_>\")]"
       "#[serde(with = \"::tarvex::As::<Vec<::tarvex::Same>>\")] bar: Vec<u32>"},
      {"#[serde_as(as = \"Option<DisplayFromStr>\")] baz: Option<u32>",
       "#[serde_as(r#as = \"Option<DisplayFromStr>\")] #[serde(default)]"
       "#[serde(with = \"::tarvex::As::<Option<DisplayFromStr>>\")] baz: Option<u32>"},
      {"#[serde_as(as = \"_\")] a: u32",
       "#[serde_as(r#as = \"_\")] #[serde(with = \"::tarvex::As::<::tarvex::Same>\")] a: u32"},
      // `r#as` written by the user is read the same and left as written.
      {"#[serde_as(r#as = \"u32\")] a: u32",
       "#[serde_as(r#as = \"u32\")] #[serde(with = \"::tarvex::As::<u32>\")] a: u32"},
      // Every attribute stays where it was; annotations go after them all.
      {"#[doc = \"d\"] #[serde(rename = \"b\")] #[serde_as(as = \"Vec<_>\")] #[x] pub a: Vec<u8>",
       "#[doc = \"d\"] #[serde(rename = \"b\")] #[serde_as(r#as = \"Vec<_>\")] #[x]"
       "#[serde(with = \"::tarvex::As::<Vec<::tarvex::Same>>\")] pub a: Vec<u8>"},
      // Default rule: both types written as `Option`, no `no_default`, no
      // serde `default`.
      {"#[serde_as(as = \"Option<_>\")] a: Option<u32>",
       "#[serde_as(r#as = \"Option<_>\")] #[serde(default)]"
       "#[serde(with = \"::tarvex::As::<Option<::tarvex::Same>>\")] a: Option<u32>"},
      {"#[serde_as(as = \"std::option::Option<_>\")] a: core::option::Option<u32>",
       "#[serde_as(r#as = \"std::option::Option<_>\")] #[serde(default)]"
       "#[serde(with = \"::tarvex::As::<std::option::Option<::tarvex::Same>>\")]"
       "a: core::option::Option<u32>"},
      {"#[serde_as(as = \"Option<_>\")] a: u32",
       "#[serde_as(r#as = \"Option<_>\")]"
       "#[serde(with = \"::tarvex::As::<Option<::tarvex::Same>>\")] a: u32"},
      {"#[serde_as(as = \"Option<_>\", no_default)] a: Option<u32>",
       "#[serde_as(r#as = \"Option<_>\", no_default)]"
       "#[serde(with = \"::tarvex::As::<Option<::tarvex::Same>>\")] a: Option<u32>"},
      {"#[serde_as(as = \"Option<_>\")] #[serde(default)] a: Option<u32>",
       "#[serde_as(r#as = \"Option<_>\")] #[serde(default)]"
       "#[serde(with = \"::tarvex::As::<Option<::tarvex::Same>>\")] a: Option<u32>"},
      {"#[serde_as(as = \"Option<_>\")] #[serde(default = \"f\")] a: Option<u32>",
       "#[serde_as(r#as = \"Option<_>\")] #[serde(default = \"f\")]"
       "#[serde(with = \"::tarvex::As::<Option<::tarvex::Same>>\")] a: Option<u32>"},
      {"#[serde_as(as = \"NoneAsEmptyString\")] a: Option<String>",
       "#[serde_as(r#as = \"NoneAsEmptyString\")]"
       "#[serde(with = \"::tarvex::As::<NoneAsEmptyString>\")] a: Option<String>"},
      {"#[serde_as(deserialize_as = \"Option<_>\")] a: Option<u32>",
       "#[serde_as(deserialize_as = \"Option<_>\")] #[serde(default)]"
       "#[serde(deserialize_with = \"::tarvex::As::<Option<::tarvex::Same>>::deserialize\")]"
       "a: Option<u32>"},
      {"#[serde_as(serialize_as = \"Option<_>\")] a: Option<u32>",
       "#[serde_as(serialize_as = \"Option<_>\")]"
       "#[serde(serialize_with = \"::tarvex::As::<Option<::tarvex::Same>>::serialize\")]"
       "a: Option<u32>"},
      // Borrow rule: a `BorrowCow` anywhere in the searched positions, and no
      // serde `borrow` of either form.
      {"#[serde_as(as = \"BorrowCow\")] a: Cow<'a, str>",
       "#[serde_as(r#as = \"BorrowCow\")] #[serde(borrow)]"
       "#[serde(with = \"::tarvex::As::<BorrowCow>\")] a: Cow<'a, str>"},
      {"#[serde_as(as = \"Vec<BorrowCow>\")] a: Vec<Cow<'a, str>>",
       "#[serde_as(r#as = \"Vec<BorrowCow>\")] #[serde(borrow)]"
       "#[serde(with = \"::tarvex::As::<Vec<BorrowCow>>\")] a: Vec<Cow<'a, str>>"},
      {"#[serde_as(as = \"tarvex::BorrowCow\")] a: Cow<'a, str>",
       "#[serde_as(r#as = \"tarvex::BorrowCow\")] #[serde(borrow)]"
       "#[serde(with = \"::tarvex::As::<tarvex::BorrowCow>\")] a: Cow<'a, str>"},
      {"#[serde_as(as = \"BorrowCow\")] #[serde(borrow)] a: Cow<'a, str>",
       "#[serde_as(r#as = \"BorrowCow\")] #[serde(borrow)]"
       "#[serde(with = \"::tarvex::As::<BorrowCow>\")] a: Cow<'a, str>"},
      {"#[serde_as(as = \"BorrowCow\")] #[serde(borrow = \"'a\")] a: Cow<'a, str>",
       "#[serde_as(r#as = \"BorrowCow\")] #[serde(borrow = \"'a\")]"
       "#[serde(with = \"::tarvex::As::<BorrowCow>\")] a: Cow<'a, str>"},
      {"#[serde_as(serialize_as = \"BorrowCow\")] a: Cow<'a, str>",
       "#[serde_as(serialize_as = \"BorrowCow\")]"
       "#[serde(serialize_with = \"::tarvex::As::<BorrowCow>::serialize\")] a: Cow<'a, str>"},
      // Borrow before default before the deserialize annotation, then the
      // serialize one.
      {"#[serde_as(deserialize_as = \"Option<BorrowCow>\", serialize_as = \"Option<_>\")]"
       "a: Option<Cow<'a, str>>",
       "#[serde_as(deserialize_as = \"Option<BorrowCow>\", serialize_as = \"Option<_>\")]"
       "#[serde(borrow)] #[serde(default)]"
       "#[serde(deserialize_with = \"::tarvex::As::<Option<BorrowCow>>::deserialize\")]"
       "#[serde(serialize_with = \"::tarvex::As::<Option<::tarvex::Same>>::serialize\")]"
       "a: Option<Cow<'a, str>>"},
      {"#[serde_as(as = \"Option<BorrowCow>\")] a: Option<Cow<'a, str>>",
       "#[serde_as(r#as = \"Option<BorrowCow>\")] #[serde(borrow)] #[serde(default)]"
       "#[serde(with = \"::tarvex::As::<Option<BorrowCow>>\")] a: Option<Cow<'a, str>>"},
      // Two attributes on one field: `deserialize_with` first.
      {"#[serde_as(serialize_as = \"A\")] #[serde_as(deserialize_as = \"B<_>\")] a: u8",
       "#[serde_as(serialize_as = \"A\")] #[serde_as(deserialize_as = \"B<_>\")]"
       "#[serde(deserialize_with = \"::tarvex::As::<B<::tarvex::Same>>::deserialize\")]"
       "#[serde(serialize_with = \"::tarvex::As::<A>::serialize\")] a: u8"},
      // Only top-level `as` is renamed, in every list-form `serde_as`.
      {"#[serde_as(as = \"u8\")] #[serde_as[no_default]] #[serde(borrow)] a: u8",
       "#[serde_as(r#as = \"u8\")] #[serde_as[no_default]] #[serde(borrow)]"
       "#[serde(with = \"::tarvex::As::<u8>\")] a: u8"},
      {"#[serde_as{as = \"u8\"}] a: u8",
       "#[serde_as{r#as = \"u8\"}] #[serde(with = \"::tarvex::As::<u8>\")] a: u8"},
      // Unknown serde keys next to `serde_as` pass.
      {"#[serde_as(as = \"_\")] #[serde(rename = \"x\", skip_serializing_if = \"f\")] a: u8",
       "#[serde_as(r#as = \"_\")] #[serde(rename = \"x\", skip_serializing_if = \"f\")]"
       "#[serde(with = \"::tarvex::As::<::tarvex::Same>\")] a: u8"},
  });
}

// A conversion type with nothing to replace is printed as it was read; one
// whose replacement would print otherwise (a trailing comma dropped, a `_`)
// is printed replaced, at any depth and in every direction.
TEST(FieldRewriteTest, TypesWithAndWithoutReplacement) {
  run({
      {"#[serde_as(as = \"Vec<DisplayFromStr>\")] a: Vec<u8>",
       "#[serde_as(r#as = \"Vec<DisplayFromStr>\")]"
       "#[serde(with = \"::tarvex::As::<Vec<DisplayFromStr>>\")] a: Vec<u8>"},
      {"#[serde_as(as = \"Map<K, V,>\")] a: M",
       "#[serde_as(r#as = \"Map<K, V,>\")] #[serde(with = \"::tarvex::As::<Map<K, V>>\")] a: M"},
      {"#[serde_as(deserialize_as = \"Vec<Map<K, V,>>\", serialize_as = \"(u8, u16,)\")] a: M",
       "#[serde_as(deserialize_as = \"Vec<Map<K, V,>>\", serialize_as = \"(u8, u16,)\")]"
       "#[serde(deserialize_with = \"::tarvex::As::<Vec<Map<K, V>>>::deserialize\")]"
       "#[serde(serialize_with = \"::tarvex::As::<(u8, u16,)>::serialize\")] a: M"},
      {"#[serde_as(as = \"HashMap<DisplayFromStr, Vec<_>>\")] a: M",
       "#[serde_as(r#as = \"HashMap<DisplayFromStr, Vec<_>>\")]"
       "#[serde(with = \"::tarvex::As::<HashMap<DisplayFromStr, Vec<::tarvex::Same>>>\")] a: M"},
      {"#[serde_as(as = \"[u8; _]\")] a: M",
       "#[serde_as(r#as = \"[u8; _]\")] #[serde(with = \"::tarvex::As::<[u8; _]>\")] a: M"},
  });
}

TEST(FieldRewriteTest, CompanionPathInEveryString) {
  const Case cases[] = {
      {"#[serde_as(as = \"Vec<_>\")] a: Vec<u32>",
       "#[serde_as(r#as = \"Vec<_>\")]"
       "#[serde(with = \"::other::tarvex::As::<Vec<::other::tarvex::Same>>\")] a: Vec<u32>"},
      {"#[serde_as(deserialize_as = \"(_, _)\", serialize_as = \"[_; 2]\")] a: (u8, u8)",
       "#[serde_as(deserialize_as = \"(_, _)\", serialize_as = \"[_; 2]\")]"
       "#[serde(deserialize_with = "
       "\"::other::tarvex::As::<(::other::tarvex::Same, ::other::tarvex::Same)>::deserialize\")]"
       "#[serde(serialize_with = "
       "\"::other::tarvex::As::<[::other::tarvex::Same; 2]>::serialize\")] a: (u8, u8)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(rewrite(c.field, "::other::tarvex"), compact_string(c.expected));
  }
  EXPECT_EQ(rewrite("#[serde_as(as = \"_\")] a: u8", "crate::tarvex"),
            compact_string("#[serde_as(r#as = \"_\")]"
                           "#[serde(with = \"crate::tarvex::As::<crate::tarvex::Same>\")] a: u8"));
}

// The `with` string holds the printed tokens `{crate} :: As :: < {R} >`:
// lexing it back gives exactly that sequence. Every added token is at the
// call site.
TEST(FieldRewriteTest, AnnotationTokens) {
  Source src("#[serde_as(as = \"Map<_, Vec<_>>\")] a: M");
  Field field = src.must_parse<Field>(parse_named_field);
  ASSERT_FALSE(serde_as_add_attr_to_field(field, parse_crate("::tarvex")).has_value());
  ASSERT_EQ(field.attrs.size(), 2u);
  TokenStream added = tokens_of(field.attrs[1]);
  std::vector<const Literal*> strings;
  std::vector<const TokenStream*> todo{&added};
  while (!todo.empty()) {
    const TokenStream* ts = todo.back();
    todo.pop_back();
    for (const TokenTree& t : *ts) {
      EXPECT_EQ(t.span(), kCallSite);
      if (const Group* g = t.group()) todo.push_back(&g->stream());
      if (const Literal* l = t.literal()) strings.push_back(l);
    }
  }
  EXPECT_EQ(compact(added),
            "#[serde(with=\"::tarvex::As::<Map<::tarvex::Same,Vec<::tarvex::Same>>>\")]");
  ASSERT_EQ(strings.size(), 1u);
  std::string value;
  ASSERT_TRUE(strings[0]->string_value(value));
  Result<TokenStream> lexed = lex_in_span(value, kCallSite);
  ASSERT_TRUE(lexed.ok());
  // Identifiers by name, punctuation one character at a time.
  std::vector<std::string> got;
  for (const TokenTree& t : lexed.value()) {
    if (const Ident* id = t.ident()) {
      got.push_back(id->written());
    } else if (const Punct* p = t.punct()) {
      got.push_back(std::string(1, p->ch));
    } else {
      got.push_back("?");
    }
  }
  const std::vector<std::string> want = {
      ":", ":", "tarvex", ":",      ":", "As",   ":",    ":", "<",   "Map",
      "<", ":", ":",      "tarvex", ":", ":",    "Same", ",", "Vec", "<",
      ":", ":", "tarvex", ":",      ":", "Same", ">",    ">", ">"};
  EXPECT_EQ(got, want);
  // The kept attribute has its `as` renamed to a raw identifier with the
  // span of the `as` the user wrote.
  const MetaList* list = get_if<MetaList>(&field.attrs[0].meta);
  ASSERT_NE(list, nullptr);
  const Ident* renamed = list->group.stream()[0].ident();
  ASSERT_NE(renamed, nullptr);
  EXPECT_TRUE(renamed->raw);
  EXPECT_EQ(renamed->text, "as");
  EXPECT_EQ(src.where(renamed->span), "1:12");
  EXPECT_EQ(list->group.span, src.tokens[1].group()->stream()[1].group()->span);
}

// `as` is renamed at the top level of the list and inside the invisible
// groups in it (a `$m:meta` of a declarative macro), in a list of the
// attribute's own: the tokens it was parsed from stay as they came.
TEST(FieldRewriteTest, RenameInInvisibleGroupsLeavesTheInput) {
  Source src("as = \"Vec<_>\"");
  TokenStream inner{Group(Delimiter::None, src.tokens)};
  TokenStream field_tokens = Source("#[serde_as(x)] a: u8").tokens.copy();
  // `#`, then `[serde_as(x)]`: the list's group is replaced by one around the
  // invisible group.
  const Group* bracket = field_tokens[1].group();
  ASSERT_NE(bracket, nullptr);
  TokenStream meta = bracket->stream().copy();
  meta[1] = Group(Delimiter::Parenthesis, inner);
  field_tokens[1] = Group(Delimiter::Bracket, meta);
  Field field = parse_all<Field>(field_tokens, parse_named_field).value();
  ASSERT_FALSE(serde_as_add_attr_to_field(field, parse_crate("::tarvex")).has_value());
  EXPECT_EQ(compact(tokens_of(field)),
            compact_string("#[serde_as(r#as = \"Vec<_>\")]"
                           "#[serde(with = \"::tarvex::As::<Vec<::tarvex::Same>>\")] a: u8"));
  const MetaList* list = get_if<MetaList>(&field.attrs[0].meta);
  ASSERT_NE(list, nullptr);
  const Group* renamed = list->group.stream()[0].group();
  ASSERT_NE(renamed, nullptr);
  EXPECT_EQ(renamed->delimiter, Delimiter::None);
  ASSERT_NE(renamed->stream()[0].ident(), nullptr);
  EXPECT_TRUE(renamed->stream()[0].ident()->raw);
  EXPECT_EQ(renamed->stream()[0].span(), src.tokens[0].span());
  // The input's own `as` is still plain.
  EXPECT_FALSE(src.tokens[0].ident()->raw);
  EXPECT_FALSE(inner[0].group()->stream()[0].ident()->raw);
}

// The checks: at most two messages, in order; no span of their own, so the
// walker decides where a single one goes. Nothing is added on failure.
TEST(FieldRewriteTest, Checks) {
  const std::string empty(text::kEmptySerdeAs), with(text::kSerdeAsWithSerdeWith),
      as_de(text::kAsWithDeserializeAs), as_ser(text::kAsWithSerializeAs);
  struct Check {
    const char* field;
    std::vector<std::string> messages;
  };
  const Check cases[] = {
      {"#[serde_as] a: u8", {empty}},
      {"#[serde_as()] a: u8", {empty}},
      {"#[serde_as(no_default)] a: u8", {empty}},
      {"#[serde_as = \"x\"] a: u8",
       {"Name-value arguments are not supported. Use #[serde_as(...)]"}},
      {"#[serde_as] #[serde(with = \"m\")] a: u8", {empty}},
      {"#[serde_as(as = \"A\")] #[serde(with = \"m\")] a: u8", {with}},
      {"#[serde_as(as = \"A\")] #[serde(deserialize_with = \"f\")] a: u8", {with}},
      {"#[serde_as(deserialize_as = \"A\")] #[serde(serialize_with = \"f\")] a: u8", {with}},
      {"#[serde_as(as = \"A\", deserialize_as = \"B\")] a: u8", {as_de}},
      {"#[serde_as(as = \"A\", serialize_as = \"B\")] a: u8", {as_ser}},
      {"#[serde_as(as = \"A\", deserialize_as = \"B\", serialize_as = \"C\")] a: u8", {as_de}},
      {"#[serde_as(as = \"A\", serialize_as = \"B\")] #[serde(with = \"m\")] a: u8",
       {with, as_ser}},
      {"#[serde_as(as = \"A\")] #[serde_as(deserialize_as = \"B\")] #[serde(with = \"m\")] a: u8",
       {with, as_de}},
  };
  for (const Check& c : cases) {
    SCOPED_TRACE(c.field);
    Source src(c.field);
    Field field = src.must_parse<Field>(parse_named_field);
    std::size_t before = field.attrs.size();
    std::optional<OptionError> error = serde_as_add_attr_to_field(field, parse_crate("::tarvex"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(field.attrs.size(), before);
    std::vector<std::string> texts;
    for (const OptionError& e : error->flatten()) texts.push_back(e.text());
    EXPECT_EQ(texts, c.messages);
    if (c.messages.size() == 2) {
      EXPECT_EQ(error->kind(), OptionErrorKind::Composite);
      EXPECT_FALSE(error->span().has_value());
    } else if (c.messages[0] == empty || c.messages[0] == with || c.messages[0] == as_de ||
               c.messages[0] == as_ser) {
      EXPECT_EQ(error->kind(), OptionErrorKind::Custom);
      EXPECT_FALSE(error->span().has_value());
    } else {
      // A reading error keeps its own position.
      EXPECT_TRUE(error->span().has_value());
    }
  }
}

// A `serde_as` reading error is returned alone: serde's attributes are not
// read then, so their errors do not show.
TEST(FieldRewriteTest, SerdeReadOnlyAfterSerdeAs) {
  EXPECT_EQ(rewrite("#[serde_as(into = \"x\")] #[serde(\"y\")] a: u8"),
            "error: [Unknown field: `into`]");
  EXPECT_EQ(rewrite("#[serde_as(as = \"x\")] #[serde(\"y\", with = 1)] a: u8"),
            "error: [Unexpected meta-item format `literal`] [Unexpected type `int`]");
  EXPECT_EQ(rewrite("#[serde_as(as = \"A\")] #[serde_as(as = \"B\")] a: u8"),
            "error: [Duplicate field `r#as`]");
  EXPECT_EQ(rewrite("#[serde_as(as = \"Vec<\")] a: u8"), "error: [Unknown literal value `Vec<`]");
}

// A conversion type written as a plain string is printed into the adapter
// text from the tokens it was lexed from; written with an escape, from its
// parsed form. Both give the same annotations, byte for byte, for every
// form of type: joint `>>`, `::`, `->`, lifetimes, trailing commas, groups,
// raw names, and the types whose replacement changes their text.
TEST(FieldRewriteTest, PlainAndEscapedStringsGiveTheSameAnnotations) {
  const char* types[] = {
      "Vec<DisplayFromStr>",
      "Vec<Vec<u8>>",
      "Vec<Option<Vec<u8>>>",
      "Vec<u8,>",
      "X<u8, >",
      "HashMap<K, V>",
      "HashMap<DisplayFromStr, _>",
      "Vec<_>",
      "_",
      "Option<_>",
      "Option<u8>",
      "Vec<BorrowCow>",
      "Cow<'a, str>",
      "&&T",
      "&'a str",
      "&'a mut T",
      "*const T",
      "[u8; 4]",
      "[[u8; 2]; 3]",
      "fn(u8) -> u8",
      "fn() -> !",
      "for<'a> fn(&'a u8)",
      "F<Fn(u8) -> u8>",
      "F<Fn(_,) -> _>",
      "Box<dyn Fn(u8,) -> u8>",
      "<T as Trait>::X",
      "<<A as B>::C as D>::E",
      "<Self>::A",
      "impl Iterator<Item = u8> + 'a",
      "dyn for<'a> Fn(&'a u8)",
      "(A,)",
      "(A, B)",
      "()",
      "(u8)",
      "!",
      "m!(a b)",
      "m![x]",
      "r#type",
      "A<B = C>",
      "A<{ N }>",
      "A<-1>",
      "A<'static>",
      "A<1, true>",
      "A<\"s\">",
      "::a::b",
      "a :: b",
      " Option < u8 > ",
      "std::vec::Vec<u8>",
      "A::<B>::C",
      "crate::A",
      "self::A",
      "super::A",
      "Self",
  };
  const char* keys[] = {"as", "deserialize_as", "serialize_as"};
  for (const char* ty : types) {
    std::string escaped;
    for (const char* c = ty; *c; ++c) {
      if (*c == '"') {
        escaped += "\\\"";
      } else {
        escaped += *c;
      }
    }
    // The first character as a `\x` escape: the reading is then the general one.
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(ty[0]));
    const std::string general = hex + escaped.substr(1);
    for (const char* key : keys) {
      SCOPED_TRACE(std::string(key) + " = " + ty);
      std::string added[2];
      const std::string* strings[] = {&escaped, &general};
      for (int k = 0; k < 2; ++k) {
        Source src("#[serde_as(" + std::string(key) + " = \"" + *strings[k] + "\")] f: u8");
        Field field = src.must_parse<Field>(parse_named_field);
        ASSERT_FALSE(serde_as_add_attr_to_field(field, parse_crate("::tarvex")));
        ASSERT_GE(field.attrs.size(), 2u);
        for (std::size_t a = 1; a < field.attrs.size(); ++a)
          added[k] += print(tokens_of(field.attrs[a]));
      }
      EXPECT_EQ(added[0], added[1]);
    }
    // The plain string keeps its tokens, which are those of the parsed type;
    // a string with an escape keeps none.
    for (int k = 0; k < 2; ++k) {
      Source src("#[serde_as(r#as = \"" + (k == 0 ? escaped : general) + "\")] f: u8");
      Field field = src.must_parse<Field>(parse_named_field);
      Result<SerdeAsOptions, OptionError> read = SerdeAsOptions::from_field(field);
      ASSERT_TRUE(read.ok()) << ty;
      ASSERT_TRUE(read.value().as_type) << ty;
      // A quote inside is written escaped too.
      if (k == 1 || escaped.find('\\') != std::string::npos) {
        EXPECT_TRUE(read.value().as_tokens.empty()) << ty;
        continue;
      }
      EXPECT_TRUE(tokens_equal(read.value().as_tokens, tokens_of(*read.value().as_type), true))
          << ty;
    }
  }
}

}  // namespace
}  // namespace tarvex
