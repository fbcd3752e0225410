// The bridge's checks of texts a word at a time, against the byte-wise
// answers: the decoder's UTF-8 check of every identifier and literal, and the
// encoder's comparison of an answer's texts when it looks for a repeat.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bridge/wire.h"
#include "platform/unicode.h"

namespace tarvex::bridge {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A buffer of one identifier (`tag` 1) or literal (`tag` 3) record holding
// `text`, with a span handle whose bytes are all above 0x7F, so that a check
// that strayed into the record's head would see them.
Bytes one_text_record(std::uint8_t tag, const std::string& text) {
  Bytes b{tag, 0x81, 0x82, 0x83, 0x84};
  if (tag == 1) b.push_back(0);
  const auto n = static_cast<std::uint32_t>(text.size());
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
  b.insert(b.end(), text.begin(), text.end());
  return b;
}

TEST(TextCheckTest, DecodedTextsAreUtf8ExactlyWhenTheByteWiseCheckSaysSo) {
  // At every length around the word sizes, one odd piece at every position:
  // a valid two-byte character, a byte that starts no character, and a
  // character cut short at the end.
  const std::string pieces[] = {"\xC3\xA9", "\xFF", "\xC3"};
  for (std::uint8_t tag : {std::uint8_t{1}, std::uint8_t{3}}) {
    for (std::size_t n = 1; n <= 20; ++n) {
      const std::string plain(n, 'a');
      std::vector<std::string> texts{plain};
      for (const std::string& piece : pieces) {
        for (std::size_t at = 0; at < n; ++at) {
          texts.push_back(plain.substr(0, at) + piece + plain.substr(at + 1));
        }
      }
      for (const std::string& text : texts) {
        SCOPED_TRACE(testing::Message()
                     << "tag " << int{tag} << " text " << testing::PrintToString(text));
        const Bytes b = one_text_record(tag, text);
        std::vector<InputGroup> groups;
        const Result<TokenStream> decoded = decode(b.data(), b.size(), 0x90000000u, groups);
        ASSERT_EQ(decoded.ok(), is_utf8(text));
        if (!decoded.ok()) {
          EXPECT_NE(decoded.error().first().text.view().find("not UTF-8"), std::string::npos);
          continue;
        }
        ASSERT_EQ(decoded->size(), 1u);
        const TokenTree& tt = (*decoded)[0];
        EXPECT_EQ(tag == 1 ? tt.ident()->text.view() : tt.literal()->text().view(), text);
      }
    }
  }
}

TEST(TextCheckTest, ACutShortRecordIsTruncatedUnlessItsSpanIsOutOfRange) {
  // Every kind of record, cut at every byte after its span: with a handle
  // out of range the handle is the fault, with one in range the cut is; a
  // whole record whose text is cut short likewise.
  const Bytes whole[] = {
      {1, 5, 0, 0, 0, 0, 2, 0, 0, 0, 'a', 'b'},
      {2, 5, 0, 0, 0, ':', 1},
      {3, 5, 0, 0, 0, 1, 0, 0, 0, '1'},
      {4, 5, 0, 0, 0, 1},
  };
  for (const Bytes& record : whole) {
    for (std::size_t cut = 5; cut < record.size(); ++cut) {
      for (std::uint32_t spans : {5u, 6u}) {
        SCOPED_TRACE(testing::Message()
                     << "tag " << int{record[0]} << " cut at " << cut << " spans " << spans);
        const Bytes b(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(cut));
        std::vector<InputGroup> groups;
        const Result<TokenStream> decoded = decode(b.data(), b.size(), spans, groups);
        ASSERT_FALSE(decoded.ok());
        const std::string text(decoded.error().first().text.view());
        EXPECT_NE(text.find(spans == 5 ? "span handle 5 out of range" : "truncated"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("at byte 0"), std::string::npos) << text;
      }
    }
  }
}

// The record words of a compact answer, after its header.
std::vector<std::uint32_t> answer_records(const std::vector<std::uint8_t>& b) {
  std::uint32_t n = 0;
  std::memcpy(&n, b.data(), 4);
  std::vector<std::uint32_t> words(n);
  if (n != 0) std::memcpy(words.data(), b.data() + 4 * kCompactHeaderWords, 4 * n);
  return words;
}

TEST(TextCheckTest, AnAnswerRepeatsATextOnlyWhenEveryByteIsTheSame) {
  // Names of one length that differ from each other in one byte, at every
  // position, then a copy of each in characters of its own, in the other
  // order: every name is made once, and every copy is a repeat of its own
  // name's record. Many names of one length share the table's neighbourhoods,
  // so the texts are compared with names that differ from them.
  for (std::size_t n = 1; n <= 20; ++n) {
    SCOPED_TRACE(testing::Message() << "length " << n);
    std::vector<std::string> names{std::string(n, 'a')};
    for (std::size_t at = 0; at < n; ++at) {
      for (char c = 'b'; c <= 'e'; ++c) {
        names.push_back(names[0]);
        names.back()[at] = c;
      }
    }
    TokenStream tokens;
    for (const std::string& name : names) tokens.push_back(Ident(Text(name), 1));
    for (std::size_t k = names.size(); k-- > 0;) {
      const std::string copy = names[k];
      tokens.push_back(Ident(Text(copy), 2));
    }
    const Result<std::vector<std::uint8_t>> bytes = encode_compact(tokens, {}, 4);
    ASSERT_TRUE(bytes.ok());
    const std::vector<std::uint32_t> words = answer_records(*bytes);
    // Each name made anew (four words), then each copy a repeat (two words).
    ASSERT_EQ(words.size(), 4 * names.size() + 2 * names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
      EXPECT_EQ(words[4 * k], static_cast<std::uint32_t>(CompactTag::Ident)) << "name " << k;
      const std::size_t again = 4 * names.size() + 2 * (names.size() - 1 - k);
      EXPECT_EQ(words[again], static_cast<std::uint32_t>(CompactTag::IdentAgain) | k << 8)
          << "copy of " << names[k];
    }
  }
}

}  // namespace
}  // namespace tarvex::bridge
