// The input buffers' records, written as the loader writes them.
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/limits.h"
#include "wire/wire_check.h"

namespace tarvex::bridge {
namespace {

// Stores `v` little-endian at `p[0..4]`.
void store_u32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

// Appends records in the buffer's little-endian layout, each with one check
// for room. The buffer grows by doubling and is cut to size at the end.
class Writer {
 public:
  // Most buffers fit in the first one.
  Writer() : out_(4096) {}
  void close() { *room(1) = static_cast<std::uint8_t>(Tag::Close); }
  void open(std::uint32_t span, Delimiter delimiter) {
    std::uint8_t* p = room(6);
    p[0] = static_cast<std::uint8_t>(Tag::Open);
    store_u32(p + 1, span);
    p[5] = static_cast<std::uint8_t>(delimiter);
  }
  void punct(std::uint32_t span, char ch, bool joint) {
    std::uint8_t* p = room(7);
    p[0] = static_cast<std::uint8_t>(Tag::Punct);
    store_u32(p + 1, span);
    p[5] = static_cast<std::uint8_t>(ch);
    p[6] = joint ? 1 : 0;
  }
  void ident(std::uint32_t span, bool raw, std::string_view text) {
    const std::size_t n = text.size();
    std::uint8_t* p = room(10 + n);
    p[0] = static_cast<std::uint8_t>(Tag::Ident);
    store_u32(p + 1, span);
    p[5] = raw ? 1 : 0;
    store_u32(p + 6, static_cast<std::uint32_t>(n));
    if (n != 0) std::memcpy(p + 10, text.data(), n);
  }
  void literal(std::uint32_t span, std::string_view text) {
    const std::size_t n = text.size();
    std::uint8_t* p = room(9 + n);
    p[0] = static_cast<std::uint8_t>(Tag::Literal);
    store_u32(p + 1, span);
    store_u32(p + 5, static_cast<std::uint32_t>(n));
    if (n != 0) std::memcpy(p + 9, text.data(), n);
  }
  // Writes `id` when the driver can make it; false when it cannot.
  bool ident(std::uint32_t span, const Ident& id) {
    if (!is_valid_ident(id)) return false;
    ident(span, id.raw, id.text);
    return true;
  }
  // Writes `lit` when the driver can make it; false when it cannot.
  bool literal(std::uint32_t span, const Literal& lit) {
    if (!is_valid_literal(lit)) return false;
    literal(span, lit.text());
    return true;
  }
  std::vector<std::uint8_t> take() {
    out_.resize(len_);
    len_ = 0;
    return std::move(out_);
  }

 private:
  // Space for the next `n` bytes.
  std::uint8_t* room(std::size_t n) {
    if (out_.size() - len_ < n) out_.resize(out_.size() * 2 + n + 256);
    std::uint8_t* p = out_.data() + len_;
    len_ += n;
    return p;
  }

  std::vector<std::uint8_t> out_;
  std::size_t len_ = 0;
};

}  // namespace

// Walks the tokens in pre-order with an explicit stack of positions, so that
// no depth of them runs out of stack, and writes each record.
Result<std::vector<std::uint8_t>> encode(const TokenStream& tokens, std::uint32_t span_count) {
  Writer w;
  struct Position {
    const TokenStream* stream;
    std::size_t next;
  };
  std::vector<Position> stack{{&tokens, 0}};
  auto span_of = [span_count](Span s) { return s < span_count ? s : kCallSite; };
  while (!stack.empty()) {
    Position& top = stack.back();
    if (top.next == top.stream->size()) {
      stack.pop_back();
      if (!stack.empty()) w.close();
      continue;
    }
    const TokenTree& tt = (*top.stream)[top.next++];
    if (const Group* g = tt.group()) {
      if (stack.size() > kMaxAnswerDepth) return answer_error(tt);
      w.open(span_of(g->span), g->delimiter);
      // `top` may dangle once the stack grows, so nothing reads it after this.
      stack.push_back(Position{&g->stream(), 0});
    } else if (const Ident* id = tt.ident()) {
      if (!w.ident(span_of(id->span), *id)) return answer_error(tt);
    } else if (const Punct* p = tt.punct()) {
      if (!is_punct_char(static_cast<std::uint8_t>(p->ch))) return answer_error(tt);
      w.punct(span_of(p->span), p->ch, p->joint());
    } else if (const Literal* lit = tt.literal()) {
      if (!w.literal(span_of(lit->span), *lit)) return answer_error(tt);
    }
  }
  return w.take();
}

}  // namespace tarvex::bridge
