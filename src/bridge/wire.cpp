// Decoding the driver's token buffers and encoding the engine's answers.
#include "bridge/wire.h"

#include <cstring>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/lexer.h"

namespace tarvex::bridge {
namespace {

// The characters a punctuation token may hold, as the compiler accepts them.
constexpr std::string_view kPunctChars = "=<>!~+-*/%^&|@.,;:#$?'";

// `kPunctChars` as a table by byte value, so a check is one load.
struct PunctTable {
  bool is[256] = {};
  PunctTable() {
    for (char c : kPunctChars) is[static_cast<unsigned char>(c)] = true;
  }
};

bool is_punct_char(std::uint8_t c) {
  static const PunctTable table;
  return table.is[c];
}

// True when `text` is well-formed UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF, no sequence cut short. `"é"` passes, `"\xC3"` fails.
bool is_utf8(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    std::uint32_t cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      len = 2;
      cp = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      len = 3;
      cp = b0 & 0x0Fu;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      len = 4;
      cp = b0 & 0x07u;
    } else {
      return false;
    }
    if (n - i < len) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0u) != 0x80u) return false;
      cp = (cp << 6) | (b & 0x3Fu);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += len;
  }
  return true;
}

// Reads little-endian fields from a buffer, never past its end.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool done() const { return pos_ == size_; }
  std::size_t pos() const { return pos_; }

  bool u8(std::uint8_t& out) {
    if (size_ - pos_ < 1) return false;
    out = data_[pos_++];
    return true;
  }

  bool u32(std::uint32_t& out) {
    if (size_ - pos_ < 4) return false;
    out = static_cast<std::uint32_t>(data_[pos_]) |
          static_cast<std::uint32_t>(data_[pos_ + 1]) << 8 |
          static_cast<std::uint32_t>(data_[pos_ + 2]) << 16 |
          static_cast<std::uint32_t>(data_[pos_ + 3]) << 24;
    pos_ += 4;
    return true;
  }

  // A length-prefixed text: `len:u32` then that many bytes.
  bool text(std::string& out) {
    std::uint32_t len = 0;
    if (!u32(len) || size_ - pos_ < len) return false;
    out.assign(reinterpret_cast<const char*>(data_ + pos_), len);
    pos_ += len;
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// The error for a fault found in the record that starts at byte `at`.
Error malformed(const std::string& what, std::size_t at) {
  return Error("malformed token buffer: " + what + " at byte " + std::to_string(at), kCallSite);
}

// A group being filled while its records are read: its tokens are the tail
// of the decoder's one token vector from `start` on.
struct OpenGroup {
  Delimiter delimiter = Delimiter::None;
  Span span = kCallSite;
  std::uint32_t origin = 0;
  std::size_t start = 0;
};

// Stores `v` little-endian at `p[0..4]`.
void store_u32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

// By byte value: bit 1 for the bytes that may start an ASCII identifier
// (letters and `_`), bit 2 for those that may continue one (also digits).
struct IdentBytes {
  std::uint8_t cls[256];
  constexpr IdentBytes() : cls() {
    for (int c = 0; c < 256; ++c) {
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
      cls[c] = letter ? 3 : (c >= '0' && c <= '9') ? 2 : 0;
    }
  }
};
constexpr IdentBytes kIdentBytes{};

// The names that cannot be raw identifiers: `r#self` and the like do not exist.
bool is_never_raw(std::string_view text) {
  return text == "_" || text == "crate" || text == "self" || text == "super" || text == "Self";
}

// True when the driver can make an identifier from `id`: `foo`, `r#type`,
// `über`, `$crate`; not `1a`, `a b` or `r#self`.
bool is_valid_ident(const Ident& id) {
  const std::string& t = id.text;
  if (t.empty()) return false;
  // `$crate` reaches a macro from a `macro_rules!` expansion as one
  // identifier; the driver hands back the one it sent.
  if (t[0] == '$') return t == "$crate" && !id.raw;
  if (id.raw && is_never_raw(t)) return false;
  // Most identifiers are ASCII ones: one pass over the table settles them.
  const auto* b = reinterpret_cast<const unsigned char*>(t.data());
  const std::size_t n = t.size();
  if ((kIdentBytes.cls[b[0]] & 1) != 0) {
    std::size_t i = 1;
    while (i < n && kIdentBytes.cls[b[i]] != 0) ++i;
    if (i == n) return true;
  }
  bool ascii = true;
  for (std::size_t i = 0; i < n; ++i) ascii = ascii && b[i] < 0x80;
  if (ascii) return false;
  if (!is_utf8(t)) return false;
  // Outside ASCII the lexer's character tables decide.
  Result<TokenStream> lexed = lex_in_span(id.written(), kCallSite);
  if (!lexed.ok() || lexed->size() != 1) return false;
  const Ident* back = (*lexed)[0].ident();
  return back != nullptr && back->text == t && back->raw == id.raw;
}

// True when the driver can make a literal from `lit`: any well-formed
// literal, and a negative number such as `-1` (which another macro may pass).
bool is_valid_literal(const Literal& lit) {
  if (!is_utf8(lit.text())) return false;
  if (lit.kind() != LitKind::Invalid) return true;
  const std::string& t = lit.text();
  if (t.size() < 2 || t[0] != '-') return false;
  Literal rest(t.substr(1));
  return rest.kind() == LitKind::Int || rest.kind() == LitKind::Float;
}

Error bad_answer(const std::string& what) {
  return Error("the engine produced " + what, kCallSite);
}

// Appends records in the buffer's little-endian layout, each with one check
// for room. The buffer grows by doubling and is cut to size at the end.
class Writer {
 public:
  // Most answers fit in the first buffer.
  Writer() : out_(4096) {}
  void close() { *room(1) = static_cast<std::uint8_t>(Tag::Close); }
  void group_ref(std::uint32_t index) {
    std::uint8_t* p = room(5);
    p[0] = static_cast<std::uint8_t>(Tag::GroupRef);
    store_u32(p + 1, index);
  }
  void run(std::uint32_t first, std::uint32_t count) {
    std::uint8_t* p = room(9);
    p[0] = static_cast<std::uint8_t>(Tag::TokenRun);
    store_u32(p + 1, first);
    store_u32(p + 5, count);
  }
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
  void ident(std::uint32_t span, bool raw, const std::string& text) {
    const std::size_t n = text.size();
    std::uint8_t* p = room(10 + n);
    p[0] = static_cast<std::uint8_t>(Tag::Ident);
    store_u32(p + 1, span);
    p[5] = raw ? 1 : 0;
    store_u32(p + 6, static_cast<std::uint32_t>(n));
    if (n != 0) std::memcpy(p + 10, text.data(), n);
  }
  void literal(std::uint32_t span, const std::string& text) {
    const std::size_t n = text.size();
    std::uint8_t* p = room(9 + n);
    p[0] = static_cast<std::uint8_t>(Tag::Literal);
    store_u32(p + 1, span);
    store_u32(p + 5, static_cast<std::uint32_t>(n));
    if (n != 0) std::memcpy(p + 9, text.data(), n);
  }
  // Records have no repeats of groups.
  bool group_again(const Group&) { return false; }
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

// The first word of a compact record: the tag in the low byte, `payload` above it.
std::uint32_t head_word(CompactTag tag, std::uint32_t payload = 0) {
  return static_cast<std::uint32_t>(tag) | payload << 8;
}

// Numbers the texts of an answer's leaves by first appearance: an
// open-addressing table, most answers needing fewer than a hundred entries.
class TextIndex {
 public:
  static constexpr std::uint32_t kMissing = UINT32_MAX;

  // FNV-1a over the bytes of `text`.
  static std::uint32_t hash(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
  }
  // The number given to `text` (whose hash is `h`), or `kMissing`.
  std::uint32_t find(std::string_view text, std::uint32_t h) const {
    if (slots_.empty()) return kMissing;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.number == kMissing) return kMissing;
      if (s.hash == h && s.text == text) return s.number;
    }
  }
  // Gives `number` to `text`, which `find` did not know. The texts must
  // outlive the table.
  void add(std::string_view text, std::uint32_t h, std::uint32_t number) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = h & mask;
    while (slots_[i].number != kMissing) i = (i + 1) & mask;
    slots_[i] = Slot{text, h, number};
    ++used_;
  }

 private:
  struct Slot {
    std::string_view text;
    std::uint32_t hash = 0;
    std::uint32_t number = kMissing;
  };

  // Doubles the table (64 slots at first) and places every entry again.
  void grow() {
    std::vector<Slot> old(slots_.empty() ? 64 : 2 * slots_.size());
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.number == kMissing) continue;
      std::size_t i = s.hash & mask;
      while (slots_[i].number != kMissing) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

// True when the trees are exactly alike, spans and group numbers included,
// looking at most `depth` groups deep (deeper groups count as different).
bool same_tree(const TokenTree& a, const TokenTree& b, int depth);

bool same_group(const Group& a, const Group& b, int depth) {
  if (a.delimiter != b.delimiter || a.span != b.span || a.origin != b.origin) return false;
  const TokenStream& x = a.stream();
  const TokenStream& y = b.stream();
  if (&x == &y) return true;
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!same_tree(x[i], y[i], depth)) return false;
  }
  return true;
}

bool same_tree(const TokenTree& a, const TokenTree& b, int depth) {
  if (a.index() != b.index()) return false;
  if (const Ident* i = a.ident()) {
    const Ident* j = b.ident();
    return i->span == j->span && i->raw == j->raw && i->text == j->text;
  }
  if (const Punct* p = a.punct()) {
    const Punct* q = b.punct();
    return p->span == q->span && p->ch == q->ch && p->spacing == q->spacing;
  }
  if (const Literal* l = a.literal()) {
    const Literal* m = b.literal();
    return l->span == m->span && l->text() == m->text();
  }
  return depth > 0 && same_group(*a.group(), *b.group(), depth - 1);
}

// A hash of the group and of the tree directly inside it, for `same_group`.
std::uint32_t group_hash(const Group& g) {
  std::uint32_t h = 2166136261u;
  auto mix = [&h](std::uint32_t v) { h = (h ^ v) * 16777619u; };
  mix(static_cast<std::uint32_t>(g.delimiter));
  mix(g.span);
  mix(g.origin);
  mix(static_cast<std::uint32_t>(g.stream().size()));
  // The kind, span and outline of each tree: `same_group` compares the rest.
  auto outline = [](const std::string& t) {
    return static_cast<std::uint32_t>(t.size()) << 8 |
           (t.empty() ? 0u : static_cast<std::uint8_t>(t[0]));
  };
  for (const TokenTree& t : g.stream()) {
    if (const Ident* i = t.ident()) {
      mix(i->span);
      mix(outline(i->text) ^ 0x1000000u);
    } else if (const Punct* p = t.punct()) {
      mix(p->span);
      mix(static_cast<std::uint8_t>(p->ch) | (p->joint() ? 256u : 0u) | 0x2000000u);
    } else if (const Literal* l = t.literal()) {
      mix(l->span);
      mix(outline(l->text()) ^ 0x3000000u);
    } else {
      const Group* inner = t.group();
      mix(inner->span);
      mix(static_cast<std::uint32_t>(inner->stream().size()) ^ 0x4000000u);
    }
  }
  return h;
}

// Writes the loader's compact answer (see `encode_compact`): records of
// 32-bit words, the texts after them. An identifier, punctuation character
// or literal that the answer already made is written as a repeat of it.
class CompactWriter {
 public:
  CompactWriter() {
    words_.reserve(1024);
    texts_.reserve(2048);
    groups_.reserve(32);
    for (auto& row : puncts_) row[0] = row[1] = kNone;
  }
  void close() { words_.push_back(head_word(CompactTag::Close)); }
  void group_ref(std::uint32_t index) { push(head_word(CompactTag::GroupRef), index); }
  void run(std::uint32_t first, std::uint32_t count) {
    push(head_word(CompactTag::TokenRun), first);
    words_.push_back(count);
  }
  void open(std::uint32_t span, Delimiter delimiter) {
    ++opens_;
    push(head_word(CompactTag::Open, static_cast<std::uint32_t>(delimiter)), span);
  }
  // Writes `g` as a repeat when the answer already holds a group exactly like
  // it (whose open record then asks the driver to keep it); otherwise notes
  // `g` as the group the next open record starts, and gives false.
  bool group_again(const Group& g) {
    const std::size_t size = g.stream().size();
    if (size == 0 || size > kMaxRepeatedGroup || opens_ >= kNone) return false;
    const std::uint32_t h = group_hash(g);
    for (const MadeGroup& m : groups_) {
      if (m.hash == h && same_group(*m.group, g, kRepeatCompareDepth)) {
        words_[m.open_at] |= 1u << 16;
        words_.push_back(head_word(CompactTag::GroupAgain, m.number));
        return true;
      }
    }
    if (groups_.size() < kMaxKnownGroups)
      groups_.push_back(MadeGroup{h, &g, opens_, words_.size()});
    return false;
  }
  void punct(std::uint32_t span, char ch, bool joint) {
    const auto c = static_cast<std::uint8_t>(ch);
    std::uint32_t& made = puncts_[c][joint ? 1 : 0];
    if (made != kNone) {
      push(head_word(CompactTag::PunctAgain, made), span);
      return;
    }
    made = punct_count_++;
    push(head_word(CompactTag::Punct, c | (joint ? 1u : 0u) << 8), span);
  }
  // Writes `id` when the driver can make it; false when it cannot.
  bool ident(std::uint32_t span, const Ident& id) {
    // `$crate` is never repeated: the driver answers each with the input's own.
    const bool repeatable = id.text.empty() || id.text[0] != '$';
    TextIndex& made = id.raw ? raw_idents_ : idents_;
    const std::uint32_t h = repeatable ? TextIndex::hash(id.text) : 0;
    if (repeatable) {
      const std::uint32_t k = made.find(id.text, h);
      if (k != TextIndex::kMissing) {
        push(head_word(CompactTag::IdentAgain, k), span);
        return true;
      }
    }
    if (!is_valid_ident(id)) return false;
    if (repeatable && ident_count_ < kNone) made.add(id.text, h, ident_count_);
    ++ident_count_;
    push(head_word(CompactTag::Ident, id.raw ? 1 : 0), span);
    text(id.text);
    return true;
  }
  // Writes `lit` when the driver can make it; false when it cannot.
  bool literal(std::uint32_t span, const Literal& lit) {
    const std::uint32_t h = TextIndex::hash(lit.text());
    const std::uint32_t k = literals_.find(lit.text(), h);
    if (k != TextIndex::kMissing) {
      push(head_word(CompactTag::LiteralAgain, k), span);
      return true;
    }
    if (!is_valid_literal(lit)) return false;
    if (literal_count_ < kNone) literals_.add(lit.text(), h, literal_count_);
    ++literal_count_;
    push(head_word(CompactTag::Literal), span);
    text(lit.text());
    return true;
  }
  // The header (record words, text bytes), the records, then the texts.
  std::vector<std::uint8_t> take() {
    if (words_.size() > UINT32_MAX || texts_.size() > UINT32_MAX) {
      throw std::length_error("the answer is too large");
    }
    const std::uint32_t head[2] = {static_cast<std::uint32_t>(words_.size()),
                                   static_cast<std::uint32_t>(texts_.size())};
    const std::size_t word_bytes = words_.size() * sizeof(std::uint32_t);
    std::vector<std::uint8_t> out(sizeof head + word_bytes + texts_.size());
    std::memcpy(out.data(), head, sizeof head);
    if (word_bytes != 0) std::memcpy(out.data() + sizeof head, words_.data(), word_bytes);
    if (!texts_.empty()) {
      std::memcpy(out.data() + sizeof head + word_bytes, texts_.data(), texts_.size());
    }
    return out;
  }

 private:
  // Repeats name entries below this; it also marks a character not yet made.
  static constexpr std::uint32_t kNone = 1u << 24;

  void push(std::uint32_t head, std::uint32_t second) {
    words_.push_back(head);
    words_.push_back(second);
  }
  // `offset:u32 len:u32` of `t`, appended to the texts.
  void text(const std::string& t) {
    if (texts_.size() + t.size() > UINT32_MAX) throw std::length_error("the answer is too large");
    words_.push_back(static_cast<std::uint32_t>(texts_.size()));
    words_.push_back(static_cast<std::uint32_t>(t.size()));
    texts_.append(t);
  }

  // Groups are repeated when they hold at most this many trees, and compared
  // this many groups deep; at most this many groups are candidates.
  static constexpr std::size_t kMaxRepeatedGroup = 64;
  static constexpr std::size_t kMaxKnownGroups = 256;

  // A group written in full: its hash, the group, its number among the
  // answer's open records and where its open record is.
  struct MadeGroup {
    std::uint32_t hash;
    const Group* group;
    std::uint32_t number;
    std::size_t open_at;
  };

  std::vector<std::uint32_t> words_;
  std::string texts_;
  std::vector<MadeGroup> groups_;
  std::uint32_t opens_ = 0;
  // By text: the identifiers, raw ones and literals made so far. The texts
  // belong to the answer's tokens, which outlive the writer.
  TextIndex idents_;
  TextIndex raw_idents_;
  TextIndex literals_;
  std::uint32_t ident_count_ = 0;
  std::uint32_t literal_count_ = 0;
  // By character and spacing (1 = joint): the punctuation made so far.
  std::uint32_t puncts_[256][2];
  std::uint32_t punct_count_ = 0;
};

}  // namespace

namespace {

// Reads records until the buffer ends; see the header for the checks. Without
// `kBuild`, nothing is made and any depth is taken: the buffer is only
// checked and its groups numbered (`skim`).
template <bool kBuild>
Result<TokenStream> read_records(const std::uint8_t* data, std::size_t size,
                                 std::uint32_t span_count, std::vector<InputGroup>& groups,
                                 InputLeaves* leaves) {
  Reader in(data, size);
  // The tokens of every level in one vector, so that no level's vector
  // grows token by token: a closing group takes its tail with the exact
  // size. Every record that makes a token takes at least six bytes.
  TokenStream out;
  if constexpr (kBuild) out.reserve(size / 6 + 1);
  std::vector<OpenGroup> stack;
  while (!in.done()) {
    const std::size_t at = in.pos();
    std::uint8_t tag = 0;
    std::uint32_t span = 0;
    in.u8(tag);
    if (tag == static_cast<std::uint8_t>(Tag::Close)) {
      if (stack.empty()) return malformed("a group closed that was never opened", at);
      const OpenGroup done = stack.back();
      stack.pop_back();
      if constexpr (!kBuild) continue;
      const auto first = out.begin() + static_cast<std::ptrdiff_t>(done.start);
      TokenStream inner(std::make_move_iterator(first), std::make_move_iterator(out.end()));
      out.erase(first, out.end());
      Group g(done.delimiter, std::move(inner), done.span);
      g.origin = done.origin;
      out.push_back(std::move(g));
      continue;
    }
    if (tag < static_cast<std::uint8_t>(Tag::Ident) || tag > static_cast<std::uint8_t>(Tag::Open)) {
      return malformed("unknown record tag " + std::to_string(tag), at);
    }
    if (!in.u32(span)) return malformed("a truncated record", at);
    if (span >= span_count) {
      return malformed("span handle " + std::to_string(span) + " out of range (" +
                           std::to_string(span_count) + " spans)",
                       at);
    }
    switch (static_cast<Tag>(tag)) {
      case Tag::Ident: {
        std::uint8_t raw = 0;
        std::string text;
        if (!in.u8(raw) || !in.text(text)) return malformed("a truncated record", at);
        if (raw > 1) return malformed("a raw flag that is neither 0 nor 1", at);
        if (text.empty()) return malformed("an empty identifier", at);
        if (!is_utf8(text)) return malformed("an identifier that is not UTF-8", at);
        if constexpr (kBuild) {
          out.push_back(Ident(std::move(text), span, raw == 1));
          if (leaves != nullptr) leaves->note(span, data + at);
        }
        break;
      }
      case Tag::Punct: {
        std::uint8_t ch = 0;
        std::uint8_t spacing = 0;
        if (!in.u8(ch) || !in.u8(spacing)) return malformed("a truncated record", at);
        if (!is_punct_char(ch)) {
          return malformed(
              "an invalid punctuation character (byte value " + std::to_string(ch) + ")", at);
        }
        if (spacing > 1) return malformed("a spacing that is neither 0 nor 1", at);
        if constexpr (kBuild) {
          out.push_back(
              Punct(static_cast<char>(ch), spacing == 1 ? Spacing::Joint : Spacing::Alone, span));
          if (leaves != nullptr) leaves->note(span, data + at);
        }
        break;
      }
      case Tag::Literal: {
        std::string text;
        if (!in.text(text)) return malformed("a truncated record", at);
        if (text.empty()) return malformed("an empty literal", at);
        if (!is_utf8(text)) return malformed("a literal that is not UTF-8", at);
        if constexpr (kBuild) {
          out.push_back(Literal(std::move(text), span));
          if (leaves != nullptr) leaves->note(span, data + at);
        }
        break;
      }
      default: {
        std::uint8_t delim = 0;
        if (!in.u8(delim)) return malformed("a truncated record", at);
        if (delim > 3) return malformed("an unknown delimiter " + std::to_string(delim), at);
        // As deep as the lexer lets source text nest; deeper input is the
        // user's, refused with the one error for it at the group's own
        // token, so that no later stage (parsing, freeing the tree) meets a
        // deeper tree.
        if (kBuild && stack.size() >= kMaxNestingDepth) {
          return Error(std::string(kNestingTooDeep), span);
        }
        OpenGroup f;
        f.delimiter = static_cast<Delimiter>(delim);
        f.span = span;
        f.start = out.size();
        groups.push_back(InputGroup{f.delimiter, span});
        f.origin = static_cast<std::uint32_t>(groups.size());
        stack.push_back(f);
        break;
      }
    }
  }
  if (!stack.empty()) {
    return malformed(std::to_string(stack.size()) + " group(s) left open", in.pos());
  }
  return Result<TokenStream>(std::move(out));
}

}  // namespace

Result<TokenStream> decode(const std::uint8_t* data, std::size_t size, std::uint32_t span_count,
                           std::vector<InputGroup>& groups, InputLeaves* leaves) {
  return read_records<true>(data, size, span_count, groups, leaves);
}

Status skim(const std::uint8_t* data, std::size_t size, std::uint32_t span_count,
            std::vector<InputGroup>& groups) {
  Result<TokenStream> r = read_records<false>(data, size, span_count, groups, nullptr);
  if (!r.ok()) return std::move(r).error();
  return ok_status();
}

// The marker of a handle that more than one input leaf carries.
const std::uint8_t kAmbiguous = 0;

void InputLeaves::note(Span span, const std::uint8_t* record) {
  if (span >= at_.size()) return;
  at_[span] = at_[span] == nullptr ? record : &kAmbiguous;
}

const std::uint8_t* InputLeaves::find(Span span) const {
  if (span >= at_.size() || at_[span] == &kAmbiguous) return nullptr;
  return at_[span];
}

namespace {

// Reads a little-endian u32 of a record already checked by `decode`.
std::uint32_t record_u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// True when `text` is the length-prefixed text at `p`.
bool same_text(const std::uint8_t* p, const std::string& text) {
  return record_u32(p) == text.size() && std::memcmp(p + 4, text.data(), text.size()) == 0;
}

// True when the leaf `tt` is exactly the input leaf whose record is `rec`:
// the same kind, text, raw flag, character and spacing.
bool same_leaf(const TokenTree& tt, const std::uint8_t* rec) {
  // After the tag and the span: the record's own fields.
  const std::uint8_t* f = rec + 5;
  switch (static_cast<Tag>(rec[0])) {
    case Tag::Ident: {
      const Ident* id = tt.ident();
      return id != nullptr && (f[0] == 1) == id->raw && same_text(f + 1, id->text);
    }
    case Tag::Punct: {
      const Punct* p = tt.punct();
      return p != nullptr && static_cast<std::uint8_t>(p->ch) == f[0] && (f[1] == 1) == p->joint();
    }
    case Tag::Literal: {
      const Literal* lit = tt.literal();
      return lit != nullptr && same_text(f, lit->text());
    }
    default:
      return false;
  }
}

}  // namespace

namespace {

// Walks the answer in pre-order with an explicit stack of positions and
// hands each record to `w`. Leaves that are still the input's own gather
// into runs, written out when the next token does not continue them.
template <class W>
Result<std::vector<std::uint8_t>> write_answer(const TokenStream& tokens,
                                               const std::vector<InputGroup>& groups,
                                               std::uint32_t span_count, const InputLeaves* leaves,
                                               W& w) {
  struct Position {
    const TokenStream* stream;
    std::size_t next;
  };
  std::vector<Position> stack{{&tokens, 0}};
  auto span_of = [span_count](Span s) { return s < span_count ? s : kCallSite; };
  Span run_first = 0;
  std::uint32_t run_count = 0;
  auto flush = [&]() {
    if (run_count == 0) return;
    w.run(run_first, run_count);
    run_count = 0;
  };
  while (!stack.empty()) {
    Position& top = stack.back();
    if (top.next == top.stream->size()) {
      stack.pop_back();
      flush();
      if (!stack.empty()) w.close();
      continue;
    }
    const TokenTree& tt = (*top.stream)[top.next++];
    if (leaves != nullptr && tt.group() == nullptr) {
      const Span s = tt.span();
      const std::uint8_t* rec = s != kCallSite && s < span_count ? leaves->find(s) : nullptr;
      if (rec != nullptr && same_leaf(tt, rec)) {
        if (run_count > 0 && run_first + run_count == s) {
          ++run_count;
        } else {
          flush();
          run_first = s;
          run_count = 1;
        }
        continue;
      }
    }
    flush();
    if (const Group* g = tt.group()) {
      if (g->origin != 0 && g->origin <= groups.size() &&
          groups[g->origin - 1].delimiter == g->delimiter &&
          groups[g->origin - 1].span == g->span) {
        w.group_ref(g->origin);
        continue;
      }
      if (stack.size() > kMaxAnswerDepth) {
        return bad_answer("groups nested more than " + std::to_string(kMaxAnswerDepth) + " deep");
      }
      if (w.group_again(*g)) continue;
      w.open(span_of(g->span), g->delimiter);
      // `top` may dangle once the stack grows, so nothing reads it after this.
      stack.push_back(Position{&g->stream(), 0});
    } else if (const Ident* id = tt.ident()) {
      if (!w.ident(span_of(id->span), *id)) {
        return bad_answer("an invalid identifier `" + id->written() + "`");
      }
    } else if (const Punct* p = tt.punct()) {
      if (!is_punct_char(static_cast<std::uint8_t>(p->ch))) {
        return bad_answer("an invalid punctuation character (byte value " +
                          std::to_string(static_cast<unsigned char>(p->ch)) + ")");
      }
      w.punct(span_of(p->span), p->ch, p->joint());
    } else if (const Literal* lit = tt.literal()) {
      if (!w.literal(span_of(lit->span), *lit)) {
        return bad_answer("an invalid literal `" + lit->text() + "`");
      }
    }
  }
  return w.take();
}

}  // namespace

Result<std::vector<std::uint8_t>> encode(const TokenStream& tokens,
                                         const std::vector<InputGroup>& groups,
                                         std::uint32_t span_count, const InputLeaves* leaves) {
  Writer w;
  return write_answer(tokens, groups, span_count, leaves, w);
}

Result<std::vector<std::uint8_t>> encode_compact(const TokenStream& tokens,
                                                 const std::vector<InputGroup>& groups,
                                                 std::uint32_t span_count,
                                                 const InputLeaves* leaves) {
  CompactWriter w;
  return write_answer(tokens, groups, span_count, leaves, w);
}

namespace {

// Writes the records a compact answer stands for (`compact_to_records`).
class Unpacker {
 public:
  Unpacker(const std::uint8_t* data, std::size_t n, std::string_view texts)
      : data_(data), n_(n), texts_(texts) {}

  // Every record from `i` on; on a fault, the error.
  std::optional<Error> run() {
    std::size_t i = 0;
    while (i < n_) {
      if (std::optional<Error> e = step(i, false)) return e;
    }
    if (depth_ != 0) return malformed(std::to_string(depth_) + " group(s) left open", end());
    return std::nullopt;
  }

  std::vector<std::uint8_t> take() { return w_.take(); }

 private:
  struct Made {
    bool raw;
    std::string_view text;
  };
  // Where each group's records are, by its number, and whether it is kept.
  struct GroupRange {
    std::size_t first;
    std::size_t end = 0;
    bool keep;
  };

  std::size_t end() const { return 8 + 4 * n_; }
  std::uint32_t word(std::size_t i) const {
    std::uint32_t v = 0;
    std::memcpy(&v, data_ + 8 + 4 * i, sizeof v);
    return v;
  }

  // The record at word `i`, which then moves past it. A replay writes the
  // records of a group again: the leaves it makes anew are already known.
  std::optional<Error> step(std::size_t& i, bool replay) {
    const std::size_t at = 8 + 4 * i;
    const std::uint32_t head = word(i);
    const auto tag = static_cast<CompactTag>(head & 0xFF);
    const std::uint32_t payload = head >> 8;
    std::size_t len = 2;
    if (tag == CompactTag::Close || tag == CompactTag::GroupAgain) len = 1;
    if (tag == CompactTag::TokenRun) len = 3;
    if (tag == CompactTag::Ident || tag == CompactTag::Literal) len = 4;
    if (n_ - i < len) return malformed("a truncated record", at);
    const std::uint32_t second = len > 1 ? word(i + 1) : 0;
    std::string_view text;
    if (len == 4) {
      const std::size_t offset = word(i + 2);
      const std::size_t count = word(i + 3);
      if (offset > texts_.size() || count > texts_.size() - offset) {
        return malformed("a text outside the answer's texts", at);
      }
      text = texts_.substr(offset, count);
    }
    const std::size_t here = i;
    i += len;
    switch (tag) {
      case CompactTag::Ident:
        if (payload > 1) return malformed("a raw flag that is neither 0 nor 1", at);
        if (!replay) idents_.push_back(Made{payload == 1, text});
        w_.ident(second, payload == 1, std::string(text));
        break;
      case CompactTag::Punct:
        if (payload >> 8 > 1) return malformed("a spacing that is neither 0 nor 1", at);
        if (!replay) puncts_.push_back(payload);
        w_.punct(second, static_cast<char>(payload & 0xFF), payload >> 8 == 1);
        break;
      case CompactTag::Literal:
        if (payload != 0) return malformed("a literal with a payload", at);
        if (!replay) literals_.push_back(text);
        w_.literal(second, std::string(text));
        break;
      case CompactTag::Open: {
        const std::uint32_t delimiter = payload & 0xFF;
        if (delimiter > 3)
          return malformed("an unknown delimiter " + std::to_string(delimiter), at);
        if (payload >> 8 > 1) return malformed("a keep flag that is neither 0 nor 1", at);
        if (++depth_ > kMaxAnswerDepth) return malformed("groups nested too deep", at);
        if (!replay) {
          open_.push_back(groups_.size());
          groups_.push_back(GroupRange{here, 0, payload >> 8 == 1});
        }
        w_.open(second, static_cast<Delimiter>(delimiter));
        break;
      }
      case CompactTag::Close:
        if (payload != 0 || depth_ == 0) return malformed("a close without an open", at);
        --depth_;
        if (!replay) {
          groups_[open_.back()].end = i;
          open_.pop_back();
        }
        w_.close();
        break;
      case CompactTag::GroupRef:
        if (payload != 0) return malformed("a reference with a payload", at);
        w_.group_ref(second);
        break;
      case CompactTag::TokenRun:
        if (payload != 0) return malformed("a run with a payload", at);
        w_.run(second, word(i - 1));
        break;
      case CompactTag::IdentAgain:
        if (payload >= idents_.size()) return malformed("a repeat of an identifier not made", at);
        w_.ident(second, idents_[payload].raw, std::string(idents_[payload].text));
        break;
      case CompactTag::PunctAgain:
        if (payload >= puncts_.size()) return malformed("a repeat of punctuation not made", at);
        w_.punct(second, static_cast<char>(puncts_[payload] & 0xFF), puncts_[payload] >> 8 == 1);
        break;
      case CompactTag::LiteralAgain:
        if (payload >= literals_.size()) return malformed("a repeat of a literal not made", at);
        w_.literal(second, std::string(literals_[payload]));
        break;
      case CompactTag::GroupAgain: {
        if (payload >= groups_.size() || groups_[payload].end == 0) {
          return malformed("a repeat of a group not made", at);
        }
        const GroupRange g = groups_[payload];
        if (!g.keep) return malformed("a repeat of a group not kept", at);
        // Each replay repeats a group that ended before it: a smaller one.
        if (++replays_ > kMaxAnswerDepth) return malformed("repeats nested too deep", at);
        for (std::size_t j = g.first; j < g.end;) {
          if (std::optional<Error> e = step(j, true)) return e;
        }
        --replays_;
        break;
      }
      default:
        return malformed("unknown record tag " + std::to_string(head & 0xFF), at);
    }
    return std::nullopt;
  }

  const std::uint8_t* data_;
  std::size_t n_;
  std::string_view texts_;
  Writer w_;
  std::vector<Made> idents_;
  std::vector<std::uint32_t> puncts_;
  std::vector<std::string_view> literals_;
  std::vector<GroupRange> groups_;
  // The numbers of the groups open.
  std::vector<std::size_t> open_;
  std::size_t depth_ = 0;
  std::size_t replays_ = 0;
};

}  // namespace

// Checks the header, then unpacks record by record.
Result<std::vector<std::uint8_t>> compact_to_records(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return std::vector<std::uint8_t>{};
  if (size < 8) return malformed("a truncated header", 0);
  std::uint32_t head[2];
  std::memcpy(head, data, sizeof head);
  const std::size_t n = head[0];
  const std::size_t text_len = head[1];
  if ((size - 8) / 4 < n || size - 8 - 4 * n != text_len) {
    return malformed("a header that does not match the size", 0);
  }
  Unpacker u(data, n, std::string_view(reinterpret_cast<const char*>(data) + 8 + 4 * n, text_len));
  if (std::optional<Error> e = u.run()) return *e;
  return u.take();
}

}  // namespace tarvex::bridge
