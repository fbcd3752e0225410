// The text form of tokens: readable, deterministic, and lexing it gives back
// the same tokens.
#include "platform/print.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/lexer.h"
#include "platform/token_dump.h"

namespace tarvex {
namespace {

using test::dump;
using test::lex_dump;

TokenStream must_lex(std::string_view src) {
  SourceMap map;
  Result<TokenStream> r = lex(src, map, 0);
  if (!r.ok()) {
    ADD_FAILURE() << "lexing failed: " << r.error().first().text << " in: " << src;
    return TokenStream();
  }
  return std::move(r).value();
}

// `tokens` print as `want` whole and after a printed start cut at every
// top-level position, and the text lexes back to the tokens.
void expect_prints_at_every_cut(const TokenStream& tokens, const std::string& want) {
  EXPECT_EQ(print(tokens), want);
  EXPECT_EQ(lex_dump(want), dump(tokens));
  for (std::size_t cut = 0; cut <= tokens.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const PrintedStart start(TokenStream(tokens.begin(), tokens.begin() + cut));
    EXPECT_EQ(print(start, TokenStream(tokens.begin() + cut, tokens.end())), want);
  }
}

// Whether `-`, `&`, `*` or `?` is spaced as a binary operator depends on the
// token before the whole operator (a keyword, a name, a closing bracket), and
// an operator's spacing on all of its characters, also where a printed start
// ends inside it or just after the token before it.
TEST(PrintTest, OperatorsAreSpacedByAllTheirCharactersAndWhatPrecedesThem) {
  struct Case {
    const char* src;
    const char* want;
  };
  const Case cases[] = {
      {"return -x; for a in &v {} if *p {} match &x {} while -1 < a {} loop { break -x } yield *y",
       "return -x; for a in &v {} if *p {} match &x {} while -1 < a {} loop { break -x } yield *y"},
      {"if -x {} else if *y {} in &z; as *const T; mut &x; self -x; Self &y",
       "if -x {} else if *y {} in &z; as *const T; mut &x; self - x; Self & y"},
      {"x = self - y; Self * 2; super - 1; crate & m; r#fn - x; r#as & y; _ - 1",
       "x = self - y; Self * 2; super - 1; crate & m; r#fn - x; r#as & y; _ - 1"},
      {"x ?- y; f()?- 1; a> - b; Vec<u8> - x; T<U> &a; 'a - b",
       "x?- y; f()?- 1; a > -b; Vec<u8> - x; T<U> & a; 'a - b"},
      {"a &&&b; x = &&&y; f(-*&x); a != -b; a <<= b >>= c; a ... b; a ..= b; &&*&&x",
       "a &&& b; x = &&& y; f(-*& x); a!= -b; a <<= b >>= c; a...b; a..=b; &&*&& x"},
      {"a ::: b :::: c &&& d ||| e ... f ..= g ..=. h <<<= i >>>= j ===== k",
       "a:::b::::c &&& d ||| e...f..=g..=.h <<<= i >>>= j ===== k"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    expect_prints_at_every_cut(must_lex(c.src), c.want);
  }
}

// Texts in which every token takes all the room it can (a space before each,
// `r#` before names, both delimiters of a group spaced) print whole.
TEST(PrintTest, TextsThatTakeAllTheirRoomPrintWhole) {
  struct Case {
    const char* src;
    const char* want;
  };
  const Case cases[] = {
      {"{{{{{{{{}}}}}}}} {{r#a}} r#a r#b r#c r#d",
       "{ { { { { { { {} } } } } } } } { { r#a } } r#a r#b r#c r#d"},
      {"+ + + - - - = = = r#a + r#b {r#c} [r#d] (r#e)",
       "+ + + - - - = = = r#a + r#b { r#c } [r#d](r#e)"},
      {"r#a r#b + - * {} {} [] () r#c", "r#a r#b + - *{} {} []() r#c"},
      {"{ } { { } } ( { } ) [ { } ] { ( ) }", "{} { {} } ({})[{}] { () }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    expect_prints_at_every_cut(must_lex(c.src), c.want);
  }
  // Past the printer's first room for items.
  std::string src, want;
  for (int k = 0; k < 40; ++k) {
    src += "{r#a + {}}";
    want += k ? " { r#a + {} }" : "{ r#a + {} }";
  }
  expect_prints_at_every_cut(must_lex(src), want);
}

TEST(PrintTest, ReadableText) {
  struct Case {
    const char* src;
    const char* want;
  };
  const Case cases[] = {
      {"::tarvex::As::<Vec<::tarvex::Same>>", "::tarvex::As::<Vec<::tarvex::Same>>"},
      // Alone spacing is kept where an operator character follows.
      {"::tarvex :: As :: < Vec < :: tarvex :: Same > >", "::tarvex::As:: <Vec< ::tarvex::Same> >"},
      {"Vec<T>, Vec<T> , u8", "Vec<T>, Vec<T> , u8"},
      {"#[serde(with = \"...\")]", "#[serde(with = \"...\")]"},
      {"#[serde(with=\"x\",default)]", "#[serde(with = \"x\", default)]"},
      {"#![allow(unused)]", "#![allow(unused)]"},
      {"/// doc\nstruct S;", "#[doc = \" doc\"] struct S;"},
      {"//! doc", "# ![doc = \" doc\"]"},
      {"fn f(&self, x: &'a mut [u8]) -> Option<u8> {}",
       "fn f(&self, x: &'a mut [u8]) -> Option<u8> {}"},
      {"impl<'de, T> Deserialize<'de> for Foo<T> where T: FromStr, T::Err: Display { }",
       "impl<'de, T> Deserialize<'de> for Foo<T> where T: FromStr, T::Err: Display {}"},
      {"impl<T> ::tarvex::serde::Serialize for Foo<T> {}",
       "impl<T> ::tarvex::serde::Serialize for Foo<T> {}"},
      {"struct S<T: ?Sized + 'a> { a: T, b: Box<dyn Fn(u8) -> u8> }",
       "struct S<T: ?Sized + 'a> { a: T, b: Box<dyn Fn(u8) -> u8> }"},
      {"<T as Trait>::Assoc", "<T as Trait>::Assoc"},
      {"a+b*c - d", "a + b * c - d"},
      {"x = -1; y = *p; z = &&w; a && b || !c", "x = -1; y = *p; z = &&w; a && b || !c"},
      {"vec![1, 2]; compile_error!{\"x\"}", "vec![1, 2]; compile_error! { \"x\" }"},
      {"match x { A => 1, _ => 2 }", "match x { A => 1, _ => 2 }"},
      {"for i in 0..10 { v[i] = x.0.1 + 1.max(2); }",
       "for i in 0..10 { v[i] = x.0.1 + 1.max(2); }"},
      {"r#as r#type", "r#as r#type"},
      {"f()?.g(); Ok(x?)", "f()?.g(); Ok(x?)"},
      {"'a: 'b", "'a: 'b"},
      {"( a )[ b ]{ c }", "(a)[b] { c }"},
      {"let f = |x| x + 1; v.map(|&x| x * 2); move || 1; a | b; Ok(a) | Err(b)",
       "let f = |x| x + 1; v.map(|&x| x * 2); move || 1; a | b; Ok(a) | Err(b)"},
      {"|a, (b, c): (u8, u8)| a", "|a, (b, c): (u8, u8)| a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    EXPECT_EQ(print(must_lex(c.src)), c.want);
  }
}

TEST(PrintTest, LexedTokensRoundTrip) {
  const char* snippets[] = {
      "1 1u8 0x1F_u32 0o17 0b1010i8 1.0 1. 1e3 1E-3 1.5e+10f64 1.0f32",
      "1..2 1..=2 1.foo 1._x 1.e3 x.0.1 1.; 1 .0 1. .2 0. ..",
      "\"a\" \"a\"suffix \"\\\"\\\\\" r\"a\" r#\"a\"b\"# br\"x\" b\"y\" c\"z\" cr#\"w\"#",
      "b'a' 'a' '\\n' '\\u{1F600}' '\xC3\xA9' '\\'' 'a'x",
      "r#as r#fn _ true self Self \xC3\xA9t\xC3\xA9 b br r c cr",
      "'a 'static '_ 'r#a &'a T <'a> 'a: 'b",
      "a::b ::a x => y -> T ..= a+ b a +b a+=b a=-1 a+/*c*/b a/b a/=b",
      "#[a] #![b] $x ~y x@z x? ; x?; <<= >>= != == <= >= Vec<Vec<T>>",
      "+'a' +\"a\" f(a, [b], {c}) (),[]{}",
      "/// a\n//! b\n/** c */ /*! d */ /// say \"hi\"# there\nfn",
      "a + + b a - -b & &x * *p ! !x x. .y a: :b < < > > = = == ===",
      "a- >b a= >b a :: b a: :b :: :",
      "x/ /y x/ *y x * /y",
      "impl<'de, T> Deserialize<'de> for Foo<T> where T: FromStr, T::Err: Display {}",
      "fn f(&self) -> Result<(), Box<dyn Error + Send>> { let a = |x| x + 1; a(2) }",
      "m!{} m![] m!() m! {} #x # x # !x",
      "a < b > c a<b>c (a)<(b)",
  };
  for (const char* src : snippets) {
    SCOPED_TRACE(src);
    TokenStream once = must_lex(src);
    std::string text = print(once);
    SCOPED_TRACE(text);
    EXPECT_EQ(lex_dump(text), dump(once));
    EXPECT_EQ(print(must_lex(text)), text);
  }
}

// Streams the lexer never makes still print as text that lexes back to the
// same tokens wherever text can say it.
TEST(PrintTest, MadeTokensKeepTheirBoundaries) {
  auto p = [](char c, Spacing s = Spacing::Alone) { return TokenTree(Punct(c, s)); };
  auto id = [](const char* t, bool raw = false) { return TokenTree(Ident(t, kCallSite, raw)); };
  auto lit = [](const char* t) { return TokenTree(Literal(t)); };
  struct Case {
    TokenStream tokens;
    const char* want;
  };
  const Case cases[] = {
      {{p('+'), p('+')}, "+ +"},
      {{id("a"), id("b")}, "a b"},
      {{lit("1"), id("u8")}, "1 u8"},
      {{id("r"), lit("\"x\"")}, "r \"x\""},
      {{id("b"), lit("'x'")}, "b 'x'"},
      {{id("a"), p('#'), id("b")}, "a #b"},
      {{id("a"), p('\'', Spacing::Joint), id("b")}, "a 'b"},
      {{lit("1"), p('.'), lit("0")}, "1 .0"},
      {{lit("1."), p('.'), id("x")}, "1. .x"},
      {{lit("1"), p('.'), id("x")}, "1.x"},
      {{lit("1"), p('.', Spacing::Joint), p('.'), lit("2")}, "1..2"},
      {{lit("1"), p('.', Spacing::Joint), p('=')}, "1 .="},
      {{lit("\"a\""), lit("\"b\"")}, "\"a\" \"b\""},
      {{id("as", true), id("x")}, "r#as x"},
      {{TokenTree(Group(Delimiter::None, {id("a"), p('+')})), p('=')}, "a + ="},
      {{TokenTree(Group(Delimiter::None, {id("a")})), TokenTree(Group(Delimiter::None, {id("b")}))},
       "a b"},
      {{p('-', Spacing::Joint), p('>', Spacing::Joint), p('>')}, "->>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    std::string text = print(c.tokens);
    EXPECT_EQ(text, c.want);
    // Invisible groups have no text; compare with them flattened.
    TokenStream flat;
    for (const TokenTree& t : c.tokens) {
      if (const Group* g = t.group(); g && g->delimiter == Delimiter::None) {
        flat.insert(flat.end(), g->stream().begin(), g->stream().end());
      } else {
        flat.push_back(t);
      }
    }
    EXPECT_EQ(lex_dump(text), dump(flat));
  }
}

TEST(PrintTest, JointSlashNeverOpensAComment) {
  TokenStream tokens{TokenTree(Punct('/', Spacing::Joint)), TokenTree(Punct('/')),
                     TokenTree(Punct('/', Spacing::Joint)), TokenTree(Punct('*')),
                     TokenTree(Ident("x"))};
  std::string text = print(tokens);
  EXPECT_EQ(text, "/ / / * x");
  // The tokens all come back; only the joint spacing is lost.
  EXPECT_EQ(lex_dump(text), "P:/ P:/ P:/ P:* x");
}

TEST(PrintTest, DeepTreesPrintWithoutRecursion) {
  const int depth = 2000;
  TokenStream s{TokenTree(Ident("x"))};
  for (int i = 0; i < depth; ++i) {
    TokenStream outer;
    outer.push_back(TokenTree(Group(i % 2 ? Delimiter::Bracket : Delimiter::None, std::move(s))));
    s = std::move(outer);
  }
  std::string text = print(s);
  EXPECT_EQ(text, std::string(depth / 2, '[') + "x" + std::string(depth / 2, ']'));
}

// Long texts and deep nesting go past the printer's first room for items and
// group levels; what it knows of earlier tokens (open generic brackets, a
// closure's bars, the group levels) carries on unchanged past that point.
TEST(PrintTest, LongAndNestedTextsPrintAsTheirParts) {
  const std::string unit = "f(|x| Vec::<u8>::new(), 1 < b, &c) -> T;";
  for (int n : {1, 4, 5, 6, 12, 13, 30}) {
    std::string src, want;
    for (int k = 0; k < n; ++k) {
      src += unit;
      want += (k ? " " : "") + unit;
    }
    SCOPED_TRACE(n);
    EXPECT_EQ(print(must_lex(src)), want);
  }
  // Group levels and generic brackets open around a closure, `depth` deep.
  for (int depth : {1, 14, 15, 16, 17, 31, 32, 33, 70}) {
    std::string open, close;
    for (int k = 0; k < depth; ++k) {
      open += k % 2 ? "[Vec<" : "(|a| ";
      close.insert(0, k % 2 ? ">]" : ")");
    }
    const std::string src = open + "x - 1" + close;
    SCOPED_TRACE(src);
    EXPECT_EQ(print(must_lex(src)), src);
  }
}

// A printed start followed by the rest reads as the whole printed at once,
// wherever the stream is cut: the start's last token is printed only once
// the token after it is known (`1` `.` `x`, `<` `::`, `#` `!`, closure bars).
TEST(PrintTest, PrintedStartAndRestReadAsTheWhole) {
  const char* sources[] = {
      "::tarvex::As::<Vec<::tarvex::Same>>",
      "::tarvex :: As :: < Vec < :: tarvex :: Same > >",
      "#!x",
      "#![allow(unused)] #! [a]",
      "for i in 0..10 { v[i] = x.0.1 + 1.max(2); } 1 .0 1.; 1..=2",
      "let f = |x| x + 1; v.map(|&x| x * 2); move || 1; a | b; Ok(a) | Err(b)",
      "fn f(&self, x: &'a mut [u8]) -> Option<u8> {} a && b || !c; x = -1; *p? f()?.g()",
      "impl<'de, T> Deserialize<'de> for Foo<T> where T: FromStr, T::Err: Display { }",
      "<T as Trait>::Assoc; a::<b>; vec![1]; m!{} r#as _ 'a: 'b",
  };
  for (const char* src : sources) {
    const TokenStream all = must_lex(src);
    const std::string want = print(all);
    for (std::size_t cut = 0; cut <= all.size(); ++cut) {
      SCOPED_TRACE(std::string(src) + " cut at " + std::to_string(cut));
      const PrintedStart start(TokenStream(all.begin(), all.begin() + cut));
      EXPECT_EQ(print(start, TokenStream(all.begin() + cut, all.end())), want);
    }
  }
  // A start and a rest past the printer's first room for items and levels.
  std::string deep = "#";
  for (int k = 0; k < 40; ++k) deep += "(|a| Vec::<";
  deep += "x";
  for (int k = 0; k < 40; ++k) deep += ">)";
  const TokenStream all = must_lex(deep + " " + deep);
  const std::size_t half = all.size() / 2;
  const PrintedStart start(TokenStream(all.begin(), all.begin() + half));
  EXPECT_EQ(print(start, TokenStream(all.begin() + half, all.end())), print(all));
  // One start serves many rests.
  const PrintedStart shared(must_lex("::a::As::<"));
  EXPECT_EQ(print(shared, must_lex("Vec<u8>>")), "::a::As::<Vec<u8>>");
  EXPECT_EQ(print(shared, must_lex("<T as X>::Y>::f")), "::a::As::< <T as X>::Y>::f");
  EXPECT_EQ(print(shared, TokenStream()), "::a::As::<");
  // Written over a buffer that held another text.
  std::string out = "#! a longer text that was there before";
  print_to(shared, must_lex("u8>"), out);
  EXPECT_EQ(out, "::a::As::<u8>");
  print_to(PrintedStart(TokenStream{TokenTree(Punct('#', Spacing::Joint))}),
           TokenStream{TokenTree(Punct('!')), TokenTree(Ident("x"))}, out);
  EXPECT_EQ(out, " #!x");
}

// A rest given in two lists prints as the whole at every pair of cuts: the
// printer reads on from the first list into the second at the top level,
// with the same look-ahead and levels as in one list (a cut inside `>>`,
// `::`, `->`, `#!`, `1.`, a closure's bars, or next to a group).
TEST(PrintTest, RestInTwoListsReadsAsTheWhole) {
  const char* sources[] = {
      "::tarvex::As::<Vec<Vec<u8>> >::deserialize",
      "::a::As::<fn(u8) -> u8>::f",
      "#!x 1.max(2) 1 .0 'a: 'b",
      "v.map(|&x| x * 2) a || b; [u8; 4] (A,) {x} <T as Tr>::X",
  };
  for (const char* src : sources) {
    const TokenStream all = must_lex(src);
    const std::string want = print(all);
    for (std::size_t cut = 0; cut <= all.size(); ++cut) {
      const PrintedStart start(TokenStream(all.begin(), all.begin() + cut));
      for (std::size_t mid = cut; mid <= all.size(); ++mid) {
        SCOPED_TRACE(std::string(src) + " cut at " + std::to_string(cut) + ", " +
                     std::to_string(mid));
        std::string out = "a text that was there before";
        print_to(start, TokenStream(all.begin() + cut, all.begin() + mid),
                 TokenStream(all.begin() + mid, all.end()), out);
        EXPECT_EQ(out, want);
      }
    }
  }
  // Lists past the printer's first room for items, each nesting deep.
  std::string deep;
  for (int k = 0; k < 40; ++k) deep += "(|a| Vec::<";
  deep += "x";
  for (int k = 0; k < 40; ++k) deep += ">)";
  const TokenStream all = must_lex("# " + deep + " " + deep);
  const std::size_t half = all.size() / 2;
  std::string out;
  print_to(PrintedStart(TokenStream(all.begin(), all.begin() + 1)),
           TokenStream(all.begin() + 1, all.begin() + half),
           TokenStream(all.begin() + half, all.end()), out);
  EXPECT_EQ(out, print(all));
}

}  // namespace
}  // namespace tarvex
