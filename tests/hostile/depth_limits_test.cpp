// Nesting as deep as rustc compiles it, under every macro, on the stack a
// compiler thread leaves the engine: the same expansion as a shallow item;
// deeper than the engine follows: one error, the one for nesting too deep, at
// a token of the nest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/entry.h"
#include "platform/limits.h"
#include "platform/syntax/compiler_stack.h"
#include "support/test_util.h"

namespace tarvex::test {
namespace {

std::string repeat(const std::string& s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// A nesting kind as a type around `inner`, `n` levels deep.
struct Kind {
  const char* name;
  std::string (*make)(std::size_t n, const std::string& inner);
  // Where rustc 1.95 stops compiling a field of this type (its query depth
  // limit raised where it has one).
  std::size_t rustc;
  // Whether each level is a group: source text cannot nest those past the
  // limit (the lexer stops there, as the decoder does for token buffers).
  bool groups;
};

const Kind kKinds[] = {
    {"parenthesised types",
     [](std::size_t n, const std::string& t) { return repeat("(", n) + t + repeat(")", n); }, 10000,
     true},
    {"references", [](std::size_t n, const std::string& t) { return repeat("&", n) + t; }, 3464,
     false},
    {"generic arguments",
     [](std::size_t n, const std::string& t) { return repeat("Option<", n) + t + repeat(">", n); },
     4145, false},
    {"qualified paths",
     [](std::size_t n, const std::string& t) {
       return repeat("<", n) + t + repeat(" as Tr>::A", n);
     },
     3734, false},
    {"arrays",
     [](std::size_t n, const std::string& t) { return repeat("[", n) + t + repeat("; 1]", n); },
     3616, true},
    {"array lengths",
     [](std::size_t n, const std::string& t) {
       return "[" + t + "; " + repeat("(", n) + "1" + repeat(")", n) + "]";
     },
     1187, true},
};

// Parentheses are read in a loop: no level of them takes the engine's stack.
bool is_parens(const Kind& k) { return std::string(k.name) == "parenthesised types"; }

struct MacroUse {
  MacroId id;
  const char* name;
  const char* attr;
};

const MacroUse kMacros[] = {
    {MacroId::SkipSerializingNone, "skip_serializing_none", "#[serde(default)]"},
    {MacroId::SerdeAs, "serde_as", "#[serde_as(as = \"_\")]"},
    {MacroId::DeserializeFromStr, "DeserializeFromStr", ""},
    {MacroId::SerializeDisplay, "SerializeDisplay", ""},
    {MacroId::ConsumeSerdeAsAttributes, "consume", ""},
    {MacroId::Apply, "apply", ""},
};

// Tokens and groups of `tokens`, at any depth; a loop, so the deepest nest
// costs no stack.
std::size_t count_trees(const TokenStream& tokens) {
  std::size_t n = 0;
  std::vector<const TokenStream*> todo{&tokens};
  while (!todo.empty()) {
    const TokenStream* ts = todo.back();
    todo.pop_back();
    n += ts->size();
    for (const TokenTree& t : *ts) {
      if (const Group* g = t.group()) todo.push_back(&g->stream());
    }
  }
  return n;
}

// The errors of the expansion of `struct S { <attr> a: <ty>, b: Option<bool> }`;
// with `tokens`, the number of its token trees there.
std::vector<std::string> run(const MacroUse& m, const std::string& ty, std::size_t* tokens) {
  Source src("struct S { " + std::string(m.attr) + " a: " + ty + ", b: Option<bool> }");
  TokenStream args = src.lex_more(m.id == MacroId::Apply ? "Option<bool> => #[x]" : "");
  std::vector<std::string> errors;
  run_on_engine_stack([&] {
    TokenStream out = expand(m.id, args, src.tokens);
    errors = compile_errors(src, out);
    if (tokens) *tokens = count_trees(out);
  });
  return errors;
}

TEST(DepthLimitsTest, NestsAsDeepAsRustcCompilesExpandAsShallowOnes) {
  for (const Kind& k : kKinds) {
    for (const MacroUse& m : kMacros) {
      SCOPED_TRACE(std::string(m.name) + " on " + std::to_string(k.rustc) + " " + k.name);
      std::size_t shallow = 0;
      std::size_t deep = 0;
      EXPECT_EQ(run(m, k.make(1, "u8"), &shallow), std::vector<std::string>{});
      std::vector<std::string> errors = run(m, k.make(k.rustc, "u8"), &deep);
      if (!is_parens(k) && !fits_engine_stack(k.rustc)) {
        // A sanitizer's build: the expansion or the one error, never a crash.
        EXPECT_LE(errors.size(), 1u);
        if (!errors.empty()) {
          EXPECT_NE(errors[0].find(kNestingTooDeep), std::string::npos);
        }
        continue;
      }
      EXPECT_EQ(errors, std::vector<std::string>{});
      // The item and whatever the macro adds come back; only the nest grew.
      Source nest(k.make(k.rustc, "u8"));
      Source one(k.make(1, "u8"));
      // The attribute macros hand back the item and what they add, the nest
      // whole; the derives' impls do not depend on it.
      const bool echoes = m.id == MacroId::SkipSerializingNone || m.id == MacroId::SerdeAs ||
                          m.id == MacroId::Apply;
      EXPECT_EQ(deep - shallow, echoes ? count_trees(nest.tokens) - count_trees(one.tokens) : 0u);
    }
  }
}

TEST(DepthLimitsTest, NestsPastTheLimitAreOneErrorInTheNest) {
  const std::string prefix = "struct S {  a: ";
  for (const Kind& k : kKinds) {
    if (k.groups) continue;
    for (const MacroUse& m : kMacros) {
      if (m.id == MacroId::ConsumeSerdeAsAttributes) continue;
      SCOPED_TRACE(std::string(m.name) + " on " + k.name);
      // Deeper than the engine's stack takes levels that are no groups.
      const std::size_t depth = kMaxNestingDepth * 3;
      const std::string ty = k.make(depth, "u8");
      std::vector<std::string> errors = run(m, ty, nullptr);
      ASSERT_EQ(errors.size(), 1u);
      const std::string suffix = ": " + std::string(kNestingTooDeep);
      ASSERT_GT(errors[0].size(), suffix.size());
      EXPECT_EQ(errors[0].substr(errors[0].size() - suffix.size()), suffix);
      // `1:column`, the column inside the nest.
      const std::size_t column = std::stoul(errors[0].substr(2));
      EXPECT_EQ(errors[0].substr(0, 2), "1:");
      EXPECT_GT(column, prefix.size() + std::string(m.attr).size());
      EXPECT_LE(column, prefix.size() + std::string(m.attr).size() + ty.size());
    }
  }
  // The consume derive drops its item unread, however deep it nests.
  EXPECT_EQ(run(kMacros[4], kKinds[2].make(kMaxNestingDepth * 3, "u8"), nullptr),
            std::vector<std::string>{});
}

// What serde_as reads from a string and what apply reads from its rules: the
// same limits, the error at the string or at the rule's nest.
TEST(DepthLimitsTest, ConversionAndRuleTypes) {
  const MacroUse serde_as = kMacros[1];
  for (const Kind& k : kKinds) {
    if (std::string(k.name) == "qualified paths") continue;
    SCOPED_TRACE(k.name);
    for (std::size_t depth : {k.rustc, kMaxNestingDepth * 3}) {
      const bool fits = depth == k.rustc;
      // Groups in a string nest as deep as the lexer lets them too.
      Source src("struct S { #[serde_as(as = \"" + k.make(depth, "_") + "\")] a: u8 }");
      std::vector<std::string> errors;
      run_on_engine_stack(
          [&] { errors = compile_errors(src, expand(serde_as.id, TokenStream(), src.tokens)); });
      // Parentheses are no stack levels; the rest fit in an optimised build.
      const bool read = fits && (is_parens(k) || fits_engine_stack(k.rustc));
      // A sanitizer's build at rustc's depth: the expansion or the one error.
      const bool either = fits && !read;
      if (read) {
        EXPECT_EQ(errors, std::vector<std::string>{});
      } else if (either) {
        EXPECT_LE(errors.size(), 1u);
        if (!errors.empty()) {
          EXPECT_NE(errors[0].find(kNestingTooDeep), std::string::npos) << errors[0];
        }
      } else {
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find(kNestingTooDeep), std::string::npos) << errors[0];
      }

      if (!fits && k.groups) continue;
      Source rule(k.make(depth, "u8") + " => #[x]");
      Source item("struct S { a: u8 }");
      run_on_engine_stack(
          [&] { errors = compile_errors(rule, expand(MacroId::Apply, rule.tokens, item.tokens)); });
      if (read) {
        EXPECT_EQ(errors, std::vector<std::string>{});
      } else if (either) {
        EXPECT_LE(errors.size(), 1u);
        if (!errors.empty()) {
          EXPECT_NE(errors[0].find(kNestingTooDeep), std::string::npos) << errors[0];
        }
      } else {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].substr(0, 2), "1:");
        EXPECT_NE(errors[0].find(kNestingTooDeep), std::string::npos) << errors[0];
      }
    }
  }
}

// A rule whose type nests as deep as the field's matches it; one level less
// does not. Both sides are followed in a loop, as they were parsed.
TEST(DepthLimitsTest, DeepRuleTypesMatchDeepFields) {
  const Kind& parens = kKinds[0];
  // The trees each answer adds to the item: the same but for `#[x]` (its
  // `#`, its brackets and the `x`) where the rule matched.
  std::size_t added[2] = {0, 0};
  for (std::size_t i = 0; i < 2; ++i) {
    const std::size_t depth = parens.rustc - i;
    SCOPED_TRACE(depth);
    Source rule(parens.make(depth, "u8") + " => #[x]");
    Source item("struct S { a: " + parens.make(parens.rustc, "u8") + " }");
    run_on_engine_stack([&] {
      TokenStream out = expand(MacroId::Apply, rule.tokens, item.tokens);
      EXPECT_EQ(compile_errors(item, out), std::vector<std::string>{});
      added[i] = count_trees(out) - count_trees(item.tokens);
    });
  }
  EXPECT_EQ(added[0], added[1] + 3);
}

}  // namespace
}  // namespace tarvex::test
