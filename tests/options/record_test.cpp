// The record reader on a record of its own with one option of every value
// kind: the literal table, every form, expression kind names, spans and
// locations, attributes of fields and derive inputs.
#include "options/record.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

#include "diagnostics/diagnostics.h"
#include "options/compile_error.h"
#include "platform/print.h"
#include "support/test_util.h"

namespace tarvex {
namespace {

using test::Source;

// One member for each value kind the reader knows. The tables reach the members through
// `offsetof`, which carries no type, so an entry's `ValueKind` must agree with the type of the
// member it points at: `Type` with `Opt<Type>`, `Flag` with `Flag`, and so on.
struct TestOptions {
  Opt<Type> as_type;
  Opt<Path> crate_path;
  Opt<Text> with;
  Opt<bool> schemars;
  // Holds the span of the key rather than a plain boolean, which is how `summary` can print where
  // the flag was written.
  Flag no_default;
  // Optional twice over: the outer `Opt` tells whether the key was given, the inner `value`
  // whether it had a string. `default` alone sets the outer one and leaves the inner one empty;
  // `default = "f"` sets both.
  Opt<WordOrString> default_value;
};

// The test record's table, read from `#[opts(...)]` or from an option list.
struct TestRecord {
  OptionTable table;

  // Takes items that are already parsed, so a syntax error of the list itself has to be handled by
  // the caller, as `read_list` does. The item keys and values are matched against the table here.
  Result<TestOptions, OptionError> from_list(const std::vector<OptionItem>& items) const {
    return read_record<TestOptions>(table, items);
  }
  // Takes attributes of any name; those not named as the table says are passed over, and the lists
  // of the others share one set of seen keys, so a key repeated in a second attribute is a
  // duplicate.
  Result<TestOptions, OptionError> from_attributes(const List<Attribute>& attrs) const {
    return read_record<TestOptions>(table, attrs);
  }
  Result<TestOptions, OptionError> from_field(const Field& field) const {
    return from_attributes(field.attrs);
  }
  Result<TestOptions, OptionError> from_derive_input(const DeriveInput& input) const {
    return from_attributes(input.attrs);
  }
};

const TestRecord& test_record() {
  // Static like the record below, so that the entries live as long as the table made from them.
  static const OptionEntry kEntries[] = {
      {"r#as", ValueKind::Type, offsetof(TestOptions, as_type)},
      {"crate", ValueKind::Path, offsetof(TestOptions, crate_path)},
      {"with", ValueKind::String, offsetof(TestOptions, with)},
      {"schemars", ValueKind::Boolean, offsetof(TestOptions, schemars)},
      {"no_default", ValueKind::Flag, offsetof(TestOptions, no_default)},
      {"default", ValueKind::WordOrString, offsetof(TestOptions, default_value)},
  };
  // `Reject` turns a key without an entry into an `Unknown field` error; the tables built with
  // `Skip` further down pass over such keys instead.
  static const TestRecord record{option_table(kEntries, "opts", UnknownKeys::Reject)};
  return record;
}

// Printed tokens without spaces, so the test does not depend on spacing.
std::string compact(const TokenStream& tokens) {
  std::string out;
  // Dropping the spaces also joins neighbouring words, so two identifiers side by side would print
  // as one. Expected values in the tables are therefore written without spaces, as in `Vec<_>`.
  for (char c : print(tokens)) {
    if (c != ' ' && c != '\n') out += c;
  }
  return out;
}

// `key=value` for each option that was read, in declaration order.
std::string summary(const Source& src, const TestOptions& r) {
  std::vector<std::string> parts;
  if (r.as_type) parts.push_back("r#as=" + compact(tokens_of(*r.as_type)));
  if (r.crate_path) parts.push_back("crate=" + compact(tokens_of(*r.crate_path)));
  if (r.with) parts.push_back("with=`" + *r.with + "`");
  if (r.schemars) parts.push_back(std::string("schemars=") + (*r.schemars ? "true" : "false"));
  // A flag has no value to show, so its position stands in: `no_default` at the start of the input
  // prints `no_default@1:1`.
  if (r.no_default) parts.push_back("no_default@" + src.where(*r.no_default.span));
  if (r.default_value) {
    // The inner value decides between the two forms: a string prints in backquotes, the bare word
    // prints as `default` alone.
    parts.push_back(r.default_value->value ? "default=`" + *r.default_value->value + "`"
                                           : "default");
  }
  // With nothing read the result is exactly `ok:`, since each part brings its own leading space.
  // Cases with an empty list or only foreign attributes rely on this.
  std::string out = "ok:";
  for (const std::string& p : parts) out += " " + p;
  return out;
}

// `line:col: text` per message, one per line.
std::string describe(const Source& src, const OptionError& e) {
  std::string out;
  // Flattens nested errors into single messages, so a read with several bad options yields one
  // line for each of them. Only the start of a message's span is shown; a message without a real
  // position prints as `call site`.
  MessageListError list = e.to_message_list();
  for (const Message& m : list.messages()) {
    if (!out.empty()) out += "\n";
    out += src.where(m.start) + ": " + m.text;
  }
  return out;
}

// Sends a result to one of the two printers above, so one expected string covers both outcomes: it
// begins with `ok:` on success and with a position on failure.
std::string describe(const Source& src, const Result<TestOptions, OptionError>& r) {
  return r.ok() ? summary(src, r.value()) : describe(src, r.error());
}

// Reads `text` as container options: an option list, then the record.
std::string read_list(const Source& src) {
  Result<std::vector<OptionItem>> items = parse_option_list(src.tokens);
  // When the list does not parse, no item is read at all, so the one syntax error is the whole
  // output: `crate = "::a",,` prints the error at 1:15 and nothing about `crate`.
  if (!items.ok()) return describe(src, OptionError::from_syntax(items.error()));
  return describe(src, test_record().from_list(items.value()));
}

// The temporary `Source` lives until the full expression ends, which covers the whole read, and
// the returned string owns its text.
std::string read_list(const char* text) { return read_list(Source(text)); }

struct Case {
  const char* input;
  const char* expected;
};

// Uses `EXPECT_EQ`, so a failing row does not hide the ones after it; the trace names the row's
// input in the failure output.
void run(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(read_list(c.input), c.expected);
  }
}

TEST(RecordTest, LiteralTable) {
  // Columns follow from the key: `crate = ` is eight characters, so its value starts at column 9.
  // Two errors are told apart: `Unexpected type` for a literal of the wrong kind, and `Unknown
  // literal value` for a string whose content does not read. A suffix such as `"u8"x` spoils a
  // type or path, while the string kind accepts `"x"s` and drops the suffix.
  run({
      // type
      {"r#as = \"Vec<_>\"", "ok: r#as=Vec<_>"},
      {"r#as = \"Vec<\"", "1:8: Unknown literal value `Vec<`"},
      {"r#as = \"u8 u8\"", "1:8: Unknown literal value `u8 u8`"},
      {"r#as = \"\"", "1:8: Unknown literal value ``"},
      {"r#as = \"u8\"x", "1:8: Unknown literal value `u8`"},
      {"r#as = true", "1:8: Unexpected type `bool`"},
      {"r#as = 'c'", "1:8: Unexpected type `char`"},
      {"r#as = 5", "1:8: Unexpected type `int`"},
      // path
      {"crate = \"::a::b\"", "ok: crate=::a::b"},
      {"crate = \"a::B<T>\"", "ok: crate=a::B<T>"},
      {"crate = \"crate::a\"", "ok: crate=crate::a"},
      {"crate = \"a b\"", "1:9: Unknown literal value `a b`"},
      {"crate = \"not a path!\"", "1:9: Unknown literal value `not a path!`"},
      {"crate = \"::a\"x", "1:9: Unknown literal value `::a`"},
      {"crate = false", "1:9: Unexpected type `bool`"},
      {"crate = 'c'", "1:9: Unexpected type `char`"},
      {"crate = 1.5", "1:9: Unexpected type `float`"},
      {"crate = b\"x\"", "1:9: Unexpected type `byte string`"},
      // string
      {"with = \"m::f\"", "ok: with=`m::f`"},
      {"with = r#\"a\\b\"#", "ok: with=`a\\b`"},
      {"with = \"a\\\"b\\\\\"", "ok: with=`a\"b\\`"},
      {"with = \"x\"s", "ok: with=`x`"},
      {"with = true", "1:8: Unexpected type `bool`"},
      {"with = 'c'", "1:8: Unexpected type `char`"},
      {"with = br\"x\"", "1:8: Unexpected type `byte string`"},
      {"with = c\"x\"", "1:8: Unexpected type `unknown`"},
      // boolean
      {"schemars = true", "ok: schemars=true"},
      {"schemars = false", "ok: schemars=false"},
      {"schemars = \"true\"", "ok: schemars=true"},
      {"schemars = \"false\"", "ok: schemars=false"},
      {"schemars = \"yes\"", "1:12: Unknown literal value `yes`"},
      {"schemars = 'c'", "1:12: Unexpected type `char`"},
      {"schemars = b'x'", "1:12: Unexpected type `byte`"},
      // flag
      {"no_default = \"x\"", "1:14: Unexpected type `string`"},
      {"no_default = true", "1:14: Unexpected type `bool`"},
      {"no_default = 'c'", "1:14: Unexpected type `char`"},
      {"no_default = 1", "1:14: Unexpected type `int`"},
      // word-or-string
      {"default = \"f\"", "ok: default=`f`"},
      {"default = true", "1:11: Unexpected type `bool`"},
      {"default = 'c'", "1:11: Unexpected type `char`"},
      {"default = 1u8", "1:11: Unexpected type `int`"},
  });
}

// A string's content reads the same whether it is written plainly or with
// escapes, raw or with a suffix, for every kind that reads the content.
TEST(RecordTest, StringContentPlainOrEscaped) {
  // There are two layers of escaping: `\\x3C` in this C++ text reaches the reader as `\x3C`, which
  // it turns into `<`, so `Vec\x3Cu8>` reads as `Vec<u8>`. Error messages quote the unescaped
  // content, which is why the tab in the failing row appears as a real tab, and they leave out the
  // suffix, as `"a b"u8` shows.
  run({
      {"r#as = \"Vec\\x3Cu8>\"", "ok: r#as=Vec<u8>"},
      {"r#as = \"Vec<u8\\u{3e}\"", "ok: r#as=Vec<u8>"},
      {"r#as = \"Vec<\\n u8 >\"", "ok: r#as=Vec<u8>"},
      {"r#as = r\"Vec<u8>\"", "ok: r#as=Vec<u8>"},
      {"r#as = \"Vec<\\t\"", "1:8: Unknown literal value `Vec<\t`"},
      {"r#as = \"\\u{e9}\"", "ok: r#as=\xC3\xA9"},
      {"r#as = \"\xC3\xA9\"", "ok: r#as=\xC3\xA9"},
      {"r#as = \"a b\"u8", "1:8: Unknown literal value `a b`"},
      {"r#as = \"a\\\"b\"", "1:8: Unknown literal value `a\"b`"},
      {"crate = \"\\x3A\\x3Aa\"", "ok: crate=::a"},
      {"with = \"a\\nb\"", "ok: with=`a\nb`"},
      {"with = \"\xC3\xA9\"", "ok: with=`\xC3\xA9`"},
      {"with = \"\"", "ok: with=``"},
      {"schemars = \"tru\\x65\"", "ok: schemars=true"},
      {"default = \"\\x66\"", "ok: default=`f`"},
  });
}

// A type or path in a plain string is read straight into its member; that
// reading gives what the general one gives, token for token and span for
// span, and leaves every other input (escapes, raw strings, suffixes,
// expressions, content that does not parse, other kinds) to the general one.
TEST(RecordTest, PlainStringReadingAgreesWithGeneralReading) {
  // Hides the outer `Case` within this test, because a row here needs a kind and a flag in place
  // of an expected text.
  struct Case {
    const char* src;
    ValueKind kind;
    // Whether `read_plain_value_into` is to take the value itself. False does not mean the value
    // is bad: the raw string `r"Vec<u8>"` is left to the general reading, which accepts it.
    bool plain;
  };
  const Case cases[] = {
      {"k = \"Vec<u8>\"", ValueKind::Type, true},
      {"k = \"HashMap<DisplayFromStr, _>\"", ValueKind::Type, true},
      {"k = \"(A, [B; 2], ::c::D<'a>, fn(u8) -> u8)\"", ValueKind::Type, true},
      {"k = \"  Option< Vec<u8>>  \"", ValueKind::Type, true},
      {"k = \"::x::y\"", ValueKind::Path, true},
      {"k = \"a::b::<C>\"", ValueKind::Path, true},
      {"k = \"Vec\\x3Cu8>\"", ValueKind::Type, false},
      {"k = r\"Vec<u8>\"", ValueKind::Type, false},
      {"k = \"\xC3\xA9\"", ValueKind::Type, false},
      {"k = \"Vec<u8>\"x", ValueKind::Type, false},
      {"k = \"Vec<\"", ValueKind::Type, false},
      {"k = \"a b\"", ValueKind::Type, false},
      {"k = \"\"", ValueKind::Type, false},
      {"k = \"(\"", ValueKind::Type, false},
      {"k = \"::x::\"", ValueKind::Path, false},
      {"k = ::a::b", ValueKind::Path, false},
      {"k = 5", ValueKind::Type, false},
      {"k", ValueKind::Type, false},
      {"k(a)", ValueKind::Path, false},
      {"k = \"a\"", ValueKind::String, false},
      {"k = \"true\"", ValueKind::Boolean, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    Source src(c.src);
    Result<std::vector<OptionItem>> items = parse_option_list(src.tokens);
    ASSERT_TRUE(items.ok());
    ASSERT_EQ(items->size(), 1u);
    // The value functions get the item and the kind directly, with no table between them, so the
    // key `k` can be any word.
    const Meta& meta = *items->front().meta();
    Result<OptionValue, OptionError> general = read_value(meta, c.kind);
    Opt<Type> ty;
    Opt<Path> path;
    // The slot is untyped, so it must point at the `Opt` that belongs to the kind. The string and
    // boolean rows are handed `ty`, which is sound only because those kinds are refused before
    // anything is written.
    void* slot = c.kind == ValueKind::Path ? static_cast<void*>(&path) : static_cast<void*>(&ty);
    bool plain = read_plain_value_into(meta, c.kind, slot);
    EXPECT_EQ(plain, c.plain);
    // A refusal must leave the slot untouched, since the general reading takes over from there.
    // The general result may be a value or an error in these rows, so there is nothing to compare.
    if (!plain) {
      EXPECT_FALSE(ty.has_value());
      EXPECT_FALSE(path.has_value());
      continue;
    }
    ASSERT_TRUE(general.ok()) << describe(src, general.error());
    // The kind fixes which alternative the general value holds, so `get_if` finds it. Rows that
    // get this far are of kind `Type` or `Path`.
    TokenStream want = c.kind == ValueKind::Type ? tokens_of(*get_if<Type>(&general.value()))
                                                 : tokens_of(*get_if<Path>(&general.value()));
    TokenStream got = c.kind == ValueKind::Type ? tokens_of(*ty) : tokens_of(*path);
    EXPECT_EQ(print(got), print(want));
    // Stops the test before the loop below could index past the end of `want`. The printed text
    // compared above says nothing of positions, hence the loop over spans; it looks at the
    // top-level tokens, not inside groups.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].span(), want[i].span());
  }
}

// A string is read as plain only when nothing in it needs unescaping,
// wherever the byte that does stands: in the first eight bytes, in a later
// word, in the last few bytes, or at a word's edge.
TEST(RecordTest, PlainStringsAreThoseWithNothingToUnescapeAnywhere) {
  // Twenty-nine characters are three whole eight-byte words and five bytes over, so the sizes from
  // 1 to 29 include short strings, exact multiples of eight and strings with a tail.
  const std::string name(29, 'a');
  // The inserts: an escape (a `\`), a two-byte character (high bits).
  const char* inserts[] = {"\\x61", "\xC3\xA9"};
  for (std::size_t size = 1; size <= name.size(); ++size) {
    // An identifier of `size` characters, hence a valid type. It must be taken as plain; without
    // this check a reader that refused every string would still pass the loops below.
    const std::string clean = "A" + name.substr(0, size - 1);
    {
      SCOPED_TRACE(clean);
      Source src("k = \"" + clean + "\"");
      Result<std::vector<OptionItem>> items = parse_option_list(src.tokens);
      ASSERT_TRUE(items.ok());
      Opt<Type> ty;
      EXPECT_TRUE(read_plain_value_into(*items->front().meta(), ValueKind::Type, &ty));
    }
    for (const char* insert : inserts) {
      // Starts at 1 so that the leading `A` stays in front, and runs up to the size so that the
      // insert is also tried at the very end. For `Aaa` and the escape the texts are `A\x61aa`,
      // `Aa\x61a` and `Aaa\x61`.
      for (std::size_t at = 1; at <= clean.size(); ++at) {
        const std::string text = clean.substr(0, at) + insert + clean.substr(at);
        SCOPED_TRACE(text);
        Source src("k = \"" + text + "\"");
        Result<std::vector<OptionItem>> items = parse_option_list(src.tokens);
        ASSERT_TRUE(items.ok());
        const Meta& meta = *items->front().meta();
        Opt<Type> ty;
        EXPECT_FALSE(read_plain_value_into(meta, ValueKind::Type, &ty));
        EXPECT_FALSE(ty.has_value());
        // The general reading reads it.
        EXPECT_TRUE(read_value(meta, ValueKind::Type).ok());
      }
    }
  }
}

TEST(RecordTest, LiteralKindNames) {
  struct Name {
    const char* literal;
    std::string_view name;
  };
  // The kind comes from the literal's text alone: a prefix, the quote character, or the shape of a
  // number. `0x1Fu8` must stay an integer although it has letters among its digits, `1e3f32` is a
  // float through its exponent, and text that is no literal at all still gets a name.
  const Name names[] = {
      {"\"s\"", text::kLitString},
      {"r\"s\"", text::kLitString},
      {"b\"s\"", text::kLitByteString},
      {"br#\"s\"#", text::kLitByteString},
      {"c\"s\"", text::kLitCString},
      {"cr\"s\"", text::kLitCString},
      {"b'x'", text::kLitByte},
      {"'x'", text::kLitChar},
      {"1", text::kLitInt},
      {"0x1Fu8", text::kLitInt},
      {"1.5", text::kLitFloat},
      {"1e3f32", text::kLitFloat},
      {"@not a literal", text::kLitVerbatim},
  };
  for (const Name& n : names) {
    SCOPED_TRACE(n.literal);
    EXPECT_EQ(literal_kind_name(Literal(n.literal)), n.name);
  }
}

TEST(RecordTest, Forms) {
  // A word or list of the wrong form is reported at the item, hence 1:1. Since a list is parsed
  // before its form is judged, `crate(,,)` reports the comma at column 7 and not the `list`
  // format. Input that ends inside the parentheses is located at the group: in `no_default(a = 1
  // +)` the `(` stands at column 11.
  run({
      // Word form.
      {"r#as", "1:1: Unexpected meta-item format `word`"},
      {"crate", "1:1: Unexpected meta-item format `word`"},
      {"with", "1:1: Unexpected meta-item format `word`"},
      {"schemars", "ok: schemars=true"},
      {"no_default", "ok: no_default@1:1"},
      {"  default", "ok: default"},
      // List form, any delimiter: the list is parsed first.
      {"r#as(a)", "1:1: Unexpected meta-item format `list`"},
      {"crate[a]", "1:1: Unexpected meta-item format `list`"},
      {"with{a}", "1:1: Unexpected meta-item format `list`"},
      {"schemars(x)", "1:1: Unexpected meta-item format `list`"},
      {"no_default()", "1:1: Unexpected meta-item format `list`"},
      {"default(a = 1)", "1:1: Unexpected meta-item format `list`"},
      {"crate(,,)", "1:7: expected identifier or literal"},
      {"no_default(a = 1 +)", "1:11: unexpected end of input, expected expression"},
      // Name-value form with a path expression: a path for the path kind only.
      {"crate = ::a::b", "ok: crate=::a::b"},
      {"crate = a::B::<T>", "ok: crate=a::B::<T>"},
      {"with = m", "1:8: Unexpected type `path`"},
      {"r#as = u32", "1:8: Unexpected type `path`"},
  });
}

TEST(RecordTest, ExpressionKindNames) {
  struct Kind {
    const char* expr;
    const char* name;
  };
  // Each expression is given to `with`, which accepts nothing but a string, so the error names the
  // expression's kind. `-1` counts as `unary`, not as an integer, because the minus sign is no
  // part of the literal.
  const Kind kinds[] = {
      {"[a, b]", "array"},
      {"a = b", "assign"},
      {"async {}", "async"},
      {"x.await", "await"},
      {"a + b", "binary"},
      {"{ x }", "block"},
      {"break", "break"},
      {"f(x)", "call"},
      {"x as T", "cast"},
      {"|x| x", "closure"},
      {"const { 1 }", "const"},
      {"continue", "continue"},
      {"a.b", "field"},
      {"for x in y {}", "for_loop"},
      {"if a {}", "if"},
      {"a[i]", "index"},
      {"_", "infer"},
      {"let x = y", "let"},
      {"loop {}", "loop"},
      {"m!(x)", "macro"},
      {"match x {}", "match"},
      {"a.f()", "method_call"},
      {"(x)", "paren"},
      {"a::b", "path"},
      {"a..b", "range"},
      {"&raw const x", "unknown"},
      {"&x", "reference"},
      {"[x; 3]", "repeat"},
      {"return", "return"},
      {"S { a: 1 }", "struct"},
      {"x?", "try"},
      {"try {}", "try_block"},
      {"(a, b)", "tuple"},
      {"-x", "unary"},
      {"!x", "unary"},
      {"*x", "unary"},
      {"-1", "unary"},
      {"unsafe {}", "unsafe"},
      {"while a {}", "while"},
      {"yield x", "yield"},
  };
  for (const Kind& k : kinds) {
    std::string input = std::string("with = ") + k.expr;
    SCOPED_TRACE(input);
    // The column is the same for every row: `with = ` takes seven characters, and the error points
    // at the start of the whole expression, so `a + b` is located at `a` and not at the `+`.
    EXPECT_EQ(read_list(input.c_str()), std::string("1:8: Unexpected type `") + k.name + "`");
  }
}

TEST(RecordTest, KeysAndItems) {
  // Errors are collected in source order and do not stop the read. A leading `::` on a key is
  // ignored, but `a::crate` is a different key, although it is close enough for a suggestion. A
  // key counts as seen from its first appearance: in `crate = 5, crate = "::a"` the first value
  // fails at column 9, and the second key at column 12 is still a duplicate.
  run({
      {"", "ok:"},
      {"crate = \"::a\",", "ok: crate=::a"},
      {"::crate = \"::a\"", "ok: crate=::a"},
      {"crat = \"::a\"", "1:1: Unknown field: `crat`. Did you mean `crate`?"},
      {"schema = true", "1:1: Unknown field: `schema`. Did you mean `schemars`?"},
      {"other", "1:1: Unknown field: `other`"},
      // `as` is not `r#as`, and is too unlike it for a suggestion.
      {"as = \"u8\"", "1:1: Unknown field: `as`"},
      {"a::crate = 1", "1:1: Unknown field: `a::crate`. Did you mean `crate`?"},
      {"true = 1", "1:1: Unknown field: `true`"},
      {"\"x\"", "1:1: Unexpected meta-item format `literal`"},
      {"5, false",
       "1:1: Unexpected meta-item format `literal`\n"
       "1:4: Unexpected meta-item format `literal`"},
      // The duplicate's value is not read; the first value would stay.
      {"crate = \"::a\", crate = \"::b\"", "1:16: Duplicate field `crate`"},
      {"crate = \"::a\", crate = 5", "1:16: Duplicate field `crate`"},
      // A failed read still marks the key seen.
      {"crate = 5, crate = \"::a\"", "1:9: Unexpected type `int`\n1:12: Duplicate field `crate`"},
      {"\"x\", other, crate = -5",
       "1:1: Unexpected meta-item format `literal`\n"
       "1:6: Unknown field: `other`\n"
       "1:21: Unexpected type `unary`"},
      {"r#as = \"u8\", crate = \"::a\", with = \"w\", schemars, no_default, default",
       "ok: r#as=u8 crate=::a with=`w` schemars=true no_default@1:51 default"},
  });
}

TEST(RecordTest, ListSyntax) {
  // One trailing comma is fine, a second one is not. With `crate = ` the input ends at the top
  // level, where there is no token or enclosing group to point at, so the error has no position
  // but `call site`.
  run({
      {",", "1:1: expected identifier or literal"},
      {"crate = \"::a\",,", "1:15: expected identifier or literal"},
      {"- x", "1:1: expected identifier or literal"},
      {":: = 1", "1:1: expected identifier or literal"},
      {"crate = ", "call site: unexpected end of input, expected expression"},
  });
  // Fixes the wording of the shared constant, so that it cannot drift from the messages spelled
  // out in the cases.
  EXPECT_EQ(std::string(text::kExpectedIdentifierOrLiteral), "expected identifier or literal");
}

TEST(RecordTest, InnermostPositionWins) {
  Source src("crate = \"a b\", schemars(,), with, no_default = m::x");
  Result<std::vector<OptionItem>> items = parse_option_list(src.tokens);
  // The list parses although `schemars(,)` has a bad inner list: that error is kept with its item
  // and comes out when the item is read, beside the errors of the other options.
  ASSERT_TRUE(items.ok());
  Result<TestOptions, OptionError> r = test_record().from_list(items.value());
  ASSERT_FALSE(r.ok());
  // The literal, the syntax error's token, the item (the word form knows no
  // position of its own), the expression.
  EXPECT_EQ(describe(src, r.error()),
            "1:9: Unknown literal value `a b`\n"
            "1:25: expected identifier or literal\n"
            "1:29: Unexpected meta-item format `word`\n"
            "1:48: Unexpected type `path`");
  // Value errors are located at their key; the message shows it only when no
  // span exists.
  std::vector<OptionError> leaves = r.error().flatten();
  // Must hold before the leaves are indexed below.
  ASSERT_EQ(leaves.size(), 4u);
  for (const OptionError& e : leaves) EXPECT_EQ(e.location().size(), 1u);
  EXPECT_EQ(leaves[0].location().front(), "crate");
  // `full_text` appends the location in any case, whereas the message for the same error above
  // leaves out `at with` because the item supplied a position.
  EXPECT_EQ(leaves[2].full_text(), "Unexpected meta-item format `word` at with");
}

TEST(RecordTest, ValueErrorWithoutSpanShowsLocation) {
  Source src("crate");
  Result<std::vector<OptionItem>> items = parse_option_list(src.tokens);
  ASSERT_TRUE(items.ok());
  ASSERT_EQ(items->size(), 1u);
  // Calls the value reader without `read_record` around it, so nobody fills in the item's
  // position. The same word form read through the record is reported at 1:1.
  Result<OptionValue, OptionError> v = read_value(*items->front().meta(), ValueKind::Path);
  ASSERT_FALSE(v.ok());
  EXPECT_FALSE(v.error().span().has_value());
  // `at` adds the key to the error's location, and with no span to show, the message falls back on
  // it. The error is moved out of `v` here, so the check of its span has to come first.
  EXPECT_EQ(describe(src, std::move(v).error().at("crate")),
            "call site: Unexpected meta-item format `word` at crate");
}

TEST(RecordTest, StringContentTakesLiteralSpan) {
  Source src("r#as = \"(A, [B; 2], ::c::D<'a>)\", crate = \"::x::y\"");
  Result<std::vector<OptionItem>> items = parse_option_list(src.tokens);
  ASSERT_TRUE(items.ok());
  Result<TestOptions, OptionError> r = test_record().from_list(items.value());
  ASSERT_TRUE(r.ok()) << describe(src, r.error());
  std::vector<std::string> spans;
  // A `std::function` because the lambda calls itself to go down into groups; without that step
  // the tokens inside `(...)` and `[...]` would go unchecked.
  std::function<void(const TokenStream&)> walk = [&](const TokenStream& ts) {
    for (const TokenTree& t : ts) {
      spans.push_back(src.where(t.span()));
      if (const Group* g = t.group()) walk(g->stream());
    }
  };
  walk(tokens_of(*r->as_type));
  // The loop below would pass on an empty list, so this makes sure that the walk really found the
  // nested tokens.
  EXPECT_GT(spans.size(), 10u);
  for (const std::string& s : spans) EXPECT_EQ(s, "1:8");
  // The walk appends, so the type's positions must go before the path's tokens are counted.
  // `::x::y` has six: each colon is a token of its own, which makes four, and two names.
  spans.clear();
  walk(tokens_of(*r->crate_path));
  EXPECT_EQ(spans.size(), 6u);
  for (const std::string& s : spans) EXPECT_EQ(s, "1:43");
}

TEST(RecordTest, PathExpressionKeepsItsSpans) {
  Source src("crate = ::a::b");
  Result<std::vector<OptionItem>> items = parse_option_list(src.tokens);
  ASSERT_TRUE(items.ok());
  Result<TestOptions, OptionError> r = test_record().from_list(items.value());
  ASSERT_TRUE(r.ok());
  TokenStream tokens = tokens_of(*r->crate_path);
  std::vector<std::string> spans;
  for (const TokenTree& t : tokens) spans.push_back(src.where(t.span()));
  // Unlike a path in a string, whose tokens share the literal's position, a path written as an
  // expression keeps one position per token: the colons at 9, 10, 12 and 13, the names at 11 and
  // 14.
  EXPECT_EQ(spans, (std::vector<std::string>{"1:9", "1:10", "1:11", "1:12", "1:13", "1:14"}));
}

// `key = «value»`: the value tokens from `first` on wrapped in an invisible
// group (nested `depth` times), as a declarative macro hands them over.
TokenStream wrap_value(const TokenStream& tokens, std::size_t first, int depth) {
  // `first` must not exceed the number of tokens. The callers pass 2, which leaves the key and the
  // `=` outside the group.
  TokenStream inner(tokens.begin() + static_cast<std::ptrdiff_t>(first), tokens.end());
  for (int i = 0; i < depth; ++i) {
    // Taken before `inner` is moved into the group. With the first token's span the group starts
    // where the bare value did, so errors keep their column, and at depth 2 the outer group
    // inherits the same span. An empty value has no first token, hence the call site.
    Span s = inner.empty() ? kCallSite : inner.front().span();
    inner = TokenStream{Group(Delimiter::None, std::move(inner), s)};
  }
  TokenStream out(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(first));
  out.insert(out.end(), inner.begin(), inner.end());
  return out;
}

TEST(RecordTest, InvisibleGroupsAreReadThrough) {
  struct GroupCase {
    const char* input;
    int depth;
    const char* expected;
  };
  // Expected positions are those of the unwrapped text, at either depth. In the last row the group
  // holds two expressions side by side; it passes as one value, so the list still parses and the
  // complaint is about the value's type.
  const GroupCase cases[] = {
      {"crate = \"::a\"", 1, "ok: crate=::a"},
      {"crate = ::a::b", 1, "ok: crate=::a::b"},
      {"schemars = true", 2, "ok: schemars=true"},
      {"crate = 5", 1, "1:9: Unexpected type `int`"},
      {"with = a + b", 2, "1:8: Unexpected type `binary`"},
      // Content that is no single expression stays unparsed.
      {"with = a b", 1, "1:8: Unexpected type `verbatim`"},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.input);
    Source src(c.input);
    TokenStream tokens = wrap_value(src.tokens, 2, c.depth);
    Result<std::vector<OptionItem>> items = parse_option_list(tokens);
    ASSERT_TRUE(items.ok()) << describe(src, OptionError::from_syntax(items.error()));
    EXPECT_EQ(describe(src, test_record().from_list(items.value())), c.expected);
  }
}

// Reads the test record from the outer attributes in `text`.
std::string read_attrs(const char* text) {
  Source src(text);
  ParseContext ctx;
  ParseStream in(src.tokens, ctx);
  Result<List<Attribute>> attrs = parse_outer_attributes(in);
  // The prefix keeps a test input that does not parse as attributes from being taken for an option
  // error.
  if (!attrs.ok()) return "parse failed: " + src.describe(attrs.error());
  return describe(src, test_record().from_attributes(attrs.value()));
}

TEST(RecordTest, Attributes) {
  // Only the exact path `opts` is matched: `a::opts`, `::opts`, `r#opts` and `opts::a` are
  // ignored, although an option key may carry a leading `::`. Empty lists of any delimiter and the
  // bare `#[opts]` read nothing and are no error. Duplicates are found across attributes: the
  // first attribute with its space takes 23 columns, so the second `crate` stands at 31.
  const Case cases[] = {
      {"#[opts(crate = \"::a\")] #[opts(crate = \"::b\")]", "1:31: Duplicate field `crate`"},
      {"#[opts = \"x\"]", "1:3: Name-value arguments are not supported. Use #[opts(...)]"},
      {"#[opts] #[opts()] #[opts[]] #[opts{}]", "ok:"},
      {"#[opts(,)] #[opts(other)]",
       "1:8: expected identifier or literal\n"
       "1:19: Unknown field: `other`"},
      {"#[other(x)] #[a::opts(x)] #[::opts(x)] #[r#opts(x)] #[opts::a = 1]", "ok:"},
      {"#[opts(crate = \"::a\")] #[doc = \"x\"] #[opts(no_default)]",
       "ok: crate=::a no_default@1:44"},
      // A syntax error inside one value spoils that option only.
      {"#[opts(crate(,), schemars = \"no\")]",
       "1:14: expected identifier or literal\n"
       "1:29: Unknown literal value `no`"},
      {"#[opts = 1] #[opts(\"x\")] #[opts(crate = 1)] #[opts(,)]",
       "1:3: Name-value arguments are not supported. Use #[opts(...)]\n"
       "1:20: Unexpected meta-item format `literal`\n"
       "1:41: Unexpected type `int`\n"
       "1:52: expected identifier or literal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(read_attrs(c.input), c.expected);
  }
}

TEST(RecordTest, FieldAndDeriveInput) {
  Source field_src("#[opts(no_default)] #[serde(x)] #[opts(crate = x::y)] a: u8");
  Field field = field_src.must_parse<Field>(parse_named_field);
  // `crate` is printed first although it was written last, since `summary` goes by declaration
  // order.
  EXPECT_EQ(describe(field_src, test_record().from_field(field)), "ok: crate=x::y no_default@1:8");

  // Attributes of fields are never read for the derive input.
  Source input_src("#[opts(crate = \"::a\")] #[opts = \"x\"] struct S { #[opts(other)] a: u8 }");
  DeriveInput input = input_src.must_parse<DeriveInput>(parse_derive_input);
  EXPECT_EQ(describe(input_src, test_record().from_derive_input(input)),
            "1:26: Name-value arguments are not supported. Use #[opts(...)]");
}

// Every token's position in the values read: spans must agree as well as
// the values.
std::string value_spans(const Source& src, const Result<TestOptions, OptionError>& r) {
  // On an error there are no values to walk, and the positions are already in the described
  // messages.
  if (!r.ok()) return "";
  std::string out;
  std::function<void(const TokenStream&)> walk = [&](const TokenStream& ts) {
    for (const TokenTree& t : ts) {
      out += " " + src.where(t.span());
      if (const Group* g = t.group()) walk(g->stream());
    }
  };
  if (r->as_type) walk(tokens_of(*r->as_type));
  // Written even when a member is empty, so that tokens of the type cannot pass for tokens of the
  // path.
  out += " |";
  if (r->crate_path) walk(tokens_of(*r->crate_path));
  return out;
}

// What `table` reads from the one attribute `#[opts(...)]` in `text`, read
// as attributes and, for the general reading, as an option list parsed
// whole before any item is read.
struct BothReadings {
  std::string attributes;
  std::string list;
};

BothReadings read_both(const OptionTable& table, const char* text) {
  Source src(text);
  ParseContext ctx;
  ParseStream in(src.tokens, ctx);
  Result<List<Attribute>> attrs = parse_outer_attributes(in);
  // More than one attribute would make the comparison uneven, as the list reading below looks at
  // the first one alone. Both early returns give two unequal strings, so the caller's comparison
  // fails instead of passing on nothing.
  if (!attrs.ok() || attrs->size() != 1) return {"parse failed", ""};
  Result<TestOptions, OptionError> by_attrs = read_record<TestOptions>(table, attrs.value());
  BothReadings out;
  out.attributes = describe(src, by_attrs) + value_spans(src, by_attrs);
  const MetaList* list = get_if<MetaList>(&attrs->front().meta);
  if (list == nullptr) return {"no list", ""};
  // The group's span gives the parser a position for the end of the list. An input such as `r#as
  // =` runs out of tokens, and without the span its error would be at the call site, as in
  // `read_list`.
  Result<std::vector<OptionItem>> items = parse_option_list(list->group.stream(), list->group.span);
  if (!items.ok()) {
    out.list = describe(src, OptionError::from_syntax(items.error()));
    return out;
  }
  Result<TestOptions, OptionError> by_list = read_record<TestOptions>(table, items.value());
  out.list = describe(src, by_list) + value_spans(src, by_list);
  return out;
}

// An attribute's items are read from their tokens as they are parsed, the
// forms `key` and `key = literal` without an item being made; that gives
// what reading the parsed list gives, for the forms it takes and for those
// it leaves to the general reading (other forms, keys written as paths,
// booleans, duplicates, unknown keys, values that do not read, syntax
// errors after items that read or failed), with keys rejected or skipped.
TEST(RecordTest, AttributeReadingAgreesWithListReading) {
  // No expected texts: each entry is read in two ways and the results are compared with each
  // other, values, messages and token positions alike. The wording itself is fixed by the other
  // tests.
  const char* lists[] = {
      "",
      "r#as = \"Vec<u8>\"",
      "r#as = \"Vec<u8>\",",
      "r#as = \"  HashMap<DisplayFromStr, _> \", no_default",
      "crate = \"::a::b\", schemars",
      "r#as = \"Vec\\x3Cu8>\"",
      "r#as = r\"Vec<u8>\"",
      "r#as = \"Vec<u8>\"x",
      "r#as = \"Vec<\"",
      "r#as = \"\"",
      "r#as = \"\xC3\xA9\"",
      "crate = \"::a::\"",
      "crate = ::a::b",
      "crate = 5",
      "crate = \"::a\" + 1",
      "crate = \"::a\".len()",
      "crate = \"::a\" x",
      "with = \"m\"",
      "with = \"a\\nb\", default = \"f\"",
      "schemars = \"true\", default",
      "schemars = false",
      "schemars = 'c'",
      "no_default = \"x\"",
      "r#as",
      "with, crate",
      "true",
      "false, no_default",
      "r#true",
      "true = 1",
      "r#false = \"x\"",
      "\"x\", other",
      "other = \"x\"",
      "crat = \"::a\"",
      "as = \"u8\"",
      "r#with = \"m\", r#no_default",
      "r#schemars, crates = \"::a\"",
      "::crate = \"::a\"",
      "a::crate = \"::a\"",
      "crate = \"::a\", crate = \"::b\"",
      "no_default, no_default",
      "crate = 5, crate = \"::a\"",
      "schemars(x), schemars",
      "crate(,)",
      "crate = \"::a\",,",
      "other, crate = 5, r#as = \"u8\" ,, no_default",
      "r#as = \"u8\" no_default",
      "r#as \"u8\"",
      "r#as =",
      "= \"u8\"",
      ", r#as = \"u8\"",
  };
  // Leaves out `with`, `schemars` and `default` on purpose, so that the lists using them also
  // exercise skipped keys, mixed with keys that are read.
  static const OptionEntry kSkipEntries[] = {
      {"r#as", ValueKind::Type, offsetof(TestOptions, as_type)},
      {"crate", ValueKind::Path, offsetof(TestOptions, crate_path)},
      {"no_default", ValueKind::Flag, offsetof(TestOptions, no_default)},
  };
  static const OptionTable kSkip = option_table(kSkipEntries, "opts", UnknownKeys::Skip);
  const OptionTable* tables[] = {&test_record().table, &kSkip};
  for (const OptionTable* table : tables) {
    for (const char* list : lists) {
      std::string text = std::string("#[opts(") + list + ")]";
      // Names the table as well as the text, since every list runs once with each table.
      SCOPED_TRACE(text + (table == &kSkip ? " (skip)" : ""));
      BothReadings r = read_both(*table, text.c_str());
      EXPECT_EQ(r.attributes, r.list);
    }
  }
}

// A syntax error in one attribute's list takes back what its items read
// before it, so a later attribute's key is no duplicate, and leaves the
// other attributes' readings as they are.
TEST(RecordTest, SyntaxErrorSpoilsItsAttributeOnly) {
  // What a spoiled attribute reported is dropped along with what it read. In the second row the
  // bad `5`, the unknown `other` and the bad `"no"` vanish behind the syntax error at 42, and the
  // later `crate = 6` is judged as a first use. In the third row the last `no_default` is still a
  // duplicate, because the first attribute's reading stands.
  const Case cases[] = {
      {"#[opts(crate = \"::a\",,)] #[opts(crate = \"::b\")]",
       "1:22: expected identifier or literal"},
      {"#[opts(crate = 5, other, schemars = \"no\" x)] #[opts(crate = 6)]",
       "1:42: expected `,`\n1:61: Unexpected type `int`"},
      {"#[opts(no_default)] #[opts(no_default, crate = ,)] #[opts(no_default)]",
       "1:48: expected expression\n1:59: Duplicate field `no_default`"},
      {"#[opts(other)] #[opts(r#as = \"u8\" r#as)] #[opts(r#as = \"u16\")]",
       "1:8: Unknown field: `other`\n1:35: expected `,`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(read_attrs(c.input), c.expected);
  }
}

// Where a list's plain reading gives way to the general one, part way
// through the list, what its earlier items read counts once: later
// attributes see the same options seen, and every error is the general
// reading's.
TEST(RecordTest, PlainReadingGivesWayWithoutTrace) {
  // In the first row `no_default` is read before `crate = 5` forces the general reading over the
  // same list. It must not then be a duplicate of itself, yet it must count as seen for the second
  // attribute, so exactly one duplicate is expected, at column 39. In the third row the value `1`
  // draws no type error, since a duplicate's value is not read.
  const Case cases[] = {
      {"#[opts(no_default, crate = 5)] #[opts(no_default)]",
       "1:28: Unexpected type `int`\n1:39: Duplicate field `no_default`"},
      {"#[opts(r#as = \"u8\", with = \"m\")] #[opts(r#as = \"u16\")]",
       "1:41: Duplicate field `r#as`"},
      {"#[opts(no_default)] #[opts(no_default = 1, no_default)]",
       "1:28: Duplicate field `no_default`\n1:44: Duplicate field `no_default`"},
      {"#[opts(crate = \"::a\", r#as = \"Vec<\")] #[opts(crate = \"::b\", schemars)]",
       "1:30: Unknown literal value `Vec<`\n1:46: Duplicate field `crate`"},
      {"#[opts(r#as = \"u8\", other)] #[opts(r#as = \"u8\")]",
       "1:21: Unknown field: `other`\n1:36: Duplicate field `r#as`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(read_attrs(c.input), c.expected);
  }
}

// A second record type with its own table, which shows that the reader depends on the table and
// the offsets and not on `TestOptions`.
struct SkipOptions {
  Opt<Text> with;
  Opt<WordOrString> borrow;
};

TEST(RecordTest, SkippedUnknownKeys) {
  static const OptionEntry kEntries[] = {
      {"with", ValueKind::String, offsetof(SkipOptions, with)},
      {"borrow", ValueKind::WordOrString, offsetof(SkipOptions, borrow)},
  };
  static const OptionTable table = option_table(kEntries, "serde", UnknownKeys::Skip);
  struct SkipCase {
    const char* input;
    const char* expected;
  };
  // Skipping goes by key, whatever the item's form: `rename = "x"`, `flatten` and `skip(1, 2)` all
  // pass. A bare literal has no key to be unknown, so it stays an error, and known keys are still
  // checked for duplicates and for their type.
  const SkipCase cases[] = {
      {"#[serde(rename = \"x\", with = \"m\", flatten, skip(1, 2), borrow)]", "with=m borrow"},
      {"#[serde(borrow = \"'a\")] #[serde(with = \"a\")] #[serde(with = \"b\")]",
       "1:54: Duplicate field `with`"},
      {"#[serde(\"x\", other)]", "1:9: Unexpected meta-item format `literal`"},
      {"#[serde(with = 5)]", "1:16: Unexpected type `int`"},
  };
  for (const SkipCase& c : cases) {
    SCOPED_TRACE(c.input);
    Source src(c.input);
    ParseContext ctx;
    ParseStream in(src.tokens, ctx);
    Result<List<Attribute>> attrs = parse_outer_attributes(in);
    ASSERT_TRUE(attrs.ok());
    Result<SkipOptions, OptionError> r = read_record<SkipOptions>(table, attrs.value());
    std::string got;
    if (r.ok()) {
      if (r->with) got += "with=" + *r->with;
      // Only the presence of `borrow` is printed, not its string; the space is added when
      // something already stands before it.
      if (r->borrow) got += std::string(got.empty() ? "" : " ") + "borrow";
    } else {
      got = describe(src, r.error());
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST(RecordTest, ErrorsBecomeCompileErrors) {
  Source src("\"x\", other, crate = \"a b\"");
  Result<std::vector<OptionItem>> items = parse_option_list(src.tokens);
  ASSERT_TRUE(items.ok());
  Result<TestOptions, OptionError> r = test_record().from_list(items.value());
  ASSERT_FALSE(r.ok());
  // Each collected error becomes a compile error of its own, in the same order and at its own
  // position, so that one build shows every bad option. The helper turns the generated tokens back
  // into `line:col: text` for the comparison.
  EXPECT_EQ(test::compile_errors(src, to_compile_errors(r.error())),
            (std::vector<std::string>{"1:1: Unexpected meta-item format `literal`",
                                      "1:6: Unknown field: `other`",
                                      "1:21: Unknown literal value `a b`"}));
}

}  // namespace
}  // namespace tarvex
