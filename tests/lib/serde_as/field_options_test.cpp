// The field records of `serde_as`: which attributes and keys they read, the
// unknown-key rules of each, `has_any_set`, and every problem at its position.
#include "lib/serde_as/field_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_util.h"

namespace tarvex {
namespace {

using test::Source;

std::string compact(const TokenStream& tokens) {
  std::string out;
  for (char c : print(tokens)) {
    if (c != ' ' && c != '\n') out += c;
  }
  return out;
}

// `line:col: text` per message, one per line.
std::string describe(const Source& src, const OptionError& e) {
  std::string out;
  const MessageListError list = e.to_message_list();
  for (const Message& m : list.messages()) {
    if (!out.empty()) out += "\n";
    out += src.where(m.start) + ": " + m.text;
  }
  return out;
}

// `ok:` and each option read, or the errors, for the field in `text`.
std::string read_serde_as(const char* text) {
  Source src(text);
  Field field = src.must_parse<Field>(parse_named_field);
  Result<SerdeAsOptions, OptionError> r = SerdeAsOptions::from_field(field);
  if (!r.ok()) return describe(src, r.error());
  const SerdeAsOptions& o = r.value();
  std::string out = "ok:";
  if (o.as_type) out += " as=" + compact(tokens_of(*o.as_type));
  if (o.deserialize_as) out += " deserialize_as=" + compact(tokens_of(*o.deserialize_as));
  if (o.serialize_as) out += " serialize_as=" + compact(tokens_of(*o.serialize_as));
  if (o.no_default) out += " no_default";
  out += o.has_any_set() ? " (set)" : " (none)";
  return out;
}

std::string read_serde(const char* text) {
  Source src(text);
  Field field = src.must_parse<Field>(parse_named_field);
  Result<SerdeOptions, OptionError> r = SerdeOptions::from_field(field);
  if (!r.ok()) return describe(src, r.error());
  const SerdeOptions& o = r.value();
  std::string out = "ok:";
  if (o.with) out += " with=`" + *o.with + "`";
  if (o.deserialize_with) out += " deserialize_with=`" + *o.deserialize_with + "`";
  if (o.serialize_with) out += " serialize_with=`" + *o.serialize_with + "`";
  auto word_or_string = [](const char* key, const Opt<WordOrString>& v) {
    if (!v) return std::string();
    return std::string(" ") + key + (v->value ? "=`" + *v->value + "`" : "");
  };
  out += word_or_string("borrow", o.borrow);
  out += word_or_string("default", o.default_);
  out += o.has_any_set() ? " (set)" : " (none)";
  return out;
}

struct Case {
  const char* field;
  const char* expected;
};

TEST(SerdeAsOptionsTest, Reading) {
  const Case cases[] = {
      {"#[serde_as] a: u8", "ok: (none)"},
      {"#[serde_as()] a: u8", "ok: (none)"},
      {"a: u8", "ok: (none)"},
      {"#[serde_as(r#as = \"Vec<_>\")] a: u8", "ok: as=Vec<_> (set)"},
      {"#[serde_as(deserialize_as = \"A\")] a: u8", "ok: deserialize_as=A (set)"},
      {"#[serde_as(serialize_as = \"B\")] a: u8", "ok: serialize_as=B (set)"},
      {"#[serde_as(no_default)] a: u8", "ok: no_default (none)"},
      {"#[serde_as(r#as = \"A\", no_default,)] a: u8", "ok: as=A no_default (set)"},
      // Several attributes read as one sequence.
      {"#[serde_as(serialize_as = \"A\")]\n#[serde_as(deserialize_as = \"B\")] a: u8",
       "ok: deserialize_as=B serialize_as=A (set)"},
      // Other attributes, longer and raw paths are not read.
      {"#[serde(with = \"m\")] #[doc = \"x\"] #[x::serde_as(bad)] #[::serde_as(bad)] "
       "#[r#serde_as(bad)] a: u8",
       "ok: (none)"},
      // Duplicates, in one attribute or across two; only the second is reported.
      {"#[serde_as(r#as = \"A\")]\n#[serde_as(r#as = \"B\")] a: u8",
       "2:12: Duplicate field `r#as`"},
      {"#[serde_as(no_default, no_default)] a: u8", "1:24: Duplicate field `no_default`"},
      // The plain `as` key is not renamed here: it is an unknown key.
      {"#[serde_as(as = \"A\")] a: u8", "1:12: Unknown field: `as`"},
      {"#[serde_as(into = \"x\")] a: u8", "1:12: Unknown field: `into`"},
      {"#[serde_as(serialise_as = \"x\")] a: u8",
       "1:12: Unknown field: `serialise_as`. Did you mean `serialize_as`?"},
      {"#[serde_as(no_defaults)] a: u8",
       "1:12: Unknown field: `no_defaults`. Did you mean `no_default`?"},
      {"#[serde_as(deserialize = \"x\")] a: u8",
       "1:12: Unknown field: `deserialize`. Did you mean `deserialize_as`?"},
      {"#[serde_as(r#ass = \"x\")] a: u8", "1:12: Unknown field: `r#ass`. Did you mean `r#as`?"},
      // Value errors at the value.
      {"#[serde_as(r#as = \"Vec<\")] a: u8", "1:19: Unknown literal value `Vec<`"},
      {"#[serde_as(r#as = u32)] a: u8", "1:19: Unexpected type `path`"},
      {"#[serde_as(no_default = true)] a: u8", "1:25: Unexpected type `bool`"},
      {"#[serde_as(serialize_as)] a: u8", "1:12: Unexpected meta-item format `word`"},
      {"#[serde_as(\"x\")] a: u8", "1:12: Unexpected meta-item format `literal`"},
      // The name-value form is reported at its content, not at `#`.
      {"#[serde_as = \"x\"] a: u8",
       "1:3: Name-value arguments are not supported. Use #[serde_as(...)]"},
      {"#[serde_as(,)] a: u8", "1:12: expected identifier or literal"},
      // All problems of one field, in order, across attributes.
      {"#[serde_as = \"x\"]\n#[serde_as(\"y\", into, r#as = \"<\")] a: u8",
       "1:3: Name-value arguments are not supported. Use #[serde_as(...)]\n"
       "2:12: Unexpected meta-item format `literal`\n"
       "2:17: Unknown field: `into`\n"
       "2:30: Unknown literal value `<`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(read_serde_as(c.field), c.expected);
  }
}

// The parsed conversion type carries the string literal's span.
TEST(SerdeAsOptionsTest, TypeCarriesStringSpan) {
  Source src("#[serde_as(r#as = \"Vec<_>\")] a: u8");
  Field field = src.must_parse<Field>(parse_named_field);
  Result<SerdeAsOptions, OptionError> r = SerdeAsOptions::from_field(field);
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(r->as_type.has_value());
  TokenStream tokens = tokens_of(*r->as_type);
  ASSERT_EQ(tokens.size(), 4u);
  for (const TokenTree& t : tokens) EXPECT_EQ(src.where(t.span()), "1:19");
}

TEST(SerdeOptionsTest, Reading) {
  const Case cases[] = {
      {"a: u8", "ok: (none)"},
      {"#[serde] #[serde()] a: u8", "ok: (none)"},
      {"#[serde(rename = \"x\", with = \"m\")] a: u8", "ok: with=`m` (set)"},
      {"#[serde(deserialize_with = \"f\")] a: u8", "ok: deserialize_with=`f` (set)"},
      {"#[serde(serialize_with = \"g\")] a: u8", "ok: serialize_with=`g` (set)"},
      {"#[serde(borrow)] a: u8", "ok: borrow (none)"},
      {"#[serde(borrow = \"'a\")] a: u8", "ok: borrow=`'a` (none)"},
      {"#[serde(default)] a: u8", "ok: default (none)"},
      {"#[serde(default = \"f\")] a: u8", "ok: default=`f` (none)"},
      // Unknown serde keys pass, value and all, whatever their form.
      {"#[serde(rename = \"x\", skip_serializing_if = \"f\", flatten, bound(x = 1), "
       "alias = 5)] a: u8",
       "ok: (none)"},
      {"#[serde(with = \"a\")]\n#[serde(with = \"b\")] a: u8", "2:9: Duplicate field `with`"},
      {"#[serde(\"x\")] a: u8", "1:9: Unexpected meta-item format `literal`"},
      {"#[serde(with = 5)] a: u8", "1:16: Unexpected type `int`"},
      {"#[serde(borrow(x))] a: u8", "1:9: Unexpected meta-item format `list`"},
      {"#[serde = \"x\"] a: u8", "1:3: Name-value arguments are not supported. Use #[serde(...)]"},
      {"#[serde(with = \"m\" x)] a: u8", "1:20: expected `,`"},
      // Only `serde` attributes are read.
      {"#[serde_as(with = \"m\")] #[other(with = 5)] a: u8", "ok: (none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(read_serde(c.field), c.expected);
  }
}

// A field is read by the reader only when one of its attributes is a
// `serde` one, wherever it stands; other attributes alone give a record that
// sets nothing, as the reader would.
TEST(SerdeOptionsTest, OnlyFieldsWithASerdeAttributeAreRead) {
  const Case cases[] = {
      {"/// doc\n#[serde_as(as = \"u8\")] #[serdex(with = 5)] a: u8", "ok: (none)"},
      {"#[serde::x(with = 5)] #[::serde(with = 5)] a: u8", "ok: (none)"},
      {"/// doc\n#[serde_as(as = \"u8\")] #[serde(with = \"m\")] a: u8", "ok: with=`m` (set)"},
      {"#[doc = \"x\"] #[a] #[b] #[serde(borrow)] #[c] a: u8", "ok: borrow (none)"},
      {"#[a] #[serde(with = 5)] a: u8", "1:21: Unexpected type `int`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(read_serde(c.field), c.expected);
  }
}

}  // namespace
}  // namespace tarvex
