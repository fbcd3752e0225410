// Items: visibility, fields, variants, struct, enum and derive input parse to
// the right shape, print back token for token, and print edits in place.
#include "platform/syntax/item.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/syntax/compiler_stack.h"
#include "platform/syntax/syntax.h"
#include "platform/syntax/syntax_dump.h"
#include "support/test_util.h"
#include "support/token_compare.h"

namespace tarvex::test {
namespace {

// Forgets the group as parsed of fields.
void drop_group_source(Fields& fields) {
  // At most one of the two lookups finds anything, so each call resets a single group. Unit fields
  // have neither a brace nor a parenthesis and pass through unchanged.
  if (FieldsNamed* n = get_if<FieldsNamed>(&fields)) n->brace.source.reset();
  if (FieldsUnnamed* u = get_if<FieldsUnnamed>(&fields)) u->paren.source.reset();
}

// Every group of the item's fields, attributes and types forgotten as
// parsed, so printing builds each one anew from the nodes.
void drop_field_sources(Fields& fields) {
  drop_group_source(fields);
  // `list()` is null for unit fields, as in `struct S;` or a bare variant `A`, so there is nothing
  // further to forget for them.
  if (Punctuated<Field>* list = fields.list()) {
    for (Field& f : list->items) {
      for (Attribute& a : f.attrs) a.bracket.source.reset();
      // A type can hold groups of its own, such as the tuple in `Option<(u8, u16)>`. Left alone,
      // they could print from what was parsed and hide a mistake in the rebuilding.
      drop_sources(f.ty);
    }
  }
}

// Walks down from the input's attributes to whichever of struct, enum or union it holds. The
// generics and the where clause are not touched, so the rebuilding check covers attributes, bodies
// and field types.
void drop_input_sources(DeriveInput& input) {
  for (Attribute& a : input.attrs) a.bracket.source.reset();
  if (DataStruct* s = get_if<DataStruct>(&input.data)) drop_field_sources(s->fields);
  if (DataEnum* e = get_if<DataEnum>(&input.data)) {
    // An enum has two layers of groups: its own brace, reset here, and the brace or parenthesis of
    // each variant's fields, reset in the loop.
    e->brace.source.reset();
    for (Variant& v : e->variants.items) {
      for (Attribute& a : v.attrs) a.bracket.source.reset();
      drop_field_sources(v.fields);
    }
  }
  if (DataUnion* u = get_if<DataUnion>(&input.data)) {
    // A union holds a bare `FieldsNamed`, while the helper takes the `Fields` variant. The fields
    // are therefore wrapped in a copy, stripped there and assigned back; without the assignment
    // below, the union would keep its sources.
    Fields f(u->fields);
    drop_field_sources(f);
    u->fields = get<FieldsNamed>(f);
  }
}

// A compact picture of a derive input: `struct S named(a, b) where`.
std::string shape(const DeriveInput& d) {
  // Shared by structs, enum variants and unions. It shows names and types only: `pub b: u8` comes
  // out as `b: u8`, since visibility has a test of its own.
  auto fields = [](const Fields& f) -> std::string {
    if (f.is_unit()) return "unit";
    std::string out = holds_alternative<FieldsNamed>(f) ? "named(" : "unnamed(";
    // The unit case has returned by now, so the list pointer is not null and can be dereferenced.
    const Punctuated<Field>& list = *f.list();
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) out += ", ";
      const Field& field = list.items[i];
      // Tuple fields have no name, so `S(T)` gives `unnamed(T)` where `S { a: T }` gives `named(a:
      // T)`. `written()` keeps the raw prefix, as in `r#type`.
      if (field.ident) out += field.ident->written() + ": ";
      out += dump(field.ty);
    }
    return out + ")";
  };
  std::string out;
  if (const DataStruct* s = get_if<DataStruct>(&d.data)) {
    out = "struct " + d.ident.written() + " " + fields(s->fields);
    // The picture has a fixed order, not the order of the source: `struct S where T: X;` becomes
    // `struct S unit; where`, with the semicolon ahead of the where mark.
    if (s->semi) out += ";";
  } else if (const DataEnum* e = get_if<DataEnum>(&d.data)) {
    out = "enum " + d.ident.written() + " {";
    for (std::size_t i = 0; i < e->variants.size(); ++i) {
      const Variant& v = e->variants.items[i];
      // The first variant is preceded by a space and later ones by a comma and a space. An enum
      // without variants skips the loop and gives `enum E { }`.
      out += (i > 0 ? ", " : " ") + v.ident.written() + " " + fields(v.fields);
      // Only the kind of the discriminant's expression is shown, not its value: `-1` reads `unary`
      // and `1 << 2` reads `binary`.
      if (v.discriminant) out += std::string(" = ") + expr_kind_name(v.discriminant->kind);
    }
    out += " }";
  } else {
    out = "union " + d.ident.written() + " " + fields(Fields(get<DataUnion>(d.data).fields));
  }
  // Lifetimes, types and consts all count as parameters, so `<'a, T: 'a>` and `<const N: usize =
  // 3, T = u8>` both give `<2>`.
  if (d.generics.lt) out += " <" + std::to_string(d.generics.params.size()) + ">";
  if (d.generics.where_clause) out += " where";
  // Counts the attributes of the input itself. A doc comment is one of them, so `#[derive(X)]`
  // with `/// doc` gives `attrs=2`, while `#[default]` on a variant is not counted.
  if (!d.attrs.empty()) out += " attrs=" + std::to_string(d.attrs.size());
  return out;
}

TEST(ItemTest, DeriveInputsRoundTripTokenForToken) {
  struct Case {
    const char* src;
    const char* shape;
  };
  const Case cases[] = {
      {"struct S;", "struct S unit;"},
      {"pub struct S<T>(T) where T: X;", "struct S unnamed(T); <1> where"},
      {"pub(crate) struct S<T> where T: X { a: T, pub b: u8, }",
       "struct S named(a: T, b: u8) <1> where"},
      {"struct S where T: X;", "struct S unit; where"},
      {"struct S {}", "struct S named()"},
      {"struct S();", "struct S unnamed();"},
      {"struct S { #[a] pub(in crate::x) r#type: Vec<u8> }", "struct S named(r#type: Vec<u8>)"},
      {"struct S(pub (A, B), pub(crate) C, pub (crate::D));",
       "struct S unnamed(tuple(A, B), C, paren(crate::D));"},
      {"struct S { gen: u8, try: u8 }", "struct S named(gen: u8, try: u8)"},
      {"#[derive(X)]\n/// doc\npub enum E<'a, T: 'a> where T: Copy {\n"
       "  A, B(T,), C { c: &'a T } = 3, #[default] D = 1 << 2,\n}",
       "enum E { A unit, B unnamed(T), C named(c: ref('a T)) = lit, D unit = binary } <2> "
       "where attrs=2"},
      {"enum E {}", "enum E { }"},
      {"enum E { A = -1, B = 0x10 as isize, C = { 1 + 2 }, D = X::Y, E = f(1) }",
       "enum E { A unit = unary, B unit = cast, C unit = block, D unit = path, E unit = call }"},
      {"union U { a: u8, b: f32 }", "union U named(a: u8, b: f32)"},
      {"union U<T: Copy> where T: Send { a: T }", "union U named(a: T) <1> where"},
      {"struct S<const N: usize = 3, T = u8>([T; N]);",
       "struct S unnamed(array(T; const(N))); <2>"},
      {"struct S<T: ?Sized + 'static>(Box<dyn Fn(&T) -> u8 + Send>);",
       "struct S unnamed(Box<dyn(Fn(ref(T)) -> u8 + Send)>); <1>"},
      {"struct S<'a>(for<'b> fn(&'b u8) -> &'a u8, [u8; 4], (), (u8,), *const u8, !);",
       "struct S unnamed(fn(for<'b> (ref('b u8)) -> ref('a u8)), array(u8; const(4)), "
       "tuple(), tuple(u8,), ptr(const u8), !); <1>"},
      {"pub struct S(m!(x), <T as Tr>::Out, impl Tr);",
       "struct S unnamed(macro(m!(x)), qself(T as Tr)::Out, impl(Tr));"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    Source src(c.src);
    DeriveInput input = src.must_parse<DeriveInput>(parse_derive_input);
    EXPECT_EQ(shape(input), c.shape);
    // The input is printed twice. This first pass must come before the sources are dropped,
    // because it covers printing while the parsed groups are still held; the second pass covers
    // groups built from the nodes.
    EXPECT_TRUE(same_groups(src.tokens, tokens_of(input)));
    drop_input_sources(input);
    expect_same_tokens(src.tokens, tokens_of(input));
  }
}

// The field lists get their room from a guess made after the first field;
// every list must come out whole however far the later fields are from
// that guess: much longer or much shorter than the first, or few of them.
TEST(ItemTest, FieldListsOfEveryShapeComeOutWhole) {
  struct Case {
    const char* what;
    const char* first;
    // Text of each field after the first. It must contain `{}`, which the loop below replaces with
    // the field's index.
    const char* later;
    bool named;
  };
  const Case cases[] = {
      {"short first, long later", "a0: u8",
       "#[x(y = \"z\")] #[w] pub(crate) a{}: Vec<Option<(u8, u16)>>", true},
      {"long first, short later", "#[x(y = \"z\")] #[w] pub(crate) a0: Vec<Option<(u8, u16)>>",
       "a{}: u8", true},
      {"alike", "pub a0: Option<u32>", "pub a{}: Option<u32>", true},
      {"tuple, short first", "u8", "#[a] pub ::std::vec::Vec<[u8; {}]>", false},
      {"tuple, long first", "#[a] pub ::std::vec::Vec<[u8; 0]>", "u{}", false},
  };
  for (const Case& c : cases) {
    // A count of 1 leaves just the first field, so the guess has no later field to serve; 60 takes
    // the list far past it.
    for (int n : {1, 2, 3, 5, 17, 60}) {
      for (bool trailing : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(n) + " fields" +
                     (trailing ? ", trailing comma" : ""));
        std::string fields = c.first;
        // Starts at 1 because `first` already stands for field 0. With n = 3 and the pattern `a{}:
        // u8`, this adds `a1: u8` and `a2: u8`.
        for (int i = 1; i < n; ++i) {
          std::string later = c.later;
          later.replace(later.find("{}"), 2, std::to_string(i));
          fields += ", " + later;
        }
        if (trailing) fields += ",";
        // A tuple struct ends in a semicolon and a braced one does not, so the two forms need
        // different text around the same field list.
        std::string text = c.named ? "struct S { " + fields + " }" : "struct S(" + fields + ");";
        Source src(text.c_str());
        DeriveInput input = src.must_parse<DeriveInput>(parse_derive_input);
        const Fields& parsed = get<DataStruct>(input.data).fields;
        const Punctuated<Field>* list = parsed.list();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->size(), static_cast<std::size_t>(n));
        // Separators lie between fields, and a trailing comma adds one more: three fields have two
        // separators without it and three with it. A single field without it has none.
        EXPECT_EQ(list->seps.size(), static_cast<std::size_t>(trailing ? n : n - 1));
        if (c.named) {
          for (int i = 0; i < n; ++i) {
            // Checking each name against its index shows that no field was lost, repeated or
            // moved, which the size alone would not tell.
            EXPECT_EQ(list->items[static_cast<std::size_t>(i)].ident->text,
                      "a" + std::to_string(i));
          }
        }
        EXPECT_TRUE(same_groups(src.tokens, tokens_of(input)));
        drop_input_sources(input);
        expect_same_tokens(src.tokens, tokens_of(input));
      }
    }
  }
}

TEST(ItemTest, StructAndEnumItemsRoundTrip) {
  const char* structs[] = {
      "struct S;",
      "#[a] pub struct S<T>(pub T, u8) where T: X;",
      "struct S<T> where T: X { #[serde(default)] pub a: T, b: Option<u8>, }",
  };
  for (const char* text : structs) {
    SCOPED_TRACE(text);
    Source src(text);
    ItemStruct item = src.must_parse<ItemStruct>(parse_item_struct);
    EXPECT_TRUE(same_groups(src.tokens, tokens_of(item)));
    drop_field_sources(item.fields);
    expect_same_tokens(src.tokens, tokens_of(item));
  }
  const char* enums[] = {
      "enum E { A }",
      "pub enum E<T> where T: X { A, B(T), C { c: T } = 3, }",
  };
  for (const char* text : enums) {
    SCOPED_TRACE(text);
    Source src(text);
    ItemEnum item = src.must_parse<ItemEnum>(parse_item_enum);
    EXPECT_TRUE(same_groups(src.tokens, tokens_of(item)));
    // `ItemEnum` holds its brace directly and `drop_input_sources` takes only a `DeriveInput`, so
    // the enum's own group is reset here before those of its variants.
    item.brace.source.reset();
    for (Variant& v : item.variants.items) drop_field_sources(v.fields);
    expect_same_tokens(src.tokens, tokens_of(item));
  }
}

// Spacing plays no part; the tokens inside the parentheses decide. `(crate)` alone restricts, but
// `(crate::A)` is a parenthesized type, although both begin with the same keyword. The `in` form
// takes a whole path, as in `pub(in a::b)`.
TEST(ItemTest, VisibilityRestrictionOnlyWhenShapedLikeOne) {
  struct Case {
    const char* field;
    /// `pub`, `pub(...)` with the restriction's tokens, or `inherited`.
    const char* vis;
    const char* ty;
  };
  const Case cases[] = {
      {"A", "inherited", "A"},
      {"pub A", "pub", "A"},
      {"pub(crate) A", "pub(crate)", "A"},
      {"pub(self) A", "pub(self)", "A"},
      {"pub(super) A", "pub(super)", "A"},
      {"pub(in a::b) A", "pub(in a::b)", "A"},
      {"pub(in crate) A", "pub(in crate)", "A"},
      {"pub (A, B)", "pub", "tuple(A, B)"},
      {"pub (crate::A)", "pub", "paren(crate::A)"},
      {"pub (A)", "pub", "paren(A)"},
      {"pub(crate) (A)", "pub(crate)", "paren(A)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Source src(std::string("struct S(") + c.field + ");");
    ItemStruct item = src.must_parse<ItemStruct>(parse_item_struct);
    const Field& f = item.fields.list()->items.at(0);
    std::string vis = "inherited";
    if (f.vis.pub_tok) {
      vis = "pub";
      // `stream()` gives only the tokens inside the group, so the parentheses are put back by hand
      // to match the expected text.
      if (f.vis.restriction) vis += "(" + print(f.vis.restriction->stream()) + ")";
    }
    EXPECT_EQ(vis, c.vis);
    EXPECT_EQ(f.vis.inherited(), !f.vis.pub_tok);
    EXPECT_EQ(dump(f.ty), c.ty);
  }
  // The same rule for named fields: a group that is no restriction is an
  // error there.
  Source bad("struct S { pub(a) x: u8 }");
  Result<ItemStruct> r = parse_all<ItemStruct>(bad.tokens, parse_item_struct);
  ASSERT_FALSE(r.ok());
  // Column 15 is the parenthesis after `pub`. A named field needs its name there, so the group
  // cannot be taken as a type the way it is in a tuple struct.
  EXPECT_EQ(bad.describe(r.error()), "1:15: expected identifier");
}

// Attributes, doc comments and visibility all belong to the field, so its span begins with them.
// In `struct S { ` the field starts at column 12, in `struct S(` at column 10.
TEST(ItemTest, FieldSpanIsItsFirstToken) {
  struct Case {
    const char* src;
    /// Column of the field's first token.
    int column;
  };
  const Case cases[] = {
      {"struct S { #[a] pub x: u8 }", 12},
      {"struct S { /// d\n x: u8 }", 12},
      {"struct S { pub(crate) x: u8 }", 12},
      {"struct S { x: u8 }", 12},
      {"struct S { r#x: u8 }", 12},
      {"struct S(u8);", 10},
      {"struct S(&'a u8);", 10},
      {"struct S(::a::B);", 10},
      {"struct S([u8; 2]);", 10},
      {"struct S(#[a] u8);", 10},
      {"struct S(<T as Tr>::X);", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    Source src(c.src);
    ItemStruct item = src.must_parse<ItemStruct>(parse_item_struct);
    const Field& f = item.fields.list()->items.at(0);
    EXPECT_EQ(src.where(f.span()), "1:" + std::to_string(c.column));
  }
}

TEST(ItemTest, EditedFieldsPrintInPlace) {
  Source src("#[x] pub struct S { a: u8, #[old] pub b: u16, }");
  ItemStruct item = src.must_parse<ItemStruct>(parse_item_struct);
  Source added("#[serde(skip)]");
  Attribute attr = added.must_parse<Attribute>(parse_outer_attribute);
  Punctuated<Field>& fields = *item.fields.list();
  // The edits go straight to the nodes and no source is reset by hand, unlike in the round-trip
  // tests. Printing has to notice by itself that the held groups no longer match.
  fields.items[0].attrs.push_back(attr);
  fields.items[1].attrs.clear();
  TokenStream printed = tokens_of(item);
  EXPECT_EQ(print(printed),
            print(Source("#[x] pub struct S { #[serde(skip)] a: u8, pub b: u16, }").tokens));
  // Everything that came from the input keeps its span; the brace group is
  // made anew with the old group's span.
  ASSERT_EQ(printed.size(), src.tokens.size());
  for (std::size_t i = 0; i < printed.size(); ++i) {
    // Both edits lie inside the braces, so the outer tokens still pair up one to one by index.
    EXPECT_EQ(printed[i].span(), src.tokens[i].span()) << i;
  }
  const TokenStream& inner = printed.back().group()->stream();
  EXPECT_EQ(inner[0].span(), added.tokens[0].span());
  // The added attribute takes two tokens, `#` and its bracket group, so the field name `a` moves
  // from index 0 to index 2 and keeps its old span.
  EXPECT_EQ(inner[2].span(), src.tokens.back().group()->stream()[0].span());
  // The field now begins with the added `#`, so its span is that token's place in its own source,
  // 1:1, and no longer that of `a` at column 21.
  EXPECT_EQ(src.where(fields.items[0].span()), "1:1");

  // The same in an enum: nothing is marked, and the enum prints the edit.
  Source e("enum E { A(u8), B { #[y] b: u8 } }");
  ItemEnum en = e.must_parse<ItemEnum>(parse_item_enum);
  en.variants.items[0].fields.list()->items[0].attrs.push_back(attr);
  en.variants.items[1].fields.list()->items[0].attrs.clear();
  EXPECT_EQ(print(tokens_of(en)),
            print(Source("enum E { A(#[serde(skip)] u8), B { b: u8 } }").tokens));

  // A replaced meta is seen.
  Source m("struct S { #[a] x: u8 }");
  ItemStruct ms = m.must_parse<ItemStruct>(parse_item_struct);
  Path path = Source("b").must_parse<Path>(parse_mod_path);
  // Only the meta changes; the bracket keeps the source it was parsed from. Printing that group
  // without comparing it to the meta would still give `#[a]`.
  ms.fields.list()->items[0].attrs[0].meta = Meta(path);
  EXPECT_EQ(print(tokens_of(ms)), print(Source("struct S { #[b] x: u8 }").tokens));
}

// A name is any identifier that is no keyword, a raw one, or one of the
// words that became keywords only in later editions; the test is the same
// for an item, a field and a variant.
TEST(ItemTest, NamesAreIdentifiersThatNoKeywordTakes) {
  struct Case {
    const char* name;
    bool accepted;
  };
  const Case cases[] = {
      {"a", true},       {"A", true},   {"_a", true},      {"a_", true},    {"r#type", true},
      {"r#dyn", true},   {"r#a", true}, {"async", true},   {"await", true}, {"dyn", true},
      {"try", true},     {"gen", true}, {"generic", true}, {"tr", true},    {"_", false},
      {"struct", false}, {"fn", false}, {"self", false},   {"Self", false}, {"crate", false},
      {"super", false},  {"in", false}, {"as", false},     {"union", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::pair<const char*, const char*> items[] = {
        {"struct ", ";"}, {"struct S { ", ": u8 }"}, {"enum E { ", " }"}};
    for (const auto& [before, after] : items) {
      std::string text = before + std::string(c.name) + after;
      SCOPED_TRACE(text);
      Source src(text);
      Result<DeriveInput> r = parse_all<DeriveInput>(src.tokens, parse_derive_input);
      if (c.accepted) {
        EXPECT_TRUE(r.ok()) << src.describe(r.error());
      } else {
        ASSERT_FALSE(r.ok());
        // The name starts right after the prefix and columns count from 1: `struct ` has 7
        // characters, so a refused name is reported at column 8, and after `enum E { ` at column
        // 10.
        std::string at = std::to_string(std::string(before).size() + 1);
        EXPECT_EQ(src.describe(r.error()), "1:" + at + ": expected identifier");
      }
    }
  }
}

TEST(ItemTest, SyntaxErrorsPointAtTheOffendingToken) {
  struct Case {
    const char* src;
    // When tokens run out at the top level, the error stands at `call site`. Inside a group it
    // stands at that group's opening: `struct S { a }` reports 1:10, the brace.
    const char* error;
  };
  const Case cases[] = {
      {"struct S", "call site: unexpected end of input, expected one of: `{`, `(`, `;`"},
      {"struct S where T: X", "call site: unexpected end of input, expected one of: `{`, `;`"},
      {"struct S { a }", "1:10: unexpected end of input, expected `:`"},
      {"struct S { a: u8 b: u8 }", "1:18: expected `,`"},
      {"struct S(u8)", "call site: unexpected end of input, expected `;`"},
      {"struct S(u8) {}", "1:14: expected `;`"},
      {"struct S {} x", "1:13: unexpected token"},
      {"struct struct;", "1:8: expected identifier"},
      {"struct S(pub(in) u8);", "1:13: unexpected end of input, expected identifier"},
      {"enum E { A B }", "1:12: expected `,`"},
      {"enum E { A = }", "1:8: unexpected end of input, expected expression"},
      {"enum E { pub A }", "1:10: expected identifier"},
      {"enum E;", "1:7: expected `{`"},
      {"union U;", "1:8: expected `{`"},
      {"union U(u8);", "1:8: expected `{`"},
      {"fn f() {}", "1:1: expected one of: `struct`, `enum`, `union`"},
      {"#![a] struct S;", "1:1: expected outer attribute, found inner attribute"},
      {"", "call site: unexpected end of input, expected one of: `struct`, `enum`, `union`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    Source src(c.src);
    Result<DeriveInput> r = parse_all<DeriveInput>(src.tokens, parse_derive_input);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(src.describe(r.error()), c.error);
  }
  // Each item parser takes only its own keyword.
  Source e("enum E {}");
  // The derive parser accepts all three keywords, so these calls go to the item parsers directly
  // to show that each refuses the others' input.
  Result<ItemStruct> s = parse_all<ItemStruct>(e.tokens, parse_item_struct);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(e.describe(s.error()), "1:1: expected `struct`");
  Source st("struct S;");
  Result<ItemEnum> en = parse_all<ItemEnum>(st.tokens, parse_item_enum);
  ASSERT_FALSE(en.ok());
  EXPECT_EQ(st.describe(en.error()), "1:1: expected `enum`");
  Source u("union U { a: u8 }");
  Result<ItemStruct> us = parse_all<ItemStruct>(u.tokens, parse_item_struct);
  ASSERT_FALSE(us.ok());
}

TEST(ItemTest, DeepTypesInFieldsAreAnErrorNotACrash) {
  // As deep as rustc compiles references (3,464 levels), then far deeper.
  for (int depth : {3464, 100000}) {
    SCOPED_TRACE(depth);
    std::string ty;
    for (int i = 0; i < depth; ++i) ty += "&";
    Source src("struct S(" + ty + "u8);");
    // Starts as an error so that a parse that never ran cannot pass: its text differs from
    // `kNestingTooDeep`, which every failure below is compared with.
    Result<ItemStruct> r = MessageListError("not run", kCallSite);
    run_on_engine_stack([&] { r = parse_all<ItemStruct>(src.tokens, parse_item_struct); });
    if (depth < 100000) {
      // At 3,464 levels the outcome depends on the stack. If the depth fits, parsing must succeed;
      // if not, it may succeed or fail, but a failure must be the nesting error.
      if (fits_engine_stack(depth)) {
        ASSERT_TRUE(r.ok()) << src.describe(r.error());
      } else if (!r.ok()) {
        EXPECT_EQ(r.error().first().text, kNestingTooDeep);
      }
      continue;
    }
    // Reached only with 100,000 levels, where success is not accepted on any stack.
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().first().text, kNestingTooDeep);
  }
}

}  // namespace
}  // namespace tarvex::test
