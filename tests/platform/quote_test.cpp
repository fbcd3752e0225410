// Templates: lexed once with call-site spans, holes filled with their tokens.
#include "platform/quote.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/lexer.h"
#include "platform/print.h"
#include "platform/token_dump.h"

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
