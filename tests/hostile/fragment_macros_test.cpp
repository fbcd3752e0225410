// Items built by a declarative macro from its fragments (each part in an
// invisible group) under every macro: the same expansion, token for token and
// span for span, as the item written out, with the groups kept where the item
// is printed again, and the same diagnostics at the same places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/entry.h"
#include "hostile/hostile_util.h"
#include "platform/syntax/fragments.h"
#include "support/test_util.h"
#include "support/token_compare.h"

namespace tarvex::test {
namespace {

using hostile::name_of;

struct Case {
  MacroId id;
  const char* args;
  const char* item;
  // `line:col: message` of each error the item gives; none for an expansion.
  std::vector<std::string> errors;
};

TEST(FragmentMacrosTest, GroupedItemsExpandAsWrittenOut) {
  const Case cases[] = {
      {MacroId::SkipSerializingNone,
       "",
       "#[$[derive(Serialize)]] $[pub(crate)] struct S<$['a], T: $[Clone]> where T: $['a] {\n"
       "  $[pub] a: $[Option<T>],\n"
       "  #[$[serde(rename = \"x\")]] $[] b: Option<&$['a] u8>,\n"
       "  #[$[serde(skip_serializing_if = \"f\")]] c: Option<u8>,\n"
       "}",
       {}},
      {MacroId::SkipSerializingNone,
       "",
       "$[pub] enum E<$['a]> { A($[pub] $[Option<&$['a] u8>]), B { b: Option<u8> } }",
       {}},
      {MacroId::SerdeAs,
       "",
       "#[$[doc = \" d\"]] $[pub] struct S<$['a]> {\n"
       "  #[$[serde_as(as = \"Vec<DisplayFromStr>\")]] $[pub] a: $[Vec<u8>],\n"
       "  #[serde_as(as = $[\"Option<_>\"])] b: Option<&$['a] u8>,\n"
       "  #[serde_as($[as = \"_\"])] c: $[u8],\n"
       "}",
       {}},
      {MacroId::SerdeAs, "$[crate = \"::k\"]", "enum E { A(#[$[serde_as(as = \"X\")]] u8) }", {}},
      {MacroId::DeserializeFromStr,
       "",
       "#[$[tarvex(crate = \"::k\")]] $[pub] struct S<$['a], T: $[std::str::FromStr]>"
       "(&$['a] T) where $[T]: $[Clone];",
       {}},
      {MacroId::SerializeDisplay,
       "",
       "$[pub] enum E<$['a], const N: usize = $[3]> where $['a]: 'static "
       "{ A = $[1], B(&$['a] [u8; $[N]]) }",
       {}},
      {MacroId::ConsumeSerdeAsAttributes, "", "$[pub] struct S { #[$[serde_as]] a: u8 }", {}},
      {MacroId::Apply,
       "$[Option<u8>] => #[$[serde(default)]], &$['a] $[u8] => #[$[a]]",
       "$[pub] struct S<$['a]> { a: Option<u8>, b: &'a u8, c: $[&$['a] u8] }",
       {}},
      // Errors land where they land in the item written out.
      {MacroId::SkipSerializingNone,
       "",
       "$[pub] union U { a: u8 }",
       {"call site: The attribute can only be applied to struct or enum definitions."}},
      {MacroId::SerdeAs,
       "",
       "struct S { #[$[serde_as(as = \"Vec<\")]] a: u8, #[serde_as($[as = 1])] b: u8 }",
       {"1:30: Unknown literal value `Vec<`", "1:65: Unexpected type `int`"}},
      {MacroId::Apply,
       "&$['a] u8 => #[a], $[Vec<u8>] #[b]",
       "struct S<'a> { a: &'a u8, b: Vec<u8> }",
       {"1:31: expected `=>`"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(name_of(c.id)) + " on " + c.item + " with " + c.args);
    Source src(c.item);
    const TokenStream args = src.lex_more(c.args);
    const TokenStream item = fragments(src.tokens, true);
    ASSERT_GT(count_invisible(item) + count_invisible(fragments(args, true)), 0u);
    TokenStream grouped = expand(c.id, fragments(args, true), item);
    TokenStream bare = expand(c.id, fragments(args, false), fragments(src.tokens, false));
    EXPECT_EQ(compile_errors(src, bare), c.errors);
    EXPECT_EQ(compile_errors(src, grouped), c.errors);
    EXPECT_TRUE(same_tokens(bare, flatten_invisible(grouped)));
    // `serde_as` rewrites the attributes it reads and `apply` adds its
    // rules' attributes; `skip_serializing_none` hands back every group.
    if (c.errors.empty() && c.id == MacroId::SkipSerializingNone) {
      EXPECT_EQ(count_invisible(grouped), count_invisible(item));
    }
  }
}

}  // namespace
}  // namespace tarvex::test
