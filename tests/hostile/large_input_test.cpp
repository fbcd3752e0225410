// Large inputs through the C entry: a 10 MB string literal where each macro
// passes it on, parses it or reports it, and items with 100,000 fields or
// variants. Each gives the right expansion or one clear error.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "hostile/hostile_util.h"

namespace tarvex::hostile {
namespace {

constexpr std::size_t kTenMegabytes = 10 * 1024 * 1024;
constexpr std::size_t kMany = 100000;

// The longest literal in `tokens`, at any depth.
std::size_t longest_literal(const TokenStream& tokens) {
  std::size_t longest = 0;
  walk(tokens, [&longest](const TokenTree& tt, std::size_t) {
    if (tt.literal() && tt.literal()->text().size() > longest)
      longest = tt.literal()->text().size();
  });
  return longest;
}

// The value of every `with = "..."` in `tokens`, lexed and printed again so
// that spacing does not count: `::tarvex::As::<DisplayFromStr>`.
std::vector<std::string> with_paths(const TokenStream& tokens) {
  std::vector<std::string> out;
  walk(tokens, [&out](const TokenTree& tt, std::size_t) {
    const Group* g = tt.group();
    if (g == nullptr) return;
    const TokenStream& ts = g->stream();
    for (std::size_t i = 0; i + 2 < ts.size(); ++i) {
      std::string value;
      if (ts[i].ident() && ts[i].ident()->is("with") && ts[i + 2].literal() &&
          ts[i + 2].literal()->string_value(value)) {
        Result<TokenStream> lexed = lex_in_span(value, kCallSite);
        out.push_back(lexed.ok() ? print(*lexed) : "does not lex: " + value);
      }
    }
  });
  for (std::string& s : out) {
    std::string compact;
    for (char c : s) {
      if (c != ' ') compact += c;
    }
    s = compact;
  }
  return out;
}

// `#[name = lit]` or `#[name(key = lit)]` written as records, the literal
// given as its text.
Wire attr_with_literal(const char* name, const char* key, const std::string& lit) {
  Wire w;
  w.punct('#').open(Delimiter::Bracket).ident(name);
  if (key == nullptr) {
    w.punct('=').lit(lit);
  } else {
    w.open(Delimiter::Parenthesis).ident(key).punct('=').lit(lit).close();
  }
  return w.close();
}

// `struct S { <attrs> a: <ty> }` written as records.
Wire struct_with_field(const Wire& attrs, const char* ty) {
  Wire w;
  w.rust("struct S").open(Delimiter::Brace).append(attrs).rust(std::string("a: ") + ty).close();
  return w;
}

TEST(LargeInputTest, TenMegabyteDocStringIsPassedOnWhole) {
  const std::string doc = "\"" + std::string(kTenMegabytes, 'x') + "\"";
  const Wire item = struct_with_field(attr_with_literal("doc", nullptr, doc), "Option<u8>");
  struct Case {
    MacroId id;
    const char* args;
    // Attribute macros give the item back; derives answer new items only.
    bool gives_item;
  };
  const Case cases[] = {
      {MacroId::SkipSerializingNone, "", true}, {MacroId::SerdeAs, "", true},
      {MacroId::Apply, "Option => #[a]", true}, {MacroId::SerializeDisplay, "", false},
      {MacroId::DeserializeFromStr, "", false}, {MacroId::ConsumeSerdeAsAttributes, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.id));
    Answer a = call(c.id, Wire().rust(c.args).bytes, item.bytes);
    ASSERT_EQ(a.rc, bridge::kAnswered);
    EXPECT_EQ(a.problem, "");
    EXPECT_EQ(a.errors, std::vector<std::string>{});
    if (c.gives_item) {
      EXPECT_EQ(longest_literal(a.tokens), doc.size());
    }
  }
}

TEST(LargeInputTest, TenMegabyteTypeStringIsParsedOrOneError) {
  // serde_as reads the type inside `as = "..."`: ten megabytes of spaces
  // around a type still name that type.
  const std::string pad(kTenMegabytes / 2, ' ');
  Answer good = call(
      MacroId::SerdeAs, {},
      struct_with_field(
          attr_with_literal("serde_as", "as", "\"" + pad + "DisplayFromStr" + pad + "\""), "u32")
          .bytes);
  ASSERT_EQ(good.rc, bridge::kAnswered);
  EXPECT_EQ(good.problem, "");
  EXPECT_EQ(good.errors, std::vector<std::string>{});
  EXPECT_EQ(with_paths(good.tokens), std::vector<std::string>{"::tarvex::As::<DisplayFromStr>"});

  // Ten megabytes that are no type: one error, as for a short one.
  std::string junk;
  while (junk.size() < kTenMegabytes) junk += "Vec<_> ";
  Answer bad =
      call(MacroId::SerdeAs, {},
           struct_with_field(attr_with_literal("serde_as", "as", "\"" + junk + "\""), "u32").bytes);
  ASSERT_EQ(bad.rc, bridge::kAnswered);
  EXPECT_EQ(bad.problem, "");
  EXPECT_EQ(bad.errors.size(), 1u);

  // A derive's companion path read from a ten-megabyte string: one name.
  const std::string name(kTenMegabytes, 'p');
  Wire item;
  item.append(attr_with_literal("tarvex", "crate", "\"" + name + "\"")).rust("struct S;");
  for (MacroId id : {MacroId::SerializeDisplay, MacroId::DeserializeFromStr}) {
    SCOPED_TRACE(static_cast<int>(id));
    Answer d = call(id, {}, item.bytes);
    ASSERT_EQ(d.rc, bridge::kAnswered);
    EXPECT_EQ(d.problem, "");
    EXPECT_EQ(d.errors, std::vector<std::string>{});
    EXPECT_GE(count_ident(d.tokens, name), 1u);
  }
}

// `struct S { f0: <ty>, f1: <ty>, ... }` with `n` fields, each after `attrs`.
std::string many_fields(std::size_t n, const std::string& attrs, const std::string& ty) {
  std::string s = "struct S { ";
  for (std::size_t i = 0; i < n; ++i) s += attrs + "f" + std::to_string(i) + ": " + ty + ", ";
  return s + "}";
}

TEST(LargeInputTest, HundredThousandFieldsAreEachExpanded) {
  struct Case {
    const char* name;
    MacroId id;
    const char* args;
    std::string item;
    // An identifier the expansion writes once per field.
    const char* per_field;
  };
  const Case cases[] = {
      {"skip_serializing_none", MacroId::SkipSerializingNone, "",
       many_fields(kMany, "", "Option<u8>"), "skip_serializing_if"},
      {"serde_as", MacroId::SerdeAs, "",
       many_fields(kMany, "#[serde_as(as = \"DisplayFromStr\")] ", "u32"), "with"},
      {"apply", MacroId::Apply, "Option => #[marked]", many_fields(kMany, "", "Option<u8>"),
       "marked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answer a = call(c.id, Wire().rust(c.args).bytes, Wire().rust(c.item).bytes);
    ASSERT_EQ(a.rc, bridge::kAnswered);
    EXPECT_EQ(a.problem, "");
    EXPECT_EQ(a.errors, std::vector<std::string>{});
    EXPECT_EQ(count_ident(a.tokens, c.per_field), kMany);
  }
  // The derives read no fields but still parse them.
  for (MacroId id : {MacroId::SerializeDisplay, MacroId::DeserializeFromStr}) {
    SCOPED_TRACE(static_cast<int>(id));
    Answer d = call(id, {}, Wire().rust(many_fields(kMany, "", "u8")).bytes);
    ASSERT_EQ(d.rc, bridge::kAnswered);
    EXPECT_EQ(d.problem, "");
    EXPECT_EQ(d.errors, std::vector<std::string>{});
    EXPECT_GE(count_ident(d.tokens, "S"), 1u);
  }
}

TEST(LargeInputTest, HundredThousandFieldErrorsAreAllReported) {
  // Every failing field is its own error, in field order.
  Answer a = call(MacroId::SkipSerializingNone, {},
                  Wire().rust(many_fields(kMany, "#[serialize_always] ", "u8")).bytes);
  ASSERT_EQ(a.rc, bridge::kAnswered);
  EXPECT_EQ(a.problem, "");
  ASSERT_EQ(a.errors.size(), kMany);
  for (std::size_t i = 1; i < kMany; ++i) {
    if (a.errors[i] != a.errors[0]) {
      ADD_FAILURE() << "error " << i << " differs: " << a.errors[i];
      break;
    }
  }
}

TEST(LargeInputTest, HundredThousandVariantsAreEachExpanded) {
  std::string item = "enum E { ";
  for (std::size_t i = 0; i < kMany; ++i) {
    item += "V" + std::to_string(i) + (i % 2 == 0 ? " { a: Option<u8> }, " : "(Option<u8>), ");
  }
  item += "}";
  Answer a = call(MacroId::SkipSerializingNone, {}, Wire().rust(item).bytes);
  ASSERT_EQ(a.rc, bridge::kAnswered);
  EXPECT_EQ(a.problem, "");
  EXPECT_EQ(a.errors, std::vector<std::string>{});
  EXPECT_EQ(count_ident(a.tokens, "skip_serializing_if"), kMany);
}

}  // namespace
}  // namespace tarvex::hostile
