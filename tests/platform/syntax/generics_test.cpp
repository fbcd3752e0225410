// Generic parameter lists, single parameters and where clauses.
#include "platform/syntax/generics.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/syntax/syntax_dump.h"
#include "support/test_util.h"
#include "support/token_compare.h"

namespace tarvex::test {
namespace {

// One input and the text expected from it. What `want` holds depends on the loop that reads it:
// the dump of the parsed node, the described error, or, in the where clause test, the tokens left
// unread.
struct Case {
  const char* src;
  const char* want;
};

TEST(GenericsTest, ParameterListsParseAndPrintBack) {
  // `want` is in the dump's notation, which names some node kinds: the default in `const N: usize
  // = 3` shows as `const(3)`, `()` as `tuple()` and `&'a u8` as `ref('a u8)`. Trailing separators
  // such as `<T,>` and `<'a: 'b +>`, and a colon with no bounds after it, must survive into the
  // dump as well.
  const Case cases[] = {
      {"<'a: 'b + 'c, T: Clone = u8, const N: usize = 3>",
       "<'a: 'b + 'c, T: Clone = u8, const N: usize = const(3)>"},
      {"<#[a] 'a, #[b(c)] T, #[d] const N: u8>", "<#[a] 'a, #[b(c)] T, #[d] const N: u8>"},
      {"<>", "<>"},
      {"<T,>", "<T,>"},
      {"<T: ?Sized + 'a>", "<T: ?Sized + 'a>"},
      {"<T:, 'a:>", "<T:, 'a:>"},
      {"<'a: 'b +>", "<'a: 'b +>"},
      {"<T: Tr<X>>", "<T: Tr<X>>"},
      {"<T = Vec<u8>>", "<T = Vec<u8>>"},
      {"<T: Iterator<Item = Vec<u8>> = ()>", "<T: Iterator<Item = Vec<u8>> = tuple()>"},
      {"<const N: usize = {1 + 2}>", "<const N: usize = const({ 1 + 2 })>"},
      {"<const N: i32 = -1>", "<const N: i32 = const(-1)>"},
      {"<const N: usize = M>", "<const N: usize = const(M)>"},
      {"<const N: usize = a::M, T>", "<const N: usize = const(a::M), T>"},
      {"<const B: bool = true>", "<const B: bool = const(true)>"},
      {"<F: for<'a> Fn(&'a u8) -> &'a u8>", "<F: for<'a> Fn(ref('a u8)) -> ref('a u8)>"},
  };
  for (const Case& c : cases) expect_parse<Generics>(c.src, parse_generics, c.want);
}

TEST(GenericsTest, SingleParametersParseAndPrintBack) {
  // The same parameters without the surrounding `<...>`, so here the end of the input ends a bound
  // list or a default, with no `,` or `>` to stop at.
  const Case cases[] = {
      {"'de", "'de"},
      {"#[a] 'a: 'b", "#[a] 'a: 'b"},
      {"T", "T"},
      {"T: Clone + Send = u8", "T: Clone + Send = u8"},
      {"const N: [u8; 2]", "const N: array(u8; const(2))"},
      {"#[a] #[b] const N: u8 = 7", "#[a] #[b] const N: u8 = const(7)"},
  };
  for (const Case& c : cases) expect_parse<GenericParam>(c.src, parse_generic_param, c.want);
}

TEST(GenericsTest, WherePredicatesParseAndPrintBack) {
  // The bounded side may be a lifetime, a plain type, a reference or a qualified path, optionally
  // after `for<...>`. An empty bound list after the colon is accepted for lifetimes and types
  // alike.
  const Case cases[] = {
      {"T: Copy", "T: Copy"},
      {"'a: 'b + 'c", "'a: 'b + 'c"},
      {"'a:", "'a:"},
      {"T:", "T:"},
      {"for<'a> T: Tr<'a>", "for<'a> T: Tr<'a>"},
      {"Vec<T>: Clone + 'static", "Vec<T>: Clone + 'static"},
      {"<T as Tr>::Out: Send", "qself(T as Tr)::Out: Send"},
      {"&'a T: Tr", "ref('a T): Tr"},
  };
  for (const Case& c : cases) expect_parse<WherePredicate>(c.src, parse_where_predicate, c.want);
}

// A parameter's and a predicate's bounds begin, and go on after each `+`,
// with a plain name (read as a path at once) or any other token that can
// begin a bound; a token that cannot ends them, even right after the `:`.
TEST(GenericsTest, BoundsBeginWithAnyTokenThatCanBeginOne) {
  // Keywords are not all alike here: `Self` begins a path, and `r#async` does because it is a raw
  // identifier, while a bare `as` is among the error cases below. `use<'a>` is kept as a verbatim
  // bound, and in `T: = u8` the bounds are empty and the default is still read.
  const Case params[] = {
      {"T: Clone + ?Sized + 'a + for<'b> Tr<'b> + (Send) + ::a::B",
       "T: Clone + ?Sized + 'a + for<'b> Tr<'b> + paren(Send) + ::a::B"},
      {"T: Self + r#async + ~const C + use<'a> + Tr<A: Send + Sync>",
       "T: Self + r#async + ~const C + verbatim(use<'a>) + Tr<A: Send + Sync>"},
      {"T: a::B<T> + C +", "T: a::B<T> + C +"},
      {"T: = u8", "T: = u8"},
  };
  for (const Case& c : params) expect_parse<GenericParam>(c.src, parse_generic_param, c.want);
  const Case preds[] = {
      {"T: ::a::B + C", "T: ::a::B + C"},
      {"T: Clone + 'static +", "T: Clone + 'static +"},
      {"T: r#Tr + Self", "T: r#Tr + Self"},
  };
  for (const Case& c : preds) expect_parse<WherePredicate>(c.src, parse_where_predicate, c.want);
  // The first three messages ask for `,` or `>` rather than for a bound: the bound list has ended
  // without complaint, and the parameter list then rejects the token. In `<T: Clone + 5>` that
  // token is the `5` at column 13. `Clone::` differs because a path already begun must go on, so
  // the error is the missing identifier.
  const Case errors[] = {
      {"<T: 5>", "1:5: expected one of: `,`, `>`"},
      {"<T: Clone + 5>", "1:13: expected one of: `,`, `>`"},
      {"<T: as>", "1:5: expected one of: `,`, `>`"},
      {"<T: Clone::>", "1:12: expected identifier"},
  };
  for (const Case& c : errors) {
    SCOPED_TRACE(c.src);
    EXPECT_EQ(parse_error<Generics>(c.src, parse_generics), c.want);
  }
  // A lone predicate has no enclosing list to name the separators it wanted, so the token that
  // ended the bounds is reported as plain leftover input.
  const Case pred_errors[] = {
      {"T: struct", "1:4: unexpected token"},
      {"T: Clone + as", "1:12: unexpected token"},
  };
  for (const Case& c : pred_errors) {
    SCOPED_TRACE(c.src);
    EXPECT_EQ(parse_error<WherePredicate>(c.src, parse_where_predicate), c.want);
  }
}

TEST(GenericsTest, WhereClauseEndsBeforeBodySemicolonOrEquals) {
  // `want` is what must remain after the clause. A trailing comma belongs to the clause, so `where
  // T: Copy, 'a: 'b, {}` leaves just `{}`, and a bare `where` is a clause that is present but has
  // no predicates.
  const Case cases[] = {
      {"where T: Copy, 'a: 'b, {}", "{}"},
      {"where T: Copy {}", "{}"},
      {"where T: Copy;", ";"},
      {"where T: Copy = u8;", "= u8;"},
      {"where", ""},
      {"where T: A, U: B", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    Source src(c.src);
    ParseContext ctx;
    // The stream is driven by hand because tokens may rightly remain after the clause, and its
    // position is needed to see where parsing stopped.
    ParseStream in(src.tokens, ctx);
    Result<Opt<WhereClause>> r = parse_where_clause(in);
    ASSERT_TRUE(r.ok()) << src.describe(r.error());
    // Two layers are checked: the result says whether parsing failed, the optional inside it
    // whether a clause was there at all.
    ASSERT_TRUE(r->has_value());
    // `pos()` is used as an index into the top-level tokens, splitting the input in two: the part
    // before it must equal the printed clause, the part after it must read as `want`. A token lost
    // or taken in excess shows up in one of the two.
    TokenStream used(src.tokens.begin(),
                     src.tokens.begin() + static_cast<std::ptrdiff_t>(in.pos()));
    TokenStream rest(src.tokens.begin() + static_cast<std::ptrdiff_t>(in.pos()), src.tokens.end());
    EXPECT_EQ(token_text(rest), c.want);
    EXPECT_TRUE(same_tokens(used, tokens_of(**r)));
  }
  // No `where`: nothing is read.
  Source src("{}");
  ParseContext ctx;
  ParseStream in(src.tokens, ctx);
  Result<Opt<WhereClause>> r = parse_where_clause(in);
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r->has_value());
  EXPECT_EQ(in.pos(), 0u);
}

TEST(GenericsTest, LongListsKeepEveryItem) {
  // Parameter lists, `for<...>` lists, lifetime bounds and where clauses long
  // enough that their blocks grow many times while each item is read in
  // place: every item is kept and prints back as written.
  std::string params = "<";
  std::string where = "where ";
  // Each round adds three parameters and two predicates, hence the 180 and 120 expected below.
  // Commas inside `for<'a, 'b: 'a + 'c>` must not count as separators of the outer list. Names
  // repeat and lifetimes follow types, so the test also relies on the parser accepting both.
  for (int i = 0; i < 60; ++i) {
    params += "'a: 'b + 'c, #[x] T: Tr<A = u8> + 'a = Vec<u8>, const N: [u8; 2] = 3, ";
    where += "for<'a, 'b: 'a + 'c> T: Tr<&'a u8> + 'b, 'a: 'b + 'c, ";
  }
  params += ">";
  Source src(params);
  Generics g = src.must_parse<Generics>(parse_generics);
  EXPECT_EQ(g.params.size(), 180u);
  EXPECT_TRUE(same_groups(src.tokens, tokens_of(g)));
  Source wsrc(where);
  ParseContext ctx;
  ParseStream in(wsrc.tokens, ctx);
  Result<Opt<WhereClause>> w = parse_where_clause(in);
  ASSERT_TRUE(w.ok()) << wsrc.describe(w.error());
  ASSERT_TRUE(w->has_value());
  // Nothing follows the last predicate's comma, so the clause has to end cleanly at the end of the
  // input.
  EXPECT_TRUE(in.at_end());
  EXPECT_EQ((*w)->predicates.size(), 120u);
  EXPECT_TRUE(same_groups(wsrc.tokens, tokens_of(**w)));
}

TEST(GenericsTest, PrintingGenericsLeavesOutTheWhereClause) {
  Source src("<T: Copy> where T: Send");
  ParseContext ctx;
  ParseStream in(src.tokens, ctx);
  Result<Generics> g = parse_generics(in);
  ASSERT_TRUE(g.ok());
  // Taken before the where clause is parsed, since that call moves the same stream on; it marks
  // where the parameter list ends.
  std::size_t list_end = in.pos();
  Result<Opt<WhereClause>> w = parse_where_clause(in);
  ASSERT_TRUE(w.ok());
  ASSERT_TRUE(w->has_value());
  EXPECT_TRUE(in.at_end());
  // `parse_generics` stops after the `>`, so the clause is attached by hand. Without this step the
  // comparison below would pass even if printing did include the clause.
  g->where_clause = std::move(**w);
  TokenStream list(src.tokens.begin(), src.tokens.begin() + static_cast<std::ptrdiff_t>(list_end));
  EXPECT_TRUE(same_tokens(list, tokens_of(*g)));
  // Absent parameter lists print nothing.
  Source none("where T: Send");
  ParseStream in2(none.tokens, ctx);
  Result<Generics> empty = parse_generics(in2);
  ASSERT_TRUE(empty.ok());
  // With no `<` to open a list, parsing succeeds and consumes nothing, leaving `where` for the
  // next parser.
  EXPECT_EQ(in2.pos(), 0u);
  EXPECT_TRUE(tokens_of(*empty).empty());
}

TEST(GenericsTest, Errors) {
  // Positions are line and column, both from 1, of the offending token: in `<T U>` the `U` is at
  // 1:4. When the input runs out there is no token to point at, so the error is placed at the call
  // site. `<#[a]>` fails at the `>` because attributes must be followed by a parameter.
  const Case lists[] = {
      {"<T", "call site: unexpected end of input, expected one of: `,`, `>`"},
      {"<1>", "1:2: expected one of: lifetime, identifier, `const`"},
      {"<T U>", "1:4: expected one of: `,`, `>`"},
      {"<const N>", "1:9: expected `:`"},
      {"<const N: usize = >", "1:19: expected const argument"},
      {"<'a: 'b 'c>", "1:9: expected one of: `,`, `>`"},
      {"<T: Tr = >", "1:10: expected type"},
      {"<#[a]>", "1:6: expected one of: lifetime, identifier, `const`"},
  };
  for (const Case& c : lists) {
    SCOPED_TRACE(c.src);
    EXPECT_EQ(parse_error<Generics>(c.src, parse_generics), c.want);
  }
  // The colon is required even though the bounds after it may be empty. In `T: Copy Send` the
  // predicate ends after `Copy`, there being no `+`, and `Send` is left over.
  const Case preds[] = {
      {"T", "call site: unexpected end of input, expected `:`"},
      {"'a 'b", "1:4: expected `:`"},
      {"T: Copy Send", "1:9: unexpected token"},
  };
  for (const Case& c : preds) {
    SCOPED_TRACE(c.src);
    EXPECT_EQ(parse_error<WherePredicate>(c.src, parse_where_predicate), c.want);
  }
}

}  // namespace
}  // namespace tarvex::test
