// The compact answer the loader reads: 32-bit records, texts apart, leaves
// the answer holds more than once written as repeats of the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/abi.h"
#include "bridge/wire.h"
#include "entry/entry.h"
#include "options/compile_error.h"
#include "platform/lexer.h"
#include "platform/print.h"
#include "platform/token_equal.h"
#include "wire/wire_check.h"

namespace tarvex::bridge {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Words = std::vector<std::uint32_t>;

// The first word of a compact record.
std::uint32_t head(CompactTag tag, std::uint32_t payload = 0) {
  return static_cast<std::uint32_t>(tag) | payload << 8;
}

// A compact answer: its header, `records`, then `texts`.
Bytes compact(const Words& records, const std::string& texts) {
  Words all{static_cast<std::uint32_t>(records.size()), static_cast<std::uint32_t>(texts.size()),
            0};
  all.insert(all.end(), records.begin(), records.end());
  Bytes out(4 * all.size() + texts.size());
  std::memcpy(out.data(), all.data(), 4 * all.size());
  if (!texts.empty()) std::memcpy(out.data() + 4 * all.size(), texts.data(), texts.size());
  return out;
}

// The record words of a compact answer, its texts, and its call site.
struct Parts {
  Words records;
  std::string texts;
  std::uint32_t call_site = 0;
};

Parts parts(const Bytes& b) {
  Parts p;
  if (b.size() < 12) {
    ADD_FAILURE() << "no header";
    return p;
  }
  std::uint32_t n = 0;
  std::memcpy(&n, b.data(), 4);
  std::memcpy(&p.call_site, b.data() + 8, 4);
  p.records.resize(n);
  if (n != 0) std::memcpy(p.records.data(), b.data() + 12, 4 * n);
  p.texts.assign(reinterpret_cast<const char*>(b.data()) + 12 + 4 * n, b.size() - 12 - 4 * n);
  return p;
}

// How many records of a compact answer have the tag `tag`.
int count_tag(const Words& records, CompactTag tag) {
  int count = 0;
  for (std::size_t i = 0; i < records.size();) {
    const auto t = static_cast<CompactTag>(records[i] & 0xFF);
    if (t == tag) ++count;
    if (t == CompactTag::Close || t == CompactTag::GroupAgain) {
      i += 1;
    } else if (t == CompactTag::TokenRun) {
      i += 3;
    } else if (t == CompactTag::Ident || t == CompactTag::Literal) {
      i += 4;
    } else {
      i += 2;
    }
  }
  return count;
}

// Calls the C entry and gives its answer.
Bytes call(MacroId id, std::uint32_t spans, const Bytes& args, const Bytes& item) {
  std::uint8_t* out = nullptr;
  std::size_t len = 0;
  const int rc =
      tarvex_expand(static_cast<std::uint32_t>(id), spans, args.empty() ? nullptr : args.data(),
                    args.size(), item.empty() ? nullptr : item.data(), item.size(), &out, &len);
  EXPECT_EQ(rc, kAnswered);
  Bytes b(out, out + len);
  tarvex_free(out);
  return b;
}

// The input buffers decoded as the bridge decodes them, and the expansion the
// answer to them must read back as.
struct Expected {
  TokenStream args;
  TokenStream item;
  Expansion expansion;
};

Expected expected_expansion(MacroId id, std::uint32_t spans, const Bytes& args, const Bytes& item) {
  std::vector<InputGroup> groups;
  Result<TokenStream> a = decode(args.data(), args.size(), spans, groups);
  Result<TokenStream> i = decode(item.data(), item.size(), spans, groups);
  if (!a.ok() || !i.ok()) {
    ADD_FAILURE() << "the input does not decode";
    return {};
  }
  Expected e{*a, *i, {}};
  e.expansion = expand_macro(id, e.args, e.item);
  return e;
}

// An answer that refers to no input, read back.
ReadAnswer read_alone(const Bytes& b, std::uint32_t spans) {
  Result<ReadAnswer> r = read_answer(b.data(), b.size(), spans, {}, {});
  if (!r.ok()) {
    ADD_FAILURE() << r.error().first().text;
    return {};
  }
  return std::move(r).value();
}

// One compile error at the call site saying `internal error in
// tarvex_macros: ` then `what`.
TokenStream error_tokens(const std::string& what) {
  return to_compile_errors(MessageListError("internal error in tarvex_macros: " + what, kCallSite));
}

// The bytes of every identifier's and literal's text in `tokens`, as often as
// each occurs.
std::size_t leaf_text_bytes(const TokenStream& tokens) {
  std::size_t n = 0;
  for (const TokenTree& tt : tokens) {
    if (const Ident* id = tt.ident()) n += id->text.size();
    if (const Literal* lit = tt.literal()) n += lit->text().size();
    if (const Group* g = tt.group()) n += leaf_text_bytes(g->stream());
  }
  return n;
}

TEST(CompactTest, RepeatedLeavesAreWrittenOnce) {
  // `a a r#a $crate $crate + + += "s" "s" 1` with spans 1 to 12.
  const TokenStream answer{
      Ident("a", 1),
      Ident("a", 2),
      Ident("a", 3, true),
      Ident("$crate", 4),
      Ident("$crate", 5),
      Punct('+', Spacing::Alone, 6),
      Punct('+', Spacing::Alone, 7),
      Punct('+', Spacing::Joint, 8),
      Punct('=', Spacing::Alone, 9),
      Literal("\"s\"", 10),
      Literal("\"s\"", 11),
      Literal("1", 12),
  };
  Result<Bytes> b = encode_compact(answer, {}, 13);
  ASSERT_TRUE(b.ok());
  const Parts p = parts(*b);
  EXPECT_EQ(p.texts, "aa$crate$crate\"s\"1");
  const Words expected{
      head(CompactTag::Ident),
      1,
      0,
      1,
      head(CompactTag::IdentAgain, 0),
      2,
      // Raw is another identifier.
      head(CompactTag::Ident, 1),
      3,
      1,
      1,
      // `$crate` is never repeated.
      head(CompactTag::Ident),
      4,
      2,
      6,
      head(CompactTag::Ident),
      5,
      8,
      6,
      head(CompactTag::Punct, '+'),
      6,
      head(CompactTag::PunctAgain, 0),
      7,
      // Joint is another character.
      head(CompactTag::Punct, '+' | 1u << 8),
      8,
      head(CompactTag::Punct, '='),
      9,
      head(CompactTag::Literal),
      10,
      14,
      3,
      head(CompactTag::LiteralAgain, 0),
      11,
      head(CompactTag::Literal),
      12,
      17,
      1,
  };
  EXPECT_EQ(p.records, expected);
  // Read back, the repeats are the tokens they stand for.
  EXPECT_TRUE(identical_tokens(read_alone(*b, 13).expansion.tokens, answer));
}

TEST(CompactTest, ManyTextsKeepTheirNumbersAsTheTableGrows) {
  // Texts of every length from 1 to 19, each as an identifier, a raw
  // identifier and (with quotes) a literal, all written twice: far more
  // texts than the first table holds, and identifiers that differ only in
  // their middle bytes or only in their raw flag.
  std::vector<std::string> words;
  for (int i = 0; i < 120; ++i) {
    std::string w = "x" + std::string(static_cast<std::size_t>(i % 18), 'a') + std::to_string(i);
    w[w.size() / 2] = static_cast<char>('b' + i % 20);
    if (w[w.size() / 2] >= '0' && w[w.size() / 2] <= '9') continue;
    words.push_back(w);
  }
  TokenStream answer;
  for (int round = 0; round < 2; ++round) {
    for (const std::string& w : words) {
      answer.push_back(Ident(w, 1));
      answer.push_back(Ident(w, 1, true));
      answer.push_back(Literal("\"" + w + "\"", 1));
    }
  }
  Result<Bytes> b = encode_compact(answer, {}, 2);
  ASSERT_TRUE(b.ok());
  const Parts p = parts(*b);
  const int n = static_cast<int>(words.size());
  EXPECT_EQ(count_tag(p.records, CompactTag::Ident), 2 * n);
  EXPECT_EQ(count_tag(p.records, CompactTag::Literal), n);
  EXPECT_EQ(count_tag(p.records, CompactTag::IdentAgain), 2 * n);
  EXPECT_EQ(count_tag(p.records, CompactTag::LiteralAgain), n);
  // The second round repeats the first in order: identifier k of the
  // answer's identifiers (plain and raw numbered together), literal k of
  // its literals.
  std::uint32_t ident = 0;
  std::uint32_t literal = 0;
  std::size_t at = p.records.size() - 3 * 2 * static_cast<std::size_t>(n);
  for (int i = 0; i < n; ++i, at += 6) {
    EXPECT_EQ(p.records[at], head(CompactTag::IdentAgain, ident++)) << words[i];
    EXPECT_EQ(p.records[at + 2], head(CompactTag::IdentAgain, ident++)) << words[i];
    EXPECT_EQ(p.records[at + 4], head(CompactTag::LiteralAgain, literal++)) << words[i];
  }
  EXPECT_TRUE(identical_tokens(read_alone(*b, 2).expansion.tokens, answer));
}

TEST(CompactTest, RepeatedGroupsAreWrittenOnce) {
  // `(a +) (a +) (a +)@9 () () [(a +)] [(a +)]`: spans 1 and 2 for the
  // leaves, 3 for the groups unless given.
  auto inner = [](Span span) {
    return Group(Delimiter::Parenthesis, TokenStream{Ident("a", 1), Punct('+', Spacing::Alone, 2)},
                 span);
  };
  const TokenStream answer{
      inner(3),
      inner(3),
      inner(9),
      Group(Delimiter::Parenthesis, {}, 3),
      Group(Delimiter::Parenthesis, {}, 3),
      Group(Delimiter::Bracket, TokenStream{inner(3)}, 3),
      Group(Delimiter::Bracket, TokenStream{inner(3)}, 3),
  };
  Result<Bytes> b = encode_compact(answer, {}, 10);
  ASSERT_TRUE(b.ok());
  const std::uint32_t open =
      head(CompactTag::Open, static_cast<std::uint32_t>(Delimiter::Parenthesis));
  const std::uint32_t kept = open | 1u << 16;
  const std::uint32_t bracket =
      head(CompactTag::Open, static_cast<std::uint32_t>(Delimiter::Bracket));
  const std::uint32_t close = head(CompactTag::Close);
  const Words expected{
      // Group 0, kept: the second `(a +)` and the two inside the brackets
      // repeat it.
      kept,
      3,
      head(CompactTag::Ident),
      1,
      0,
      1,
      head(CompactTag::Punct, '+'),
      2,
      close,
      head(CompactTag::GroupAgain, 0),
      // Another span is another group.
      open,
      9,
      head(CompactTag::IdentAgain, 0),
      1,
      head(CompactTag::PunctAgain, 0),
      2,
      close,
      // Empty groups are not repeated.
      open,
      3,
      close,
      open,
      3,
      close,
      // Group 4 holds a repeat of group 0, and is repeated itself.
      bracket | 1u << 16,
      3,
      head(CompactTag::GroupAgain, 0),
      close,
      head(CompactTag::GroupAgain, 4),
  };
  EXPECT_EQ(parts(*b).records, expected);
  const ReadAnswer read = read_alone(*b, 10);
  EXPECT_TRUE(identical_tokens(read.expansion.tokens, answer));
  EXPECT_EQ(read.records,
            "open 3 () keep; ident 1 a; punct 2 +; close; group again 0; open 9 (); "
            "ident again 0 at 1; punct again 0 at 2; close; open 3 (); close; open 3 (); close; "
            "open 3 [] keep; group again 0; close; group again 4");
}

TEST(CompactTest, EveryMacroAnswersWithItsExpansion) {
  struct Case {
    const char* name;
    MacroId id;
    const char* args;
    const char* item;
    // How many groups the compact answer repeats.
    int repeats;
    // Whether the answer is a compile error.
    bool error = false;
  };
  const Case cases[] = {
      // The attribute added to `a` and `d` is one group repeated.
      {"skip_serializing_none", MacroId::SkipSerializingNone, "",
       "#[derive(Serialize)]\nstruct S { a: Option<u8>, #[serialize_always] b: Option<u8>, c: u8,"
       " d: Option<u8> }",
       1},
      {"serde_as", MacroId::SerdeAs, "",
       "#[derive(Serialize)]\nstruct S { #[serde_as(as = \"Vec<DisplayFromStr>\")] a: Vec<u8>,"
       " #[serde_as(as = \"Option<_>\", no_default)] b: Option<u8> }",
       0},
      {"DeserializeFromStr", MacroId::DeserializeFromStr, "",
       "struct S<'a, T: Clone = u8, const N: usize = 1> where T: Copy { a: &'a T }", -1},
      {"SerializeDisplay", MacroId::SerializeDisplay, "", "enum E<T> { A(T), B }", -1},
      {"apply", MacroId::Apply, "Option => #[serde(default)], Vec<_> => #[serde(skip)]",
       "struct S { a: Option<u8>, #[tarvex(skip_apply)] b: Vec<u8>, c: Vec<u8> }", -1},
      {"an error", MacroId::SerdeAs, "nonsense = 1", "struct S;", 0, true},
      {"an unparsable item", MacroId::DeserializeFromStr, "", "fn f() {}", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SourceMap map;
    Result<TokenStream> args = lex(c.args, map, map.add_file("args.rs"));
    Result<TokenStream> item = lex(c.item, map, map.add_file("item.rs"));
    ASSERT_TRUE(args.ok() && item.ok());
    const auto spans = static_cast<std::uint32_t>(map.size());
    const Bytes a = encode(*args, spans).value();
    const Bytes i = encode(*item, spans).value();
    const Expected e = expected_expansion(c.id, spans, a, i);
    const Bytes packed = call(c.id, spans, a, i);
    ASSERT_FALSE(e.expansion.tokens.empty());
    Result<ReadAnswer> read = read_answer(packed.data(), packed.size(), spans, e.args, e.item);
    ASSERT_TRUE(read.ok()) << read.error().first().text;
    EXPECT_TRUE(identical_tokens(read->expansion.tokens, e.expansion.tokens, false))
        << print(read->expansion.tokens);
    EXPECT_EQ(read->expansion.call_site, e.expansion.call_site);
    // Runs and repeats make the compact answer's texts smaller than the
    // texts of the expansion's leaves; an error has nothing to repeat.
    if (c.error) {
      EXPECT_EQ(parts(packed).texts.size(), leaf_text_bytes(e.expansion.tokens));
    } else {
      EXPECT_LT(parts(packed).texts.size(), leaf_text_bytes(e.expansion.tokens));
    }
    // -1: whatever the template repeats.
    if (c.repeats >= 0) {
      EXPECT_EQ(count_tag(parts(packed).records, CompactTag::GroupAgain), c.repeats);
    }
  }
}

TEST(CompactTest, NoAnswerDependsOnAnEarlierCallsBuffers) {
  // The decoder's texts are views of the driver's buffers, which the driver
  // frees after the call: nothing of them may outlive it. Each macro answers
  // a second call exactly as the first, after the first call's buffers were
  // overwritten and freed.
  struct Case {
    MacroId id;
    const char* args;
    const char* item;
  };
  const Case cases[] = {
      {MacroId::SkipSerializingNone, "", "struct S { a: Option<u8>, b: u8 }"},
      {MacroId::SerdeAs, "", "struct S { #[serde_as(as = \"DisplayFromStr\")] a: u32 }"},
      {MacroId::DeserializeFromStr, "", "struct S<'a, T> { a: &'a T }"},
      {MacroId::SerializeDisplay, "", "enum E<T> { A(T), B }"},
      {MacroId::ConsumeSerdeAsAttributes, "", "struct S { #[serde_as(as = \"_\")] a: u8 }"},
      {MacroId::Apply, "Option => #[serde(default)]", "struct S { a: Option<u8>, b: u8 }"},
      {MacroId::SerdeAs, "crate = \"c\", nonsense", "struct S;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    SourceMap map;
    Result<TokenStream> args = lex(c.args, map, map.add_file("args.rs"));
    Result<TokenStream> item = lex(c.item, map, map.add_file("item.rs"));
    ASSERT_TRUE(args.ok() && item.ok());
    const auto spans = static_cast<std::uint32_t>(map.size());
    const Bytes a = encode(*args, spans).value();
    const Bytes i = encode(*item, spans).value();
    Bytes first;
    {
      Bytes a_copy = a;
      Bytes i_copy = i;
      first = call(c.id, spans, a_copy, i_copy);
      std::fill(a_copy.begin(), a_copy.end(), std::uint8_t{'#'});
      std::fill(i_copy.begin(), i_copy.end(), std::uint8_t{'#'});
    }
    EXPECT_EQ(call(c.id, spans, a, i), first);
  }
}

TEST(CompactTest, TheMacroDecidesWhatTheCallSiteStandsFor) {
  // Only a successful `skip_serializing_none` answer asks for the first
  // input token's hygiene; its errors and every other macro keep the
  // macro's call site.
  struct Case {
    const char* name;
    MacroId id;
    const char* item;
    CallSite call_site;
  };
  const Case cases[] = {
      {"skip_serializing_none", MacroId::SkipSerializingNone, "struct S { a: Option<u8> }",
       CallSite::FirstTokenHygiene},
      {"skip_serializing_none without fields", MacroId::SkipSerializingNone, "struct S;",
       CallSite::FirstTokenHygiene},
      {"skip_serializing_none failing", MacroId::SkipSerializingNone,
       "struct S { #[serialize_always] a: u8 }", CallSite::Macro},
      {"skip_serializing_none on a function", MacroId::SkipSerializingNone, "fn f() {}",
       CallSite::Macro},
      {"serde_as", MacroId::SerdeAs, "struct S { a: u8 }", CallSite::Macro},
      {"DeserializeFromStr", MacroId::DeserializeFromStr, "struct S;", CallSite::Macro},
      {"SerializeDisplay", MacroId::SerializeDisplay, "struct S;", CallSite::Macro},
      {"apply", MacroId::Apply, "struct S { a: u8 }", CallSite::Macro},
      {"consume derive", MacroId::ConsumeSerdeAsAttributes, "struct S { a: u8 }", CallSite::Macro},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SourceMap map;
    Result<TokenStream> item = lex(c.item, map, map.add_file("item.rs"));
    ASSERT_TRUE(item.ok());
    const auto spans = static_cast<std::uint32_t>(map.size());
    const Parts p = parts(call(c.id, spans, {}, encode(*item, spans).value()));
    EXPECT_EQ(p.call_site, static_cast<std::uint32_t>(c.call_site));
    // An error answer starts with `::core::compile_error!`.
    const bool error = !p.records.empty() && p.records[0] == head(CompactTag::Punct, ':' | 1u << 8);
    EXPECT_EQ(error, c.call_site == CallSite::Macro && c.id == MacroId::SkipSerializingNone);
  }
}

TEST(CompactTest, ErrorsComeInTheCompactLayout) {
  // A bad call, a malformed buffer and the firewall's own error.
  const Bytes bad_tag{9};
  const Bytes unknown = call(static_cast<MacroId>(0), 1, {}, {});
  const Bytes malformed = call(MacroId::SerdeAs, 1, {}, bad_tag);
  const std::pair<Bytes, TokenStream> answers[] = {
      {unknown, error_tokens("unknown macro id 0")},
      {malformed, error_tokens("malformed token buffer: unknown record tag 9 at byte 0")},
      {internal_error("x"), error_tokens("x")},
  };
  for (const auto& [packed, tokens] : answers) {
    const ReadAnswer read = read_alone(packed, 1);
    EXPECT_TRUE(identical_tokens(read.expansion.tokens, tokens));
    EXPECT_EQ(read.expansion.call_site, CallSite::Macro);
  }
  // The firewall answers a throwing call in the compact layout too.
  Work throws = [](const void*) -> Bytes { throw std::runtime_error("boom"); };
  std::uint8_t* out = nullptr;
  std::size_t len = 0;
  ASSERT_EQ(run_guarded(throws, nullptr, &out, &len), kAnswered);
  const Bytes got(out, out + len);
  tarvex_free(out);
  EXPECT_EQ(got, internal_error("boom"));
  EXPECT_TRUE(identical_tokens(read_alone(got, 1).expansion.tokens, error_tokens("boom")));
}

TEST(CompactTest, MalformedCompactAnswersAreRefused) {
  const std::uint32_t ident = head(CompactTag::Ident);
  struct Case {
    const char* name;
    Bytes bytes;
    const char* says;
  };
  Bytes short_header(7, 0);
  Bytes size_off = compact({ident, 1, 0, 1}, "a");
  size_off.push_back(0);
  Bytes unknown_call_site = compact({}, "");
  unknown_call_site[8] = 2;
  const Case cases[] = {
      {"short header", short_header, "header"},
      {"size off", size_off, "header"},
      {"truncated", compact({ident, 1, 0}, "a"), "truncated"},
      {"text outside", compact({ident, 1, 0, 2}, "a"), "outside"},
      {"unknown tag", compact({12, 1}, ""), "unknown record tag 12"},
      {"keep flag", compact({head(CompactTag::Open, 2u << 8), 1, head(CompactTag::Close)}, ""),
       "keep flag"},
      {"group repeat first", compact({head(CompactTag::GroupAgain)}, ""), "group not made"},
      {"group repeat inside it",
       compact({head(CompactTag::Open, 1u << 8), 1, head(CompactTag::GroupAgain),
                head(CompactTag::Close)},
               ""),
       "group not made"},
      {"group repeat not kept",
       compact({head(CompactTag::Open), 1, head(CompactTag::Close), head(CompactTag::GroupAgain)},
               ""),
       "not kept"},
      {"repeat first", compact({head(CompactTag::IdentAgain), 1}, ""), "not made"},
      {"punct repeat",
       compact({head(CompactTag::Punct, '+'), 1, head(CompactTag::PunctAgain, 1), 1}, ""),
       "not made"},
      {"literal repeat", compact({head(CompactTag::LiteralAgain), 1}, ""), "not made"},
      {"raw flag", compact({head(CompactTag::Ident, 2), 1, 0, 1}, "a"), "raw flag"},
      {"spacing", compact({head(CompactTag::Punct, '+' | 2u << 8), 1}, ""), "spacing"},
      {"delimiter", compact({head(CompactTag::Open, 4), 1, head(CompactTag::Close)}, ""),
       "delimiter"},
      {"close first", compact({head(CompactTag::Close)}, ""), "close without an open"},
      {"left open", compact({head(CompactTag::Open), 1}, ""), "left open"},
      {"unknown call site", unknown_call_site, "unknown call site 2"},
      {"text not UTF-8", compact({ident, 1, 0, 1}, "\xC3"), "not UTF-8"},
      {"span out of range", compact({head(CompactTag::Punct, '+'), 2}, ""), "out of range"},
      {"reference to no group", compact({head(CompactTag::GroupRef), 1}, ""),
       "reference to group 1 of 0"},
      {"run at the call site", compact({head(CompactTag::TokenRun), 0, 1}, ""), "call site"},
      {"empty run", compact({head(CompactTag::TokenRun), 1, 0}, ""), "empty run"},
      {"run over no leaf", compact({head(CompactTag::TokenRun), 1, 1}, ""), "no single input leaf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<ReadAnswer> r = read_answer(c.bytes.data(), c.bytes.size(), 2, {}, {});
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().first().text.find(c.says), std::string::npos) << r.error().first().text;
  }
}

}  // namespace
}  // namespace tarvex::bridge
