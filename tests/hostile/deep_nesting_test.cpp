// Nesting 100,000 deep (groups, types, expressions, attributes) and nesting as
// deep as the decoder lets through, at every place a macro reads or passes
// on: each ends in a compile error or the right expansion, never a crash.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "diagnostics/diagnostics.h"
#include "hostile/hostile_util.h"
#include "lib/walkers.h"
#include "platform/lexer.h"
#include "platform/syntax/parse_stream.h"

namespace tarvex::hostile {
namespace {

constexpr std::size_t kDeep = 100000;

// The one error for nesting deeper than the engine follows.
const std::string kTooDeep(kNestingTooDeep);

std::string repeat(const std::string& s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// One macro with arguments it accepts, for tables over all six.
struct MacroUse {
  MacroId id;
  const char* args;
};

constexpr MacroUse kAllMacros[] = {
    {MacroId::SkipSerializingNone, ""},      {MacroId::SerdeAs, ""},
    {MacroId::DeserializeFromStr, ""},       {MacroId::SerializeDisplay, ""},
    {MacroId::ConsumeSerdeAsAttributes, ""}, {MacroId::Apply, "_ => #[a]"},
};

TEST(DeepNestingTest, SourceTextNestedTooDeepIsALexerErrorAtTheFirstDelimiterTooMany) {
  struct Case {
    const char* name;
    std::string prefix;
    std::string open;
    std::string close;
  };
  const Case cases[] = {
      {"parentheses in a field type", "struct S { a: ", "(", ")"},
      {"brackets in a field type", "struct S { a: ", "[", "]"},
      {"blocks in a discriminant", "enum E { A = ", "{", "}"},
      {"meta lists in an attribute", "struct S { #[serde", "(a", ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text =
        c.prefix + repeat(c.open, kDeep) + "u8" + repeat(c.close, kDeep) + " }";
    // Nothing closes before the nest, so the opening delimiter one past the
    // limit is the first one too many.
    std::size_t column = 0;
    for (std::size_t i = 0, opened = 0; i < text.size() && column == 0; ++i) {
      if ((text[i] == '(' || text[i] == '[' || text[i] == '{') &&
          ++opened == kMaxNestingDepth + 1) {
        column = i + 1;
      }
    }
    SourceMap map;
    Result<TokenStream> r = lex(text, map, map.add_file("deep.rs"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().first().text, kTooDeep);
    std::optional<Location> at = map.locate(r.error().first().start);
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(at->line, 1u);
    EXPECT_EQ(at->column, column);
  }
}

TEST(DeepNestingTest, BuffersNestedTooDeepAreOneError) {
  const Delimiter delimiters[] = {Delimiter::Parenthesis, Delimiter::Brace, Delimiter::Bracket,
                                  Delimiter::None};
  for (const MacroUse& m : kAllMacros) {
    for (Delimiter d : delimiters) {
      SCOPED_TRACE(std::string(name_of(m.id)) + " delimiter " +
                   std::to_string(static_cast<int>(d)));
      Wire item;
      item.rust("struct S").open(Delimiter::Brace).rust("a :");
      item.opens(kDeep, d).rust("u8").closes(kDeep).close();
      Answer a = call(m.id, Wire().rust(m.args).bytes, item.bytes);
      ASSERT_EQ(a.rc, bridge::kAnswered);
      EXPECT_EQ(a.problem, "");
      EXPECT_EQ(a.errors, std::vector<std::string>{kTooDeep});
    }
  }
  // In the arguments too, but for `skip_serializing_none`, which never reads
  // them: no depth of them is an error.
  Wire args;
  args.opens(kDeep, Delimiter::Parenthesis).closes(kDeep);
  for (const MacroUse& m : kAllMacros) {
    SCOPED_TRACE(name_of(m.id));
    Answer a = call(m.id, args.bytes, Wire().rust("struct S;").bytes);
    ASSERT_EQ(a.rc, bridge::kAnswered);
    EXPECT_EQ(a.problem, "");
    if (m.id == MacroId::SkipSerializingNone) {
      EXPECT_EQ(a.errors, std::vector<std::string>{});
      EXPECT_EQ(count_tokens(a.tokens), count_tokens(*lex_in_span("struct S;", 1)));
    } else if (m.id == MacroId::SerdeAs || m.id == MacroId::Apply) {
      EXPECT_EQ(a.errors, std::vector<std::string>{kTooDeep});
    }
  }
}

// A nest of `depth` groups of `d` around `inner`, as records.
Wire nest(std::size_t depth, Delimiter d, const std::string& inner) {
  Wire w;
  w.opens(depth, d).rust(inner).closes(depth);
  return w;
}

// `name(name(...(inner)))`, `depth` lists deep: the shape of nested meta
// lists and options.
Wire named_nest(std::size_t depth, const char* name, const std::string& inner) {
  Wire w;
  for (std::size_t i = 0; i < depth; ++i) w.ident(name).open(Delimiter::Parenthesis);
  w.rust(inner).closes(depth);
  return w;
}

// `#[name inner]`, where `inner` is usually a nest of groups.
Wire attr(const char* name, const Wire& inner) {
  Wire w;
  w.punct('#').open(Delimiter::Bracket).ident(name).append(inner).close();
  return w;
}

// `struct S { <field> }`.
Wire struct_with(const Wire& field) {
  Wire w;
  w.rust("struct S").open(Delimiter::Brace).append(field).close();
  return w;
}

bool is_attribute_macro(MacroId id) {
  return id == MacroId::SkipSerializingNone || id == MacroId::SerdeAs || id == MacroId::Apply;
}

TEST(DeepNestingTest, TheDecoderTakesNestsAsDeepAsTheLexerDoes) {
  // Source text the lexer takes goes through the bridge too, and nothing
  // deeper: both stop at the same depth.
  for (std::size_t depth : {kMaxNestingDepth, kMaxNestingDepth + 1}) {
    SCOPED_TRACE(depth);
    const std::string text = repeat("(", depth) + repeat(")", depth);
    const bool lexes = lex_in_span(text, 1).ok();
    std::vector<bridge::InputGroup> groups;
    const Bytes buffer = Wire().opens(depth, Delimiter::Parenthesis).closes(depth).bytes;
    EXPECT_EQ(bridge::decode(buffer.data(), buffer.size(), 2, groups).ok(), lexes);
    EXPECT_EQ(lexes, depth == kMaxNestingDepth);
  }
}

// Runs the deepest nests the decoder takes, at every place in an item, through
// every macro; the test below runs it with no more stack than a compiler
// thread leaves the engine.
void expand_deepest_nests() {
  const std::size_t depth = kMaxNestingDepth;
  const Delimiter paren = Delimiter::Parenthesis;
  // Where the deepest nest the decoder accepts can stand in an item (each
  // nest below is sized so that the deepest group is exactly `depth` down),
  // and whether no macro reads it, so the attribute macros must hand it back.
  struct Place {
    const char* name;
    Wire item;
    bool unread;
  };
  std::vector<Place> places;
  places.push_back({"attribute on a field",
                    struct_with(attr("doc", nest(depth - 2, paren, "x")).rust("a: Option<u8>")),
                    true});
  places.push_back(
      {"field type", struct_with(Wire().rust("a:").append(nest(depth - 1, paren, "u8"))), false});
  places.push_back(
      {"invisible groups around a field type",
       struct_with(Wire().rust("a:").append(nest(depth - 1, Delimiter::None, "Option<u8>"))),
       false});
  places.push_back({"discriminant",
                    Wire()
                        .rust("enum E")
                        .open(Delimiter::Brace)
                        .rust("A =")
                        .append(nest(depth - 1, Delimiter::Brace, "1"))
                        .close(),
                    false});
  places.push_back({"serde attribute on a field",
                    struct_with(attr("serde", nest(depth - 2, paren, "a")).rust("a: Option<u8>")),
                    false});
  places.push_back(
      {"serde_as attribute on a field",
       struct_with(attr("serde_as", nest(depth - 2, paren, "as = \"_\"")).rust("a: Option<u8>")),
       false});
  places.push_back(
      {"meta lists in a serde attribute",
       struct_with(attr("serde", named_nest(depth - 2, "a", "b")).rust("a: Option<u8>")), false});
  places.push_back(
      {"options in a serde_as attribute",
       struct_with(attr("serde_as", named_nest(depth - 2, "as", "b")).rust("a: Option<u8>")),
       false});
  places.push_back({"options in a tarvex attribute",
                    attr("tarvex", named_nest(depth - 1, "crate", "b")).rust("struct S;"), false});
  places.push_back({"tarvex attribute on the item",
                    attr("tarvex", nest(depth - 1, paren, "crate = \"x\"")).rust("struct S;"),
                    false});
  places.push_back({"generic default",
                    Wire().rust("struct S<T =").append(nest(depth, paren, "u8")).rust("> { a: T }"),
                    false});
  places.push_back({"everything inside invisible groups",
                    nest(depth - 1, Delimiter::None, "struct S { a: Option<u8> }"), false});
  for (const MacroUse& m : kAllMacros) {
    for (const Place& p : places) {
      SCOPED_TRACE(std::string(name_of(m.id)) + " on a deep " + p.name);
      Answer a = call(m.id, Wire().rust(m.args).bytes, p.item.bytes);
      ASSERT_EQ(a.rc, bridge::kAnswered);
      EXPECT_EQ(a.problem, "");
      if (p.unread) {
        EXPECT_EQ(a.errors, std::vector<std::string>{});
        // Derives answer new items only; the attribute macros give the item
        // back with its nest whole.
        if (is_attribute_macro(m.id)) {
          EXPECT_EQ(group_depth(a.tokens), depth);
        }
      }
    }
  }
}

TEST(DeepNestingTest, GroupsAsDeepAsTheDecoderAllowsAreErrorsOrPassThrough) {
  run_on_engine_stack(expand_deepest_nests);
}

TEST(DeepNestingTest, ArgumentsAsDeepAsTheDecoderAllows) {
  run_on_engine_stack([] {
    const std::size_t depth = kMaxNestingDepth;
    const Delimiter paren = Delimiter::Parenthesis;
    // `_ => #[a(((...)))]`: apply puts the attribute inside the struct's
    // braces, one level deeper than it came; the attribute goes back as a
    // reference to the input group, so even the deepest one lands whole.
    for (std::size_t nested : {depth - 2, depth - 1}) {
      SCOPED_TRACE(nested);
      Wire args = Wire().rust("_ =>").append(attr("a", nest(nested, paren, "b")));
      Answer a = call(MacroId::Apply, args.bytes, Wire().rust("struct S { a: u8 }").bytes);
      ASSERT_EQ(a.rc, bridge::kAnswered);
      EXPECT_EQ(a.problem, "");
      EXPECT_EQ(a.errors, std::vector<std::string>{});
      EXPECT_EQ(group_depth(a.tokens), nested + 2);
    }
    // The other macros read their arguments or ignore them; none crashes.
    for (const MacroUse& m : kAllMacros) {
      SCOPED_TRACE(name_of(m.id));
      Wire args = nest(depth, paren, "crate = \"x\"");
      Answer a = call(m.id, args.bytes, Wire().rust("struct S { a: Option<u8> }").bytes);
      ASSERT_EQ(a.rc, bridge::kAnswered);
      EXPECT_EQ(a.problem, "");
    }
    for (const MacroUse& m : kAllMacros) {
      SCOPED_TRACE(std::string(name_of(m.id)) + " with nested options");
      Wire args = named_nest(depth, "crate", "x");
      Answer a = call(m.id, args.bytes, Wire().rust("struct S { a: Option<u8> }").bytes);
      ASSERT_EQ(a.rc, bridge::kAnswered);
      EXPECT_EQ(a.problem, "");
    }
  });
}

// A parse failure for nesting too deep anywhere in the item is that one
// error, not the item-kind error (the walkers parse the whole item first).
const std::vector<std::string> kTooDeepErrors{kTooDeep};

TEST(DeepNestingTest, TypesNestedDeepAreOneError) {
  struct Case {
    const char* name;
    std::string ty;
  };
  const Case cases[] = {
      {"Vec<Vec<...>>", repeat("Vec<", kDeep) + "u8" + repeat(">", kDeep)},
      {"references", repeat("&", kDeep) + "u8"},
      {"raw pointers", repeat("*const ", kDeep) + "u8"},
      {"function pointers", repeat("fn() -> ", kDeep) + "u8"},
      {"paths in generic arguments", "a" + repeat("::<b", kDeep) + repeat(">", kDeep)},
      {"qualified paths", repeat("<", kDeep) + "u8" + repeat(" as T>::X", kDeep)},
      {"impl Fn", repeat("impl Fn() -> ", kDeep) + "u8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string field = "struct S { a: " + c.ty + " }";
    for (MacroId id : {MacroId::SkipSerializingNone, MacroId::SerdeAs}) {
      SCOPED_TRACE(name_of(id));
      Answer a = call(id, {}, Wire().rust(field).bytes);
      ASSERT_EQ(a.rc, bridge::kAnswered);
      EXPECT_EQ(a.problem, "");
      EXPECT_EQ(a.errors, kTooDeepErrors);
    }
    // The derives give the same error.
    Answer d = call(MacroId::SerializeDisplay, {}, Wire().rust(field).bytes);
    EXPECT_EQ(d.problem, "");
    EXPECT_EQ(d.errors, kTooDeepErrors);

    // The type as an apply rule's pattern: the rule grammar's depth error.
    Answer rule = call(MacroId::Apply, Wire().rust(c.ty + " => #[a]").bytes,
                       Wire().rust("struct S { a: u8 }").bytes);
    EXPECT_EQ(rule.problem, "");
    EXPECT_EQ(rule.errors, kTooDeepErrors);
  }

  // Inside a string literal, as serde_as reads `as = "...": the same error,
  // not the one for text that is no type.
  auto as_error = [](const std::string& ty) {
    Wire list;
    list.open(Delimiter::Parenthesis).rust("as =").lit("\"" + ty + "\"").close();
    return call(MacroId::SerdeAs, {}, struct_with(attr("serde_as", list).rust("a: u8")).bytes)
        .errors;
  };
  EXPECT_EQ(as_error(repeat("Vec<", kDeep) + "u8" + repeat(">", kDeep)), kTooDeepErrors);
  EXPECT_EQ(as_error(repeat("(", kDeep) + "u8" + repeat(")", kDeep)), kTooDeepErrors);
  std::vector<std::string> bad = as_error("Vec<");
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_NE(bad[0], kTooDeep);
}

TEST(DeepNestingTest, ExpressionsNestedDeepParseOrAreOneError) {
  struct Case {
    const char* name;
    std::string expr;
    bool valid;
    // For an invalid one: whether it fails for its depth, or as a syntax
    // error (which is the item-kind error).
    bool too_deep = true;
  };
  const Case cases[] = {
      {"negations", repeat("-", kDeep) + "1", true},
      {"logical nots", repeat("!", kDeep) + "1", true},
      {"references", repeat("&", kDeep) + "x", true},
      {"assignments", repeat("x = ", kDeep) + "1", true},
      {"compound assignments", repeat("x += ", kDeep) + "1", true},
      {"casts", "1" + repeat(" as u8", kDeep), true},
      {"method calls", "x" + repeat(".f()", kDeep), true},
      {"else if chains", repeat("if a { 1 } else ", kDeep) + "{ 2 }", true},
      {"closures", repeat("|x| ", kDeep) + "1", false},
      {"returns", repeat("return ", kDeep) + "1", false},
      {"unsafe blocks", repeat("unsafe ", kDeep) + "{ 1 }", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string item = "enum E { A = " + c.expr + ", B }";
    Answer a = call(MacroId::SkipSerializingNone, {}, Wire().rust(item).bytes);
    ASSERT_EQ(a.rc, bridge::kAnswered);
    EXPECT_EQ(a.problem, "");
    if (c.valid) {
      EXPECT_EQ(a.errors, std::vector<std::string>{});
      EXPECT_EQ(count_tokens(a.tokens), count_tokens(*lex_in_span(item, 1)));
    } else {
      EXPECT_EQ(a.errors, c.too_deep
                              ? kTooDeepErrors
                              : std::vector<std::string>{std::string(text::kNotStructOrEnum)});
    }
  }
  // An option's value is an expression too.
  Answer opt = call(MacroId::SerdeAs, Wire().rust("crate = " + repeat("|x| ", kDeep) + "1").bytes,
                    Wire().rust("struct S { a: u8 }").bytes);
  EXPECT_EQ(opt.problem, "");
  EXPECT_EQ(opt.errors.size(), 1u);
}

TEST(DeepNestingTest, AttributesStackedDeepAreKept) {
  const std::string attrs = repeat("#[serde(default)] ", kDeep);
  for (MacroId id : {MacroId::SkipSerializingNone, MacroId::SerdeAs}) {
    SCOPED_TRACE(name_of(id));
    Answer a = call(id, {}, Wire().rust("struct S { " + attrs + "a: Option<u8> }").bytes);
    ASSERT_EQ(a.rc, bridge::kAnswered);
    EXPECT_EQ(a.problem, "");
    EXPECT_EQ(a.errors, std::vector<std::string>{});
    EXPECT_EQ(count_ident(a.tokens, "default"), kDeep);
  }
  // skip_serializing_none takes its own helper away however often it is given.
  Answer a = call(
      MacroId::SkipSerializingNone, {},
      Wire().rust("struct S { " + repeat("#[serialize_always] ", kDeep) + "a: Option<u8> }").bytes);
  EXPECT_EQ(a.errors, std::vector<std::string>{});
  EXPECT_EQ(count_ident(a.tokens, "serialize_always"), 0u);
  EXPECT_EQ(count_ident(a.tokens, "skip_serializing_if"), 0u);

  // As many apply rules, each adding its attribute.
  Answer rules = call(MacroId::Apply, Wire().rust(repeat("Option => #[x], ", kDeep)).bytes,
                      Wire().rust("struct S { a: Option<u8> }").bytes);
  EXPECT_EQ(rules.errors, std::vector<std::string>{});
  EXPECT_EQ(count_ident(rules.tokens, "x"), kDeep);
}

}  // namespace
}  // namespace tarvex::hostile
