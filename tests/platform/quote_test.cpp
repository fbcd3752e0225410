// Templates: lexed once with call-site spans, holes filled with their tokens.
#include "platform/quote.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/lexer.h"
#include "platform/print.h"
#include "platform/token_dump.h"
#include "platform/token_equal.h"
#include "support/token_compare.h"

namespace tarvex {
namespace {

using test::dump;

// Every span in a stream, in pre-order.
void collect_spans(const TokenStream& tokens, std::vector<Span>& out) {
  for (const TokenTree& t : tokens) {
    out.push_back(t.span());
    if (const Group* g = t.group()) collect_spans(g->stream(), out);
  }
}

TEST(TemplateTest, HolesAreFilledAtTopLevelAndInsideGroups) {
  static const Template tpl(
      "impl #generics #krate::serde::Serialize for #ident { fn f(x: [#ty; 2]) -> (#ty, u8) "
      "{ #body } }");
  SourceMap map;
  Result<TokenStream> generics = lex("<T>", map, 0);
  Result<TokenStream> ident = lex("Foo", map, 0);
  Result<TokenStream> ty = lex("Vec<T>", map, 0);
  Result<TokenStream> body = lex("todo!()", map, 0);
  TokenStream krate = quote_text("::tarvex");
  ASSERT_TRUE(generics.ok() && ident.ok() && ty.ok() && body.ok());
  std::vector<Hole> holes = {{"generics", &*generics},
                             {"krate", &krate},
                             {"ident", &*ident},
                             {"ty", &*ty},
                             {"body", &*body}};
  TokenStream out = tpl.expand(holes);
  // The filled type ends in an alone `>`, so a space keeps it from the `;`.
  EXPECT_EQ(print(out),
            "impl<T> ::tarvex::serde::Serialize for Foo { fn f(x: [Vec<T> ; 2]) -> (Vec<T> , u8) "
            "{ todo!() } }");
  // A second expansion of the same template gives the same tokens.
  EXPECT_EQ(dump(tpl.expand(holes)), dump(out));

  // Template tokens carry the call site; filled tokens keep their own spans.
  std::vector<Span> spans;
  collect_spans(out, spans);
  std::size_t from_input = 0;
  for (Span s : spans) {
    if (s != kCallSite) {
      ++from_input;
      EXPECT_TRUE(map.locate(s));
    }
  }
  // `<T>` 3, `Foo` 1, `Vec<T>` 4 twice, `todo!()` 3.
  EXPECT_EQ(from_input, 15u);
  ASSERT_TRUE(out[1].punct());
  EXPECT_EQ(out[1].span(), (*generics)[0].span());
  EXPECT_EQ(out[0].span(), kCallSite);
}

TEST(TemplateTest, OrdinaryHashesAndMissingHoles) {
  struct Case {
    const char* text;
    const char* want;
  };
  TokenStream value = quote_text("a + b");
  const Case cases[] = {
      {"#[derive(X)] struct S;", "P:# [ derive ( X ) ] struct S P:;"},
      {"#![allow(x)]", "J:# P:! [ allow ( x ) ]"},
      {"#v", "a P:+ b"},
      {"(#v)", "( a P:+ b )"},
      {"{ [ (#v) ] }", "{ [ ( a P:+ b ) ] }"},
      {"##v", "J:# a P:+ b"},
      {"# #v", "P:# a P:+ b"},
      {"# v", "P:# v"},
      {"#\nv", "P:# v"},
      {"#missing x", "x"},
      {"f(#missing)", "f ( )"},
      {"#r#v", "P:# r#v"},
      {"#", "P:#"},
      {"/// doc\n#v", "P:# [ doc P:= Str:\" doc\" ] a P:+ b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Template tpl(c.text);
    EXPECT_EQ(dump(tpl.expand({{"v", &value}})), c.want);
  }
}

TEST(TemplateTest, ManyHoleNamesAndRepeatedOnes) {
  // More names than an expansion holds without allocating, each used twice
  // (once inside a group), given in another order than the template's.
  static const Template tpl("#a #b #c #d #e #f #g #h #i #j (#j #i #h #g #f #e #d #c #b #a) #a");
  const char* names[] = {"j", "i", "h", "g", "f", "e", "d", "c", "b", "a"};
  std::vector<TokenStream> values;
  for (const char* n : names) values.push_back(quote_text(std::string("x") + n));
  std::vector<Hole> holes;
  for (std::size_t k = 0; k < values.size(); ++k) holes.push_back({names[k], &values[k]});
  EXPECT_EQ(print(tpl.expand(holes)),
            "xa xb xc xd xe xf xg xh xi xj(xj xi xh xg xf xe xd xc xb xa) xa");
  // The first value given for a name wins; the ones not given stay empty.
  TokenStream other = quote_text("y");
  EXPECT_EQ(print(tpl.expand({{"c", &other}, {"c", &values[0]}, {"a", &other}})), "y y(y y) y");
}

TEST(TemplateTest, EachHoleTakesTheFirstValueOfItsNameInAnyOrder) {
  // The template's names in their order of first use are a, b, c; the values
  // come in that order, in others, with names repeated or missing, and with
  // names the template does not use.
  static const Template tpl("#a (#b [#c]) #a");
  TokenStream x = quote_text("x");
  TokenStream y = quote_text("y");
  TokenStream z = quote_text("z");
  struct Case {
    std::vector<Hole> holes;
    const char* want;
  };
  const Case cases[] = {
      {{{"a", &x}, {"b", &y}, {"c", &z}}, "x(y[z]) x"},
      {{{"a", &x}, {"b", &y}, {"c", &z}, {"a", &y}}, "x(y[z]) x"},
      {{{"a", &x}, {"a", &y}, {"b", &z}, {"c", &x}}, "x(z[x]) x"},
      {{{"a", &x}, {"b", &y}, {"b", &z}, {"c", &x}}, "x(y[x]) x"},
      {{{"a", &x}, {"c", &y}, {"b", &z}}, "x(z[y]) x"},
      {{{"c", &x}, {"b", &y}, {"a", &z}}, "z(y[x]) z"},
      {{{"b", &y}, {"a", &x}, {"a", &z}}, "x(y[]) x"},
      {{{"a", &x}, {"b", &y}}, "x(y[]) x"},
      {{{"d", &x}, {"b", &y}, {"c", &z}}, "(y[z])"},
      {{{"a", &x}, {"d", &y}, {"c", &z}}, "x([z]) x"},
      {{}, "([])"},
  };
  for (const Case& c : cases) {
    std::string names;
    for (const Hole& h : c.holes) names += std::string(h.name) + " ";
    SCOPED_TRACE(names);
    EXPECT_EQ(print(tpl.expand(c.holes)), c.want);
  }
}

TEST(TemplateTest, PresetsForNamesWithNoHoleChangeNothing) {
  const char* text = "f(#a) [#b] #a";
  static const Template plain(text);
  static const Template preset_tpl(text, {{"zzz", quote_text("q")}, {"a", quote_text("x")}});
  TokenStream x = quote_text("x");
  TokenStream q = quote_text("q");
  TokenStream y = quote_text("y");
  const std::vector<Hole> cases[] = {
      {{"a", &x}, {"b", &y}},
      {{"a", &x}, {"b", &y}, {"zzz", &y}},
      {{"a", &y}, {"zzz", &q}},
      {{"zzz", &q}},
      {},
  };
  for (const std::vector<Hole>& holes : cases) {
    SCOPED_TRACE(holes.size());
    EXPECT_TRUE(identical_tokens(plain.expand(holes), preset_tpl.expand(holes)));
  }
  EXPECT_EQ(print(preset_tpl.expand({{"a", &x}, {"b", &y}})), "f(x)[y] x");
}

TEST(TemplateTest, PresetGroupsGiveWhatFillingGives) {
  const char* text =
      "impl #ident { fn f() -> #krate::R { #krate::g(#krate::x, [#krate]) } fn h(#ty) {} } "
      "#krate";
  const TokenStream preset = quote_text("::tarvex");
  static const Template plain(text);
  static const Template preset_tpl(text, {{"krate", quote_text("::tarvex")}});
  SourceMap map;
  Result<TokenStream> spanned = lex("::tarvex", map, map.add_file("a.rs"));
  Result<TokenStream> other = lex("::other", map, map.add_file("b.rs"));
  Result<TokenStream> ident = lex("Foo", map, map.add_file("c.rs"));
  ASSERT_TRUE(spanned.ok() && other.ok() && ident.ok());
  TokenStream ty = quote_text("u8");
  TokenStream raw = {TokenTree(Punct(':', Spacing::Joint)), TokenTree(Punct(':')),
                     TokenTree(Ident("tarvex", kCallSite, true))};
  TokenStream empty;
  // The preset, the same text at other spans, other text, a raw identifier,
  // nothing, and the hole left out.
  const TokenStream* values[] = {&preset, &*spanned, &*other, &raw, &empty, nullptr};
  for (const TokenStream* v : values) {
    SCOPED_TRACE(v ? print(*v) : "no hole");
    std::vector<Hole> holes = {{"ident", &*ident}, {"ty", &ty}};
    if (v) holes.push_back({"krate", v});
    TokenStream want = plain.expand(holes);
    TokenStream got = preset_tpl.expand(holes);
    EXPECT_TRUE(test::same_tokens(want, got));
    EXPECT_TRUE(identical_tokens(want, got));
  }
  // With the preset, the groups holding only `#krate` are shared with every
  // expansion; the one that also holds `#ty` is made anew.
  std::vector<Hole> holes = {{"ident", &*ident}, {"krate", &preset}, {"ty", &ty}};
  TokenStream a = preset_tpl.expand(holes);
  TokenStream b = preset_tpl.expand(holes);
  ASSERT_TRUE(a[2].group() && b[2].group());
  const TokenStream& body_a = a[2].group()->stream();
  const TokenStream& body_b = b[2].group()->stream();
  ASSERT_EQ(body_a.size(), body_b.size());
  ASSERT_GT(body_a.size(), 14u);
  ASSERT_TRUE(body_a[11].group() && body_a[14].group());
  EXPECT_EQ(body_a[11].group()->stream().data(), body_b[11].group()->stream().data());
  EXPECT_NE(body_a[14].group()->stream().data(), body_b[14].group()->stream().data());
}

TEST(TemplateTest, CopiedPresetGroupsGiveWhatFillingGives) {
  // Groups inside groups, holes of two preset names at every depth, an empty
  // group, and a group that also holds a hole without a preset.
  const char* text = "#a { f(#a, [#b]) { g(#a) { (#b #a) [] } } h(#c) #b } [#a #b] (#a) #c";
  static const Template plain(text);
  static const Template preset_tpl(text, {{"a", quote_text("::x")}, {"b", quote_text("y")}});
  SourceMap map;
  Result<TokenStream> a_spanned = lex("::x", map, map.add_file("a.rs"));
  Result<TokenStream> a_other = lex("crate :: z", map, map.add_file("b.rs"));
  Result<TokenStream> b_spanned = lex("y", map, map.add_file("c.rs"));
  ASSERT_TRUE(a_spanned.ok() && a_other.ok() && b_spanned.ok());
  const TokenStream a_preset = quote_text("::x");
  const TokenStream a_longer = quote_text("::x::w");
  const TokenStream b_preset = quote_text("y");
  const TokenStream b_other = quote_text("'q");
  const TokenStream c = quote_text("1");
  struct Case {
    const char* what;
    const TokenStream* a;
    const TokenStream* b;
  };
  // Values of their presets' lengths (the groups are copied), a value of
  // another length or none beside one of the right length (the groups are
  // filled), and the presets themselves (the groups are shared).
  const Case cases[] = {
      {"both at other spans", &*a_spanned, &*b_spanned},
      {"other tokens of the same lengths", &*a_other, &b_preset},
      {"one preset, one at other spans", &a_preset, &*b_spanned},
      {"a longer value", &a_longer, &*b_spanned},
      {"a value of another length", &*a_spanned, &b_other},
      {"a hole left out", &*a_spanned, nullptr},
      {"the presets", &a_preset, &b_preset},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<Hole> holes = {{"c", &c}};
    if (k.a) holes.push_back({"a", k.a});
    if (k.b) holes.push_back({"b", k.b});
    TokenStream want = plain.expand(holes);
    TokenStream got = preset_tpl.expand(holes);
    EXPECT_TRUE(test::same_tokens(want, got));
    EXPECT_TRUE(identical_tokens(want, got));
    // The template is left as it was: its presets still give its groups.
    EXPECT_TRUE(identical_tokens(preset_tpl.expand({{"a", &a_preset}, {"b", &b_preset}, {"c", &c}}),
                                 plain.expand({{"a", &a_preset}, {"b", &b_preset}, {"c", &c}})));
  }
}

TEST(TemplateTest, CopiedGroupsAreListsOfTheirOwn) {
  // The copied groups' lists lie one after another in one block: appending to
  // one of them (through a copy of it, as any list) moves it to a block of
  // its own and leaves its neighbours' tokens as they were.
  static const Template tpl("{ (#k) [#k] { #k } }", {{"k", quote_text("::k")}});
  SourceMap map;
  Result<TokenStream> k = lex("::k", map, map.add_file("k.rs"));
  ASSERT_TRUE(k.ok());
  TokenStream out = tpl.expand({{"k", &*k}});
  ASSERT_EQ(out.size(), 1u);
  ASSERT_TRUE(out[0].group());
  const TokenStream& body = out[0].group()->stream();
  ASSERT_EQ(body.size(), 3u);
  const std::string before = dump(out);
  for (std::size_t i = 0; i < body.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(body[i].group());
    TokenStream grown = body[i].group()->stream();
    for (int n = 0; n < 8; ++n) grown.push_back(TokenTree(Ident("extra")));
    EXPECT_EQ(grown.size(), 11u);
    EXPECT_EQ(dump(out), before);
  }
  TokenStream grown_body = body;
  grown_body.push_back(TokenTree(Punct(';')));
  EXPECT_EQ(dump(out), before);
  EXPECT_EQ(print(out), "{ (::k)[::k] { ::k } }");
}

TEST(IdenticalTokensTest, EveryPartOfATokenCounts) {
  TokenStream base = quote_text("a ::b 'c' (d [e]) -1");
  ASSERT_FALSE(base.empty());
  auto changed = [&](auto edit) {
    TokenStream copy = base.copy();
    edit(copy);
    return copy;
  };
  struct Case {
    const char* what;
    TokenStream other;
    bool same;
  };
  const Case cases[] = {
      {"a copy", base, true},
      {"the tokens lexed again", quote_text("a ::b 'c' (d [e]) -1"), true},
      {"an identifier's text", quote_text("x ::b 'c' (d [e]) -1"), false},
      {"an identifier made raw",
       changed([](TokenStream& t) { t[0] = Ident("a", kCallSite, true); }), false},
      {"a span", changed([](TokenStream& t) { t[0].set_span(4); }), false},
      {"a spacing", changed([](TokenStream& t) { t[1] = Punct(':', Spacing::Alone); }), false},
      {"a character", quote_text("a ;:b 'c' (d [e]) -1"), false},
      {"a literal", quote_text("a ::b 'd' (d [e]) -1"), false},
      {"a delimiter", quote_text("a ::b 'c' [d [e]] -1"), false},
      {"a token inside a group", quote_text("a ::b 'c' (d [f]) -1"), false},
      {"one token more", quote_text("a ::b 'c' (d [e]) -1 x"), false},
      {"one token fewer", quote_text("a ::b 'c' (d [e]) -"), false},
      {"a kind", quote_text("a ::b c (d [e]) -1"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(identical_tokens(base, c.other), c.same);
    EXPECT_EQ(identical_tokens(c.other, base), c.same);
  }
  // A group's origin and span count too.
  Group g(Delimiter::Parenthesis, quote_text("x"));
  Group h = g;
  h.origin = 3;
  Group k = g;
  k.span = 2;
  EXPECT_TRUE(identical_tokens({TokenTree(g)}, {TokenTree(Group(g))}));
  EXPECT_FALSE(identical_tokens({TokenTree(g)}, {TokenTree(h)}));
  EXPECT_FALSE(identical_tokens({TokenTree(g)}, {TokenTree(k)}));
}

TEST(TemplateTest, TextThatDoesNotLexGivesNoTokens) {
  EXPECT_TRUE(Template("(").expand({}).empty());
  EXPECT_TRUE(quote_text("\"unterminated").empty());
}

TEST(QuoteTextTest, TokensCarryTheCallSite) {
  TokenStream tokens = quote_text("::tarvex::__private__::Result<(), E>");
  EXPECT_EQ(dump(tokens), "J:: P:: tarvex J:: P:: __private__ J:: P:: Result P:< ( ) P:, E P:>");
  std::vector<Span> spans;
  collect_spans(tokens, spans);
  for (Span s : spans) EXPECT_EQ(s, kCallSite);
}

}  // namespace
}  // namespace tarvex
