// The wire format and the C entry: round trips, group references, and the
// refusal of every kind of malformed buffer.
#include "bridge/wire.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/abi.h"
#include "entry/entry.h"
#include "platform/lexer.h"
#include "platform/token_equal.h"
#include "wire/wire_check.h"

namespace tarvex::bridge {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes wire records by hand, so a test can also write wrong ones.
class Buf {
 public:
  Buf& u8(std::uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  // Lowest byte first: 1000 is written as 232, 3, 0, 0.
  Buf& u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  // The bytes go in unchecked and the length is their count, so a case can hold text that is not
  // UTF-8.
  Buf& text(const std::string& s) {
    u32(static_cast<std::uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  // Ten bytes plus the text. The raw flag stands apart from the text, which is written without its
  // r# prefix.
  Buf& ident(std::uint32_t span, const std::string& s, bool raw = false) {
    return u8(1).u32(span).u8(raw ? 1 : 0).text(s);
  }
  Buf& punct(std::uint32_t span, char c, bool joint = false) {
    return u8(2).u32(span).u8(static_cast<std::uint8_t>(c)).u8(joint ? 1 : 0);
  }
  Buf& lit(std::uint32_t span, const std::string& s) { return u8(3).u32(span).text(s); }
  Buf& open(std::uint32_t span, Delimiter d) {
    return u8(4).u32(span).u8(static_cast<std::uint8_t>(d));
  }
  Buf& close() { return u8(5); }
  // Groups are counted from 1, so reference 1 is the first group opened in the input. Answers hold
  // such records; an input buffer with one is refused as having an unknown tag.
  Buf& ref(std::uint32_t k) { return u8(6).u32(k); }

  Bytes bytes;
};

const char* delim_name(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return "()";
    case Delimiter::Brace:
      return "{}";
    case Delimiter::Bracket:
      return "[]";
    case Delimiter::None:
      return "none";
  }
  // Reached by a value outside the four enumerators, which a cast can make; the dump then shows it
  // instead of running off the function's end.
  return "?";
}

// A compact dump of every token with its span (and, when asked, each group's
// origin): `I(r#type@3) P(:J@1) L("a"@2) G(()@4#1)[...]`.
std::string dump(const TokenStream& ts, bool origins) {
  std::string out;
  for (const TokenTree& tt : ts) {
    // The separator goes before a token, so neither an empty stream nor the end of a group gets a
    // stray space.
    if (!out.empty()) out += ' ';
    if (const Ident* id = tt.ident()) {
      out += "I(" + id->written() + "@" + std::to_string(id->span) + ")";
    } else if (const Punct* p = tt.punct()) {
      out += std::string("P(") + p->ch + (p->joint() ? "J" : "A") + "@" + std::to_string(p->span) +
             ")";
    } else if (const Literal* l = tt.literal()) {
      out += "L(" + l->text() + "@" + std::to_string(l->span) + ")";
    } else if (const Group* g = tt.group()) {
      out += std::string("G(") + delim_name(g->delimiter) + "@" + std::to_string(g->span);
      if (origins) out += "#" + std::to_string(g->origin);
      // The group's own tokens are dumped by the same function, so the brackets in the output nest
      // as the groups do.
      out += ")[" + dump(g->stream(), origins) + "]";
    }
  }
  return out;
}

// The default count makes 0 to 999 the valid handles. The group table is dropped on return, though
// the tokens keep their origin numbers. Decoded texts are views of the buffer, so the buffer must
// outlive the result.
Result<TokenStream> decode_all(const Bytes& b, std::uint32_t span_count = 1000) {
  std::vector<InputGroup> groups;
  return decode(b.data(), b.size(), span_count, groups);
}

// The texts of a compact answer that must consist of compile errors at the
// call site and nothing else; a failure is recorded for any other token.
std::vector<std::string> call_site_errors(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> texts;
  // The answer is read with a span count of 1, which leaves handle 0, the call site, as the one
  // handle in range, and with no input tokens to refer to.
  Result<ReadAnswer> r = read_answer(data, size, 1, {}, {});
  if (!r.ok()) {
    ADD_FAILURE() << "malformed compact answer: " << r.error().first().text;
    return texts;
  }
  EXPECT_EQ(r->expansion.call_site, CallSite::Macro);
  const TokenStream& ts = r->expansion.tokens;
  // One compile error is eight tokens: the sixth is the name compile_error and the eighth is the
  // group around its message. An empty answer passes here and gives an empty list, so callers
  // check the number of errors themselves.
  if (ts.size() % 8 != 0) ADD_FAILURE() << "not compile errors: " << dump(ts, false);
  // The bound leaves out an incomplete group of eight at the end, so the indexing below stays
  // inside the stream; the failure for it is already recorded above.
  for (std::size_t i = 0; i + 8 <= ts.size(); i += 8) {
    const Ident* name = ts[i + 5].ident();
    const Group* body = ts[i + 7].group();
    EXPECT_TRUE(name != nullptr && name->text == "compile_error") << dump(ts, false);
    std::string text;
    if (body != nullptr && body->stream().size() == 1 && body->stream()[0].literal()) {
      // The literal is unescaped into its value, so callers compare the message itself and not its
      // spelling in source.
      EXPECT_TRUE(body->stream()[0].literal()->string_value(text));
      EXPECT_EQ(body->stream()[0].literal()->span, kCallSite);
    } else {
      ADD_FAILURE() << "no message: " << dump(ts, false);
    }
    for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(ts[i + k].span(), kCallSite);
    // Pushed even when no message was found, which keeps one entry for one error.
    texts.push_back(text);
  }
  return texts;
}

// Runs the consume derive (which answers nothing for a good item) on `item`,
// so anything in the answer comes from the bridge itself.
std::vector<std::string> expand_consume(const Bytes& item, std::uint32_t span_count = 1000) {
  std::uint8_t* out = nullptr;
  std::size_t len = 0;
  int rc = tarvex_expand(static_cast<std::uint32_t>(MacroId::ConsumeSerdeAsAttributes), span_count,
                         nullptr, 0, item.data(), item.size(), &out, &len);
  // An EXPECT, because an ASSERT returns without a value and cannot stand in a function that
  // returns one.
  EXPECT_EQ(rc, kAnswered);
  // The messages are copied into strings here, before the answer's memory is given back.
  std::vector<std::string> errors = call_site_errors(out, len);
  tarvex_free(out);
  return errors;
}

// A stream with every kind of token: raw and non-ASCII identifiers, both
// spacings, each literal form, each delimiter, an empty group, nesting.
TokenStream every_kind() {
  // The handles 1 to 20 are used once apiece, so a span that ended up on the wrong token shows in
  // the dump. Streams are filled from the inside out, because a group takes its finished stream
  // when it is made.
  TokenStream inner;
  inner.push_back(Ident("type", 5, true));
  inner.push_back(Ident("über", 6));
  inner.push_back(Punct(':', Spacing::Joint, 7));
  inner.push_back(Punct(':', Spacing::Alone, 8));
  TokenStream bracket;
  bracket.push_back(Literal("\"a\\n\\\"b\"", 9));
  bracket.push_back(Literal("r#\"raw \" str\"#", 10));
  bracket.push_back(Literal("b'x'", 11));
  bracket.push_back(Literal("'\\u{1F600}'", 12));
  bracket.push_back(Literal("1_000u64", 13));
  bracket.push_back(Literal("2.5e-3f32", 14));
  bracket.push_back(Literal("b\"bytes\"", 15));
  bracket.push_back(Literal("c\"cstr\"", 16));
  inner.push_back(Group(Delimiter::Bracket, std::move(bracket), 17));
  TokenStream ts;
  ts.push_back(Punct('#', Spacing::Alone, 1));
  ts.push_back(Group(Delimiter::Parenthesis, std::move(inner), 2));
  ts.push_back(Group(Delimiter::Brace, TokenStream(), 3));
  TokenStream none;
  none.push_back(Ident("T", 18));
  ts.push_back(Group(Delimiter::None, std::move(none), 4));
  // A joint apostrophe followed by an identifier is how a lifetime such as 'a appears in a token
  // stream.
  ts.push_back(Punct('\'', Spacing::Joint, 19));
  ts.push_back(Ident("a", 20));
  return ts;
}

TEST(WireTest, RoundTripKeepsEveryTokenKind) {
  TokenStream ts = every_kind();
  Result<Bytes> bytes = encode(ts, 1000);
  ASSERT_TRUE(bytes.ok()) << bytes.error().first().text;
  Result<TokenStream> back = decode_all(*bytes);
  ASSERT_TRUE(back.ok()) << back.error().first().text;
  // Origins are left out of this comparison because decoding is what assigns them: the groups
  // built by hand have no input numbers to match.
  EXPECT_EQ(dump(*back, false), dump(ts, false));
  // Groups are numbered in pre-order as they are decoded.
  EXPECT_EQ(dump(*back, true),
            "P(#A@1) G(()@2#1)[I(r#type@5) I(über@6) P(:J@7) P(:A@8) G([]@17#2)[L(\"a\\n\\\"b\"@9) "
            "L(r#\"raw \" str\"#@10) L(b'x'@11) L('\\u{1F600}'@12) L(1_000u64@13) L(2.5e-3f32@14) "
            "L(b\"bytes\"@15) L(c\"cstr\"@16)]] G({}@3#3)[] G(none@4#4)[I(T@18)] P('J@19) I(a@20)");
}

TEST(WireTest, DecodedTextsAreViewsOfTheBuffer) {
  // Every identifier's and literal's text, at any depth, lies in the buffer
  // itself: the decoder copies none of them.
  Result<Bytes> bytes = encode(every_kind(), 1000);
  ASSERT_TRUE(bytes.ok()) << bytes.error().first().text;
  Result<TokenStream> back = decode_all(*bytes);
  ASSERT_TRUE(back.ok()) << back.error().first().text;
  // Both ends of a text are compared with these bounds, so a view that starts in the buffer but
  // runs past its end fails too.
  const char* first = reinterpret_cast<const char*>(bytes->data());
  const char* last = first + bytes->size();
  int leaves = 0;
  // The nested streams are walked with a list of pointers into the decoded tokens, which stay
  // unchanged throughout the walk.
  std::vector<const TokenStream*> todo{&*back};
  while (!todo.empty()) {
    const TokenStream* ts = todo.back();
    todo.pop_back();
    for (const TokenTree& tt : *ts) {
      std::string_view text;
      if (const Ident* id = tt.ident()) text = id->text;
      if (const Literal* lit = tt.literal()) text = lit->text();
      if (const Group* g = tt.group()) todo.push_back(&g->stream());
      // Punctuation and groups leave the text empty and are skipped. No leaf is lost by this,
      // since the decoder refuses empty identifiers and literals.
      if (text.empty()) continue;
      ++leaves;
      EXPECT_TRUE(text.data() >= first && text.data() + text.size() <= last) << text;
    }
  }
  // Four identifiers and eight literals. Without the count, a walk that missed the nested streams
  // would still pass.
  EXPECT_EQ(leaves, 12);
}

TEST(WireTest, GroupsAreNumberedAcrossArgumentsThenItem) {
  Bytes args = Buf()
                   .open(1, Delimiter::Parenthesis)
                   .ident(2, "a")
                   .open(3, Delimiter::Bracket)
                   .close()
                   .close()
                   .open(4, Delimiter::Brace)
                   .close()
                   .bytes;
  Bytes item = Buf().open(5, Delimiter::None).open(6, Delimiter::Parenthesis).close().close().bytes;
  std::vector<InputGroup> groups;
  // Both calls append to the same table, and that is what carries the numbering on: the arguments
  // hold three groups, so the item's first is number 4. Decoding the item first would change the
  // numbers.
  Result<TokenStream> a = decode(args.data(), args.size(), 10, groups);
  Result<TokenStream> i = decode(item.data(), item.size(), 10, groups);
  ASSERT_TRUE(a.ok() && i.ok());
  EXPECT_EQ(dump(*a, true), "G(()@1#1)[I(a@2) G([]@3#2)[]] G({}@4#3)[]");
  EXPECT_EQ(dump(*i, true), "G(none@5#4)[G(()@6#5)[]]");
  // Asserted before the loop, whose index also runs over the two arrays of five. A group with
  // origin n has its entry at n - 1: origin 4 is entry 3, the undelimited group at span 5.
  ASSERT_EQ(groups.size(), 5u);
  const Delimiter delims[] = {Delimiter::Parenthesis, Delimiter::Bracket, Delimiter::Brace,
                              Delimiter::None, Delimiter::Parenthesis};
  const Span spans[] = {1, 3, 4, 5, 6};
  for (std::size_t k = 0; k < groups.size(); ++k) {
    EXPECT_EQ(groups[k].delimiter, delims[k]);
    EXPECT_EQ(groups[k].span, spans[k]);
  }
}

TEST(WireTest, UnchangedInputGroupsAreAnsweredByReference) {
  Bytes item = Buf()
                   .ident(1, "struct")
                   .open(2, Delimiter::Brace)
                   .ident(3, "a")
                   .open(4, Delimiter::Bracket)
                   .close()
                   .close()
                   .open(5, Delimiter::Parenthesis)
                   .close()
                   .bytes;
  std::vector<InputGroup> groups;
  Result<TokenStream> in = decode(item.data(), item.size(), 10, groups);
  ASSERT_TRUE(in.ok());

  // The compact answer of `answer`, read back against the input: its records.
  auto records = [&](const TokenStream& answer, const std::vector<InputGroup>& table) {
    // No table of input leaves is passed, so the leaves are written in full and the records show
    // the group references alone.
    Result<Bytes> bytes = encode_compact(answer, table, 10);
    if (!bytes.ok()) return "does not encode: " + bytes.error().first().text;
    Result<ReadAnswer> read = read_answer(bytes->data(), bytes->size(), 10, {}, *in);
    if (!read.ok()) return "does not read: " + read.error().first().text;
    EXPECT_TRUE(identical_tokens(read->expansion.tokens, answer, false));
    return read->records;
  };

  // Passed back as it came: the outer groups become references, and what is
  // inside them is not written again.
  EXPECT_EQ(records(*in, groups), "ident 1 struct; ref 1; ref 3");

  // A group with another span or delimiter, or one the engine made with the
  // same tokens, is written in full; its unchanged inner group is still a
  // reference.
  TokenStream edited = in->copy();
  // The copy keeps origin 1 while its span changes, so the origin alone does not make a group a
  // reference: its span and delimiter must also agree with the table's entry. The third group
  // below checks the same for the delimiter.
  Group respanned = *edited[1].group();
  respanned.span = 9;
  edited[1] = respanned;
  Group redelimited = *edited[2].group();
  redelimited.delimiter = Delimiter::Bracket;
  edited[2] = redelimited;
  // This has the delimiter, span and empty contents of input group 3, but it was made here and not
  // decoded, so no origin links it to the table.
  edited.push_back(Group(Delimiter::Parenthesis, TokenStream(), 5));
  EXPECT_EQ(records(edited, groups),
            "ident 1 struct; open 9 {}; ident 3 a; ref 2; close; open 5 []; close; open 5 (); "
            "close");

  // Without the table (another call's groups) nothing is a reference.
  EXPECT_EQ(records(*in, {}),
            "ident 1 struct; open 2 {}; ident 3 a; open 4 []; close; close; open 5 (); close");
}

TEST(WireTest, AnswerSpansOutOfRangeBecomeTheCallSite) {
  TokenStream ts;
  ts.push_back(Ident("a", 4));
  ts.push_back(Ident("b", 5));
  ts.push_back(Group(Delimiter::Brace, TokenStream{Punct(';', Spacing::Alone, 99)}, 7));
  ts.push_back(Literal("1", 0xFFFFFFFFu));
  // A count of 5 allows the handles 0 to 4, so 4 is kept and 5 is the first to be replaced. The
  // writers replace such a handle with 0 where the decoder refuses it, and they do so for groups
  // and for tokens inside them as well.
  Result<Bytes> bytes = encode(ts, 5);
  ASSERT_TRUE(bytes.ok());
  Result<TokenStream> back = decode_all(*bytes);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(dump(*back, false), "I(a@4) I(b@0) G({}@0)[P(;A@0)] L(1@0)");
  // The answer's writer does the same.
  Result<Bytes> answer = encode_compact(ts, {}, 5);
  ASSERT_TRUE(answer.ok());
  Result<ReadAnswer> read = read_answer(answer->data(), answer->size(), 5, {}, {});
  ASSERT_TRUE(read.ok()) << read.error().first().text;
  EXPECT_EQ(dump(read->expansion.tokens, false), "I(a@4) I(b@0) G({}@0)[P(;A@0)] L(1@0)");
}

TEST(WireTest, AnswersTheLoaderCouldNotRebuildAreRefused) {
  struct Case {
    const char* name;
    TokenTree token;
    bool ok;
  };
  // A minus sign is accepted as part of a number's text but not before a string. A keyword is fine
  // as a plain identifier, and $crate is accepted while another name after a dollar sign is not.
  // Text that would lex as two tokens, such as "1 2", cannot be one literal.
  const Case cases[] = {
      {"plain", Ident("foo_1"), true},
      {"keyword", Ident("fn"), true},
      {"underscore", Ident("_"), true},
      {"raw keyword", Ident("type", 0, true), true},
      {"non-ASCII", Ident("über"), true},
      {"macro_rules crate", Ident("$crate"), true},
      {"negative number", Literal("-1"), true},
      {"negative float", Literal("-2.5"), true},
      {"empty", Ident(""), false},
      {"leading digit", Ident("1a"), false},
      {"space", Ident("a b"), false},
      {"raw self", Ident("self", 0, true), false},
      {"raw underscore", Ident("_", 0, true), false},
      {"raw $crate", Ident("$crate", 0, true), false},
      {"other dollar", Ident("$x"), false},
      {"not UTF-8", Ident("a\xC3"), false},
      {"unterminated string", Literal("\"abc"), false},
      {"two literals", Literal("1 2"), false},
      {"negative string", Literal("-\"a\""), false},
      {"letter as punct", Punct('A'), false},
      {"NUL as punct", Punct('\0'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both writers: the answer's, and the one that makes input buffers.
    for (bool answer : {true, false}) {
      Result<Bytes> r =
          answer ? encode_compact(TokenStream{c.token}, {}, 1) : encode(TokenStream{c.token}, 1);
      EXPECT_EQ(r.ok(), c.ok) << (answer ? "answer" : "input");
      if (!r.ok()) {
        // The error is placed at the call site, not at the token that was refused.
        EXPECT_EQ(r.error().first().start, kCallSite);
      }
    }
  }
}

TEST(WireTest, LexerDecoderAndEncoderAgreeOnRawIdentifiers) {
  // One rule for which words a raw identifier can spell: the lexer refuses
  // `r#self`, the decoder refuses it in an input buffer, and the encoder
  // refuses to answer it (writing `self` instead would change what the
  // engine meant, so an engine that made one gets an internal error).
  struct Case {
    const char* word;
    bool raw_ok;
  };
  // The rule goes by whole words and by case: selfish and crate_ only begin with a refused word,
  // and Super differs from super by its capital. Self and self are both refused.
  const Case cases[] = {
      {"_", false},    {"crate", false},  {"self", false},  {"super", false},
      {"Self", false}, {"type", true},    {"match", true},  {"a", true},
      {"_a", true},    {"selfish", true}, {"crate_", true}, {"Super", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // The same word reaches the lexer with its r# prefix in the source text, and the decoder and
    // encoder as a bare word with the raw flag set.
    Result<TokenStream> lexed = lex_in_span(std::string("r#") + c.word, kCallSite);
    EXPECT_EQ(lexed.ok(), c.raw_ok);
    if (lexed.ok()) {
      ASSERT_EQ(lexed->size(), 1u);
      const Ident* id = (*lexed)[0].ident();
      ASSERT_NE(id, nullptr);
      EXPECT_TRUE(id->raw && id->text == c.word);
    }
    std::vector<InputGroup> groups;
    const Bytes input = Buf().ident(1, c.word, true).bytes;
    Result<TokenStream> decoded = decode(input.data(), input.size(), 2, groups);
    EXPECT_EQ(decoded.ok(), c.raw_ok);
    if (!decoded.ok()) {
      // The byte named is where the record starts, not where the word does: the word itself begins
      // ten bytes later.
      EXPECT_NE(decoded.error().first().text.find("cannot be a raw identifier"), std::string::npos)
          << decoded.error().first().text;
      // The word fills the text, and the record is the buffer's first.
      EXPECT_EQ(decoded.error().first().text, std::string("malformed token buffer: `") + c.word +
                                                  "`, which cannot be a raw identifier at byte 0");
    }
    const TokenStream answer{Ident(c.word, 1, true)};
    Result<Bytes> written = encode_compact(answer, {}, 2);
    EXPECT_EQ(written.ok(), c.raw_ok);
    if (!written.ok()) {
      EXPECT_EQ(written.error().first().text,
                std::string("the engine produced an invalid identifier `r#") + c.word + "`");
    }
    // Written plain, every one of them is an identifier the driver makes.
    EXPECT_TRUE(encode_compact(TokenStream{Ident(c.word, 1)}, {}, 2).ok());
  }
}

TEST(WireTest, MalformedBuffersGiveOneErrorAtTheCallSite) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* says;
  };
  // Offsets and limits follow from the records. The identifier a takes 11 bytes, so the stray tag
  // 7 is at byte 11, and handle 1000 is the first out of range for a count of 1000. The bytes C0
  // 80 spell NUL in two bytes instead of one, ED A0 80 is the surrogate U+D800, and F4 90 80 80 is
  // U+110000, one past the last code point. The largest length has to be caught without wrapping
  // around when it is checked.
  const Case cases[] = {
      {"truncated tag payload", Buf().u8(1).bytes, "truncated"},
      {"truncated span", Buf().u8(2).u8(0).u8(0).bytes, "truncated"},
      {"truncated ident text", Buf().u8(1).u32(1).u8(0).u32(5).u8('a').bytes, "truncated"},
      {"truncated ident length", Buf().u8(1).u32(1).u8(0).u8(1).bytes, "truncated"},
      {"truncated punct", Buf().u8(2).u32(1).u8(':').bytes, "truncated"},
      {"truncated literal", Buf().u8(3).u32(1).u32(3).u8('1').bytes, "truncated"},
      {"truncated open", Buf().u8(4).u32(1).bytes, "truncated"},
      {"huge length", Buf().u8(3).u32(1).u32(0xFFFFFFFFu).u8('1').bytes, "truncated"},
      {"tag 0", Buf().u8(0).bytes, "unknown record tag 0"},
      {"tag 7", Buf().ident(1, "a").u8(7).bytes, "unknown record tag 7 at byte 11"},
      {"tag 255", Buf().u8(255).bytes, "unknown record tag 255"},
      {"reference in input", Buf().ref(1).bytes, "unknown record tag 6"},
      {"ident cut in UTF-8", Buf().ident(1, "a\xC3").bytes, "not UTF-8"},
      {"ident overlong", Buf().ident(1, "\xC0\x80").bytes, "not UTF-8"},
      {"literal surrogate", Buf().lit(1, "\"\xED\xA0\x80\"").bytes, "not UTF-8"},
      {"literal above U+10FFFF", Buf().lit(1, "\"\xF4\x90\x80\x80\"").bytes, "not UTF-8"},
      {"stray continuation byte", Buf().lit(1, "\"\x80\"").bytes, "not UTF-8"},
      {"close without open", Buf().ident(1, "a").close().bytes, "never opened"},
      {"open without close", Buf().open(1, Delimiter::Brace).ident(2, "a").bytes, "left open"},
      {"close after balanced", Buf().open(1, Delimiter::Brace).close().close().bytes,
       "never opened"},
      {"span at count", Buf().ident(1000, "a").bytes, "span handle 1000 out of range"},
      {"span far out", Buf().open(0xFFFFFFFFu, Delimiter::Brace).close().bytes, "out of range"},
      {"letter as punct", Buf().punct(1, 'A').bytes, "punctuation"},
      {"NUL as punct", Buf().punct(1, '\0').bytes, "punctuation"},
      {"raw flag 2", Buf().u8(1).u32(1).u8(2).text("a").bytes, "raw flag"},
      {"spacing 2", Buf().u8(2).u32(1).u8(':').u8(2).bytes, "spacing"},
      {"delimiter 4", Buf().u8(4).u32(1).u8(4).close().bytes, "unknown delimiter 4"},
      {"empty ident", Buf().ident(1, "").bytes, "empty identifier"},
      {"empty literal", Buf().lit(1, "").bytes, "empty literal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The buffers go through the C entry and not straight to the decoder, so the test also covers
    // how a decoding fault is turned into an answer.
    std::vector<std::string> errors = expand_consume(c.bytes);
    // One fault gives one error, including where further bytes follow the bad record.
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can match at the start alone, so this tests for a
    // prefix.
    EXPECT_EQ(errors[0].rfind("internal error in tarvex_macros: malformed token buffer: ", 0), 0u)
        << errors[0];
    EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
  }
}

TEST(WireTest, EveryProperPrefixOfABufferIsRefused) {
  // Everything sits inside one group, so a prefix either cuts a record or
  // leaves the group open.
  Bytes whole = Buf()
                    .open(1, Delimiter::Brace)
                    .ident(2, "r", true)
                    .punct(3, '=', true)
                    .lit(4, "\"v\"")
                    .open(5, Delimiter::None)
                    .close()
                    .close()
                    .bytes;
  // The empty prefix is a valid buffer with no tokens, so it and the whole are the two lengths
  // that decode.
  for (std::size_t len = 0; len <= whole.size(); ++len) {
    SCOPED_TRACE(len);
    std::vector<InputGroup> groups;
    // The bytes after the given length are still there in memory. A decoder that read on past it
    // would find a well-formed record and wrongly succeed.
    Result<TokenStream> r = decode(whole.data(), len, 10, groups);
    EXPECT_EQ(r.ok(), len == 0 || len == whole.size());
  }
}

TEST(WireTest, NestingIsLimited) {
  // Input deeper than the engine follows is the user's: the one error for
  // it, at the span of the group one too deep. Answers may nest a little
  // deeper than input.
  for (std::size_t depth : {kMaxNestingDepth, kMaxNestingDepth + 1}) {
    SCOPED_TRACE(depth);
    Buf b;
    // The handles cycle through 1 to 7 so that the error's span can tell one level from the next.
    // Counting from 0, the group one too deep has the limit as its index: for a limit of 10 that
    // would be span 10 % 7 + 1 = 4.
    for (std::size_t i = 0; i < depth; ++i)
      b.open(static_cast<std::uint32_t>(i % 7 + 1), Delimiter::Parenthesis);
    for (std::size_t i = 0; i < depth; ++i) b.close();
    Result<TokenStream> r = decode_all(b.bytes);
    EXPECT_EQ(r.ok(), depth == kMaxNestingDepth);
    if (!r.ok()) {
      EXPECT_EQ(r.error().first().text, kNestingTooDeep);
      EXPECT_EQ(r.error().first().start, kMaxNestingDepth % 7 + 1);
    }
  }
  for (std::size_t depth : {kMaxAnswerDepth, kMaxAnswerDepth + 1}) {
    SCOPED_TRACE(depth);
    TokenStream made;
    // Built from the inside out: each turn wraps what was made so far in one more bracket group,
    // so the result nests to exactly the given depth. Span 1 is in range for the count of 2 below,
    // which leaves the depth as the one possible fault.
    for (std::size_t i = 0; i < depth; ++i) {
      TokenStream outer;
      outer.push_back(Group(Delimiter::Bracket, std::move(made), 1));
      made = std::move(outer);
    }
    EXPECT_EQ(encode(made, 2).ok(), depth == kMaxAnswerDepth);
  }
}

TEST(AbiTest, ConsumeDeriveAnswersNothing) {
  Bytes item = Buf()
                   .ident(1, "struct")
                   .ident(2, "S")
                   .open(3, Delimiter::Brace)
                   .punct(4, '#')
                   .open(5, Delimiter::Bracket)
                   .ident(6, "serde_as")
                   .close()
                   .ident(7, "a")
                   .punct(8, ':')
                   .ident(9, "u8")
                   .close()
                   .bytes;
  // The outputs start with a pointer that is not null and a length of 99, so the test relies on
  // the call setting both even when the macro answers no tokens.
  std::uint8_t* out = reinterpret_cast<std::uint8_t*>(&item);
  std::size_t len = 99;
  ASSERT_EQ(tarvex_expand(5, 10, nullptr, 0, item.data(), item.size(), &out, &len), kAnswered);
  // Only the header: no record words, no texts, the macro's call site.
  ASSERT_NE(out, nullptr);
  // Copied out first, because the answer's bytes must not be read after they are freed.
  const Bytes got(out, out + len);
  tarvex_free(out);
  // The header is three words of four bytes, and each is zero here.
  EXPECT_EQ(got, Bytes(12, 0));
}

TEST(AbiTest, BadCallsAreAnsweredWithAnError) {
  struct Case {
    const char* name;
    std::uint32_t macro_id;
    const std::uint8_t* args;
    std::size_t args_len;
    const char* says;
  };
  // A buffer of a single zero byte, which reads as a record with tag 0.
  const std::uint8_t one = 0;
  // A null buffer counts as missing when its length is not zero, as with the length of 3 here.
  // With length 0 it is an empty stream, which is how the item is passed in this test.
  const Case cases[] = {
      {"macro 0", 0, nullptr, 0, "unknown macro id 0"},
      {"macro 7", 7, nullptr, 0, "unknown macro id 7"},
      {"macro 10", 10, nullptr, 0, "unknown macro id 10"},
      {"the largest macro number", 4294967295u, nullptr, 0, "unknown macro id 4294967295"},
      {"missing arguments", 6, nullptr, 3, "a token buffer is missing"},
      {"bad arguments", 6, &one, 1, "unknown record tag 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint8_t* out = nullptr;
    std::size_t len = 0;
    // Bad input still counts as answered: the fault travels in the answer as a compile error, and
    // the return code does not show it.
    ASSERT_EQ(tarvex_expand(c.macro_id, 1, c.args, c.args_len, nullptr, 0, &out, &len), kAnswered);
    std::vector<std::string> errors = call_site_errors(out, len);
    tarvex_free(out);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
  }
  std::size_t len = 0;
  // With no place to store the answer's pointer, not even an error can be handed back, so this
  // call alone is reported through the return code.
  EXPECT_EQ(tarvex_expand(5, 1, nullptr, 0, nullptr, 0, nullptr, &len), kBadCall);
}

TEST(AbiTest, NoExceptionLeavesTheFirewall) {
  struct Case {
    const char* name;
    Work work;
    const char* text;
  };
  // The lambdas capture nothing and ignore their argument. The three throws cover an allocation
  // failure, an exception whose message is passed on, and a thrown int, which has no message and
  // gets a fixed text.
  const Case cases[] = {
      {"bad_alloc", [](const void*) -> Bytes { throw std::bad_alloc(); },
       "internal error in tarvex_macros: out of memory"},
      {"std::exception", [](const void*) -> Bytes { throw std::runtime_error("boom"); },
       "internal error in tarvex_macros: boom"},
      {"anything else", [](const void*) -> Bytes { throw 42; },
       "internal error in tarvex_macros: unknown exception"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint8_t* out = nullptr;
    std::size_t len = 0;
    // The exception must end inside this call and come out as an ordinary answer; one that escaped
    // would fail the test here.
    ASSERT_EQ(run_guarded(c.work, nullptr, &out, &len), kAnswered);
    std::vector<std::string> errors = call_site_errors(out, len);
    tarvex_free(out);
    // Comparing whole lists checks the exact text and that there is a single error.
    EXPECT_EQ(errors, std::vector<std::string>{c.text});
  }
}

}  // namespace
}  // namespace tarvex::bridge
