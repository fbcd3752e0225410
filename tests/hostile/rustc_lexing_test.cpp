// Texts the lexer once took apart differently from the compiler, with the
// tokens rustc 1.95 makes of them (each expectation is the compiler's own
// answer, as fuzz/rustc_lex/lex_diff.py shows it): doc comments, which a
// macro receives as escaped strings, and shebang lines, which are skipped.
#include <gtest/gtest.h>

#include <string>

#include "hostile/hostile_util.h"
#include "platform/lexer.h"

namespace tarvex::hostile {
namespace {

// The tokens in lex_diff's dump format, on one line: `P # A [ I doc P = A L
// " a" )`.
std::string dump(const TokenStream& tokens) {
  std::string out;
  std::vector<std::pair<const TokenStream*, std::size_t>> stack{{&tokens, 0}};
  auto put = [&out](const std::string& s) { out += (out.empty() ? "" : " ") + s; };
  while (!stack.empty()) {
    auto& [stream, next] = stack.back();
    if (next == stream->size()) {
      stack.pop_back();
      if (!stack.empty()) put(")");
      continue;
    }
    const TokenTree& tt = (*stream)[next++];
    if (const Ident* id = tt.ident()) {
      put((id->raw ? "R " : "I ") + id->text);
    } else if (const Punct* p = tt.punct()) {
      put(std::string("P ") + p->ch + (p->joint() ? " J" : " A"));
    } else if (const Literal* lit = tt.literal()) {
      put("L " + lit->text());
    } else if (const Group* g = tt.group()) {
      const char* open[] = {"(", "{", "[", "<none>"};
      put(open[static_cast<int>(g->delimiter)]);
      stack.emplace_back(&g->stream(), 0);
    }
  }
  return out;
}

struct Case {
  const char* text;
  const char* rustc;
};

TEST(RustcLexingTest, DocCommentsAreEscapedStringsAsTheCompilerMakesThem) {
  const Case cases[] = {
      {"/// a", "P # A [ I doc P = A L \" a\" )"},
      {"//! a", "P # A P ! A [ I doc P = A L \" a\" )"},
      {"/** a */", "P # A [ I doc P = A L \" a \" )"},
      {"/*!*/", "P # A P ! A [ I doc P = A L \"\" )"},
      {"/// say \"hi\"", "P # A [ I doc P = A L \" say \\\"hi\\\"\" )"},
      {"/// x \"##y\" #", "P # A [ I doc P = A L \" x \\\"##y\\\" #\" )"},
      {"/// a\\b \\\" r#", "P # A [ I doc P = A L \" a\\\\b \\\\\\\" r#\" )"},
      {"/**\n * a\n */", "P # A [ I doc P = A L \"\\n * a\\n \" )"},
      {"/// it's \xCC\x81x \xC3\xA9 \xF0\x9F\x98\x80 \xE2\x80\x8B \x7F tab\tend",
       "P # A [ I doc P = A L \" it\\'s \\u{301}x \xC3\xA9 \xF0\x9F\x98\x80 \\u{200b} \\u{7f} "
       "tab\\tend\" )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SourceMap map;
    Result<TokenStream> r = lex(c.text, map, map.add_file("doc.rs"));
    ASSERT_TRUE(r.ok()) << r.error().first().text;
    EXPECT_EQ(dump(*r), c.rustc);
  }
}

TEST(RustcLexingTest, AShebangLineIsSkippedUnlessAnAttributeFollows) {
  const Case cases[] = {
      {"#!/usr/bin/env run\nfn f() {}", "I fn I f ( ) { )"},
      {"#!x\ny", "I y"},
      {"#!", ""},
      {"#!/*x*/x", ""},
      {"#! /// d\n[a]", "[ I a )"},
      {"#! /** d */ [a]", ""},
      {"#! /*! d */ [a]", ""},
      {"#! /* unterminated [a]", ""},
      // `#!` then `[` after whitespace and plain comments is an inner attribute.
      {"#![allow(x)]", "P # J P ! A [ I allow ( I x ) )"},
      {"#!\n[a]", "P # J P ! A [ I a )"},
      {"#! // c\n[a]", "P # J P ! A [ I a )"},
      {"#! ////x\n[a]", "P # J P ! A [ I a )"},
      {"#! /* /* n */ */ [a]", "P # J P ! A [ I a )"},
      {"#! /**/ [a]", "P # J P ! A [ I a )"},
      {"#! /***/ [a]", "P # J P ! A [ I a )"},
      // Only at the very start.
      {" #!x", "P # J P ! A I x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SourceMap map;
    Result<TokenStream> r = lex(c.text, map, map.add_file("main.rs"));
    ASSERT_TRUE(r.ok()) << r.error().first().text;
    EXPECT_EQ(dump(*r), c.rustc);
  }
  // The lines after a shebang keep their numbers.
  SourceMap map;
  Result<TokenStream> r = lex("#!/bin/run\n\n  fn", map, map.add_file("main.rs"));
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r->size(), 1u);
  std::optional<Location> at = map.locate((*r)[0].span());
  ASSERT_TRUE(at.has_value());
  EXPECT_EQ(at->line, 3u);
  EXPECT_EQ(at->column, 3u);
}

TEST(RustcLexingTest, PrintedTokensNeverReadAsAShebang) {
  // Tokens whose text would start with `#!`: lexed from text where `#!` does
  // not start the file, they print as text that lexes back to them.
  const char* cases[] = {"\n#!r", "\n#! x y", "\n#!", "\n#!/bin/run\nfn", "#![a] b", "\n#! [a]"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Result<TokenStream> tokens = lex_in_span(text, 1);
    ASSERT_TRUE(tokens.ok());
    Result<TokenStream> back = lex_in_span(print(*tokens), 1);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(dump(*back), dump(*tokens)) << print(*tokens);
  }
}

}  // namespace
}  // namespace tarvex::hostile
