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
#include "platform/print.h"
#include "platform/token_equal.h"
#include "wire/wire_check.h"

namespace tarvex::bridge {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Input records written by hand.
class Rec {
 public:
  Rec& u8(std::uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  // The lowest byte goes first whatever the host's own order, so 258 is written as 2, 1, 0, 0.
  Rec& u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  // The length counts bytes, not characters, and no terminator follows the text.
  Rec& text(const std::string& s) {
    u32(static_cast<std::uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  // The record is ten bytes (tag, four of span, raw flag, four of length) plus the text, so a
  // one-letter identifier takes 11.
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
  // A close record is its tag alone: it has no span, so it uses up no handle.
  Rec& close() { return u8(5); }
  // Tag 7, which answers use for a run and input buffers do not have.
  Rec& run(std::uint32_t first, std::uint32_t count) { return u8(7).u32(first).u32(count); }

  Bytes bytes;
};

// `a::b (c) "s"`, handles 1 to 7.
Bytes sample_input() {
  // The group has handle 5 and its inner leaf handle 6, so the leaves of the outer stream have
  // handles 1 to 4 and then 7. That gap is what splits them into two runs.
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

// The compact answer of `answer` to the input `input` (decoded into
// `decoded`), read back: its records, and whether it reads back as `answer`.
std::string answer_records(const TokenStream& answer, const TokenStream& decoded,
                           const std::vector<InputGroup>& groups, std::uint32_t spans,
                           const InputLeaves* leaves) {
  // With null leaves the answer holds no runs. Failures come back as text rather than being
  // asserted here, so the caller's comparison with the expected records prints them.
  Result<Bytes> bytes = encode_compact(answer, groups, spans, leaves);
  if (!bytes.ok()) return "does not encode: " + bytes.error().first().text;
  // The stream passed last must be the one the answer was made from: runs and group references
  // carry numbers alone, and the tokens they stand for come from it.
  Result<ReadAnswer> read = read_answer(bytes->data(), bytes->size(), spans, {}, decoded);
  if (!read.ok()) return "does not read: " + read.error().first().text;
  if (!identical_tokens(read->expansion.tokens, answer, false)) {
    return "reads back as other tokens: " + print(read->expansion.tokens);
  }
  return read->records;
}

TEST(TokenRunTest, UnchangedLeavesBecomeRunsAndEditsBreakThem) {
  struct Case {
    const char* name;
    Edit edit;
    const char* expected;
  };
  // A run is a first handle and a count, and goes on while the next leaf is unchanged and has the
  // next handle. Setting the raw flag of the first leaf writes that leaf in full and leaves 2 to 4
  // as "run 2 3". Swapping the first two leaves gives the handles 2, 1, 3, 4, which make three
  // runs.
  const Case cases[] = {
      {"unchanged", [](TokenStream&) {}, "run 1 4; ref 1; run 7 1"},
      // The same leaf made anew, its text no longer a view of the input.
      {"identifier copied", [](TokenStream& ts) { ts[0] = Ident("a", 1); },
       "run 1 4; ref 1; run 7 1"},
      {"raw flag set", [](TokenStream& ts) { ts[0] = Ident("a", 1, true); },
       "ident 1 r#a; run 2 3; ref 1; run 7 1"},
      {"spacing changed", [](TokenStream& ts) { ts[1] = Punct(':', Spacing::Alone, 2); },
       "run 1 1; punct 2 :; run 3 2; ref 1; run 7 1"},
      {"text changed", [](TokenStream& ts) { ts[5] = Literal("\"t\"", 7); },
       "run 1 4; ref 1; literal 7 \"t\""},
      {"kind changed", [](TokenStream& ts) { ts[3] = Punct(';', Spacing::Alone, 4); },
       "run 1 3; punct 4 ;; ref 1; run 7 1"},
      {"token inserted",
       [](TokenStream& ts) { ts.insert(ts.begin() + 3, TokenTree(Ident("x", kCallSite))); },
       "run 1 3; ident 0 x; run 4 1; ref 1; run 7 1"},
      {"order swapped", [](TokenStream& ts) { std::swap(ts[0], ts[1]); },
       "run 2 1; run 1 1; run 3 2; ref 1; run 7 1"},
      {"group rebuilt",
       [](TokenStream& ts) {
         // The handle stays 5 but the delimiter differs, so the group cannot be a reference and is
         // written from open to close. Its leaf is untouched and still goes as a run of one.
         TokenStream inner = ts[4].group()->stream();
         ts[4] = Group(Delimiter::Bracket, std::move(inner), 5);
       },
       "run 1 4; open 5 []; run 6 1; close; run 7 1"},
      {"leaf moved out of its group, continuing into the next handle",
       [](TokenStream& ts) {
         // The leaf is copied out first, since the assignment replaces the group that holds it.
         // With the group gone, handles 6 and 7 are neighbours and join into one run, while the
         // run from 1 still ends at 4 because 5 is absent.
         TokenTree c = ts[4].group()->stream()[0];
         ts[4] = c;
       },
       "run 1 4; run 6 2"},
  };
  const Bytes input = sample_input();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<InputGroup> groups;
    // The limit bounds the handles the table covers. The buffer's size is ample, as a leaf's
    // record is several bytes long: here 66 bytes against a highest handle of 7.
    InputLeaves leaves(input.size());
    Result<TokenStream> decoded = decode(input.data(), input.size(), 8, groups, &leaves);
    ASSERT_TRUE(decoded.ok()) << decoded.error().first().text;
    TokenStream answer = *decoded;
    c.edit(answer);
    EXPECT_EQ(answer_records(answer, *decoded, groups, 8, &leaves), c.expected);
  }
}

TEST(TokenRunTest, LeavesThatCannotBeToldApartTravelInFull) {
  struct Case {
    const char* name;
    Bytes input;
    std::size_t limit;
    bool with_leaves;
    const char* expected;
  };
  // A handle in a run must lead to one leaf. Handle 1 held by both a and b does not, and neither
  // does 0, the call site, which the third case gives to two leaves. With a limit of 3 the table
  // covers handle 2 but not 3 or 4, so the run stops after one leaf.
  const Case cases[] = {
      {"two leaves with one handle", Rec().ident(1, "a").ident(1, "b").bytes, 100, true,
       "ident 1 a; ident 1 b"},
      {"handles past the table", Rec().ident(2, "a").ident(3, "a").punct(4, '+', false).bytes, 3,
       true, "run 2 1; ident 3 a; punct 4 +"},
      {"the call site", Rec().ident(0, "a").ident(1, "b").ident(0, "c").bytes, 100, true,
       "ident 0 a; run 1 1; ident 0 c"},
      {"no table", Rec().ident(1, "a").punct(2, '+', false).bytes, 100, false,
       "ident 1 a; punct 2 +"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<InputGroup> groups;
    InputLeaves leaves(c.limit);
    InputLeaves* noted = c.with_leaves ? &leaves : nullptr;
    Result<TokenStream> decoded = decode(c.input.data(), c.input.size(), 10, groups, noted);
    ASSERT_TRUE(decoded.ok()) << decoded.error().first().text;
    EXPECT_EQ(answer_records(*decoded, *decoded, groups, 10, noted), c.expected);
  }
}

TEST(TokenRunTest, RunsAreNoInput) {
  // The identifier fills bytes 0 to 10, so the run's tag is at byte 11. Its handle is in range,
  // which leaves the tag itself as the fault.
  const Bytes input = Rec().ident(1, "a").run(1, 1).bytes;
  std::vector<InputGroup> groups;
  Result<TokenStream> r = decode(input.data(), input.size(), 10, groups);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().first().text, "malformed token buffer: unknown record tag 7 at byte 11");
}

// The texts of the identifiers an answer makes anew (`ident 1 a` in its
// records), and whether it holds a run.
struct Census {
  bool has_run = false;
  std::vector<std::string> idents;
};

Census census(const std::string& records) {
  Census c;
  std::size_t start = 0;
  while (start < records.size()) {
    std::size_t end = records.find("; ", start);
    // No separator follows the last record; its end is the string's size, and stepping two past
    // that ends the loop.
    if (end == std::string::npos) end = records.size();
    const std::string r = records.substr(start, end - start);
    if (r.rfind("run ", 0) == 0) c.has_run = true;
    // A repeat points at an earlier identifier instead of spelling it, so it is not counted as
    // made anew.
    if (r.rfind("ident ", 0) == 0 && r.find(" again ") == std::string::npos) {
      c.idents.push_back(r.substr(r.rfind(' ') + 1));
    }
    start = end + 2;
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
  Result<Bytes> wire = encode(*item, spans);
  ASSERT_TRUE(wire.ok());
  const auto id = static_cast<std::uint32_t>(MacroId::SkipSerializingNone);
  std::uint8_t* out = nullptr;
  std::size_t len = 0;
  ASSERT_EQ(tarvex_expand(id, spans, nullptr, 0, wire->data(), wire->size(), &out, &len),
            kAnswered);
  std::vector<InputGroup> groups;
  // Decoding the same bytes again gives the tokens and the group numbers that the answer's runs
  // and references are read against.
  Result<TokenStream> decoded = decode(wire->data(), wire->size(), spans, groups);
  ASSERT_TRUE(decoded.ok());
  Result<ReadAnswer> read = read_answer(out, len, spans, {}, *decoded);
  // Freed before the assertion below, which would leave the test early on a failure.
  tarvex_free(out);
  ASSERT_TRUE(read.ok()) << read.error().first().text;
  // The same expansion written without the table of input leaves.
  Result<Bytes> full =
      encode_compact(expand(MacroId::SkipSerializingNone, TokenStream(), *decoded), groups, spans);
  ASSERT_TRUE(full.ok());
  Result<ReadAnswer> full_read = read_answer(full->data(), full->size(), spans, {}, *decoded);
  ASSERT_TRUE(full_read.ok()) << full_read.error().first().text;
  for (bool runs : {true, false}) {
    SCOPED_TRACE(runs ? "the C entry" : "without input leaves");
    const Census c = census(runs ? read->records : full_read->records);
    EXPECT_EQ(c.has_run, runs);
    if (runs) {
      // Every identifier written out is one of the added attribute's.
      EXPECT_EQ(c.idents, (std::vector<std::string>{"serde", "skip_serializing_if"}));
    } else {
      // The derive attribute is a group of its own, sent back by reference;
      // the second `u8` repeats the first.
      EXPECT_EQ(c.idents, (std::vector<std::string>{"struct", "S", "serde", "skip_serializing_if",
                                                    "a", "Option", "u8", "pub", "b"}));
    }
  }
}

}  // namespace
}  // namespace tarvex::bridge
