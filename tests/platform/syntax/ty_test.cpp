// Types: every form parses to the right tree and prints back token for token.
#include "platform/syntax/ty.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/syntax/compiler_stack.h"
#include "platform/syntax/syntax_dump.h"
#include "support/test_util.h"
#include "support/token_compare.h"

namespace tarvex::test {
namespace {

struct Case {
  const char* src;
  const char* tree;
};

TEST(TypeTest, ParsesEveryFormAndPrintsItBack) {
  const Case cases[] = {
      // Paths.
      {"u8", "u8"},
      {"::std::vec::Vec<u8>", "::std::vec::Vec<u8>"},
      {"Vec<Vec<u8>>", "Vec<Vec<u8>>"},
      {"Vec<Vec<Vec<u8>>>", "Vec<Vec<Vec<u8>>>"},
      {"Vec::<u8>", "Vec::<u8>"},
      {"a::B<T>::C", "a::B<T>::C"},
      {"Self::Item", "Self::Item"},
      {"crate::a::B", "crate::a::B"},
      {"super::r#type::X", "super::r#type::X"},
      // `gen` is a keyword only from the 2024 edition on; earlier crates
      // name modules and types with it.
      {"gen::X", "gen::X"},
      {"Vec<a::gen::X>", "Vec<a::gen::X>"},
      {"HashMap<String, u8,>", "HashMap<String, u8,>"},
      {"Vec<>", "Vec<>"},
      {"Cow<'a, str>", "Cow<'a, str>"},
      {"Cow<'_, str>", "Cow<'_, str>"},
      {"Foo<3, -1, {N + 1}, true, N>",
       "Foo<const(3), const(-1), const({ N + 1 }), const(true), N>"},
      {"Iterator<Item = u8>", "Iterator<Item = u8>"},
      {"Tr<Item<'a> = &'a T>", "Tr<Item<'a> = ref('a T)>"},
      {"Tr<N = 3>", "Tr<N = const(3)>"},
      {"Tr<Item: Clone + Send>", "Tr<Item: Clone + Send>"},
      {"Fn(A, B) -> C", "Fn(A, B) -> C"},
      {"FnMut()", "FnMut()"},
      {"Box<Fn(_) -> _>", "Box<Fn(_) -> _>"},
      // Trait objects, with and without `dyn`, and `impl`.
      {"Box<Fn(u8) + Send>", "Box<bare(Fn(u8) + Send)>"},
      {"Box<dyn Fn(u8) -> u8 + Send + 'a>", "Box<dyn(Fn(u8) -> u8 + Send + 'a)>"},
      {"dyn Tr + 'a", "dyn(Tr + 'a)"},
      {"dyn for<'a> Fn(&'a u8)", "dyn(for<'a> Fn(ref('a u8)))"},
      {"dyn ~const Tr + ?Sized", "dyn(~const Tr + ?Sized)"},
      {"Box<(Tr) + Send>", "Box<bare(paren(Tr) + Send)>"},
      {"Box<Tr + Send +>", "Box<bare(Tr + Send +)>"},
      {"for<'a> Tr<'a>", "bare(for<'a> Tr<'a>)"},
      {"impl Iterator<Item = u8> + 'a", "impl(Iterator<Item = u8> + 'a)"},
      {"impl Fn() -> u8 + Send", "impl(Fn() -> u8 + Send)"},
      {"dyn* Tr", "verbatim(dyn *Tr)"},
      // Arrays, slices, references, pointers.
      {"[u8; 4]", "array(u8; const(4))"},
      {"[u8; N * 2]", "array(u8; const(N * 2))"},
      {"[_; _]", "array(_; const(_))"},
      {"[T]", "slice(T)"},
      {"&'a mut [T]", "ref('a mut slice(T))"},
      {"&&T", "ref(ref(T))"},
      {"&mut &'static str", "ref(mut ref('static str))"},
      {"*const u8", "ptr(const u8)"},
      {"*mut *const T", "ptr(mut ptr(const T))"},
      // Tuples and parentheses.
      {"()", "tuple()"},
      {"(u8,)", "tuple(u8,)"},
      {"(u8)", "paren(u8)"},
      {"(A, B)", "tuple(A, B)"},
      {"(_, Vec<_>, u8,)", "tuple(_, Vec<_>, u8,)"},
      {"_", "_"},
      {"!", "!"},
      // Qualified paths.
      {"<T as Tr>::Name", "qself(T as Tr)::Name"},
      {"<T>::Name", "qself(T)::Name"},
      {"<Vec<T> as a::Tr<U>>::Out<u8>::More", "qself(Vec<T> as a::Tr<U>)::Out<u8>::More"},
      {"<<T as A>::B as ::C>::D", "qself(qself(T as A)::B as ::C)::D"},
      {"<_ as Trait>::Assoc<_>", "qself(_ as Trait)::Assoc<_>"},
      // Function pointers.
      {"fn()", "fn(())"},
      {"fn(u8,) -> u8", "fn((u8,) -> u8)"},
      {"unsafe extern \"C\" fn(a: u8, _: *const u8, ...) -> i32",
       "fn(unsafe extern \"C\" (a: u8, _: ptr(const u8), ...) -> i32)"},
      {"extern fn(#[attr] x: u8, args: ...,)", "fn(extern (#[attr] x: u8, args: ...,))"},
      {"for<'a> fn(&'a u8) -> &'a u8", "fn(for<'a> (ref('a u8)) -> ref('a u8))"},
      // Macros.
      {"m!(a b)", "macro(m!(a b))"},
      {"a::m![x]", "macro(a::m![x])"},
      {"m! {}", "macro(m!{})"},
  };
  for (const Case& c : cases) expect_parse<Type>(c.src, parse_type, c.tree);
}

TEST(TypeTest, SpanIsTheFirstTokens) {
  const char* cases[] = {
      "u8",
      "::a::B",
      "[u8; 4]",
      "[u8]",
      "&'a T",
      "*const T",
      "(u8,)",
      "(u8)",
      "()",
      "_",
      "!",
      "m!()",
      "dyn Tr",
      "Tr + Send",
      "impl Tr",
      "fn(u8)",
      "unsafe fn()",
      "extern fn()",
      "for<'a> fn(&'a u8)",
      "<T as Tr>::X",
      "for<'a> Tr<'a>",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Source src(text);
    Result<Type> r = parse_all<Type>(src.tokens, parse_type);
    ASSERT_TRUE(r.ok()) << src.describe(r.error());
    EXPECT_EQ(r->span(), src.tokens[0].span());
    EXPECT_NE(r->span(), kCallSite);
  }
}

TEST(TypeTest, InvisibleGroupHoldsAType) {
  // A declarative macro passes `$t:ty` as an undelimited group.
  TokenStream inner{TokenTree(Ident("Vec", 11)), TokenTree(Punct('<', Spacing::Alone, 12)),
                    TokenTree(Ident("u8", 13)), TokenTree(Punct('>', Spacing::Alone, 14))};
  TokenStream tokens{TokenTree(Group(Delimiter::None, inner, 10))};
  Result<Type> r = parse_all<Type>(tokens, parse_type);
  ASSERT_TRUE(r.ok()) << r.error().first().text;
  EXPECT_EQ(dump(*r), "group(Vec<u8>)");
  EXPECT_EQ(r->span(), 10u);
  EXPECT_TRUE(same_groups(tokens, tokens_of(*r)));
  drop_sources(*r);
  EXPECT_TRUE(same_tokens(tokens, tokens_of(*r)));
}

TEST(TypeTest, TypeEndsInsideJointOperators) {
  // `>` arrives joint with what follows (`>>`, `>=`, `>>=`): the type takes
  // only the `>` it needs and prints them with the spacing they came with.
  const Case cases[] = {
      {"Vec<u8>= x", "= x"},
      {"Vec<Vec<u8>>= x", "= x"},
      {"Vec<Vec<u8>>>= x", ">= x"},
      {"Vec<u8>> x", "> x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    Source src(c.src);
    ParseContext ctx;
    ParseStream in(src.tokens, ctx);
    Result<Type> r = parse_type(in);
    ASSERT_TRUE(r.ok()) << src.describe(r.error());
    auto split = src.tokens.begin() + static_cast<std::ptrdiff_t>(in.pos());
    EXPECT_EQ(token_text(TokenStream(split, src.tokens.end())), c.tree);
    EXPECT_TRUE(same_tokens(TokenStream(src.tokens.begin(), split), tokens_of(*r)));
  }
}

TEST(TypeTest, InvisibleGroupLiteralIsAConstArgument) {
  // `Foo<$n>` with `$n` a literal passed through a declarative macro.
  TokenStream lit{TokenTree(Literal("3", 21))};
  TokenStream tokens{TokenTree(Ident("Foo", 20)), TokenTree(Punct('<', Spacing::Alone, 20)),
                     TokenTree(Group(Delimiter::None, lit, 21)),
                     TokenTree(Punct('>', Spacing::Alone, 22))};
  Result<Type> r = parse_all<Type>(tokens, parse_type);
  ASSERT_TRUE(r.ok()) << r.error().first().text;
  const auto& seg = get<TypePath>(*r).path.segments.items[0];
  const auto& args = get<AngleBracketedArgs>(seg.args);
  ASSERT_EQ(args.args.size(), 1u);
  EXPECT_TRUE(holds_alternative<ConstArg>(args.args.items[0]));
  EXPECT_TRUE(same_tokens(tokens, tokens_of(*r)));
}

TEST(TypeTest, PlusEndsTypesThatCannotTakeIt) {
  struct NoPlus {
    const char* src;
    bool no_plus;
    const char* result;
  };
  const NoPlus cases[] = {
      // After `&` and `*const` a `+` is not part of the pointee.
      {"&dyn A + Send", false, "1:8: unexpected token"},
      {"*const dyn A + Send", false, "1:14: unexpected token"},
      {"&(dyn A + Send)", false, "parsed"},
      {"dyn A + Send", true, "1:7: unexpected token"},
      {"impl A + Send", true, "1:8: unexpected token"},
      {"A + Send", true, "1:3: unexpected token"},
      {"A", true, "parsed"},
      // The return type of a function pointer ends before `+`.
      {"Box<dyn Fn() -> u8 + Send>", false, "parsed"},
  };
  for (const NoPlus& c : cases) {
    SCOPED_TRACE(c.src);
    std::string got = c.no_plus ? parse_error<Type>(c.src, parse_type_no_plus)
                                : parse_error<Type>(c.src, parse_type);
    EXPECT_EQ(got, c.result);
  }
}

TEST(TypeTest, ReportsErrorsAtTheOffendingToken) {
  const Case cases[] = {
      {"Vec<", "call site: unexpected end of input, expected generic argument"},
      {"Vec<u8", "call site: unexpected end of input, expected one of: `,`, `>`"},
      {"Vec<u8 u16>", "1:8: expected one of: `,`, `>`"},
      {"&'a", "call site: unexpected end of input, expected type"},
      {"[u8 u16]", "1:5: expected `;`"},
      {"fn(a: )", "1:3: unexpected end of input, expected type"},
      {"fn(u8 u16)", "1:7: expected `,`"},
      {"fn(..., u8)", "1:9: unexpected token"},
      {"fn", "call site: unexpected end of input, expected `(`"},
      {"*u8", "1:2: expected one of: `const`, `mut`"},
      {"u8 u16", "1:4: unexpected token"},
      {"<T as Tr>", "call site: unexpected end of input, expected `::`"},
      {"<T as Tr>::", "call site: unexpected end of input, expected identifier"},
      {"m!", "call site: unexpected end of input, expected one of: `(`, `[`, `{`"},
      {"dyn 5", "1:5: expected trait bound"},
      {"5", "1:1: expected type"},
      {"{}", "1:1: expected type"},
      {"(u8 u16)", "1:5: expected `,`"},
      {"Vec<u8>>", "1:8: unexpected token"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    EXPECT_EQ(parse_error<Type>(c.src, parse_type), c.tree);
  }
}

TEST(TypeTest, ArrayLengthErrorPointsIntoTheBrackets) {
  // The length runs out inside the brackets: the error is at the group.
  std::string got = parse_error<Type>("[u8; ]", parse_type);
  EXPECT_EQ(got.substr(0, 29), "1:1: unexpected end of input,") << got;
}

std::string repeat(const char* s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(TypeTest, DeepNestingIsAnErrorNotACrash) {
  // Past the depth limit, whatever the stack a level takes.
  const int deep = static_cast<int>(kMaxNestingDepth) + 100;
  const std::string cases[] = {
      repeat("Vec<", deep) + "u8" + repeat(">", deep),
      repeat("&", deep) + "u8",
      repeat("*const ", deep) + "u8",
      repeat("<", deep) + "T",
      repeat("Box<dyn Tr<", 5000) + "u8" + repeat(">>", 5000),
      repeat("Tr<A: Tr<", 5000) + "u8" + repeat(">>", 5000),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 20));
    std::string got;
    run_on_engine_stack([&] { got = parse_error<Type>(text.c_str(), parse_type); });
    EXPECT_NE(got.find(kNestingTooDeep), std::string::npos) << got;
  }
  // Nesting within the limit is fine.
  std::string ok = repeat("Vec<", 100) + "u8" + repeat(">", 100);
  EXPECT_EQ(parse_error<Type>(ok.c_str(), parse_type), "parsed");
}

// The innermost argument of a nest, a name alone or a path of two names,
// stands at the same depth: both are refused from the same level on, at the
// same token.
TEST(TypeTest, ANameArgumentIsRefusedAtTheDepthOfAnyOther) {
  for (int depth = static_cast<int>(kMaxNestingDepth) - 3;
       depth <= static_cast<int>(kMaxNestingDepth) + 1; ++depth) {
    SCOPED_TRACE(depth);
    std::string name, path;
    run_on_engine_stack([&] {
      name = parse_error<Type>((repeat("Vec<", depth) + "u8" + repeat(">", depth)).c_str(),
                               parse_type);
      path = parse_error<Type>((repeat("Vec<", depth) + "u8::X" + repeat(">", depth)).c_str(),
                               parse_type);
    });
    EXPECT_EQ(name, path);
  }
  // The depth limit falls inside the window where the stack budget lets the
  // nest reach it; a sanitizer's frames fill the budget first.
  if (!fits_engine_stack(kMaxNestingDepth + 1)) return;
  std::string below, above;
  run_on_engine_stack([&] {
    int low = static_cast<int>(kMaxNestingDepth) - 3, high = low + 4;
    below = parse_error<Type>((repeat("Vec<", low) + "u8" + repeat(">", low)).c_str(), parse_type);
    above =
        parse_error<Type>((repeat("Vec<", high) + "u8" + repeat(">", high)).c_str(), parse_type);
  });
  EXPECT_EQ(below, "parsed");
  EXPECT_NE(above.find(kNestingTooDeep), std::string::npos) << above;
}

TEST(TypeTest, DeepGroupsAreAnError) {
  // Parentheses as deep as the engine's limit lets a type nest (the type
  // inside is a level too) are taken, as rustc takes 10,584 of them; past the
  // limit is an error at the group one too deep. The nest is built by hand:
  // the lexer stops at the limit itself.
  for (std::size_t depth : {kMaxNestingDepth - 1, kMaxNestingDepth + 1}) {
    SCOPED_TRACE(depth);
    TokenStream tokens{TokenTree(Ident("u8"))};
    for (std::size_t i = depth; i > 0; --i) {
      tokens = TokenStream{
          TokenTree(Group(Delimiter::Parenthesis, std::move(tokens), static_cast<Span>(i)))};
    }
    // Freeing and comparing the deepest nest recurse once per level.
    run_on_engine_stack([&] {
      Result<Type> r = parse_all<Type>(tokens, parse_type);
      if (depth < kMaxNestingDepth) {
        ASSERT_TRUE(r.ok()) << r.error().first().text;
        std::size_t levels = 0;
        for (const Type* t = &*r; const TypeParen* p = get_if<TypeParen>(t); t = &*p->elem) {
          ++levels;
        }
        EXPECT_EQ(levels, depth);
        EXPECT_TRUE(same_groups(tokens, tokens_of(*r)));
        // Every group as parsed forgotten: printed anew, in the same groups.
        for (Type* t = &*r; TypeParen* p = get_if<TypeParen>(t); t = &*p->elem) {
          p->paren.source.reset();
        }
        EXPECT_TRUE(same_tokens(tokens, tokens_of(*r)));
      } else {
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().first().text, kNestingTooDeep);
        EXPECT_EQ(r.error().first().start, static_cast<Span>(depth));
      }
    });
  }
}

TEST(TypeTest, EditedChildrenPrintInRebuiltGroups) {
  // `(u8, _)` with its `_` replaced: the tuple's group is made anew around the
  // new element, with the tuple's own span.
  Source src("(u8, _)");
  Type ty = src.must_parse<Type>(parse_type);
  TypeTuple& tuple = get<TypeTuple>(ty);
  Source repl("Same");
  tuple.elems.items[1] = repl.must_parse<Type>(parse_type);
  TokenStream out = tokens_of(ty);
  EXPECT_EQ(token_text(out), "(u8, Same)");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].span(), src.tokens[0].span());
  EXPECT_EQ(out[0].group()->delimiter, Delimiter::Parenthesis);
}

TEST(TypeTest, CopiesOfBoxedFormsAreDeepAndIndependent) {
  // Function pointers, qualified paths and constraint arguments live behind
  // pointers: a copy must own its own tree, and copying an empty qualified
  // self over a set one (and back) must leave each side as its source.
  const char* cases[] = {
      "for<'a> unsafe extern \"C\" fn(&'a u8, ...) -> u8",
      "<Vec<T> as a::Tr<U>>::Out<u8>",
      "Box<dyn Tr<Item: Send + 'a, N = 3>>",
      "Vec<fn(<T as Tr>::X)>",
  };
  Source plain_src("a::B<u8>");
  const Type plain = plain_src.must_parse<Type>(parse_type);
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Source src(text);
    Type original = src.must_parse<Type>(parse_type);
    const std::string tree = dump(original);
    Type copy(original);
    Type assigned = plain;
    assigned = original;
    original = plain;
    EXPECT_EQ(dump(copy), tree);
    EXPECT_EQ(dump(assigned), tree);
    EXPECT_EQ(dump(original), dump(plain));
    expect_same_tokens(src.tokens, tokens_of(copy));
    assigned = plain;
    EXPECT_EQ(dump(assigned), dump(plain));
    EXPECT_EQ(dump(copy), tree);
  }
}

TEST(TypeTest, LongListsKeepEveryItem) {
  // Each list a type holds, long enough that its block grows many times
  // while each item is read in place: every item is kept, and the whole
  // prints back as written, as parsed and with its groups rebuilt.
  struct ListCase {
    const char* open;
    const char* item;
    const char* sep;
    const char* close;
  };
  const ListCase cases[] = {
      {"(", "Vec<[&'a u8; 2]>", ", ", ")"},
      {"Tr<", "(u8, dyn Fn(u8) -> u8)", ", ", ">"},
      {"Tr<", "Item<'a>: Tr<u8> + 'a", ", ", ">"},
      {"Tr<", "N = 3, M = <T as Tr>::X", ", ", ">"},
      {"Box<dyn ", "for<'a, 'b: 'a> Tr<&'a u8>", " + ", ">"},
      {"Box<", "Tr<&'a u8>", " + ", ">"},
      {"Box<(Tr) + ", "?Sized", " + ", ">"},
      {"fn(", "x: *const [u8]", ", ", ")"},
      {"impl Fn(", "&mut (u8,)", ", ", ") -> u8"},
      {"<u8 as ", "a<u8>", "::", ">::B<u8>"},
  };
  const int n = 60;
  for (const ListCase& c : cases) {
    std::string text = c.open;
    for (int i = 0; i < n; ++i) text += std::string(i ? c.sep : "") + c.item;
    text += c.close;
    SCOPED_TRACE(text.substr(0, 60));
    Source src(text.c_str());
    Type ty = src.must_parse<Type>(parse_type);
    EXPECT_TRUE(same_groups(src.tokens, tokens_of(ty)));
    drop_sources(ty);
    EXPECT_TRUE(same_tokens(src.tokens, tokens_of(ty))) << "with groups rebuilt";
  }
  // The items themselves, where the count of a list is plain to see.
  Source tuple_src(("(" + repeat("Vec<&u8>, ", n) + ")").c_str());
  Type tuple = tuple_src.must_parse<Type>(parse_type);
  ASSERT_TRUE(get_if<TypeTuple>(&tuple));
  EXPECT_EQ(get<TypeTuple>(tuple).elems.size(), static_cast<std::size_t>(n));
  for (const Type& elem : get<TypeTuple>(tuple).elems.items) EXPECT_EQ(dump(elem), "Vec<ref(u8)>");
}

// Token soup from a fixed seed: whatever parses must print back exactly, and
// nothing may crash on what does not.
TEST(TypeTest, TokenSoupParsesCleanlyOrFails) {
  const char* words[] = {"Vec",  "u8",   "'a",  "<", ">",      ">>",  ",", "::", "dyn",
                         "impl", "fn",   "for", "&", "*const", "mut", "(", ")",  "[",
                         "]",    ";",    "3",   "+", "?",      "=",   ":", "_",  "!",
                         "as",   "Item", "->",  "{", "}",      "...", "-"};
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  int parsed = 0;
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    std::uint32_t len = 1 + next(10);
    for (std::uint32_t i = 0; i < len; ++i) {
      text += words[next(sizeof(words) / sizeof(words[0]))];
      text += next(3) == 0 ? "" : " ";
    }
    SourceMap map;
    Result<TokenStream> tokens = lex(text, map, map.add_file("soup.rs"));
    if (!tokens.ok()) continue;
    SCOPED_TRACE(text);
    Result<Type> ty = parse_all<Type>(*tokens, parse_type);
    if (ty.ok()) {
      ++parsed;
      ASSERT_TRUE(same_tokens(*tokens, tokens_of(*ty)));
    }
    Result<Generics> g = parse_all<Generics>(*tokens, parse_generics);
    if (g.ok()) {
      ASSERT_TRUE(same_tokens(*tokens, tokens_of(*g)));
    }
    Result<WherePredicate> w = parse_all<WherePredicate>(*tokens, parse_where_predicate);
    if (w.ok()) {
      ASSERT_TRUE(same_tokens(*tokens, tokens_of(*w)));
    }
  }
  // The soup is not all rejected: some of it is types.
  EXPECT_GT(parsed, 20) << parsed;
}

}  // namespace
}  // namespace tarvex::test
