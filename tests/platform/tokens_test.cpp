// The token model: literal kinds and suffixes, string values and escaping,
// keywords, groups and spans.
#include "platform/tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/lexer.h"
#include "platform/literal.h"
#include "platform/token_dump.h"

namespace tarvex {
namespace {

using test::lit_kind_name;

TEST(LiteralTest, KindAndSuffixAreWorkedOutWhenMade) {
  struct Case {
    const char* text;
    LitKind kind;
    const char* suffix;
  };
  const Case cases[] = {
      {"1", LitKind::Int, ""},
      {"1u8", LitKind::Int, "u8"},
      {"0xffu8", LitKind::Int, "u8"},
      {"0x1f32", LitKind::Int, ""},
      {"0b1_0usize", LitKind::Int, "usize"},
      {"1_i64", LitKind::Int, "i64"},
      {"-1i32", LitKind::Int, "i32"},
      {"1.0f32", LitKind::Float, "f32"},
      {"1e3", LitKind::Float, ""},
      {"1e3f64", LitKind::Float, "f64"},
      {"1.", LitKind::Float, ""},
      {"-1.5", LitKind::Float, ""},
      {"\"a\"", LitKind::Str, ""},
      {"\"a\"x", LitKind::Str, "x"},
      {"\"\\\"\"", LitKind::Str, ""},
      {"r#\"a\"#", LitKind::RawStr, ""},
      {"r#\"a\"#s", LitKind::RawStr, "s"},
      {"r\"\\\"", LitKind::RawStr, ""},
      {"b\"a\"", LitKind::ByteStr, ""},
      {"br\"a\"", LitKind::RawByteStr, ""},
      {"c\"a\"", LitKind::CStr, ""},
      {"cr#\"a\"#", LitKind::RawCStr, ""},
      {"b'a'", LitKind::Byte, ""},
      {"b'a'u8", LitKind::Byte, "u8"},
      {"'a'", LitKind::Char, ""},
      {"'\\''", LitKind::Char, ""},
      {"'\xC3\xA9'", LitKind::Char, ""},
      {"'a'c", LitKind::Char, "c"},
      // Not one well-formed literal.
      {"", LitKind::Invalid, ""},
      {"abc", LitKind::Invalid, ""},
      {"\"a", LitKind::Invalid, ""},
      {"'ab'", LitKind::Invalid, ""},
      {"1 2", LitKind::Invalid, ""},
      {"\"a\" ", LitKind::Invalid, ""},
      {"-\"a\"", LitKind::Invalid, ""},
      {"-", LitKind::Invalid, ""},
      {"--1", LitKind::Invalid, ""},
      {"+1", LitKind::Invalid, ""},
      {"1..2", LitKind::Invalid, ""},
      {"0x", LitKind::Invalid, ""},
      {"\"\\q\"", LitKind::Invalid, ""},
      {"r#\"a\"", LitKind::Invalid, ""},
      {"'", LitKind::Invalid, ""},
      {"\xFF", LitKind::Invalid, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Literal lit(c.text, 5);
    EXPECT_STREQ(lit_kind_name(lit.kind()), lit_kind_name(c.kind));
    EXPECT_EQ(lit.suffix(), c.suffix);
    EXPECT_EQ(lit.text(), c.text);
    EXPECT_EQ(lit.span, 5u);
    EXPECT_EQ(lit.is_string(), c.kind == LitKind::Str || c.kind == LitKind::RawStr);
  }
}

// String literals of plain ASCII are told without a scan; around that case
// (escapes, quotes, line ends, bytes outside ASCII, suffixes) the kind and
// suffix must be those a full scan of the text finds.
TEST(LiteralTest, PlainStringsAgreeWithAScan) {
  std::vector<std::string> cases = {
      "\"\"",
      "\"a\"",
      "\"a b, c = d\"",
      "\"::tarvex::As<Vec<u8>>\"",
      "\"~\x7F\"",
      "\"tab\there\nand a line\"",
      "\"a\\nb\"",
      "\"a\\\"b\"",
      "\"a\\\"",
      "\"a\\q\"",
      "\"a\"b\"",
      "\"a\"x",
      "\"a\"\"",
      "\"a\rb\"",
      "\"a\r\nb\"",
      "\"\xC3\xA9\"",
      "\"\xFF\"",
      std::string("\"a\0b\"", 5),
      "\"",
      "\"a",
      "a\"",
      "r\"a\"",
  };
  // Longer strings with one byte that needs the scan at each position, so
  // that it falls in every place of a run of bytes checked together.
  const char kOdd[] = {'"', '\\', '\r', '\0', '\x80', '\xFF', '\x7F', '\n'};
  for (std::size_t at = 0; at < 20; ++at) {
    for (char odd : kOdd) {
      std::string body(20, 'a');
      body[at] = odd;
      cases.push_back("\"" + body + "\"");
    }
  }
  cases.push_back("\"" + std::string(40, 'z') + "\"");
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    Literal lit(Text::borrowed(text.data(), text.size()));
    LitScan scan;
    LitError err;
    bool whole = scan_literal(text, 0, true, scan, err) && scan.end == text.size();
    EXPECT_STREQ(lit_kind_name(lit.kind()), lit_kind_name(whole ? scan.kind : LitKind::Invalid));
    EXPECT_EQ(lit.suffix(), whole ? text.substr(scan.suffix_start) : "");
  }
}

TEST(LiteralTest, StringValueProcessesEscapes) {
  struct Case {
    const char* text;
    bool ok;
    std::string value;
  };
  const Case cases[] = {
      {"\"a\\nb\"", true, "a\nb"},
      {"\"\\x41\\u{e9}\\u{1F600}\"", true, "A\xC3\xA9\xF0\x9F\x98\x80"},
      {"\"\\'\\\"\\\\\\0\\t\\r\"", true, std::string("'\"\\\0\t\r", 6)},
      {"\"a\\\n   b\"", true, "ab"},
      {"\"a\\\n\n  \t b\"", true, "ab"},
      {"\"a\\\n\"", true, "a"},
      {"\"\\u{0}\\u{10_FFFF}\"", true, std::string("\0\xF4\x8F\xBF\xBF", 5)},
      {"\"a\nb\"", true, "a\nb"},
      {"\"\xC3\xA9\"", true, "\xC3\xA9"},
      {"\"x\"suffix", true, "x"},
      {"\"\"", true, ""},
      {"r\"a\\nb\"", true, "a\\nb"},
      {"r#\"a\"b\"#", true, "a\"b"},
      {"r##\"\"#\"##", true, "\"#"},
      {"r\"\"x", true, ""},
      {"\"\\q\"", false, ""},
      {"\"\\x80\"", false, ""},
      {"\"\\u{d800}\"", false, ""},
      {"\"a\rb\"", false, ""},
      {"b\"a\"", false, ""},
      {"c\"a\"", false, ""},
      {"1", false, ""},
      {"'a'", false, ""},
      {"abc", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out = "unchanged";
    EXPECT_EQ(Literal(c.text).string_value(out), c.ok);
    EXPECT_EQ(out, c.ok ? c.value : "unchanged");
  }
}

TEST(LiteralTest, StringEscapesAsTheCompilerWritesIt) {
  struct Case {
    std::string value;
    const char* text;
  };
  const Case cases[] = {
      {"", "\"\""},
      {"a\"b", "\"a\\\"b\""},
      {"a\\b", "\"a\\\\b\""},
      {std::string("\n\r\t\0", 4), "\"\\n\\r\\t\\0\""},
      {"\x01\x1f\x7f", "\"\\u{1}\\u{1f}\\u{7f}\""},
      {"'", "\"'\""},
      {"#{}", "\"#{}\""},
      {"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80", "\"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\""},
      // Format, separator, control and combining characters are escaped.
      {"\xE2\x80\x8B", "\"\\u{200b}\""},
      {"\xC2\xA0", "\"\\u{a0}\""},
      {"\xC2\x85", "\"\\u{85}\""},
      {"\xE2\x80\xA8", "\"\\u{2028}\""},
      {"e\xCC\x81", "\"e\\u{301}\""},
      {"\xEF\xBB\xBF", "\"\\u{feff}\""},
      {"\xE0\xA6\x95\xE0\xA6\xBE", "\"\xE0\xA6\x95\\u{9be}\""},
      {"\xEE\x80\x80", "\"\\u{e000}\""},
      // A letter of Unicode 17.0 is printable; a mark that extends graphemes since 16.0 is not.
      {"\xEA\x9F\x8E", "\"\xEA\x9F\x8E\""},
      {"\xE0\xB2\x95\xE0\xB3\x80", "\"\xE0\xB2\x95\\u{cc0}\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Literal lit = Literal::string(c.value, 3);
    EXPECT_EQ(lit.text(), c.text);
    EXPECT_EQ(lit.kind(), LitKind::Str);
    EXPECT_EQ(lit.span, 3u);
    std::string text = c.text;
    EXPECT_EQ(escape_string(c.value), text.substr(1, text.size() - 2));
  }
}

TEST(LiteralTest, StringRoundTripsThroughValueAndLexer) {
  const std::string values[] = {
      "",
      "plain",
      "\"quoted\" and 'single'",
      "back\\slash\\",
      "\\\"",
      "lines\nand\r\nreturns\r",
      std::string("nul\0inside", 10),
      "tab\tand\x01control\x7f",
      "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
      "e\xCC\x81\xE2\x80\x8B\xC2\xA0",
      "\\u{41} \\x41 \\n",
      "r#\"raw\"#",
      "::tarvex::As::<Vec<::tarvex::Same>>",
  };
  for (const std::string& v : values) {
    SCOPED_TRACE(v);
    Literal lit = Literal::string(v);
    std::string back;
    ASSERT_TRUE(lit.string_value(back));
    EXPECT_EQ(back, v);
    SourceMap map;
    Result<TokenStream> r = lex(lit.text(), map, 0);
    ASSERT_TRUE(r.ok()) << r.error().first().text;
    ASSERT_EQ(r->size(), 1u);
    ASSERT_TRUE((*r)[0].literal());
    EXPECT_EQ((*r)[0].literal()->text(), lit.text());
    // The kind and suffix it is made with are those a scan of its text finds.
    Literal scanned(lit.text());
    EXPECT_EQ(lit.kind(), scanned.kind());
    EXPECT_EQ(lit.suffix(), scanned.suffix());
    EXPECT_TRUE(lit.suffix().empty());
  }
}

TEST(LiteralTest, EveryAsciiByteAtEveryPlaceOfAStringRoundTrips) {
  // A string with nothing to escape is quoted as it is, any other escaped:
  // each ASCII byte at the start, inside and at the end of a longer string
  // must give the literal that reads back as the string.
  for (int b = 0; b < 0x80; ++b) {
    const char byte = static_cast<char>(b);
    const std::string values[] = {std::string(1, byte) + "bcd", "ab" + std::string(1, byte) + "cd",
                                  "abc" + std::string(1, byte)};
    for (const std::string& v : values) {
      SCOPED_TRACE(b);
      Literal lit = Literal::string(v, 7);
      EXPECT_EQ(lit.text(), "\"" + escape_string(v) + "\"");
      EXPECT_EQ(lit.span, 7u);
      std::string back;
      ASSERT_TRUE(lit.string_value(back));
      EXPECT_EQ(back, v);
      const bool verbatim = b >= 0x20 && b < 0x7F && byte != '"' && byte != '\\';
      EXPECT_EQ(lit.text().size() == v.size() + 2, verbatim);
      SourceMap map;
      Result<TokenStream> r = lex(lit.text(), map, 0);
      ASSERT_TRUE(r.ok()) << r.error().first().text;
      ASSERT_EQ(r->size(), 1u);
      ASSERT_TRUE((*r)[0].literal());
      EXPECT_EQ((*r)[0].literal()->kind(), LitKind::Str);
    }
  }
}

TEST(LiteralTest, EveryByteAtEveryPlaceOfLongerTextsAgreesWithTheGeneralPaths) {
  // Texts are checked eight bytes at a time, the last word overlapping the
  // one before: every byte value at every place of texts of each length
  // around one, two and three words. The quoted value must be what escaping
  // byte by byte gives, and the kind of a literal's text what a scan finds.
  for (std::size_t len = 1; len <= 25; ++len) {
    for (std::size_t at = 0; at < len; ++at) {
      for (int b = 0; b < 0x100; ++b) {
        std::string v(len, 'a');
        v[at] = static_cast<char>(b);
        SCOPED_TRACE(testing::Message() << "length " << len << ", byte " << b << " at " << at);
        Literal lit = Literal::string(v);
        ASSERT_EQ(lit.text(), "\"" + escape_string(v) + "\"");
        ASSERT_EQ(lit.kind(), LitKind::Str);
        std::string text = "\"" + v + "\"";
        Literal read(Text::borrowed(text.data(), text.size()));
        LitScan scan;
        LitError err;
        bool whole = scan_literal(text, 0, true, scan, err) && scan.end == text.size();
        ASSERT_STREQ(lit_kind_name(read.kind()),
                     lit_kind_name(whole ? scan.kind : LitKind::Invalid));
        ASSERT_EQ(read.suffix(), whole ? text.substr(scan.suffix_start) : "");
      }
    }
  }
}

TEST(LiteralTest, InvalidUtf8InAValueStaysValidText) {
  Literal lit = Literal::string(
      "a\xFF"
      "b");
  EXPECT_EQ(lit.text(),
            "\"a\xEF\xBF\xBD"
            "b\"");
  EXPECT_EQ(lit.kind(), LitKind::Str);
}

TEST(KeywordTest, StrictAndReservedKeywordsOfEveryEdition) {
  const char* keywords[] = {
      "as",    "async",  "await",    "break",   "const", "continue", "crate", "dyn",    "else",
      "enum",  "extern", "false",    "fn",      "for",   "if",       "impl",  "in",     "let",
      "loop",  "match",  "mod",      "move",    "mut",   "pub",      "ref",   "return", "self",
      "Self",  "static", "struct",   "super",   "trait", "true",     "type",  "unsafe", "use",
      "where", "while",  "abstract", "become",  "box",   "do",       "final", "macro",  "override",
      "priv",  "typeof", "unsized",  "virtual", "yield", "try",      "gen",
  };
  for (const char* k : keywords) {
    EXPECT_TRUE(is_keyword(k)) << k;
  }
  const char* words[] = {"", "Foo", "self_", "SELF", "union", "auto", "raw", "safe", "macro_rules",
                         "'static", "r#as", "_", "asx", "a",
                         // Same length and first character as a keyword.
                         "af", "dyx", "selF", "supex", "abstracx", "continuE", "unsizes", "staticx",
                         "Selg",
                         // The second of two keywords that share a length and a first
                         // character, one character off.
                         "io", "muu", "typf", "whilf", "structs", "matci",
                         // First characters outside the letters.
                         "{}", "@if", "0as", "\xC3\xA9t"};
  for (const char* w : words) {
    EXPECT_FALSE(is_keyword(w)) << w;
  }
}

TEST(KeywordTest, SegmentKeywordsAreTheFourPathKeywords) {
  const struct {
    const char* text;
    bool segment;
  } cases[] = {
      {"self", true},    {"Self", true},   {"super", true},  {"crate", true},
      {"SELF", false},   {"selfs", false}, {"supe", false},  {"as", false},
      {"struct", false}, {"", false},      {"cratf", false}, {"Crate", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_segment_keyword(c.text), c.segment) << c.text;
  }
}

TEST(TokenTreeTest, SpanReadsAndWritesEveryAlternative) {
  TokenStream inner{TokenTree(Ident("x", 4))};
  TokenTree trees[] = {
      TokenTree(Group(Delimiter::Brace, inner, 1)),
      TokenTree(Ident("a", 2)),
      TokenTree(Punct('+', Spacing::Joint, 3)),
      TokenTree(Literal("1", 5)),
  };
  const Span before[] = {1, 2, 3, 5};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(trees[i].span(), before[i]);
    trees[i].set_span(77);
    EXPECT_EQ(trees[i].span(), 77u);
  }
  // A group's new span is its own; its tokens keep theirs.
  EXPECT_EQ(trees[0].group()->stream()[0].span(), 4u);
  EXPECT_EQ(trees[2].punct()->spacing, Spacing::Joint);
}

TEST(GroupTest, CopiesShareTheirTokens) {
  Group empty;
  EXPECT_EQ(empty.delimiter, Delimiter::Parenthesis);
  EXPECT_TRUE(empty.stream().empty());
  EXPECT_EQ(empty.origin, 0u);

  Group g(Delimiter::Bracket, TokenStream{TokenTree(Ident("a")), TokenTree(Punct(','))}, 9);
  Group copy = g;
  EXPECT_EQ(copy.stream().data(), g.stream().data());
  EXPECT_EQ(copy.delimiter, Delimiter::Bracket);
  EXPECT_EQ(copy.span, 9u);
  ASSERT_EQ(copy.stream().size(), 2u);
  EXPECT_TRUE(copy.stream()[0].ident()->is("a"));
  EXPECT_FALSE(Ident("a", 0, true).is("a"));
  EXPECT_EQ(Ident("as", 0, true).written(), "r#as");
}

}  // namespace
}  // namespace tarvex
