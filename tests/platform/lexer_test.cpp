// The lexer: tokens, spacing, literals, doc comments, positions and errors.
#include "platform/lexer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/limits.h"
#include "platform/token_dump.h"

namespace tarvex {
namespace {

using test::dump;
using test::lex_dump;

// One row of a table: `src` goes to the lexer and `want` is the whole dump expected back. In a
// dump, `J:` marks punctuation joined to the next punctuation character and `P:` punctuation that
// stands alone, literals carry their kind, and a group shows its delimiters around its tokens. A
// failure comes back through the same string as `error line:column: message`, so one table can mix
// sources that lex with sources that do not.
struct Case {
  const char* src;
  const char* want;
};

// Compares the complete dump of each row, so a missing token, a changed spacing or a different
// literal kind fails as surely as a wrong text. The rows come as a pointer range so that tables of
// different lengths share this loop. With `positions` set, the expected text must also carry
// `@line:column` behind the tokens.
void run_cases(const Case* begin, const Case* end, bool positions) {
  for (const Case* c = begin; c != end; ++c) {
    // Names the failing source in the message; the check below does not stop the loop, so the rows
    // after a failure still run.
    SCOPED_TRACE(c->src);
    EXPECT_EQ(lex_dump(c->src, positions), c->want);
  }
}

TEST(LexerTest, Literals) {
  // Much here turns on what follows a digit or a dot. `1.` is a float before `;`, but before
  // another dot or the start of a name the dot is punctuation: `1.e3` is `1`, `.` and the name
  // `e3`, not an exponent. In `0x1f32` the `f32` is hex digits, so the token stays an integer. A
  // suffix belongs to its literal's token.
  const Case cases[] = {
      {"1 1u8 1_000 0x1F_u32 0o17 0b1010_1010i8",
       "Int:1 Int:1u8 Int:1_000 Int:0x1F_u32 Int:0o17 Int:0b1010_1010i8"},
      {"0xffu8 0x1f32 0 0_0", "Int:0xffu8 Int:0x1f32 Int:0 Int:0_0"},
      {"1.0 1. 1e3 1E-3 1.5e+10f64 1.0f32 2.5E3_f32 0.0_1",
       "Float:1.0 Float:1. Float:1e3 Float:1E-3 Float:1.5e+10f64 Float:1.0f32 "
       "Float:2.5E3_f32 Float:0.0_1"},
      {"1..2", "Int:1 J:. P:. Int:2"},
      {"1..=2", "Int:1 J:. J:. P:= Int:2"},
      {"1.foo", "Int:1 P:. foo"},
      {"1._x", "Int:1 P:. _x"},
      {"1.e3", "Int:1 P:. e3"},
      {"x.0.1", "x P:. Float:0.1"},
      {"1.;", "Float:1. P:;"},
      {"\"a\" \"a\"suffix \"\\\"\\\\\" \"\"",
       "Str:\"a\" Str:\"a\"suffix Str:\"\\\"\\\\\" Str:\"\""},
      {"\"a\nb\" \"\\\n  c\"", "Str:\"a\nb\" Str:\"\\\n  c\""},
      // Reading the text turns each `\r\n` into `\n` once: of the returns an escaped line end
      // skips, the last before a line end goes, and the rest stay.
      {"\"\\\n\r\r\r\n\" \"\\\r\n\r\n\"", "Str:\"\\\n\r\r\n\" Str:\"\\\n\n\""},
      {"r\"a\" r#\"a\"b\"# r##\"a\"#b\"## r\"x\"s",
       "RawStr:r\"a\" RawStr:r#\"a\"b\"# RawStr:r##\"a\"#b\"## RawStr:r\"x\"s"},
      {"b\"a\\xff\" br\"a\" br#\"a\"#",
       "ByteStr:b\"a\\xff\" RawByteStr:br\"a\" RawByteStr:br#\"a\"#"},
      {"c\"a\\u{e9}\" cr\"a\" cr#\"a\"#", "CStr:c\"a\\u{e9}\" RawCStr:cr\"a\" RawCStr:cr#\"a\"#"},
      {"b'a' b'\\x7f' b'\\'' b'\\xff'", "Byte:b'a' Byte:b'\\x7f' Byte:b'\\'' Byte:b'\\xff'"},
      {"'a' '\\n' '\\u{1F600}' '\xC3\xA9' '\\'' '\"' ' ' 'a'x",
       "Char:'a' Char:'\\n' Char:'\\u{1F600}' Char:'\xC3\xA9' Char:'\\'' Char:'\"' Char:' ' "
       "Char:'a'x"},
      {"'\\u{10FFFF}' '\\u{1_F}'", "Char:'\\u{10FFFF}' Char:'\\u{1_F}'"},
  };
  run_cases(std::begin(cases), std::end(cases), false);
}

TEST(LexerTest, IdentifiersAndLifetimes) {
  // A lifetime is two tokens, a joined `'` and a name, while `'a'` with its closing quote is one
  // character literal. `b`, `br`, `r`, `c` and `cr` are plain names when no quote or `#` follows.
  // U+200E, U+2028 and U+0085 separate names as white space does. Some strings are split in the
  // middle because a C++ hex escape would take a following `b` as one more of its digits.
  const Case cases[] = {
      {"r#as r#fn r#x r#true", "r#as r#fn r#x r#true"},
      {"_ true false self Self", "_ true false self Self"},
      {"b br r c cr bx", "b br r c cr bx"},
      {"\xC3\xA9t\xC3\xA9 \xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5 _\xE6\x97\xA5",
       "\xC3\xA9t\xC3\xA9 \xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5 _\xE6\x97\xA5"},
      {"'a 'static '_ 'r#a", "J:' a J:' static J:' _ J:' r#a"},
      {"&'a T", "P:& J:' a T"},
      {"<'a>", "P:< J:' a P:>"},
      {"'a'", "Char:'a'"},
      {"'a: 'b", "J:' a P:: J:' b"},
      {"x\xE2\x80\x8Ey\xE2\x80\xA8z\xC2\x85w", "x y z w"},
      // Letters of Unicode 15.0 to 17.0, and the joiners that continue an identifier since 15.1.
      {"\xF0\x91\xBC\x84 \xE1\xB2\x89 \xEA\x9F\x8E a\xE2\x80\x8D"
       "b a\xE2\x80\x8C"
       "b a\xE3\x83\xBB",
       "\xF0\x91\xBC\x84 \xE1\xB2\x89 \xEA\x9F\x8E a\xE2\x80\x8D"
       "b a\xE2\x80\x8C"
       "b a\xE3\x83\xBB"},
      {"'\xEA\x9F\x8E", "J:' \xEA\x9F\x8E"},
  };
  run_cases(std::begin(cases), std::end(cases), false);
}

TEST(LexerTest, PunctuationSpacing) {
  // A character is joined only when another punctuation character follows at once. In
  // `Vec<Vec<T>>` the first `>` is joined and the second, at the end, is alone. White space, a
  // delimiter, a name, a literal or a comment ends the run: the `/` that opens a comment does not
  // count, and neither does the `#` a doc comment turns into, so the `+` before either stays
  // alone.
  const Case cases[] = {
      {"a::b", "a J:: P:: b"},
      {"::a", "J:: P:: a"},
      {"x => y", "x J:= P:> y"},
      {"=>()", "J:= P:> ( )"},
      {"-> T", "J:- P:> T"},
      {"..=", "J:. J:. P:="},
      {"a+ b", "a P:+ b"},
      {"a +b", "a P:+ b"},
      {"a+=b", "a J:+ P:= b"},
      {"a=-1", "a J:= P:- Int:1"},
      {"a+/*c*/b", "a P:+ b"},
      {"a+//c\nb", "a P:+ b"},
      {"a/b a/=b", "a P:/ b a J:/ P:= b"},
      {"#[a] #![b]", "P:# [ a ] J:# P:! [ b ]"},
      {"$x ~y x@z x? ;", "P:$ x P:~ y x P:@ z x P:? P:;"},
      {"x?;", "x J:? P:;"},
      {"<<= >>= != == <= >=", "J:< J:< P:= J:> J:> P:= J:! P:= J:= P:= J:< P:= J:> P:="},
      {"Vec<Vec<T>>", "Vec P:< Vec P:< T J:> P:>"},
      {"+'a'", "P:+ Char:'a'"},
      {"+\"a\"", "P:+ Str:\"a\""},
      {"+/// d\n", "P:+ P:# [ doc P:= Str:\" d\" ]"},
      {"f(a, [b], {c})", "f ( a P:, [ b ] P:, { c } )"},
      {"(),[]{}", "( ) P:, [ ] { }"},
  };
  run_cases(std::begin(cases), std::end(cases), false);
}

TEST(LexerTest, DocComments) {
  const Case cases[] = {
      {"/// a", "P:# [ doc P:= Str:\" a\" ]"},
      {"//! a", "P:# P:! [ doc P:= Str:\" a\" ]"},
      {"/** a */", "P:# [ doc P:= Str:\" a \" ]"},
      {"/*! a */", "P:# P:! [ doc P:= Str:\" a \" ]"},
      {"///", "P:# [ doc P:= Str:\"\" ]"},
      {"/*!*/", "P:# P:! [ doc P:= Str:\"\" ]"},
      {"//// a\n/*** a */ /**/ /***/ // a\n/* a */", ""},
      {"/// say \"hi\"", "P:# [ doc P:= Str:\" say \\\"hi\\\"\" ]"},
      {"/// a \"# b", "P:# [ doc P:= Str:\" a \\\"# b\" ]"},
      {"/// x \"##y\" #", "P:# [ doc P:= Str:\" x \\\"##y\\\" #\" ]"},
      {"/// #\"", "P:# [ doc P:= Str:\" #\\\"\" ]"},
      {"/// a\\b \\\" r#", "P:# [ doc P:= Str:\" a\\\\b \\\\\\\" r#\" ]"},
      {"/** nested /* c */ d */", "P:# [ doc P:= Str:\" nested /* c */ d \" ]"},
      {"/**\n * a\n */", "P:# [ doc P:= Str:\"\\n * a\\n \" ]"},
      {"/// a\n/// b\nfn", "P:# [ doc P:= Str:\" a\" ] P:# [ doc P:= Str:\" b\" ] fn"},
      {"{/// a\n}", "{ P:# [ doc P:= Str:\" a\" ] }"},
  };
  run_cases(std::begin(cases), std::end(cases), false);
}

TEST(LexerTest, DocTextOfAnyKindIsAnEscapedString) {
  // As the compiler hands doc comments to a macro: `"`, `'`, `\\` and tabs
  // escaped, however many `#`s a raw string would have needed.
  std::string text = " a \"" + std::string(255, '#') + " b\t it's";
  // Lexes directly instead of through the dump, because the literal itself is needed to compare
  // both its spelling and its decoded value.
  SourceMap map;
  Result<TokenStream> r = lex("///" + text, map, 0);
  ASSERT_TRUE(r.ok());
  // The `#` and the bracket group; the group in turn holds `doc`, `=` and the string, which is why
  // the literal is looked up at index 2.
  ASSERT_EQ(r->size(), 2u);
  const TokenStream& attr = (*r)[1].group()->stream();
  ASSERT_EQ(attr.size(), 3u);
  const Literal* lit = attr[2].literal();
  ASSERT_TRUE(lit);
  EXPECT_EQ(lit->kind(), LitKind::Str);
  std::string value;
  // Decoding must undo the escaping exactly: `value` equals the original comment text, while
  // `text()` is the quoted spelling with `\"`, `\t` and `\'` in it.
  ASSERT_TRUE(lit->string_value(value));
  EXPECT_EQ(value, text);
  EXPECT_EQ(lit->text(), "\" a \\\"" + std::string(255, '#') + " b\\t it\\'s\"");
}

TEST(LexerTest, Positions) {
  // Lines and columns start at 1, and columns count characters, not bytes: after `é` at column 9
  // and a space, `=` is at 11 although `é` takes two bytes. A tab is one column, `\r\n` ends one
  // line, and a leading byte order mark takes no column. Tokens made from a doc comment all sit
  // where the comment starts, so its `doc` is at 1:1 and not at the text.
  const Case cases[] = {
      {"fn main() {\n    let \xC3\xA9 = 'x';\n}",
       "fn@1:1 main@1:4 (@1:8 ) {@1:11 let@2:5 \xC3\xA9@2:9 P:=@2:11 Char:'x'@2:13 P:;@2:16 }"},
      {"\"\xC3\xA9\xC3\xA9\xC3\xA9\" x", "Str:\"\xC3\xA9\xC3\xA9\xC3\xA9\"@1:1 x@1:7"},
      {"\xF0\x9F\x98\x80\n  'a\t'b", "error 1:1: unknown start of token: \\u{1f600}"},
      {"'a\t'b", "J:'@1:1 a@1:2 J:'@1:4 b@1:5"},
      {"/// hi\nfn", "P:#@1:1 [@1:1 doc@1:1 P:=@1:1 Str:\" hi\"@1:1 ] fn@2:1"},
      {"  //! x\n", "P:#@1:3 P:!@1:3 [@1:3 doc@1:3 P:=@1:3 Str:\" x\"@1:3 ]"},
      {"a\r\nb\r\n  c", "a@1:1 b@2:1 c@3:3"},
      {"\xEF\xBB\xBF"
       "a b",
       "a@1:1 b@1:3"},
      {"\"a\nb\" c", "Str:\"a\nb\"@1:1 c@2:4"},
      {"/* \xC3\xA9\n\xC3\xA9 */ x", "x@2:6"},
      {"r#as 'r#b", "r#as@1:1 J:'@1:6 r#b@1:7"},
  };
  run_cases(std::begin(cases), std::end(cases), true);
}

TEST(LexerTest, Errors) {
  // One more than the 255 that the expected message gives as the limit.
  const std::string hashes(256, '#');
  // Kept in a named string because the table below stores only the pointer from `c_str()`, which
  // must stay valid until the cases have run.
  const std::string too_many = "r" + hashes + "\"x\"" + hashes;
  // An unterminated literal is reported where it starts, and an unclosed delimiter at the opener,
  // the innermost one if several are open. A bad character or escape inside a literal is reported
  // in place: in `"\xZ1"` the `Z` is column 4, whereas an escape that is wrong as a whole, such as
  // `"\x4"`, points at its backslash in column 2. The row `x = 'a` succeeds on purpose: a name
  // after the quote makes a lifetime, not an unterminated character.
  const Case cases[] = {
      {")", "error 1:1: unexpected closing delimiter `)`"},
      {"a }", "error 1:3: unexpected closing delimiter `}`"},
      {"fn f() {\n  (x", "error 2:3: unclosed delimiter `(`"},
      {"fn f() {", "error 1:8: unclosed delimiter `{`"},
      {"(]", "error 1:2: mismatched closing delimiter `]`"},
      {"{ ( }", "error 1:5: mismatched closing delimiter `}`"},
      {"a\n  \"abc", "error 2:3: unterminated double quote string"},
      {"b\"abc", "error 1:1: unterminated double quote byte string"},
      {"c\"x", "error 1:1: unterminated C string"},
      {"r#\"abc\"", "error 1:1: unterminated raw string"},
      {"r##\"abc\"#", "error 1:1: unterminated raw string"},
      {"r##x",
       "error 1:4: found invalid character; only `#` is allowed in raw string delimitation: x"},
      {too_many.c_str(),
       "error 1:1: too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, "
       "but found 256"},
      {"'", "error 1:1: unterminated character literal"},
      {"x = 'a", "x P:= J:' a"},
      {"'\\n", "error 1:1: unterminated character literal"},
      {"b'a", "error 1:1: unterminated byte constant"},
      {"'ab'", "error 1:1: character literal may only contain one codepoint"},
      {"'a\\n'", "error 1:3: unknown start of token: \\"},
      {"''", "error 1:2: empty character literal"},
      {"'''", "error 1:2: character constant must be escaped: `'`"},
      {"'\n'", "error 1:2: character constant must be escaped: `\\n`"},
      {"'\t'", "error 1:2: character constant must be escaped: `\\t`"},
      {"b'\xC3\xA9'", "error 1:3: non-ASCII character in byte literal"},
      {"'\\x80'", "error 1:2: out of range hex escape"},
      {"/* a /* b */", "error 1:1: unterminated block comment"},
      {"x /** a", "error 1:3: unterminated block doc-comment"},
      {"\"\\q\"", "error 1:2: unknown character escape: `q`"},
      {"\"ab\\\xC3\xA9\"", "error 1:4: unknown character escape: `\\u{e9}`"},
      {"\"\\x80\"", "error 1:2: out of range hex escape"},
      {"\"\\x4\"", "error 1:2: numeric character escape is too short"},
      {"\"\\xZ1\"", "error 1:4: invalid character in numeric character escape: `Z`"},
      {"\"\\u{110000}\"", "error 1:2: invalid unicode character escape"},
      {"\"\\u{D800}\"", "error 1:2: invalid unicode character escape"},
      {"\"\\u{}\"", "error 1:2: empty unicode escape"},
      {"\"\\u{1234567}\"", "error 1:2: overlong unicode escape"},
      {"\"\\u1234\"", "error 1:2: incorrect unicode escape sequence"},
      {"\"\\u{12\"", "error 1:2: unterminated unicode escape"},
      {"\"\\u{12x}\"", "error 1:2: unterminated unicode escape"},
      {"\"\\u{_1}\"", "error 1:5: invalid start of unicode escape: `_`"},
      {"\"\\u{g}\"", "error 1:5: invalid character in unicode escape: `g`"},
      {"\"a\rb\"", "error 1:3: bare CR not allowed in string, use `\\r` instead"},
      {"r\"a\rb\"", "error 1:4: bare CR not allowed in raw string"},
      {"b\"\\u{41}\"", "error 1:3: unicode escape in byte string"},
      {"b\"\xC3\xA9\"", "error 1:3: non-ASCII character in byte string literal"},
      {"br\"\xC3\xA9\"", "error 1:4: non-ASCII character in raw byte string literal"},
      {"c\"\\0\"", "error 1:3: null characters in C string literals are not supported"},
      {"c\"\\x00\"", "error 1:3: null characters in C string literals are not supported"},
      {"c\"\\u{0}\"", "error 1:3: null characters in C string literals are not supported"},
      {"r#_", "error 1:1: `_` cannot be a raw identifier"},
      {"r#crate", "error 1:1: `crate` cannot be a raw identifier"},
      {"a r#self", "error 1:3: `self` cannot be a raw identifier"},
      {"r#super", "error 1:1: `super` cannot be a raw identifier"},
      {"r#Self", "error 1:1: `Self` cannot be a raw identifier"},
      {"'r#_", "error 1:1: `_` cannot be a raw lifetime"},
      {"'r#a'", "error 1:1: character literal may only contain one codepoint"},
      {"'1a", "error 1:1: lifetimes cannot start with a number"},
      {"'a#", "error 1:1: prefix `'a` is unknown"},
      {"foo\"x\"", "error 1:1: prefix `foo` is unknown"},
      {"x foo#bar", "error 1:3: prefix `foo` is unknown"},
      {"a'b'", "error 1:1: prefix `a` is unknown"},
      {"0x", "error 1:1: no valid digits found for number"},
      {"0b_", "error 1:1: no valid digits found for number"},
      {"0b12", "error 1:4: invalid digit for a base 2 literal"},
      {"0o9", "error 1:3: invalid digit for a base 8 literal"},
      {"1e", "error 1:1: expected at least one digit in exponent"},
      {"1.5e+_", "error 1:1: expected at least one digit in exponent"},
      {"0x1.5", "error 1:1: hexadecimal float literal is not supported"},
      {"0b1.0", "error 1:1: binary float literal is not supported"},
      {"0o7e1", "error 1:1: octal float literal is not supported"},
      {"a \\", "error 1:3: unknown start of token: \\"},
      {"`", "error 1:1: unknown start of token: `"},
      {"a\xE2\x80\x8B", "error 1:2: unknown start of token: \\u{200b}"},
      {"/// a\rb", "error 1:6: bare CR not allowed in doc-comment"},
      {"ab\xFF", "error 1:3: source is not valid UTF-8"},
  };
  run_cases(std::begin(cases), std::end(cases), false);
}

// The UTF-8 check reads ASCII eight bytes at a time: a bad byte (or a good
// character of several bytes) before, at and after each such word's edge is
// found where it is, and an ASCII text of any length lexes whole.
TEST(LexerTest, Utf8CheckAroundEightByteWords) {
  // The lengths sit on both sides of 8 and 16, plus the shortest texts and one of exactly three
  // words.
  for (std::size_t n : {0u, 1u, 6u, 7u, 8u, 9u, 15u, 16u, 17u, 24u}) {
    SCOPED_TRACE(n);
    std::string ascii(n, 'a');
    // The bad byte follows `n` characters and columns start at 1, so for n = 8 it is the first
    // byte of the second word and is reported at column 9.
    std::string col = std::to_string(n + 1);
    EXPECT_EQ(lex_dump((ascii + "\xFF b").c_str(), false),
              "error 1:" + col + ": source is not valid UTF-8");
    // The first byte of a two-byte character with nothing after it. The space in front moves it to
    // column n + 2; for n = 6 it is the last byte of the first word.
    EXPECT_EQ(lex_dump((ascii + " \xC3").c_str(), false),
              "error 1:" + std::to_string(n + 2) + ": source is not valid UTF-8");
    // A character of two bytes first: one column, two bytes.
    EXPECT_EQ(lex_dump(("\xC3\xA9" + ascii + "\xFF").c_str(), false),
              "error 1:" + std::to_string(n + 2) + ": source is not valid UTF-8");
    // With n = 0 the source starts with the space, which leaves no token, so the expected dump has
    // neither a name nor a separator before `é`.
    std::string word = n == 0 ? "" : ascii + " ";
    EXPECT_EQ(lex_dump((ascii + " \xC3\xA9").c_str(), false), word + "\xC3\xA9");
    if (n > 0) {
      EXPECT_EQ(lex_dump(ascii.c_str(), false), ascii);
    }
  }
}

TEST(LexerTest, CharactersOutsideAsciiAtEveryPlaceOfAnIdentifier) {
  // The check for UTF-8 reads words, the last one overlapping the one
  // before, and identifiers are read as a run of ASCII first: a letter, a
  // byte that is no UTF-8 and a pattern white space character (U+200E) at
  // every place of names of each length around one, two and three words.
  for (std::size_t len = 1; len <= 25; ++len) {
    // `at` runs up to and including `len`, so the character is also tried behind the last letter,
    // where nothing follows it.
    for (std::size_t at = 0; at <= len; ++at) {
      SCOPED_TRACE(testing::Message() << "length " << len << ", at " << at);
      std::string before(at, 'a');
      std::string after(len - at, 'b');
      // `é` may start, continue or end a name, so the result must be one token at every place.
      std::string letter = before + "\xC3\xA9" + after;
      EXPECT_EQ(lex_dump(letter.c_str(), false), letter);
      EXPECT_EQ(lex_dump((before + "\xFF" + after).c_str(), false),
                "error 1:" + std::to_string(at + 1) + ": source is not valid UTF-8");
      // Inside the name U+200E splits it: length 3 at 1 gives `a bb`. At either end there is
      // nothing to split and one of the two parts is empty, so the name comes back whole, without
      // a space.
      std::string apart = before.empty() || after.empty() ? before + after : before + " " + after;
      EXPECT_EQ(lex_dump((before + "\xE2\x80\x8E" + after).c_str(), false), apart);
    }
  }
}

TEST(LexerTest, LexInSpanGivesEveryTokenAndErrorTheSpan) {
  // The text mixes nested groups, a doc comment, a lifetime and a character literal, so that
  // tokens made in different ways are all checked for the span.
  Result<TokenStream> r = lex_in_span("a::<(b, [c])> /// d\n'x 'y'", 42);
  ASSERT_TRUE(r.ok()) << r.error().first().text;
  EXPECT_EQ(dump(*r),
            "a J:: J:: P:< ( b P:, [ c ] ) P:> P:# [ doc P:= Str:\" d\" ] J:' x "
            "Char:'y'");
  // A work list instead of recursion. It holds pointers to streams inside `r`, which stays alive
  // and unchanged during the walk.
  std::vector<const TokenStream*> todo{&*r};
  int count = 0;
  while (!todo.empty()) {
    const TokenStream* s = todo.back();
    todo.pop_back();
    for (const TokenTree& t : *s) {
      // This covers the group tokens themselves and the tokens made from the doc comment, not only
      // those spelled out in the text.
      EXPECT_EQ(t.span(), 42u);
      ++count;
      if (const Group* g = t.group()) todo.push_back(&g->stream());
    }
  }
  // Shows that the walk reached the nested groups: 11 tokens at the top, 3 in the parentheses, 1
  // in the inner brackets and 3 in the doc attribute make 18.
  EXPECT_EQ(count, 18);

  // One text for each of several failures: an unclosed and an unexpected delimiter, an
  // unterminated string, a forbidden raw name, an overlong character literal and an unknown
  // character.
  const char* errors[] = {"(", ")", "\"x", "r#_", "'ab'", "\\"};
  for (const char* text : errors) {
    SCOPED_TRACE(text);
    Result<TokenStream> e = lex_in_span(text, 9);
    ASSERT_FALSE(e.ok());
    // Start and end are both the given span, wherever in the text the error lies.
    EXPECT_EQ(e.error().first().start, 9u);
    EXPECT_EQ(e.error().first().end, 9u);
  }
}

TEST(LexerTest, SourceMapRegistersFilesAndLocatesSpans) {
  SourceMap map;
  std::uint32_t a = map.add_file("a.rs");
  std::uint32_t b = map.add_file("b.rs");
  EXPECT_EQ(map.file_name(a), "a.rs");
  EXPECT_EQ(map.file_name(b), "b.rs");
  // Both texts go into the same map, each under the number `add_file` returned for it. Lines count
  // from the start of each text, so `y` is at 2:3 of its own file whatever was lexed before.
  Result<TokenStream> ra = lex("x", map, a);
  Result<TokenStream> rb = lex("\n  y", map, b);
  ASSERT_TRUE(ra.ok() && rb.ok());
  // A span is a handle that only the map can turn into a file, line and column, so it has to be
  // looked up in the map the text was lexed with.
  std::optional<Location> la = map.locate((*ra)[0].span());
  std::optional<Location> lb = map.locate((*rb)[0].span());
  ASSERT_TRUE(la && lb);
  EXPECT_EQ(la->file, a);
  EXPECT_EQ(lb->file, b);
  EXPECT_EQ(lb->line, 2u);
  EXPECT_EQ(lb->column, 3u);
  // The call site has no place in a file, and a handle equal to the map's size is the first one
  // not given out; both yield no location.
  EXPECT_FALSE(map.locate(kCallSite));
  EXPECT_FALSE(map.locate(static_cast<Span>(map.size())));
  // One handle per token: the map holds nothing but the call site besides.
  EXPECT_EQ(map.size(), 3u);
}

// Nesting and sizes far past real code: an error or tokens, never a crash,
// and the work stays linear.
TEST(LexerTest, HostileInputReturns) {
  {
    // The first delimiter past the limit is where the error points.
    const std::string expected =
        "error 1:" + std::to_string(kMaxNestingDepth + 1) + ": " + std::string(kNestingTooDeep);
    // The delimiters are never closed, yet the expected error is the depth limit and not an
    // unclosed delimiter. The balanced text below must fail in the same way at the same column, so
    // closing them makes no difference.
    std::string deep(100000, '(');
    EXPECT_EQ(lex_dump(deep), expected);
    std::string balanced = deep + std::string(100000, ')');
    EXPECT_EQ(lex_dump(balanced), expected);
  }
  {
    // Exactly the permitted depth has to lex; together with the case above this pins the limit
    // from both sides.
    std::string ok = std::string(kMaxNestingDepth, '[') + std::string(kMaxNestingDepth, ']');
    SourceMap map;
    Result<TokenStream> r = lex(ok, map, 0);
    ASSERT_TRUE(r.ok());
    int depth = 0;
    const TokenStream* s = &*r;
    // Goes down one group at a time. The innermost group is empty, so its size of 0 ends the loop
    // before `front()` is called on it.
    while (s->size() == 1 && s->front().group()) {
      ++depth;
      s = &s->front().group()->stream();
    }
    EXPECT_EQ(depth, static_cast<int>(kMaxNestingDepth));
  }
  {
    std::string big = "\"" + std::string(10 * 1024 * 1024, 'a') + "\\n\" x";
    SourceMap map;
    Result<TokenStream> r = lex(big, map, 0);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r->size(), 2u);
    ASSERT_TRUE((*r)[0].literal());
    // The literal keeps its quotes and the escape as written; only the trailing space and `x` are
    // not part of it.
    EXPECT_EQ((*r)[0].literal()->text().size(), big.size() - 2);
    std::string value;
    ASSERT_TRUE((*r)[0].literal()->string_value(value));
    // The two characters of `\n` decode to one, which gives the 10 MiB of letters plus 1.
    EXPECT_EQ(value.size(), 10u * 1024 * 1024 + 1);
  }
  {
    // A raw string whose body is full of near-terminators.
    std::string body;
    // Each quote is followed by two `#`s where three are needed, and then by the next quote, so
    // every one of the million candidates has to be turned down.
    for (int i = 0; i < 1000000; ++i) body += "\"##";
    std::string raw = "r###\"" + body + "\"###";
    SourceMap map;
    Result<TokenStream> r = lex(raw, map, 0);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r->size(), 1u);
    EXPECT_EQ((*r)[0].literal()->kind(), LitKind::RawStr);
    // Without its last `#` the text ends in one more near-terminator, so the scan runs to the end
    // and the error points back to the start of the literal.
    EXPECT_EQ(lex_dump(raw.substr(0, raw.size() - 1)), "error 1:1: unterminated raw string");
  }
  {
    std::string comments;
    // Block comments nest, so this opens 200000 levels. The delimiter depth limit does not apply
    // to them; the error is the missing end, reported at the outermost opener.
    for (int i = 0; i < 200000; ++i) comments += "/*";
    EXPECT_EQ(lex_dump(comments), "error 1:1: unterminated block comment");
    std::string chars;
    // Each quote could begin a character literal until the space after the name rules that out,
    // and the decision is made 200000 times over.
    for (int i = 0; i < 200000; ++i) chars += "'a ";
    SourceMap map;
    Result<TokenStream> r = lex(chars, map, 0);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->size(), 400000u);
    // Each `'a ` takes three columns and gives two tokens. The last `a` is the second character of
    // the last three, so its column is 600000 - 1.
    EXPECT_EQ(map.locate(r->back().span())->column, 200000u * 3 - 1);
  }
}

// An empty text with no characters behind it at all (a default view, as a
// caller with nothing to lex passes it) gives no tokens through both entries.
TEST(LexerTest, AnEmptyViewWithoutCharactersLexesToNothing) {
  SourceMap map;
  // A default `std::string_view` has a null data pointer and size 0, unlike `""`, which still
  // points at a terminator. The result must be a success with an empty stream, not an error.
  Result<TokenStream> whole = lex(std::string_view(), map, map.add_file("empty"));
  ASSERT_TRUE(whole.ok());
  EXPECT_TRUE(whole->empty());
  Result<TokenStream> in_span = lex_in_span(std::string_view(), kCallSite);
  ASSERT_TRUE(in_span.ok());
  EXPECT_TRUE(in_span->empty());
}

}  // namespace
}  // namespace tarvex
