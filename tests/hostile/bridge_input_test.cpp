// Malformed, truncated and corrupted buffers and span handles out of range,
// through the C entry with real items for every macro: each call answers,
// with a well-formed buffer the loader can read.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hostile/hostile_util.h"

namespace tarvex::hostile {
namespace {

// Arguments and an item for each macro that reach deep into its expansion:
// field attributes of every kind it reads, generics, a raw identifier.
struct MacroInput {
  MacroId id;
  const char* args;
  const char* item;
};

const MacroInput kInputs[] = {
    {MacroId::SkipSerializingNone, "",
     "#[derive(Serialize)] struct S<'a, T: Clone> where T: Copy { #[serialize_always] a: "
     "Option<u8>, r#type: Option<&'a T>, #[serde(skip_serializing_if = \"f\")] c: Option<u8> }"},
    {MacroId::SerdeAs, "crate = \"::other\"",
     "enum E { A { #[serde_as(as = \"Vec<(_, DisplayFromStr)>\")] a: Vec<(u8, u32)> }, "
     "B(#[serde_as(deserialize_as = \"Option<_>\", no_default)] Option<u8>) }"},
    {MacroId::DeserializeFromStr, "",
     "#[tarvex(crate = \"::x\")] struct S<T> where T: FromStr { a: T }"},
    {MacroId::SerializeDisplay, "", "#[tarvex(crate = \"::x\")] struct S<'a, T: Display>(&'a T);"},
    {MacroId::ConsumeSerdeAsAttributes, "", "struct S { #[serde_as(as = \"_\")] a: u8 }"},
    {MacroId::Apply, "Option => #[serde(default)], Vec<_> => #[a] #[b]",
     "struct S { #[tarvex(skip_apply)] a: Option<u8>, b: Vec<u8>, c: Option<Vec<u8>> }"},
};

// Each input's buffers, every token with a handle of its own as the loader
// gives them, and the span count that goes with them.
struct Buffers {
  Bytes args;
  Bytes item;
  std::uint32_t span_count;
};

Buffers buffers_of(const MacroInput& in) {
  Buffers b{Wire().rust(in.args).bytes, Wire().rust(in.item).bytes, 1};
  renumber(b.args, b.span_count);
  renumber(b.item, b.span_count);
  return b;
}

// True when `errors` is the bridge's one error about a malformed buffer.
bool is_malformed_error(const std::vector<std::string>& errors) {
  return errors.size() == 1 &&
         errors[0].find("internal error in tarvex_macros: malformed token buffer") == 0;
}

TEST(BridgeInputTest, EveryTruncationIsAnsweredWellFormed) {
  for (const MacroInput& in : kInputs) {
    SCOPED_TRACE(in.item);
    const Buffers whole = buffers_of(in);
    const Answer full = call_raw(in.id, whole.args, whole.item, whole.span_count);
    ASSERT_EQ(full.problem, "");
    ASSERT_FALSE(is_malformed_error(full.errors));
    for (std::size_t len = 0; len < whole.item.size(); ++len) {
      SCOPED_TRACE(len);
      Bytes cut(whole.item.begin(), whole.item.begin() + static_cast<std::ptrdiff_t>(len));
      Answer a = call_raw(in.id, whole.args, cut, whole.span_count);
      ASSERT_EQ(a.rc, bridge::kAnswered);
      ASSERT_EQ(a.problem, "");
      // A cut inside a record or a group is refused as such; a cut between
      // top-level records is a shorter item, which the macro judges.
      std::vector<bridge::InputGroup> groups;
      const bool decodes = bridge::decode(cut.data(), cut.size(), whole.span_count, groups).ok();
      EXPECT_EQ(is_malformed_error(a.errors), !decodes);
    }
  }
}

TEST(BridgeInputTest, EveryCorruptedByteIsAnsweredWellFormed) {
  // Tags, the bytes of every field, and values just past each field's range.
  const std::uint8_t values[] = {0, 1, 2, 3, 4, 5, 6, 7, 0x0f, 0x7f, 0x80, 0xc3, 0xff};
  for (const MacroInput& in : kInputs) {
    SCOPED_TRACE(in.item);
    const Buffers whole = buffers_of(in);
    for (int part = 0; part < 2; ++part) {
      const Bytes& target = part == 0 ? whole.args : whole.item;
      for (std::size_t at = 0; at < target.size(); ++at) {
        for (std::uint8_t v : values) {
          if (target[at] == v) continue;
          Bytes bad = target;
          bad[at] = v;
          Answer a = part == 0 ? call_raw(in.id, bad, whole.item, whole.span_count)
                               : call_raw(in.id, whole.args, bad, whole.span_count);
          ASSERT_EQ(a.rc, bridge::kAnswered) << "byte " << at << " = " << int(v);
          ASSERT_EQ(a.problem, "") << "byte " << at << " = " << int(v);
        }
      }
    }
  }
}

TEST(BridgeInputTest, SpanHandlesOutOfRangeAreRefused) {
  const Bytes item = Wire().rust("struct S { a: Option<u8> }").bytes;
  struct Case {
    const char* name;
    Bytes item;
    std::uint32_t span_count;
    const char* says;
  };
  const Case cases[] = {
      {"no spans at all", item, 0, "span handle 1 out of range (0 spans)"},
      {"only the call site", item, 1, "span handle 1 out of range (1 spans)"},
      {"the largest handle", Wire().ident("struct", 0xffffffffu).rust("S;").bytes, 16,
       "span handle 4294967295 out of range (16 spans)"},
      {"a group's handle", Wire().rust("struct S").open(Delimiter::Brace, 16).close().bytes, 16,
       "span handle 16 out of range (16 spans)"},
  };
  for (const MacroInput& m : kInputs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " for macro " + std::to_string(static_cast<int>(m.id)));
      Answer a = call_raw(m.id, {}, c.item, c.span_count);
      ASSERT_EQ(a.rc, bridge::kAnswered);
      EXPECT_EQ(a.problem, "");
      ASSERT_EQ(a.errors.size(), 1u);
      EXPECT_NE(a.errors[0].find(c.says), std::string::npos) << a.errors[0];
    }
  }
  // The same handles are fine once the driver says they exist.
  Answer a = call_raw(MacroId::SkipSerializingNone, {}, item, 2);
  EXPECT_EQ(a.problem, "");
  EXPECT_EQ(a.errors, std::vector<std::string>{});
}

TEST(BridgeInputTest, LengthsPastTheBufferAreRefused) {
  // Text lengths that overflow a position when added carelessly.
  for (std::uint32_t len : {5u, 0x7fffffffu, 0xfffffffbu, 0xffffffffu}) {
    SCOPED_TRACE(len);
    for (std::uint8_t tag : {std::uint8_t{1}, std::uint8_t{3}}) {
      Wire w;
      w.u8(tag).u32(1);
      if (tag == 1) w.u8(0);
      w.u32(len).u8('x');
      Answer a = call(MacroId::SerdeAs, {}, w.bytes);
      ASSERT_EQ(a.rc, bridge::kAnswered);
      EXPECT_EQ(a.problem, "");
      EXPECT_TRUE(is_malformed_error(a.errors)) << (a.errors.empty() ? "" : a.errors[0]);
    }
  }
}

}  // namespace
}  // namespace tarvex::hostile
