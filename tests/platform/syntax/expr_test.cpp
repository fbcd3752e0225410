// Expressions: every kind is classified by its outermost node, and the parser
// stops exactly where the expression ends.
#include "platform/syntax/expr.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/syntax/compiler_stack.h"
#include "platform/syntax/syntax.h"
#include "support/test_util.h"
#include "support/token_compare.h"

namespace tarvex::test {
namespace {

// One row of the table below. `src` usually runs on past the expression so that stopping too late
// shows. For `[a, b], c` the parser must take the bracket, a single top-level token, and leave the
// comma and `c` alone.
struct KindCase {
  const char* src;
  // Compared with what `expr_kind_name` returns, not with the enumerator's own name: `&raw const
  // x` has the kind `RawAddr` but is named `unknown`.
  const char* kind;
  /// The part of `src` that the expression is made of.
  const char* expr;
};

// Parses one expression at the start of `src`; gives it and the number of
// top-level tokens it used.
Result<Expr> parse_prefix(const Source& src, std::size_t& used) {
  // The context and the stream end with this call while the expression is handed back, so the
  // result has to stand without them.
  ParseContext ctx;
  ParseStream in(src.tokens, ctx);
  // `parse_expr` is called directly because `parse_all` turns leftover tokens into an error, and
  // most rows leave some on purpose.
  Result<Expr> r = parse_expr(in);
  // Read after the parse and set even when it fails, so the caller has to look at the result
  // before it relies on the count.
  used = in.pos();
  return r;
}

// Each row is checked three ways: the kind's name, the number of tokens taken, and the tokens
// themselves, both as stored in the expression and as printed from it.
TEST(ExprTest, ClassifiesEveryKindAndFindsItsEnd) {
  // The expected kind is that of the operator applied last. `-x as u8` is a cast of `-x`, but
  // `-x.y()` is a unary minus on a method call; `a..b || c` is a range, and `let x = a && b` is
  // binary because the `let` ends before `&&`. In the head of `if`, `while`, `for` and `match` a
  // brace after a path opens the body, so `match S { }` holds no struct expression; parentheses,
  // as in `if (S { a }) == x { }`, allow one again.
  const KindCase cases[] = {
      {"[a, b], c", "array", "[a, b]"},
      {"[], c", "array", "[]"},
      {"[a, b,]", "array", "[a, b,]"},
      {"a = b = c; d", "assign", "a = b = c"},
      {"a = b += c", "assign", "a = b += c"},
      {"a += 1, b", "binary", "a += 1"},
      {"a <<= 2", "binary", "a <<= 2"},
      {"async { x }, y", "async", "async { x }"},
      {"async move { x }", "async", "async move { x }"},
      {"x.await, y", "await", "x.await"},
      {"async { x }.await", "await", "async { x }.await"},
      {"a + b * c, d", "binary", "a + b * c"},
      {"a && b || c", "binary", "a && b || c"},
      {"a << b >> c", "binary", "a << b >> c"},
      {"a == b && c != d", "binary", "a == b && c != d"},
      {"a & b | c ^ d", "binary", "a & b | c ^ d"},
      {"x as u8 + 1", "binary", "x as u8 + 1"},
      {"a <-b", "binary", "a <-b"},
      {"a - -b", "binary", "a - -b"},
      {"a&&b", "binary", "a&&b"},
      {"{ 1 }, x", "block", "{ 1 }"},
      {"'a: { 1 }", "block", "'a: { 1 }"},
      {"break, x", "break", "break"},
      {"break 'a x + 1, y", "break", "break 'a x + 1"},
      {"break 'outer; x", "break", "break 'outer"},
      {"f(x)(y), z", "call", "f(x)(y)"},
      {"a::b::<T>(x)", "call", "a::b::<T>(x)"},
      {"x as u8 as u16, y", "cast", "x as u8 as u16"},
      {"-x as u8", "cast", "-x as u8"},
      {"&x as *const u8", "cast", "&x as *const u8"},
      {"x as Vec<u8>, y", "cast", "x as Vec<u8>"},
      {"|a, b: u8| a + b, c", "closure", "|a, b: u8| a + b"},
      {"|| x", "closure", "|| x"},
      {"| | x", "closure", "| | x"},
      {"move || x", "closure", "move || x"},
      {"async move |x| x", "closure", "async move |x| x"},
      {"async || x", "closure", "async || x"},
      {"|x| -> u8 { x }, y", "closure", "|x| -> u8 { x }"},
      {"for<'a> |x: &'a u8| *x", "closure", "for<'a> |x: &'a u8| *x"},
      {"|(a, b): (u8, u8), c| a", "closure", "|(a, b): (u8, u8), c| a"},
      {"const { 1 }, x", "const", "const { 1 }"},
      {"continue, x", "continue", "continue"},
      {"continue 'a; x", "continue", "continue 'a"},
      {"a.b.c, d", "field", "a.b.c"},
      {"a.0", "field", "a.0"},
      {"a.0.1", "field", "a.0.1"},
      {"self.x", "field", "self.x"},
      {"f().x", "field", "f().x"},
      {"for x in 0..n { }, y", "for_loop", "for x in 0..n { }"},
      {"'a: for (a, b) in v.iter() { }", "for_loop", "'a: for (a, b) in v.iter() { }"},
      {"for x in S { }", "for_loop", "for x in S { }"},
      {"for i in 0.. { }", "for_loop", "for i in 0.. { }"},
      {"if (S { a }) == x { }", "if", "if (S { a }) == x { }"},
      {"while x.iter().any(|y| y == S { }) { }", "while", "while x.iter().any(|y| y == S { }) { }"},
      {"if let x @ 1..=5 = y { }", "if", "if let x @ 1..=5 = y { }"},
      {"if a { b } else if c { d } else { e }, f", "if", "if a { b } else if c { d } else { e }"},
      {"if let Some(x) = y { }", "if", "if let Some(x) = y { }"},
      {"if x == S { } else { }", "if", "if x == S { } else { }"},
      {"if let Some(x) = a && b { }", "if", "if let Some(x) = a && b { }"},
      {"a[0][1], b", "index", "a[0][1]"},
      {"a[..]", "index", "a[..]"},
      {"_, x", "infer", "_"},
      {"let Some(x) = y", "let", "let Some(x) = y"},
      {"let 1..=5 = x", "let", "let 1..=5 = x"},
      {"let A | B = x", "let", "let A | B = x"},
      {"let x = a && b", "binary", "let x = a && b"},
      {"1, x", "lit", "1"},
      {"\"s\"; x", "lit", "\"s\""},
      {"b'a'", "lit", "b'a'"},
      {"1.5f32", "lit", "1.5f32"},
      {"true, x", "lit", "true"},
      {"false", "lit", "false"},
      {"loop { }, x", "loop", "loop { }"},
      {"'a: loop { }", "loop", "'a: loop { }"},
      {"m!(x), y", "macro", "m!(x)"},
      {"a::b![x]", "macro", "a::b![x]"},
      {"m! { }", "macro", "m! { }"},
      {"match x { _ => 1 }, y", "match", "match x { _ => 1 }"},
      {"match S { }", "match", "match S { }"},
      {"match x { } + 1", "binary", "match x { } + 1"},
      {"a.b(), c", "method_call", "a.b()"},
      {"a.b::<T>()", "method_call", "a.b::<T>()"},
      {"x.iter().map(|x| x).collect::<Vec<_>>()", "method_call",
       "x.iter().map(|x| x).collect::<Vec<_>>()"},
      {"1.0.max(2.0)", "method_call", "1.0.max(2.0)"},
      {"(a), b", "paren", "(a)"},
      {"((a + b))", "paren", "((a + b))"},
      {"a::b, c", "path", "a::b"},
      {"::std::f", "path", "::std::f"},
      {"Vec::<u8>::new", "path", "Vec::<u8>::new"},
      {"<T as Tr>::f, x", "path", "<T as Tr>::f"},
      {"<T>::C", "path", "<T>::C"},
      {"<<T as A>::B as C>::D", "path", "<<T as A>::B as C>::D"},
      {"x = S { a }", "assign", "x = S { a }"},
      {"<Vec<T> as IntoIterator>::Item::default", "path",
       "<Vec<T> as IntoIterator>::Item::default"},
      {"self", "path", "self"},
      {"Self::X", "path", "Self::X"},
      {"crate::x", "path", "crate::x"},
      {"r#type", "path", "r#type"},
      {"a..b, c", "range", "a..b"},
      {"..", "range", ".."},
      {"..b", "range", "..b"},
      {"a.., b", "range", "a.."},
      {"a..=b", "range", "a..=b"},
      {"..=b", "range", "..=b"},
      {"a..b || c", "range", "a..b || c"},
      {"x = a..b", "assign", "x = a..b"},
      {"&raw const x, y", "unknown", "&raw const x"},
      {"&raw mut x", "unknown", "&raw mut x"},
      {"&x, y", "reference", "&x"},
      {"&mut x", "reference", "&mut x"},
      {"&&x", "reference", "&&x"},
      {"& &mut x", "reference", "& &mut x"},
      {"&raw", "reference", "&raw"},
      {"&-x", "reference", "&-x"},
      {"[0; 4], x", "repeat", "[0; 4]"},
      {"[x; N * 2]", "repeat", "[x; N * 2]"},
      {"return, x", "return", "return"},
      {"return x + 1, y", "return", "return x + 1"},
      {"S { a, b: 1, ..base }, x", "struct", "S { a, b: 1, ..base }"},
      {"a::S { }", "struct", "a::S { }"},
      {"<T as Tr>::Assoc { x }", "struct", "<T as Tr>::Assoc { x }"},
      {"x?, y", "try", "x?"},
      {"f()?", "try", "f()?"},
      {"x.await?", "try", "x.await?"},
      {"try { x }", "try_block", "try { x }"},
      {"(), x", "tuple", "()"},
      {"(a,)", "tuple", "(a,)"},
      {"(a, b)", "tuple", "(a, b)"},
      {"-1, x", "unary", "-1"},
      {"!x", "unary", "!x"},
      {"*x", "unary", "*x"},
      {"--x", "unary", "--x"},
      {"-x.y()", "unary", "-x.y()"},
      {"unsafe { x }, y", "unsafe", "unsafe { x }"},
      {"while x < y { }, z", "while", "while x < y { }"},
      {"while let Some(x) = it.next() { }", "while", "while let Some(x) = it.next() { }"},
      {"'a: while true { }", "while", "'a: while true { }"},
      {"yield x, y", "yield", "yield x"},
      {"yield", "yield", "yield"},
      {"#[a] x, y", "path", "#[a] x"},
      // Words that only later editions reserve.
      {"try!(x), y", "macro", "try!(x)"},
      {"gen + 1", "binary", "gen + 1"},
      {"return gen", "return", "return gen"},
      {"async, x", "path", "async"},
      {"gen::N, x", "path", "gen::N"},
      {"gen::<T>::f(), x", "call", "gen::<T>::f()"},
      {"a => b", "path", "a"},
      {"|x| x => b", "closure", "|x| x"},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.src);
    Source src(c.src);
    // Lexed only to be counted. A group is one token however much it holds, so `f(x)(y)` gives 3,
    // and the parser must stop after 3 of the 5 top-level tokens in `f(x)(y), z`.
    Source want(c.expr);
    std::size_t used = 0;
    Result<Expr> r = parse_prefix(src, used);
    if (!r.ok()) {
      // Records the failure and moves on, so that one bad row does not hide the rest. The
      // `continue` is needed because `r->` on a result that holds an error throws.
      ADD_FAILURE() << src.describe(r.error());
      continue;
    }
    EXPECT_STREQ(expr_kind_name(r->kind), c.kind);
    EXPECT_EQ(used, want.tokens.size());
    // Cut from `src` and not taken from `want`, since the expression must hold the very tokens it
    // was parsed from and `want` is a separate lexing.
    TokenStream consumed(src.tokens.begin(),
                         src.tokens.begin() + static_cast<std::ptrdiff_t>(used));
    expect_same_tokens(consumed, r->tokens);
    // `tokens` is what the parser stored, `tokens_of` is what the printer writes. Comparing them
    // in turn shows which of the two went wrong.
    expect_same_tokens(r->tokens, tokens_of(*r));
    // The span is that of the first token, not of the operator that gives the kind: for `a + b *
    // c` it is the span of `a`, and for `#[a] x` that of the `#`.
    EXPECT_EQ(r->span(), src.tokens[0].span());
  }
}

// Covers the names directly, including `group` and `verbatim`, which no row of the source table
// above yields because those kinds come from invisible groups. The list is written by hand, so a
// new kind needs a row of its own here.
TEST(ExprTest, EveryKindHasItsName) {
  struct Name {
    ExprKind kind;
    const char* name;
  };
  const Name names[] = {
      {ExprKind::Array, "array"},
      {ExprKind::Assign, "assign"},
      {ExprKind::Async, "async"},
      {ExprKind::Await, "await"},
      {ExprKind::Binary, "binary"},
      {ExprKind::Block, "block"},
      {ExprKind::Break, "break"},
      {ExprKind::Call, "call"},
      {ExprKind::Cast, "cast"},
      {ExprKind::Closure, "closure"},
      {ExprKind::Const, "const"},
      {ExprKind::Continue, "continue"},
      {ExprKind::Field, "field"},
      {ExprKind::ForLoop, "for_loop"},
      {ExprKind::Group, "group"},
      {ExprKind::If, "if"},
      {ExprKind::Index, "index"},
      {ExprKind::Infer, "infer"},
      {ExprKind::Let, "let"},
      {ExprKind::Lit, "lit"},
      {ExprKind::Loop, "loop"},
      {ExprKind::Macro, "macro"},
      {ExprKind::Match, "match"},
      {ExprKind::MethodCall, "method_call"},
      {ExprKind::Paren, "paren"},
      {ExprKind::Path, "path"},
      {ExprKind::Range, "range"},
      {ExprKind::RawAddr, "unknown"},
      {ExprKind::Reference, "reference"},
      {ExprKind::Repeat, "repeat"},
      {ExprKind::Return, "return"},
      {ExprKind::Struct, "struct"},
      {ExprKind::Try, "try"},
      {ExprKind::TryBlock, "try_block"},
      {ExprKind::Tuple, "tuple"},
      {ExprKind::Unary, "unary"},
      {ExprKind::Unsafe, "unsafe"},
      {ExprKind::Verbatim, "verbatim"},
      {ExprKind::While, "while"},
      {ExprKind::Yield, "yield"},
  };
  for (const Name& n : names) EXPECT_STREQ(expr_kind_name(n.kind), n.name);
}

// A word that later editions made a keyword begins a path of its own: its
// segment (with any arguments) comes first, then the rest of the path with
// its separators, and the path prints as written.
TEST(ExprTest, RecordsThePathAnEditionWordBegins) {
  struct Case {
    const char* source;
    std::size_t segments;
    bool first_args;
    const char* last;
  };
  // The `::` before `<` belongs to the segment's arguments and is not a separator. So `gen::<T>`
  // is one segment with no separator, and `gen::<T>::f::<U>` is two segments, `gen` and `f`, each
  // with arguments, joined by the one separator before `f`.
  const Case cases[] = {
      {"gen", 1, false, "gen"},
      {"gen::<T>", 1, true, "gen"},
      {"dyn::a::b", 3, false, "b"},
      {"gen::<T>::f::<U>", 2, true, "f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Source src(c.source);
    Expr e = src.must_parse<Expr>(parse_expr);
    EXPECT_EQ(e.kind, ExprKind::Path);
    // Must stop the test on failure, because the next line reads through the optional.
    ASSERT_TRUE(e.path.has_value());
    const Punctuated<PathSegment, Punct2>& segs = e.path->segments;
    // Guards the indexing below: with the count known to match, both `items[0]` and
    // `items[c.segments - 1]` exist.
    ASSERT_EQ(segs.items.size(), c.segments);
    // Separators stand only between segments. One more would mean a trailing `::` or an argument's
    // `::` recorded as a separator. The row counts start at 1, so the subtraction cannot wrap.
    EXPECT_EQ(segs.seps.size(), c.segments - 1);
    EXPECT_EQ(segs.items[0].ident.text, src.tokens[0].ident()->text);
    EXPECT_EQ(segs.items[0].has_args(), c.first_args);
    EXPECT_EQ(segs.items[c.segments - 1].ident.text, c.last);
    EXPECT_FALSE(e.path->leading_colon.has_value());
    // Printing from the path alone must give back the whole source. This catches a separator or
    // argument list that was parsed but stored in the wrong place, which the counts could miss.
    expect_same_tokens(tokens_of(*e.path), src.tokens);
  }
}

// The three fields exclude one another: each block checks that its own is set and the other two
// are empty.
TEST(ExprTest, RecordsPathLiteralAndBoolean) {
  {
    Source src("a::b");
    Expr e = src.must_parse<Expr>(parse_expr);
    ASSERT_TRUE(e.path.has_value());
    EXPECT_EQ(e.path->key(), "a::b");
    EXPECT_EQ(e.path->span(), src.tokens[0].span());
    EXPECT_FALSE(e.lit || e.bool_lit);
  }
  {
    Source src("\"x\"");
    Expr e = src.must_parse<Expr>(parse_expr);
    ASSERT_TRUE(e.lit.has_value());
    // The text is the literal as written, quotes included, not the string it stands for.
    EXPECT_EQ(e.lit->text(), "\"x\"");
    EXPECT_FALSE(e.path || e.bool_lit);
  }
  {
    // A boolean has the kind name `lit` like other literals, yet it is recorded in `bool_lit` and
    // leaves `lit` empty. Code that reads `lit` alone would miss it.
    Source src("true");
    Expr e = src.must_parse<Expr>(parse_expr);
    ASSERT_TRUE(e.bool_lit.has_value());
    EXPECT_EQ(e.bool_lit->text, "true");
    EXPECT_FALSE(e.path || e.lit);
  }
  // A path, literal or boolean inside a larger expression is not the
  // expression's own.
  for (const char* text : {"a::b + 1", "-1", "!true", "a::b()", "S {}"}) {
    SCOPED_TRACE(text);
    Source src(text);
    Expr e = src.must_parse<Expr>(parse_expr);
    // Each of these sources has a path, literal or boolean as an operand, callee or struct name,
    // so a parser that left a field set from an inner step would fail here.
    EXPECT_FALSE(e.path || e.lit || e.bool_lit);
  }
}

TEST(ExprTest, InvisibleGroupHoldsTheExpressionInside) {
  Source inner("a::b");
  // Built by hand, as an invisible group has no delimiters that source text could spell.
  TokenStream tokens{Group(Delimiter::None, inner.tokens, 0)};
  Result<Expr> r = parse_all<Expr>(tokens, parse_expr);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->kind, ExprKind::Group);
  // `inner` is an optional around a handle that is dereferenced in turn, hence `(*r->inner)->`
  // below; the optional has to be checked first.
  ASSERT_TRUE(r->inner.has_value());
  EXPECT_EQ((*r->inner)->kind, ExprKind::Path);
  ASSERT_TRUE((*r->inner)->path.has_value());
  EXPECT_EQ((*r->inner)->path->key(), "a::b");
  // The outer expression keeps the group itself as its one token, not the three or more tokens
  // inside it, so printing does not lose the grouping.
  expect_same_tokens(tokens, r->tokens);

  // A group followed by an operator belongs to the larger expression.
  Source plus("+ 1");
  // Three tokens: the group, `+` and `1`. Had the parser settled for the group, `parse_all` would
  // have failed on the two left over.
  TokenStream sum{Group(Delimiter::None, inner.tokens, 0)};
  sum.insert(sum.end(), plus.tokens.begin(), plus.tokens.end());
  Result<Expr> s = parse_all<Expr>(sum, parse_expr);
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s->kind, ExprKind::Binary);

  // Content that is no single expression stays verbatim.
  Source two("a b");
  TokenStream bad{Group(Delimiter::None, two.tokens, 0)};
  // Two expressions side by side are no error here: the parse succeeds, and the failure inside the
  // group shows only as the kind `Verbatim` with no `inner`.
  Result<Expr> v = parse_all<Expr>(bad, parse_expr);
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(v->kind, ExprKind::Verbatim);
  EXPECT_FALSE(v->inner.has_value());

  // After such content the parse goes on in the stream around the group.
  TokenStream bad_sum{Group(Delimiter::None, two.tokens, 0)};
  bad_sum.insert(bad_sum.end(), plus.tokens.begin(), plus.tokens.end());
  Result<Expr> w = parse_all<Expr>(bad_sum, parse_expr);
  ASSERT_TRUE(w.ok());
  EXPECT_EQ(w->kind, ExprKind::Binary);
  // All three tokens, the unparsed group included, belong to the sum. A parser still reading
  // inside the group after the failed attempt would not reach the `+`.
  EXPECT_EQ(w->tokens.size(), bad_sum.size());
}

TEST(ExprTest, SyntaxErrorsSayWhatWasExpectedAndWhere) {
  struct ErrorCase {
    const char* src;
    const char* error;
  };
  // Where the input runs out at the top level there is no token to point at, so the error stands
  // at the call site; inside a group it stands at the group's opening, as `(a +)` gives 1:1. Other
  // errors point at the token that does not fit: in `a == b == c` that is the second `==`, at
  // column 8.
  const ErrorCase cases[] = {
      {"", "call site: unexpected end of input, expected expression"},
      {"a +", "call site: unexpected end of input, expected expression"},
      {"(a +)", "1:1: unexpected end of input, expected expression"},
      {"a == b == c", "1:8: comparison operators cannot be chained"},
      {"a < b > c", "1:7: comparison operators cannot be chained"},
      {"if x", "call site: unexpected end of input, expected `{`"},
      {"if x { } else y", "1:15: expected `{`"},
      {"(a b)", "1:4: expected `,`"},
      // Errors in nested groups stand in the group; after a group the parse
      // goes on in the stream around it.
      {"[(a b)]", "1:5: expected `,`"},
      {"(a, [b; c d])", "1:11: unexpected token"},
      {"(a) b", "1:5: unexpected token"},
      {"[a] + (b) c", "1:11: unexpected token"},
      {"[a; b; c]", "1:6: unexpected token"},
      {"a.", "call site: unexpected end of input, expected field name or method after `.`"},
      {"a.b::<T>", "call site: unexpected end of input, expected `(`"},
      {"for x { }", "call site: unexpected end of input, expected `in`"},
      {"let = x", "1:5: expected pattern"},
      {"let x", "call site: unexpected end of input, expected `=`"},
      {"|x", "call site: unexpected end of input, expected `|`"},
      {"'a: x", "1:5: expected `loop`, `while`, `for` or a block after a label"},
      {"a..=", "call site: unexpected end of input, expected expression after `..=`"},
      {"fn", "1:1: expected expression"},
      {"#![a] x", "1:1: expected outer attribute, found inner attribute"},
      {"<T as Tr>", "call site: unexpected end of input, expected `::`"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.src);
    Source src(c.src);
    // `parse_all` is what makes leftovers an error: `(a) b` starts with a complete expression, and
    // only the demand to use every token gives the error at 1:5.
    Result<Expr> r = parse_all<Expr>(src.tokens, parse_expr);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(src.describe(r.error()), c.error);
  }
}

// Gives an empty string when `n` is zero or less.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ExprTest, LongChainsParseWithoutRecursion) {
  // Deep enough that one stack frame per link would be likely to overflow. These parses run on the
  // calling thread, not through `run_on_engine_stack`.
  const int n = 100000;
  struct ChainCase {
    std::string src;
    const char* kind;
  };
  // Each chain repeats one prefix, postfix or infix form at the same level, without groups around
  // groups. The kind expected is that of the outermost link.
  const ChainCase cases[] = {
      {repeat("-", n) + "1", "unary"},
      {repeat("!", n) + "x", "unary"},
      {repeat("& ", n) + "x", "reference"},
      {"a" + repeat(".b", n), "field"},
      {"a" + repeat(".b()", n), "method_call"},
      {"f" + repeat("()", n), "call"},
      {"x" + repeat("?", n), "try"},
      {"1" + repeat(" + 1", n), "binary"},
      {"a" + repeat(" = a", n), "assign"},
      {"x" + repeat(" as u8", n), "cast"},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.kind);
    Source src(c.src);
    Result<Expr> r = parse_all<Expr>(src.tokens, parse_expr);
    ASSERT_TRUE(r.ok()) << src.describe(r.error());
    EXPECT_STREQ(expr_kind_name(r->kind), c.kind);
    // Shows that the parse reached the end with no link dropped: `a` with 100,000 times `.b()`
    // must hold 300,001 top-level tokens, three per link and the first `a`.
    EXPECT_EQ(r->tokens.size(), src.tokens.size());
  }
}

TEST(ExprTest, DeepNestingIsAnErrorNotACrash) {
  const int n = 100000;
  // Unlike the chains above, each of these prefixes takes a whole expression as its operand, so
  // 100,000 of them nest that deep and must end in the error.
  const std::string cases[] = {
      repeat("return ", n) + "x",  repeat("|x| ", n) + "x",   repeat(".. ", n) + "x",
      repeat("let x = ", n) + "x", repeat("break ", n) + "x",
  };
  for (const std::string& text : cases) {
    // The sources run to hundreds of thousands of characters, so only the start is put in the
    // trace.
    SCOPED_TRACE(text.substr(0, 20));
    Source src(text);
    // A placeholder that is an error with another text. If the parse did not run, `r.ok()` would
    // still be false, but the comparison with `kNestingTooDeep` would fail.
    Result<Expr> r = MessageListError("not run", kCallSite);
    // Only the parse runs on the limited stack; lexing, checks and freeing the result stay on the
    // calling thread. Capturing by reference is sound because the call returns only after the
    // lambda has finished.
    run_on_engine_stack([&] { r = parse_all<Expr>(src.tokens, parse_expr); });
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().first().text, kNestingTooDeep);
  }
  // Groups as deep as rustc takes in an array length (1,187 parentheses)
  // parse; as deep as the lexer makes them (10,240 levels) they run past the
  // engine's stack, which is the same error.
  for (const char* open_close : {"()", "[]", "{}"}) {
    for (std::size_t depth : {std::size_t{1200}, kMaxNestingDepth}) {
      SCOPED_TRACE(std::string(open_close) + " " + std::to_string(depth));
      // The first character of the pair opens and the second closes: `()` at depth 3 would give
      // `(((1)))`.
      Source src(repeat(std::string(1, open_close[0]), depth) + "1" +
                 repeat(std::string(1, open_close[1]), depth));
      Result<Expr> r = MessageListError("not run", kCallSite);
      run_on_engine_stack([&] { r = parse_all<Expr>(src.tokens, parse_expr); });
      // The order of the branches matters. Without a sanitizer `fits_engine_stack` is true, so
      // depth 1200 falls through to the branch that demands success. With one, 1200 is over its
      // limit of 500, and parentheses and brackets may go either way, while braces must still
      // parse. What is left for the last branch is parentheses and brackets at `kMaxNestingDepth`.
      if (depth == 1200 && !fits_engine_stack(depth) && open_close[0] != '{') {
        // A sanitizer's build: parsed, or the one error.
        if (!r.ok()) {
          EXPECT_EQ(r.error().first().text, kNestingTooDeep);
        }
      } else if (open_close[0] == '{' || depth == 1200) {
        // A block's statements are not parsed, so its depth costs nothing.
        ASSERT_TRUE(r.ok()) << src.describe(r.error());
        EXPECT_EQ(r->kind, open_close[0] == '{'   ? ExprKind::Block
                           : open_close[0] == '(' ? ExprKind::Paren
                                                  : ExprKind::Array);
      } else {
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().first().text, kNestingTooDeep);
      }
    }
  }
  // Within the limit, nesting is fine.
  Source ok(repeat("(", 50) + "1" + repeat(")", 50));
  // Fifty levels are few enough for a sanitizer's build too, so this needs neither the special
  // thread nor a choice of outcomes.
  Result<Expr> fine = parse_all<Expr>(ok.tokens, parse_expr);
  ASSERT_TRUE(fine.ok()) << ok.describe(fine.error());
  EXPECT_EQ(fine->kind, ExprKind::Paren);
}

}  // namespace
}  // namespace tarvex::test
