// Token-exact comparison for tests: two streams agree when every token has the
// same kind, text, raw flag, spacing, delimiter and span, group by group.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/tokens.h"

namespace tarvex::test {

namespace token_compare_detail {

inline const char* delimiter_name(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return "()";
    case Delimiter::Brace:
      return "{}";
    case Delimiter::Bracket:
      return "[]";
    case Delimiter::None:
      return "invisible";
  }
  return "?";
}

/// One token as a failure message shows it: `punct '>' joint @7`.
inline std::string describe(const TokenTree& t) {
  std::string at = " @" + std::to_string(t.span());
  if (const Group* g = t.group()) {
    return std::string("group ") + delimiter_name(g->delimiter) + " of " +
           std::to_string(g->stream().size()) + at;
  }
  if (const Ident* id = t.ident()) return "ident `" + id->written() + "`" + at;
  if (const Punct* p = t.punct()) {
    return std::string("punct '") + p->ch + "' " + (p->joint() ? "joint" : "alone") + at;
  }
  return "literal `" + t.literal()->text() + "`" + at;
}

inline bool same_token(const TokenTree& a, const TokenTree& b) {
  if (a.index() != b.index() || a.span() != b.span()) return false;
  if (const Group* g = a.group()) return g->delimiter == b.group()->delimiter;
  if (const Ident* id = a.ident()) {
    return id->text == b.ident()->text && id->raw == b.ident()->raw;
  }
  if (const Punct* p = a.punct()) {
    return p->ch == b.punct()->ch && p->spacing == b.punct()->spacing;
  }
  return a.literal()->text() == b.literal()->text();
}

// Finds the first difference; `where` names the position (`2/0` is the first
// token inside the third token's group).
inline bool compare(const TokenStream& a, const TokenStream& b, const std::string& where,
                    std::string& why) {
  for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
    std::string at = where.empty() ? std::to_string(i) : where + "/" + std::to_string(i);
    if (i >= a.size() || i >= b.size()) {
      why = "at " + at + ": " +
            (i >= a.size() ? "unexpected " + describe(b[i]) : "missing " + describe(a[i]));
      return false;
    }
    if (!same_token(a[i], b[i])) {
      why = "at " + at + ": expected " + describe(a[i]) + ", got " + describe(b[i]);
      return false;
    }
    if (a[i].group() && !compare(a[i].group()->stream(), b[i].group()->stream(), at, why)) {
      return false;
    }
  }
  return true;
}

}  // namespace token_compare_detail

/// Success when `actual` holds exactly the tokens of `expected`, spans and
/// spacing included; else the first difference.
inline ::testing::AssertionResult same_tokens(const TokenStream& expected,
                                              const TokenStream& actual) {
  std::string why;
  if (token_compare_detail::compare(expected, actual, "", why)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << why;
}

/// As `same_tokens`, and each group of `actual` is the very group of
/// `expected` (the same token block): what a node prints while nothing in it
/// changed, so the driver can answer it as the input's own group.
inline ::testing::AssertionResult same_groups(const TokenStream& expected,
                                              const TokenStream& actual) {
  ::testing::AssertionResult same = same_tokens(expected, actual);
  if (!same) return same;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Group* g = expected[i].group();
    if (g && actual[i].group()->stream().data() != g->stream().data()) {
      return ::testing::AssertionFailure()
             << "at " << i << ": the group is made anew, not the one parsed";
    }
  }
  return ::testing::AssertionSuccess();
}

/// Adds a test failure unless the two streams are token for token the same.
inline void expect_same_tokens(const TokenStream& expected, const TokenStream& actual) {
  EXPECT_TRUE(same_tokens(expected, actual));
}

}  // namespace tarvex::test
