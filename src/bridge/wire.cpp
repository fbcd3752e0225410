// Decoding the driver's token buffers and encoding the engine's answers.
#include "bridge/wire.h"

#include <cstring>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "diagnostics/diagnostics.h"
#include "platform/lexer.h"
#include "platform/unicode.h"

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
MessageListError malformed(const std::string& what, std::size_t at) {
  return MessageListError(std::string(text::kMalformedTokenBuffer) + what +
                              std::string(text::kAtByte) + std::to_string(at),
                          kCallSite);
}

// A group being filled while its records are read: its tokens are the tail
// of the decoder's one token vector from `start` on.
struct OpenGroup {
  Delimiter delimiter = Delimiter::None;
  Span span = kCallSite;
  std::uint32_t origin = 0;
  // The tokens of the level around the group, which it joins when it closes.
  TokenStream outer;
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

// True when the driver can make an identifier from `id`: `foo`, `r#type`,
// `über`, `$crate`; not `1a`, `a b` or `r#self`.
bool is_valid_ident(const Ident& id) {
  std::string_view t = id.text;
  if (t.empty()) return false;
  // `$crate` reaches a macro from a `macro_rules!` expansion as one
  // identifier; the driver hands back the one it sent.
  if (t[0] == '$') return t == "$crate" && !id.raw;
  // `r#self` and the like do not exist; the driver could only refuse them.
  if (id.raw && !can_be_raw(t)) return false;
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
  std::string_view t = lit.text();
  if (t.size() < 2 || t[0] != '-') return false;
  Literal rest(t.substr(1));
  return rest.kind() == LitKind::Int || rest.kind() == LitKind::Float;
}

MessageListError bad_answer(const std::string& what) {
  return MessageListError(std::string(text::kEngineProduced) + what, kCallSite);
}

// Appends records in the buffer's little-endian layout, each with one check
// for room. The buffer grows by doubling and is cut to size at the end.
class Writer {
 public:
  // Records write every token in full: no references to an input.
  static constexpr bool kRefersToInput = false;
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
  auto outline = [](std::string_view t) {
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
  static constexpr bool kRefersToInput = true;
  explicit CompactWriter(CallSite call_site) : call_site_(call_site) {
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
  // The header (record words, text bytes, call site), the records, then the
  // texts.
  std::vector<std::uint8_t> take() {
    if (words_.size() > UINT32_MAX || texts_.size() > UINT32_MAX) {
      throw std::length_error(std::string(text::kAnswerTooLarge));
    }
    const std::uint32_t head[kCompactHeaderWords] = {static_cast<std::uint32_t>(words_.size()),
                                                     static_cast<std::uint32_t>(texts_.size()),
                                                     static_cast<std::uint32_t>(call_site_)};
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
  void text(std::string_view t) {
    if (texts_.size() + t.size() > UINT32_MAX)
      throw std::length_error(std::string(text::kAnswerTooLarge));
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

  CallSite call_site_;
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
  // The tokens of the level being read; each open group keeps the level
  // around it. Every record that makes a token takes at least six bytes.
  TokenStream out;
  std::vector<OpenGroup> stack;
  while (!in.done()) {
    const std::size_t at = in.pos();
    std::uint8_t tag = 0;
    std::uint32_t span = 0;
    in.u8(tag);
    if (tag == static_cast<std::uint8_t>(Tag::Close)) {
      if (stack.empty()) return malformed(std::string(text::kBufCloseNeverOpened), at);
      const OpenGroup done = stack.back();
      stack.pop_back();
      if constexpr (!kBuild) continue;
      Group g(done.delimiter, out, done.span);
      g.origin = done.origin;
      out = done.outer;
      out.push_back(g);
      continue;
    }
    if (tag < static_cast<std::uint8_t>(Tag::Ident) || tag > static_cast<std::uint8_t>(Tag::Open)) {
      return malformed(text::fill(text::kBufUnknownTag, std::to_string(tag)), at);
    }
    if (!in.u32(span)) return malformed(std::string(text::kBufTruncatedRecord), at);
    if (span >= span_count) {
      return malformed(text::fill(text::fill(text::kBufSpanOutOfRange, std::to_string(span)),
                                  std::to_string(span_count)),
                       at);
    }
    switch (static_cast<Tag>(tag)) {
      case Tag::Ident: {
        std::uint8_t raw = 0;
        std::string text;
        if (!in.u8(raw) || !in.text(text))
          return malformed(std::string(text::kBufTruncatedRecord), at);
        if (raw > 1) return malformed(std::string(text::kBufBadRawFlag), at);
        if (text.empty()) return malformed(std::string(text::kBufEmptyIdentifier), at);
        if (!is_utf8(text)) return malformed(std::string(text::kBufIdentifierNotUtf8), at);
        if (raw == 1 && !can_be_raw(text)) {
          return malformed(text::fill(text::kBufCannotBeRaw, text), at);
        }
        if constexpr (kBuild) {
          out.push_back(Ident(std::move(text), span, raw == 1));
          if (leaves != nullptr) leaves->note(span, data + at);
        }
        break;
      }
      case Tag::Punct: {
        std::uint8_t ch = 0;
        std::uint8_t spacing = 0;
        if (!in.u8(ch) || !in.u8(spacing))
          return malformed(std::string(text::kBufTruncatedRecord), at);
        if (!is_punct_char(ch)) {
          return malformed(text::fill(text::kBufBadPunct, std::to_string(ch)), at);
        }
        if (spacing > 1) return malformed(std::string(text::kBufBadSpacing), at);
        if constexpr (kBuild) {
          out.push_back(
              Punct(static_cast<char>(ch), spacing == 1 ? Spacing::Joint : Spacing::Alone, span));
          if (leaves != nullptr) leaves->note(span, data + at);
        }
        break;
      }
      case Tag::Literal: {
        std::string text;
        if (!in.text(text)) return malformed(std::string(text::kBufTruncatedRecord), at);
        if (text.empty()) return malformed(std::string(text::kBufEmptyLiteral), at);
        if (!is_utf8(text)) return malformed(std::string(text::kBufLiteralNotUtf8), at);
        if constexpr (kBuild) {
          out.push_back(Literal(std::move(text), span));
          if (leaves != nullptr) leaves->note(span, data + at);
        }
        break;
      }
      default: {
        std::uint8_t delim = 0;
        if (!in.u8(delim)) return malformed(std::string(text::kBufTruncatedRecord), at);
        if (delim > 3)
          return malformed(text::fill(text::kBufUnknownDelimiter, std::to_string(delim)), at);
        // As deep as the lexer lets source text nest; deeper input is the
        // user's, refused with the one error for it at the group's own
        // token, so that no later stage (parsing, freeing the tree) meets a
        // deeper tree.
        if (kBuild && stack.size() >= kMaxNestingDepth) {
          return MessageListError(std::string(kNestingTooDeep), span);
        }
        OpenGroup f;
        f.delimiter = static_cast<Delimiter>(delim);
        f.span = span;
        if constexpr (kBuild) {
          f.outer = out;
          out = TokenStream();
        }
        groups.push_back(InputGroup{f.delimiter, span});
        f.origin = static_cast<std::uint32_t>(groups.size());
        stack.push_back(f);
        break;
      }
    }
  }
  if (!stack.empty()) {
    return malformed(text::fill(text::kBufGroupsLeftOpen, std::to_string(stack.size())), in.pos());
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
bool same_text(const std::uint8_t* p, std::string_view text) {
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
    if constexpr (W::kRefersToInput) {
      if (run_count == 0) return;
      w.run(run_first, run_count);
      run_count = 0;
    }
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
    if constexpr (W::kRefersToInput) {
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
    }
    flush();
    if (const Group* g = tt.group()) {
      if constexpr (W::kRefersToInput) {
        if (g->origin != 0 && g->origin <= groups.size() &&
            groups[g->origin - 1].delimiter == g->delimiter &&
            groups[g->origin - 1].span == g->span) {
          w.group_ref(g->origin);
          continue;
        }
      }
      if (stack.size() > kMaxAnswerDepth) {
        return bad_answer(text::fill(text::kBufNestedTooDeep, std::to_string(kMaxAnswerDepth)));
      }
      if constexpr (W::kRefersToInput) {
        if (w.group_again(*g)) continue;
      }
      w.open(span_of(g->span), g->delimiter);
      // `top` may dangle once the stack grows, so nothing reads it after this.
      stack.push_back(Position{&g->stream(), 0});
    } else if (const Ident* id = tt.ident()) {
      if (!w.ident(span_of(id->span), *id)) {
        return bad_answer(text::fill(text::kAnswerBadIdent, id->written()));
      }
    } else if (const Punct* p = tt.punct()) {
      if (!is_punct_char(static_cast<std::uint8_t>(p->ch))) {
        return bad_answer(
            text::fill(text::kBufBadPunct, std::to_string(static_cast<unsigned char>(p->ch))));
      }
      w.punct(span_of(p->span), p->ch, p->joint());
    } else if (const Literal* lit = tt.literal()) {
      if (!w.literal(span_of(lit->span), *lit)) {
        return bad_answer(text::fill(text::kAnswerBadLiteral, lit->text()));
      }
    }
  }
  return w.take();
}

}  // namespace

Result<std::vector<std::uint8_t>> encode(const TokenStream& tokens, std::uint32_t span_count) {
  Writer w;
  return write_answer(tokens, {}, span_count, nullptr, w);
}

Result<std::vector<std::uint8_t>> encode_compact(const TokenStream& tokens,
                                                 const std::vector<InputGroup>& groups,
                                                 std::uint32_t span_count,
                                                 const InputLeaves* leaves, CallSite call_site) {
  CompactWriter w(call_site);
  return write_answer(tokens, groups, span_count, leaves, w);
}

namespace {

// The input an answer may refer to: its groups by number (entry k-1 is group
// k, in pre-order across the arguments and then the item) and its leaves by
// span handle (null for a handle that more than one leaf carries).
struct InputIndex {
  std::vector<const Group*> groups;
  std::unordered_map<Span, const TokenTree*> leaves;

  void add(const TokenStream& tokens) {
    std::vector<std::pair<const TokenStream*, std::size_t>> stack{{&tokens, 0}};
    while (!stack.empty()) {
      auto& [stream, next] = stack.back();
      if (next == stream->size()) {
        stack.pop_back();
        continue;
      }
      const TokenTree& tt = (*stream)[next++];
      if (const Group* g = tt.group()) {
        groups.push_back(g);
        stack.emplace_back(&g->stream(), 0);
        continue;
      }
      auto [at, fresh] = leaves.emplace(tt.span(), &tt);
      if (!fresh) at->second = nullptr;
    }
  }
};

const char* delimiter_text(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return "()";
    case Delimiter::Brace:
      return "{}";
    case Delimiter::Bracket:
      return "[]";
    case Delimiter::None:
      break;
  }
  return "none";
}

// Reads the records of a compact answer into tokens (`read_answer`).
class AnswerReader {
 public:
  AnswerReader(const std::uint8_t* data, std::size_t words, std::string_view texts,
               std::uint32_t span_count, const InputIndex& input)
      : data_(data), n_(words), texts_(texts), span_count_(span_count), input_(input) {}

  // Every record; on a fault, the error.
  std::optional<MessageListError> run() {
    std::size_t i = 0;
    while (i < n_) {
      if (std::optional<MessageListError> e = step(i)) return e;
    }
    if (!open_.empty()) {
      return malformed(text::fill(text::kBufGroupsLeftOpen, std::to_string(open_.size())),
                       byte(n_));
    }
    return std::nullopt;
  }

  TokenStream take_tokens() { return std::move(out_); }
  std::string take_records() { return std::move(records_); }

 private:
  struct Open {
    Delimiter delimiter;
    Span span;
    // The tokens of the level around the group.
    TokenStream outer;
    std::uint32_t number;
  };
  // By open record: whether a repeat may copy the group, and the group once
  // it is closed.
  struct Made {
    bool keep;
    std::optional<Group> group;
  };

  static std::size_t byte(std::size_t word) { return 4 * (kCompactHeaderWords + word); }
  std::uint32_t word(std::size_t i) const {
    std::uint32_t v = 0;
    std::memcpy(&v, data_ + byte(i), sizeof v);
    return v;
  }
  void note(const std::string& record) {
    if (!records_.empty()) records_ += "; ";
    records_ += record;
  }

  std::optional<MessageListError> step(std::size_t& i) {
    const std::size_t at = byte(i);
    const std::uint32_t head = word(i);
    const auto tag = static_cast<CompactTag>(head & 0xFF);
    const std::uint32_t payload = head >> 8;
    std::size_t len = 2;
    if (tag == CompactTag::Close || tag == CompactTag::GroupAgain) len = 1;
    if (tag == CompactTag::TokenRun) len = 3;
    if (tag == CompactTag::Ident || tag == CompactTag::Literal) len = 4;
    if (n_ - i < len) return malformed(std::string(text::kBufTruncatedRecord), at);
    const std::uint32_t second = len > 1 ? word(i + 1) : 0;
    const bool spanned = tag != CompactTag::GroupRef && tag != CompactTag::TokenRun;
    if (len > 1 && spanned && second >= span_count_) {
      return malformed(text::fill(text::fill(text::kBufSpanOutOfRange, std::to_string(second)),
                                  std::to_string(span_count_)),
                       at);
    }
    std::string text;
    if (len == 4) {
      const std::size_t offset = word(i + 2);
      const std::size_t count = word(i + 3);
      if (offset > texts_.size() || count > texts_.size() - offset) {
        return malformed(std::string(text::kBufTextOutsideTexts), at);
      }
      text.assign(texts_.substr(offset, count));
      if (!is_utf8(text)) return malformed(std::string(text::kBufTextNotUtf8), at);
    }
    const std::uint32_t third = len > 2 ? word(i + 2) : 0;
    i += len;
    const std::string at_span = " at " + std::to_string(second);
    switch (tag) {
      case CompactTag::Ident: {
        if (payload > 1) return malformed(std::string(text::kBufBadRawFlag), at);
        Ident id(std::move(text), second, payload == 1);
        note("ident " + std::to_string(second) + " " + id.written());
        idents_.push_back(id);
        out_.push_back(std::move(id));
        break;
      }
      case CompactTag::Punct: {
        const auto ch = static_cast<char>(payload & 0xFF);
        if (payload >> 8 > 1) return malformed(std::string(text::kBufBadSpacing), at);
        const Spacing spacing = payload >> 8 == 1 ? Spacing::Joint : Spacing::Alone;
        note("punct " + std::to_string(second) + " " + ch +
             (spacing == Spacing::Joint ? " joint" : ""));
        puncts_.push_back(Punct(ch, spacing, second));
        out_.push_back(puncts_.back());
        break;
      }
      case CompactTag::Literal: {
        if (payload != 0) return malformed(std::string(text::kBufLiteralWithPayload), at);
        note("literal " + std::to_string(second) + " " + text);
        literals_.push_back(Literal(std::move(text), second));
        out_.push_back(literals_.back());
        break;
      }
      case CompactTag::Open: {
        const std::uint32_t delimiter = payload & 0xFF;
        if (delimiter > 3) {
          return malformed(text::fill(text::kBufUnknownDelimiter, std::to_string(delimiter)), at);
        }
        if (payload >> 8 > 1) return malformed(std::string(text::kBufBadKeepFlag), at);
        if (open_.size() >= kMaxAnswerDepth) {
          return malformed(text::fill(text::kBufNestedTooDeep, std::to_string(kMaxAnswerDepth)),
                           at);
        }
        const auto d = static_cast<Delimiter>(delimiter);
        const bool keep = payload >> 8 == 1;
        note("open " + std::to_string(second) + " " + delimiter_text(d) + (keep ? " keep" : ""));
        open_.push_back(Open{d, second, out_, static_cast<std::uint32_t>(made_.size())});
        out_ = TokenStream();
        made_.push_back(Made{keep, std::nullopt});
        break;
      }
      case CompactTag::Close: {
        if (payload != 0 || open_.empty())
          return malformed(std::string(text::kBufCloseWithoutOpen), at);
        const Open o = open_.back();
        open_.pop_back();
        Group g(o.delimiter, out_, o.span);
        if (made_[o.number].keep) made_[o.number].group = g;
        note("close");
        out_ = o.outer;
        out_.push_back(g);
        break;
      }
      case CompactTag::GroupRef:
        if (payload != 0) return malformed(std::string(text::kBufReferenceWithPayload), at);
        if (second == 0 || second > input_.groups.size()) {
          return malformed(
              text::fill(text::fill(text::kBufReferenceOutOfRange, std::to_string(second)),
                         std::to_string(input_.groups.size())),
              at);
        }
        note("ref " + std::to_string(second));
        out_.push_back(*input_.groups[second - 1]);
        break;
      case CompactTag::TokenRun: {
        if (payload != 0) return malformed(std::string(text::kBufRunWithPayload), at);
        if (second == 0 || third == 0) return malformed(std::string(text::kBufEmptyRun), at);
        note("run " + std::to_string(second) + " " + std::to_string(third));
        for (std::uint64_t h = second; h < std::uint64_t{second} + third; ++h) {
          auto found =
              h < span_count_ ? input_.leaves.find(static_cast<Span>(h)) : input_.leaves.end();
          if (found == input_.leaves.end() || found->second == nullptr) {
            return malformed(text::fill(text::kBufRunOverHandle, std::to_string(h)), at);
          }
          out_.push_back(*found->second);
        }
        break;
      }
      case CompactTag::IdentAgain: {
        if (payload >= idents_.size())
          return malformed(std::string(text::kBufRepeatIdentNotMade), at);
        Ident id = idents_[payload];
        id.span = second;
        note("ident again " + std::to_string(payload) + at_span);
        out_.push_back(std::move(id));
        break;
      }
      case CompactTag::PunctAgain: {
        if (payload >= puncts_.size())
          return malformed(std::string(text::kBufRepeatPunctNotMade), at);
        Punct p = puncts_[payload];
        p.span = second;
        note("punct again " + std::to_string(payload) + at_span);
        out_.push_back(p);
        break;
      }
      case CompactTag::LiteralAgain: {
        if (payload >= literals_.size())
          return malformed(std::string(text::kBufRepeatLiteralNotMade), at);
        Literal lit = literals_[payload];
        lit.span = second;
        note("literal again " + std::to_string(payload) + at_span);
        out_.push_back(std::move(lit));
        break;
      }
      case CompactTag::GroupAgain: {
        if (payload >= made_.size())
          return malformed(std::string(text::kBufRepeatGroupNotMade), at);
        const Made& m = made_[payload];
        if (!m.keep) return malformed(std::string(text::kBufRepeatGroupNotKept), at);
        if (!m.group) return malformed(std::string(text::kBufRepeatGroupOpen), at);
        note("group again " + std::to_string(payload));
        out_.push_back(*m.group);
        break;
      }
      default:
        return malformed(text::fill(text::kBufUnknownTag, std::to_string(head & 0xFF)), at);
    }
    return std::nullopt;
  }

  const std::uint8_t* data_;
  std::size_t n_;
  std::string_view texts_;
  std::uint32_t span_count_;
  const InputIndex& input_;
  // The tokens of every level; an open group's are the tail from its start.
  TokenStream out_;
  std::vector<Open> open_;
  std::vector<Made> made_;
  std::vector<Ident> idents_;
  std::vector<Punct> puncts_;
  std::vector<Literal> literals_;
  std::string records_;
};

}  // namespace

// Checks the header, then reads record by record.
Result<ReadAnswer> read_answer(const std::uint8_t* data, std::size_t size, std::uint32_t span_count,
                               const TokenStream& args, const TokenStream& item) {
  std::uint32_t head[kCompactHeaderWords];
  if (data == nullptr || size < sizeof head)
    return malformed(std::string(text::kBufTruncatedHeader), 0);
  std::memcpy(head, data, sizeof head);
  const std::size_t n = head[0];
  const std::size_t text_len = head[1];
  if ((size - sizeof head) / 4 < n || size - sizeof head - 4 * n != text_len) {
    return malformed(std::string(text::kBufHeaderSizeMismatch), 0);
  }
  if (head[2] > static_cast<std::uint32_t>(CallSite::FirstTokenHygiene)) {
    return malformed(text::fill(text::kBufUnknownCallSite, std::to_string(head[2])), 8);
  }
  InputIndex input;
  input.add(args);
  input.add(item);
  const std::string_view texts(reinterpret_cast<const char*>(data) + sizeof head + 4 * n, text_len);
  AnswerReader r(data, n, texts, span_count, input);
  if (std::optional<MessageListError> e = r.run()) return *e;
  ReadAnswer answer;
  answer.expansion.tokens = r.take_tokens();
  answer.expansion.call_site = static_cast<CallSite>(head[2]);
  answer.records = r.take_records();
  return answer;
}

}  // namespace tarvex::bridge
