// Token runs: input leaves that an answer holds unchanged travel back as
// runs of span handles, which the loader answers with its own tokens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bridge/abi.h"
#include "bridge/wire.h"
#include "entry/entry.h"
#include "platform/lexer.h"

namespace tarvex::bridge {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Wire records written by hand.
class Rec {
 public:
  Rec& u8(std::uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  Rec& u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  Rec& text(const std::string& s) {
    u32(static_cast<std::uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  Rec& ident(std::uint32_t span, const std::string& s, bool raw = false) {
    return u8(1).u32(span).u8(raw ? 1 : 0).text(s);
  }
  Rec& punct(std::uint32_t span, char c, bool joint) {
    return u8(2).u32(span).u8(static_cast<std::uint8_t>(c)).u8(joint ? 1 : 0);
  }
  Rec& lit(std::uint32_t span, const std::string& s) { return u8(3).u32(span).text(s); }
  Rec& open(std::uint32_t span, Delimiter d) {
    return u8(4).u32(span).u8(static_cast<std::uint8_t>(d));
  }
  Rec& close() { return u8(5); }
  Rec& ref(std::uint32_t k) { return u8(6).u32(k); }
  Rec& run(std::uint32_t first, std::uint32_t count) { return u8(7).u32(first).u32(count); }

  Bytes bytes;
};

// `a::b (c) "s"`, handles 1 to 7.
Bytes sample_input() {
  return Rec()
      .ident(1, "a")
      .punct(2, ':', true)
      .punct(3, ':', false)
      .ident(4, "b")
      .open(5, Delimiter::Parenthesis)
      .ident(6, "c")
      .close()
      .lit(7, "\"s\"")
      .bytes;
}

// How a case turns the decoded input into an answer.
using Edit = void (*)(TokenStream&);

TEST(TokenRunTest, UnchangedLeavesBecomeRunsAndEditsBreakThem) {
  struct Case {
    const char* name;
    Edit edit;
    Bytes expected;
  };
  const Case cases[] = {
      {"unchanged", [](TokenStream&) {}, Rec().run(1, 4).ref(1).run(7, 1).bytes},
      {"raw flag set", [](TokenStream& ts) { ts[0] = Ident("a", 1, true); },
       Rec().ident(1, "a", true).run(2, 3).ref(1).run(7, 1).bytes},
      {"spacing changed", [](TokenStream& ts) { ts[1] = Punct(':', Spacing::Alone, 2); },
       Rec().run(1, 1).punct(2, ':', false).run(3, 2).ref(1).run(7, 1).bytes},
      {"text changed", [](TokenStream& ts) { ts[5] = Literal("\"t\"", 7); },
       Rec().run(1, 4).ref(1).lit(7, "\"t\"").bytes},
      {"kind changed", [](TokenStream& ts) { ts[3] = Punct(';', Spacing::Alone, 4); },
       Rec().run(1, 3).punct(4, ';', false).ref(1).run(7, 1).bytes},
      {"token inserted",
       [](TokenStream& ts) { ts.insert(ts.begin() + 3, TokenTree(Ident("x", kCallSite))); },
       Rec().run(1, 3).ident(0, "x").run(4, 1).ref(1).run(7, 1).bytes},
      {"order swapped", [](TokenStream& ts) { std::swap(ts[0], ts[1]); },
       Rec().run(2, 1).run(1, 1).run(3, 2).ref(1).run(7, 1).bytes},
      {"group rebuilt",
       [](TokenStream& ts) {
         TokenStream inner = ts[4].group()->stream();
         ts[4] = Group(Delimiter::Bracket, std::move(inner), 5);
       },
       Rec().run(1, 4).open(5, Delimiter::Bracket).run(6, 1).close().run(7, 1).bytes},
      {"leaf moved out of its group, continuing into the next handle",
       [](TokenStream& ts) {
         TokenTree c = ts[4].group()->stream()[0];
         ts[4] = c;
       },
       Rec().run(1, 4).run(6, 2).bytes},
  };
  const Bytes input = sample_input();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<InputGroup> groups;
    InputLeaves leaves(input.size());
    Result<TokenStream> decoded = decode(input.data(), input.size(), 8, groups, &leaves);
    ASSERT_TRUE(decoded.ok()) << decoded.error().first().text;
    TokenStream answer = std::move(decoded).value();
    c.edit(answer);
    Result<Bytes> bytes = encode(answer, groups, 8, &leaves);
    ASSERT_TRUE(bytes.ok()) << bytes.error().first().text;
    EXPECT_EQ(*bytes, c.expected);
  }
}

TEST(TokenRunTest, LeavesThatCannotBeToldApartTravelInFull) {
  struct Case {
    const char* name;
    Bytes input;
    std::size_t limit;
    bool with_leaves;
    Bytes expected;
  };
  const Case cases[] = {
      {"two leaves with one handle", Rec().ident(1, "a").ident(1, "b").bytes, 100, true,
       Rec().ident(1, "a").ident(1, "b").bytes},
      {"handles past the table", Rec().ident(2, "a").ident(3, "a").punct(4, '+', false).bytes, 3,
       true, Rec().run(2, 1).ident(3, "a").punct(4, '+', false).bytes},
      {"the call site", Rec().ident(0, "a").ident(1, "b").ident(0, "c").bytes, 100, true,
       Rec().ident(0, "a").run(1, 1).ident(0, "c").bytes},
      {"no table", Rec().ident(1, "a").punct(2, '+', false).bytes, 100, false,
       Rec().ident(1, "a").punct(2, '+', false).bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<InputGroup> groups;
    InputLeaves leaves(c.limit);
    InputLeaves* noted = c.with_leaves ? &leaves : nullptr;
    Result<TokenStream> decoded = decode(c.input.data(), c.input.size(), 10, groups, noted);
    ASSERT_TRUE(decoded.ok()) << decoded.error().first().text;
    Result<Bytes> bytes = encode(*decoded, groups, 10, noted);
    ASSERT_TRUE(bytes.ok()) << bytes.error().first().text;
    EXPECT_EQ(*bytes, c.expected);
  }
}

TEST(TokenRunTest, RunsAreNoInput) {
  const Bytes input = Rec().ident(1, "a").run(1, 1).bytes;
  std::vector<InputGroup> groups;
  Result<TokenStream> r = decode(input.data(), input.size(), 10, groups);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().first().text, "malformed token buffer: unknown record tag 7 at byte 11");
}

// The tag of every record of an answer, and the texts of its identifiers.
struct Census {
  std::vector<int> tags;
  std::vector<std::string> idents;
};

Census census(const std::uint8_t* p, std::size_t n) {
  Census c;
  std::size_t i = 0;
  auto u32 = [&](std::size_t at) {
    return static_cast<std::size_t>(p[at]) | static_cast<std::size_t>(p[at + 1]) << 8 |
           static_cast<std::size_t>(p[at + 2]) << 16 | static_cast<std::size_t>(p[at + 3]) << 24;
  };
  while (i < n) {
    const int tag = p[i];
    c.tags.push_back(tag);
    switch (tag) {
      case 1:
        c.idents.emplace_back(reinterpret_cast<const char*>(p + i + 10), u32(i + 6));
        i += 10 + u32(i + 6);
        break;
      case 2:
        i += 7;
        break;
      case 3:
        i += 9 + u32(i + 5);
        break;
      case 4:
        i += 6;
        break;
      case 5:
        i += 1;
        break;
      case 6:
        i += 5;
        break;
      case 7:
        i += 9;
        break;
      default:
        ADD_FAILURE() << "unknown tag " << tag;
        return c;
    }
  }
  return c;
}

TEST(TokenRunTest, AnAttributeMacroSendsBackOnlyWhatItAdds) {
  SourceMap map;
  Result<TokenStream> item =
      lex("#[derive(Serialize)]\nstruct S {\n    a: Option<u8>,\n    pub b: u8,\n}\n", map,
          map.add_file("item.rs"));
  ASSERT_TRUE(item.ok());
  const auto spans = static_cast<std::uint32_t>(map.size());
  Result<Bytes> wire = encode(*item, {}, spans);
  ASSERT_TRUE(wire.ok());
  const auto id = static_cast<std::uint32_t>(MacroId::SkipSerializingNone);
  std::uint8_t* out = nullptr;
  std::size_t len = 0;
  ASSERT_EQ(tarvex_expand(id, spans, nullptr, 0, wire->data(), wire->size(), &out, &len),
            kAnswered);
  Result<Bytes> records = compact_to_records(out, len);
  tarvex_free(out);
  ASSERT_TRUE(records.ok()) << records.error().first().text;
  // The same expansion written without the table of input leaves.
  std::vector<InputGroup> groups;
  Result<TokenStream> decoded = decode(wire->data(), wire->size(), spans, groups);
  ASSERT_TRUE(decoded.ok());
  Result<Bytes> full =
      encode(expand(MacroId::SkipSerializingNone, TokenStream(), *decoded), groups, spans);
  ASSERT_TRUE(full.ok());
  for (bool runs : {true, false}) {
    SCOPED_TRACE(runs ? "the C entry" : "without input leaves");
    Census c = runs ? census(records->data(), records->size()) : census(full->data(), full->size());
    const bool has_run = std::find(c.tags.begin(), c.tags.end(), 7) != c.tags.end();
    EXPECT_EQ(has_run, runs);
    if (runs) {
      // Every identifier written out is one of the added attribute's.
      EXPECT_EQ(c.idents, (std::vector<std::string>{"serde", "skip_serializing_if"}));
    } else {
      // The derive attribute is a group of its own, sent back by reference.
      EXPECT_EQ(c.idents, (std::vector<std::string>{"struct", "S", "serde", "skip_serializing_if",
                                                    "a", "Option", "u8", "pub", "b", "u8"}));
    }
  }
}

}  // namespace
}  // namespace tarvex::bridge
