// Paths, generic arguments and bounds.
#include "platform/syntax/path.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/syntax/fragments.h"
#include "platform/syntax/syntax_dump.h"
#include "support/test_util.h"
#include "support/token_compare.h"

namespace tarvex::test {
namespace {

struct Case {
  const char* src;
  const char* want;
};

TEST(PathTest, TypePathsParseAndPrintBack) {
  const Case cases[] = {
      {"a", "a"},
      {"::a::b::C", "::a::b::C"},
      {"Vec<T>", "Vec<T>"},
      {"Vec::<T>::new", "Vec::<T>::new"},
      {"a::b<T>::c<U>", "a::b<T>::c<U>"},
      {"r#as::r#in", "r#as::r#in"},
      {"Self", "Self"},
      {"Fn(A, B,) -> C", "Fn(A, B,) -> C"},
      {"Fn() -> Box<dyn Fn() -> u8>", "Fn() -> Box<dyn(Fn() -> u8)>"},
      {"Tr<'a, T, 3, Item = u8, N = {2}, Out: Send + 'a, Item<'b> = &'b u8>",
       "Tr<'a, T, const(3), Item = u8, N = const({ 2 }), Out: Send + 'a, Item<'b> = ref('b u8)>"},
      {"Tr<N = -1>", "Tr<N = const(-1)>"},
      {"Tr<Item: >", "Tr<Item: >"},
      {"Tr<Item::X>", "Tr<Item::X>"},
      {"Tr<Item = Vec<u8>>", "Tr<Item = Vec<u8>>"},
      {"A<B<C<D>>>", "A<B<C<D>>>"},
  };
  for (const Case& c : cases) expect_parse<Path>(c.src, parse_path, c.want);
}

// A type that begins with a plain name reads its path without looking at the
// first name twice; `parse_path` takes the general route. Both must make the
// same path and give the same errors.
TEST(PathTest, TypesThatBeginWithANameReadThePathAsPathsDo) {
  const char* cases[] = {
      "a",          "Vec<T>",    "a::b<T>::c",     "r#as::B",          "Option<Vec<u8>>",
      "Fn(A) -> B", "Tr<N = 3>", "Tr<Item: Send>", "Vec::<T>::new",    "a::",
      "Vec<",       "a<T>::<U>", "a::5",           "Vec<T,,>",         "Map<K, V> x",
      "a::self",    "a::_",      "Vec<as>",        "Tr<Item<'a> = T>", "Vec<T>::",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Source src(text);
    Result<Type> ty = parse_all<Type>(src.tokens, parse_type);
    Result<Path> path = parse_all<Path>(src.tokens, parse_path);
    ASSERT_EQ(ty.ok(), path.ok());
    if (!path.ok()) {
      EXPECT_EQ(src.describe(ty.error()), src.describe(path.error()));
      continue;
    }
    const TypePath* tp = get_if<TypePath>(&ty.value());
    ASSERT_NE(tp, nullptr);
    EXPECT_EQ(dump(tp->path), dump(path.value()));
    EXPECT_TRUE(same_tokens(tokens_of(tp->path), tokens_of(path.value())));
  }
}

TEST(PathTest, ModPathsTakeKeywordsAndNoArguments) {
  const Case cases[] = {
      {"crate::a", "crate::a"},       {"self", "self"},
      {"super::r#as", "super::r#as"}, {"::a::b", "::a::b"},
      {"Self::type", "Self::type"},   {"as", "as"},
  };
  for (const Case& c : cases) expect_parse<Path>(c.src, parse_mod_path, c.want);
  const Case errors[] = {
      {"a::<T>", "1:2: unexpected token"},
      {"a<T>", "1:2: unexpected token"},
      {"::", "call site: unexpected end of input, expected identifier"},
      {"5", "1:1: expected identifier"},
  };
  for (const Case& c : errors) {
    SCOPED_TRACE(c.src);
    EXPECT_EQ(parse_error<Path>(c.src, parse_mod_path), c.want);
  }
}

TEST(PathTest, ExprPathsTakeGenericsOnlyAfterTurbofish) {
  const Case cases[] = {
      {"Vec::<u8>::new", ""},
      {"a < b", "<b"},
      {"f(x)", "(x)"},
      {"a::b::<T>(x)", "(x)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    Source src(c.src);
    ParseContext ctx;
    ParseStream in(src.tokens, ctx);
    Result<Path> r = parse_expr_path(in);
    ASSERT_TRUE(r.ok()) << src.describe(r.error());
    TokenStream rest(src.tokens.begin() + static_cast<std::ptrdiff_t>(in.pos()), src.tokens.end());
    EXPECT_EQ(token_text(rest), c.want);
    TokenStream used(src.tokens.begin(),
                     src.tokens.begin() + static_cast<std::ptrdiff_t>(in.pos()));
    EXPECT_TRUE(same_tokens(used, tokens_of(*r)));
  }
}

TEST(PathTest, PathErrors) {
  const Case cases[] = {
      {"Tr<Item::X = u8>", "1:12: expected one of: `,`, `>`"},
      {"a::", "call site: unexpected end of input, expected identifier"},
      {"a::5", "1:4: expected identifier"},
      {"Fn(u8 u16)", "1:7: expected `,`"},
      {"Fn() ->", "call site: unexpected end of input, expected type"},
      {"_", "1:1: expected identifier"},
      {"Tr<,>", "1:4: expected generic argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    EXPECT_EQ(parse_error<Path>(c.src, parse_path), c.want);
  }
}

// A generic argument and a type are told apart by the kind of their first
// token: each kind that can begin one, each keyword that begins a type, and
// tokens that begin neither, in the argument list and alone as a type.
TEST(PathTest, ArgumentsAndTypesByTheirFirstToken) {
  const Case args[] = {
      {"Tr<_>", "Tr<_>"},
      {"Tr<_, u8>", "Tr<_, u8>"},
      {"Tr<true, false>", "Tr<const(true), const(false)>"},
      {"Tr<Self, self::A, crate::B, super::C>", "Tr<Self, self::A, crate::B, super::C>"},
      {"Tr<dyn Send, impl Send>", "Tr<dyn(Send), impl(Send)>"},
      {"Tr<fn(u8), unsafe fn(), extern \"C\" fn()>",
       "Tr<fn((u8)), fn(unsafe ()), fn(extern \"C\" ())>"},
      {"Tr<for<'a> fn(&'a u8), for<'a> Fn(&'a u8)>",
       "Tr<fn(for<'a> (ref('a u8))), bare(for<'a> Fn(ref('a u8)))>"},
      {"Tr<&u8, *const u8, !, <T as A>::B, ::a::B>",
       "Tr<ref(u8), ptr(const u8), !, qself(T as A)::B, ::a::B>"},
      {"Tr<[u8], (u8,), 'a, 3, -1, {N}>",
       "Tr<slice(u8), tuple(u8,), 'a, const(3), const(-1), const({ N })>"},
      {"Tr<r#true, r#_a>", "Tr<r#true, r#_a>"},
  };
  for (const Case& c : args) expect_parse<Path>(c.src, parse_path, c.want);
  const Case arg_errors[] = {
      {"Tr<struct>", "1:4: expected generic argument"},
      {"Tr<as>", "1:4: expected generic argument"},
      {"Tr<+>", "1:4: expected generic argument"},
      {"Tr<_ = u8>", "1:6: expected one of: `,`, `>`"},
      {"Tr<true = u8>", "1:9: expected one of: `,`, `>`"},
      {"Tr<dyn>", "1:7: expected trait bound"},
      {"Tr<for>", "1:4: expected generic argument"},
  };
  for (const Case& c : arg_errors) {
    SCOPED_TRACE(c.src);
    EXPECT_EQ(parse_error<Path>(c.src, parse_path), c.want);
  }
  const Case type_errors[] = {
      {"struct", "1:1: expected type"},
      {"true", "1:1: expected type"},
      {"+", "1:1: expected type"},
      {"'a", "1:1: expected type"},
      {"=", "1:1: expected type"},
      {"for", "1:1: expected type"},
      {"\"s\"", "1:1: expected type"},
      {"dyn", "call site: unexpected end of input, expected trait bound"},
  };
  for (const Case& c : type_errors) {
    SCOPED_TRACE(c.src);
    EXPECT_EQ(parse_error<Type>(c.src, parse_type), c.want);
  }
}

// A plain name that `,` or `>` ends is made into its argument at once; any
// other argument takes the general route. Either way the argument must be
// the node the type parser makes of the same tokens alone, spans and all.
TEST(PathTest, ArgumentsAreTheTypesTheirTokensParseTo) {
  const char* args[] = {
      "u8",   "T",   "r#T",     "r#as",      "String",    "Self",      "_",
      "a::B", "::a", "Vec<u8>", "T::Item",   "Fn(A)",     "Tr + Send", "m!()",
      "&u8",  "'a",  "3",       "Item = u8", "Out: Send",
  };
  const char* ends[] = {">", ",>", ", u8>", " , T >", ">::x"};
  for (const char* arg : args) {
    Source alone_src(arg);
    for (const char* end : ends) {
      std::string text = std::string("Tr<") + arg + end;
      SCOPED_TRACE(text);
      Source src(text);
      Result<Path> path = parse_all<Path>(src.tokens, parse_path);
      ASSERT_TRUE(path.ok()) << src.describe(path.error());
      const auto* angle = get_if<AngleBracketedArgs>(&path.value().segments.items[0].args);
      ASSERT_NE(angle, nullptr);
      const GenericArgument& got = angle->args.items[0];
      // The argument's own tokens, those after `Tr<`.
      TokenStream own(src.tokens.begin() + 2, src.tokens.begin() + 2 + alone_src.tokens.size());
      Result<Type> alone = parse_all<Type>(own, parse_type);
      const Type* ty = got.type();
      if (!alone.ok()) {
        // A lifetime, a const argument, a binding or a constraint.
        EXPECT_EQ(ty, nullptr) << dump(got);
        continue;
      }
      ASSERT_NE(ty, nullptr) << dump(got);
      EXPECT_EQ(dump(*ty), dump(alone.value()));
      EXPECT_TRUE(same_tokens(tokens_of(alone.value()), tokens_of(*ty)));
      EXPECT_TRUE(same_tokens(src.tokens, tokens_of(path.value())));
    }
  }
}

// The tokens of `path`, a one-segment path with an argument list, as its
// name, its punctuation and each argument printed alone by `to_tokens`.
TokenStream printed_argument_by_argument(const Path& path) {
  const PathSegment& seg = path.segments.items[0];
  const AngleBracketedArgs& args = get<AngleBracketedArgs>(seg.args);
  TokenStream alone;
  alone.push_back(TokenTree(seg.ident));
  if (args.colon2) {
    alone.push_back(TokenTree(args.colon2->first));
    alone.push_back(TokenTree(args.colon2->second));
  }
  alone.push_back(TokenTree(args.lt));
  for (std::size_t i = 0; i < args.args.size(); ++i) {
    to_tokens(args.args.items[i], alone);
    if (i < args.args.seps.size()) alone.push_back(TokenTree(args.args.seps[i]));
  }
  alone.push_back(TokenTree(args.gt));
  return alone;
}

// An argument list prints a plain path argument's segments itself and every
// other argument through `to_tokens` of the argument: the list must print as
// its arguments do alone, each in its own tokens and spans, for plain paths,
// types in invisible groups (`$[..]`), qualified paths and the other forms;
// and an argument's path edited after the parse, or given the invisible
// group of a `$p:path`, prints as edited.
TEST(PathTest, ArgumentListsPrintAsTheirArgumentsDoAlone) {
  const char* cases[] = {
      "Tr<u8>",
      "Tr<Vec<Option<u8>>, ::a::B<T>, a::b::C>",
      "Tr<$[a::B], $[$[C<u8>]], $[u8]>",
      "Tr<<T as A>::B, <T>::C, <$[T] as $[A]>::B>",
      "Tr<'a, 3, Item = u8, Out: Send, N = {1}>",
      "Tr<Fn(A) -> B, dyn Send, &u8, (u8,), [u8; 2], _>",
      "Tr::<T, U,>",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Source src(text);
    TokenStream input = fragments(src.tokens, true);
    Result<Path> r = parse_all<Path>(input, parse_path);
    ASSERT_TRUE(r.ok()) << src.describe(r.error());
    EXPECT_TRUE(same_groups(printed_argument_by_argument(*r), tokens_of(*r)));
    EXPECT_TRUE(same_groups(input, tokens_of(*r)));
  }
  Source src("Tr<a::B, c::D>");
  Result<Path> r = parse_all<Path>(src.tokens, parse_path);
  ASSERT_TRUE(r.ok()) << src.describe(r.error());
  Source bound_src("$[e::F]");
  Result<TypeParamBound> bound =
      parse_all<TypeParamBound>(fragments(bound_src.tokens, true), parse_bound);
  ASSERT_TRUE(bound.ok()) << bound_src.describe(bound.error());
  const Path& grouped = get<TraitBound>(*bound).path;
  ASSERT_TRUE(grouped.group.has_value());
  AngleBracketedArgs& args = get<AngleBracketedArgs>(r->segments.items[0].args);
  get<TypePath>(get<Type>(args.args.items[0])).path.segments.items[1].ident.text = Text("Z");
  get<TypePath>(get<Type>(args.args.items[1])).path = grouped;
  TokenStream printed = tokens_of(*r);
  EXPECT_TRUE(same_groups(printed_argument_by_argument(*r), printed));
  EXPECT_EQ(token_text(flatten_invisible(printed)), "Tr<a::Z, e::F>");
  EXPECT_EQ(count_invisible(printed), 1u);
}

// A path's tokens made one segment at a time: what printing must give
// whether it writes a run of names at once or appends token by token.
TokenStream printed_segment_by_segment(const Path& path) {
  TokenStream out;
  if (path.leading_colon) {
    out.push_back(TokenTree(path.leading_colon->first));
    out.push_back(TokenTree(path.leading_colon->second));
  }
  const Punctuated<PathSegment, Punct2>& segs = path.segments;
  for (std::size_t i = 0; i < segs.size(); ++i) {
    out.push_back(TokenTree(segs.items[i].ident));
    if (const AngleBracketedArgs* a = get_if<AngleBracketedArgs>(&segs.items[i].args)) {
      to_tokens(*a, out);
    } else if (const ParenthesizedArgs* p = get_if<ParenthesizedArgs>(&segs.items[i].args)) {
      to_tokens(*p, out);
    }
    if (i < segs.seps.size()) {
      out.push_back(TokenTree(segs.seps[i].first));
      out.push_back(TokenTree(segs.seps[i].second));
    }
  }
  return out;
}

// Names before the first segment with arguments are printed as one run:
// with and without a leading `::`, arguments first, in the middle and last,
// one name alone, and paths edited to end in a `::` of their own.
TEST(PathTest, RunsOfNamesPrintAsSegmentsDo) {
  const char* cases[] = {
      "a",
      "::a",
      "a::b",
      "::core::fmt::Display",
      "a<T>",
      "::a<T>",
      "a::b<T>::c::d",
      "a<T>::b::c",
      "a::b::c<T>",
      "a::Fn(u8) -> u8",
      "::a::b::c::d",
      "Self::A",
      "r#as::b",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Source src(text);
    Result<Path> r = parse_all<Path>(src.tokens, parse_path);
    ASSERT_TRUE(r.ok()) << src.describe(r.error());
    EXPECT_TRUE(same_groups(printed_segment_by_segment(*r), tokens_of(*r)));
    EXPECT_TRUE(same_groups(src.tokens, tokens_of(*r)));
    // The same path with a trailing `::` after its last segment.
    Path trailing = *r;
    trailing.segments.seps = r->segments.seps.copy();
    while (trailing.segments.seps.size() < trailing.segments.size()) {
      trailing.segments.seps.push_back(Punct2{Punct(':', Spacing::Joint), Punct(':')});
    }
    EXPECT_TRUE(same_tokens(printed_segment_by_segment(trailing), tokens_of(trailing)));
    TokenStream with_colons = src.tokens.copy();
    with_colons.push_back(TokenTree(Punct(':', Spacing::Joint)));
    with_colons.push_back(TokenTree(Punct(':')));
    EXPECT_EQ(token_text(tokens_of(trailing)), token_text(with_colons));
  }
}

TEST(PathTest, IdentAndKey) {
  struct Query {
    const char* src;
    bool is_a;
    const char* key;
  };
  const Query cases[] = {
      {"a", true, "a"},
      {"::a", false, "a"},
      {"a::b", false, "a::b"},
      {"a<T>", false, "a"},
      {"r#a", false, "r#a"},
      {"b", false, "b"},
      {"::a::b<T>::r#c", false, "a::b::r#c"},
  };
  for (const Query& q : cases) {
    SCOPED_TRACE(q.src);
    Source src(q.src);
    Path path = src.must_parse<Path>(parse_path);
    EXPECT_EQ(path.is_ident("a"), q.is_a);
    EXPECT_EQ(path.key(), q.key);
    EXPECT_EQ(path.span(), src.tokens[0].span());
  }
}

TEST(PathTest, GenericArgumentTypeIsOnlyForTypes) {
  Source src("<'a, u8, 3, Item = u16>");
  AngleBracketedArgs args = src.must_parse<AngleBracketedArgs>(parse_angle_args);
  ASSERT_EQ(args.args.size(), 4u);
  EXPECT_EQ(args.args.items[0].type(), nullptr);
  ASSERT_NE(args.args.items[1].type(), nullptr);
  EXPECT_EQ(dump(*args.args.items[1].type()), "u8");
  EXPECT_EQ(args.args.items[2].type(), nullptr);
  EXPECT_EQ(args.args.items[3].type(), nullptr);
}

TEST(BoundTest, BoundListsParseAndPrintBack) {
  const Case cases[] = {
      {"Clone", "Clone"},
      {"?Sized", "?Sized"},
      {"~const Tr", "~const Tr"},
      {"const Tr", "const Tr"},
      {"[const] Tr", "[const] Tr"},
      {"async Fn()", "async Fn()"},
      {"for<'a> Tr<'a>", "for<'a> Tr<'a>"},
      {"for<'a, 'b: 'a> Tr<'a, 'b>", "for<'a, 'b: 'a> Tr<'a, 'b>"},
      {"for<'a> ?Tr", "for<'a> ?Tr"},
      {"?for<'a> Tr", "?for<'a> Tr"},
      {"'a", "'a"},
      {"(Tr)", "paren(Tr)"},
      {"(for<'a> Tr<'a>)", "paren(for<'a> Tr<'a>)"},
      {"Clone + Send +", "Clone + Send +"},
      {"'a + Tr + (Send) + ::a::Tr<T>", "'a + Tr + paren(Send) + ::a::Tr<T>"},
      {"Fn(&u8) -> u8 + Send", "Fn(ref(u8)) -> u8 + Send"},
  };
  for (const Case& c : cases) expect_parse<Punctuated<TypeParamBound>>(c.src, parse_bounds, c.want);
}

TEST(BoundTest, PreciseCapturingIsKeptAsWritten) {
  Source src("Tr + use<'a, T>");
  auto bounds = src.must_parse<Punctuated<TypeParamBound>>(parse_bounds);
  ASSERT_EQ(bounds.size(), 2u);
  const BoundVerbatim* v = get_if<BoundVerbatim>(&bounds.items[1]);
  ASSERT_NE(v, nullptr);
  TokenStream expected(src.tokens.begin() + 2, src.tokens.end());
  EXPECT_TRUE(same_tokens(expected, v->tokens));
  EXPECT_TRUE(same_tokens(src.tokens, tokens_of(bounds)));
}

TEST(BoundTest, BoundErrors) {
  const Case cases[] = {
      {"?", "call site: unexpected end of input, expected trait bound"},
      {"~Tr", "1:1: expected trait bound"},
      {"for<'a>", "call site: unexpected end of input, expected trait bound"},
      {"(Tr + Send)", "1:5: unexpected token"},
      {"use<'a", "call site: unexpected end of input, expected `>`"},
      {"Tr + 5", "1:6: unexpected token"},
      {"[mut] Tr", "1:1: expected trait bound"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    EXPECT_EQ(parse_error<Punctuated<TypeParamBound>>(c.src, parse_bounds), c.want);
  }
}

}  // namespace
}  // namespace tarvex::test
