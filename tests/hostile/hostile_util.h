// Helpers of the hostile-input tests: wire buffers written by hand (of any
// depth, malformed ones too), one call of the C entry as the loader makes it,
// and reading its answer back into tokens.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/abi.h"
#include "bridge/wire.h"
#include "entry/entry.h"
#include "platform/lexer.h"
#include "platform/print.h"
#include "platform/syntax/compiler_stack.h"
#include "wire/wire_check.h"

namespace tarvex::hostile {

using test::kEngineStack;
using test::run_on_engine_stack;

using Bytes = std::vector<std::uint8_t>;

/// Wire records appended by hand, with no limit and no checks.
class Wire {
 public:
  Wire& u8(std::uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  Wire& u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  Wire& text(std::string_view s) {
    u32(static_cast<std::uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  Wire& ident(std::string_view s, std::uint32_t span = 1, bool raw = false) {
    return u8(1).u32(span).u8(raw ? 1 : 0).text(s);
  }
  Wire& punct(char c, bool joint = false, std::uint32_t span = 1) {
    return u8(2).u32(span).u8(static_cast<std::uint8_t>(c)).u8(joint ? 1 : 0);
  }
  Wire& lit(std::string_view s, std::uint32_t span = 1) { return u8(3).u32(span).text(s); }
  Wire& open(Delimiter d, std::uint32_t span = 1) {
    return u8(4).u32(span).u8(static_cast<std::uint8_t>(d));
  }
  Wire& close() { return u8(5); }
  /// `n` groups of delimiter `d` opened one inside the other.
  Wire& opens(std::size_t n, Delimiter d) {
    for (std::size_t i = 0; i < n; ++i) open(d);
    return *this;
  }
  Wire& closes(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) close();
    return *this;
  }
  /// The records of lexed Rust text (every token with span 1).
  Wire& rust(std::string_view source);
  Wire& append(const Wire& other) {
    bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
    return *this;
  }

  Bytes bytes;
};

/// What one call of the C entry gave.
struct Answer {
  int rc = -1;
  /// The answer read back, input groups put in for their references.
  TokenStream tokens;
  /// Every `compile_error!` message of the answer, in order.
  std::vector<std::string> errors;
  /// Empty, or what is wrong with the answer buffer.
  std::string problem;
};

/// The texts of the `compile_error!` invocations in `tokens`, in order.
inline std::vector<std::string> compile_errors(const TokenStream& tokens) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
    const Ident* id = tokens[i].ident();
    const Punct* bang = tokens[i + 1].punct();
    const Group* g = tokens[i + 2].group();
    if (!id || !id->is("compile_error") || !bang || bang->ch != '!' || !g) continue;
    std::string text = "?";
    if (g->stream().size() == 1 && g->stream()[0].literal()) {
      g->stream()[0].literal()->string_value(text);
    }
    texts.push_back(text);
  }
  return texts;
}

/// Visits every token tree of `tokens` in pre-order without recursion;
/// `f(tree, depth)` with depth 1 for the top level.
template <class F>
void walk(const TokenStream& tokens, F f) {
  std::vector<std::pair<const TokenStream*, std::size_t>> stack{{&tokens, 0}};
  while (!stack.empty()) {
    auto& [stream, next] = stack.back();
    if (next == stream->size()) {
      stack.pop_back();
      continue;
    }
    const TokenTree& tt = (*stream)[next++];
    f(tt, stack.size());
    if (const Group* g = tt.group()) stack.emplace_back(&g->stream(), 0);
  }
}

/// The macro's name, for test traces.
inline const char* name_of(MacroId id) {
  switch (id) {
    case MacroId::SkipSerializingNone:
      return "skip_serializing_none";
    case MacroId::SerdeAs:
      return "serde_as";
    case MacroId::DeserializeFromStr:
      return "DeserializeFromStr";
    case MacroId::SerializeDisplay:
      return "SerializeDisplay";
    case MacroId::ConsumeSerdeAsAttributes:
      return "consume";
    case MacroId::Apply:
      return "apply";
  }
  return "?";
}

/// Counts the token trees in `tokens`, nested ones included.
inline std::size_t count_tokens(const TokenStream& tokens) {
  std::size_t n = 0;
  walk(tokens, [&n](const TokenTree&, std::size_t) { ++n; });
  return n;
}

/// How many times the identifier `word` occurs in `tokens`, at any depth.
inline std::size_t count_ident(const TokenStream& tokens, std::string_view word) {
  std::size_t n = 0;
  walk(tokens, [&](const TokenTree& tt, std::size_t) { n += tt.ident() && tt.ident()->is(word); });
  return n;
}

/// The depth of the deepest group nest in `tokens` (0 for no groups).
inline std::size_t group_depth(const TokenStream& tokens) {
  std::size_t deepest = 0;
  walk(tokens, [&](const TokenTree& tt, std::size_t depth) {
    if (tt.group() && depth > deepest) deepest = depth;
  });
  return deepest;
}

inline Wire& Wire::rust(std::string_view source) {
  Result<TokenStream> tokens = lex_in_span(source, 1);
  if (!tokens.ok()) {
    ADD_FAILURE() << "does not lex: " << tokens.error().first().text;
    return *this;
  }
  Result<Bytes> encoded = bridge::encode(*tokens, 2);
  if (!encoded.ok()) {
    ADD_FAILURE() << "does not encode: " << encoded.error().first().text;
    return *this;
  }
  bytes.insert(bytes.end(), encoded->begin(), encoded->end());
  return *this;
}

/// Reads a little-endian u32 at `p`.
inline std::uint32_t read_u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

/// Gives every record of a well-formed buffer the next handle from `next`,
/// as the loader numbers each token (groups included) it sends.
inline void renumber(Bytes& buf, std::uint32_t& next) {
  std::size_t pos = 0;
  while (pos < buf.size()) {
    const std::uint8_t tag = buf[pos++];
    if (tag == 5) continue;
    const std::uint32_t h = next++;
    for (int i = 0; i < 4; ++i) buf[pos + i] = static_cast<std::uint8_t>(h >> (8 * i));
    pos += 4;
    if (tag == 1) pos += 1 + 4 + read_u32(&buf[pos + 1]);
    if (tag == 2) pos += 2;
    if (tag == 3) pos += 4 + read_u32(&buf[pos]);
    if (tag == 4) pos += 1;
  }
}

/// Calls `tarvex_expand` (the loader's entry) with the buffers as given, on a
/// thread with `kEngineStack` of stack, and reads the answer back as the
/// loader does (`bridge::read_answer`), references and runs replaced by the
/// input's groups and tokens. The answer must be well-formed: a compact
/// answer that reads, span handles below `span_count` (or the call site),
/// references to input groups and runs of input leaves only (none when the
/// buffers do not decode); else `problem` says what is wrong.
inline Answer call_raw(MacroId id, const Bytes& args, const Bytes& item, std::uint32_t span_count) {
  Answer a;
  std::uint8_t* packed = nullptr;
  std::size_t packed_len = 0;
  // The engine runs with no more stack than a compiler thread leaves it.
  run_on_engine_stack([&] {
    a.rc = tarvex_expand(static_cast<std::uint32_t>(id), span_count, args.data(), args.size(),
                         item.data(), item.size(), &packed, &packed_len);
  });
  if (a.rc == bridge::kAnswered) {
    std::vector<bridge::InputGroup> numbering;
    Result<TokenStream> in_args = bridge::decode(args.data(), args.size(), span_count, numbering);
    Result<TokenStream> in_item = bridge::decode(item.data(), item.size(), span_count, numbering);
    const bool decoded = in_args.ok() && in_item.ok();
    const TokenStream none;
    Result<bridge::ReadAnswer> read =
        bridge::read_answer(packed, packed_len, span_count == 0 ? 1 : span_count,
                            decoded ? *in_args : none, decoded ? *in_item : none);
    if (read.ok()) {
      a.tokens = std::move(read->expansion.tokens);
    } else {
      a.problem = "a malformed compact answer: " + read.error().first().text;
    }
  }
  tarvex_free(packed);
  a.errors = compile_errors(a.tokens);
  return a;
}

/// As the loader calls the engine: every token of buffers that decode gets a
/// handle of its own (arguments first), the span count is one more than the
/// handles given out; buffers that do not decode go as they are, with 16
/// spans.
inline Answer call(MacroId id, Bytes args, Bytes item) {
  std::vector<bridge::InputGroup> groups;
  if (!bridge::decode(args.data(), args.size(), UINT32_MAX, groups).ok() ||
      !bridge::decode(item.data(), item.size(), UINT32_MAX, groups).ok()) {
    return call_raw(id, args, item, 16);
  }
  std::uint32_t next = 1;
  renumber(args, next);
  renumber(item, next);
  return call_raw(id, args, item, next);
}

}  // namespace tarvex::hostile
