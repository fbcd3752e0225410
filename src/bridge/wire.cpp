// Decoding the driver's token buffers and encoding the engine's answers.
#include "bridge/wire.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "diagnostics/diagnostics.h"
#include "platform/lexer.h"
#include "platform/unicode.h"

namespace tarvex::bridge {
namespace {

// By byte value: bit 1 for the bytes that may start an ASCII identifier
// (letters and `_`), bit 2 for those that may continue one (also digits),
// bit 4 for the characters a punctuation token may hold, as the compiler
// accepts them. One load settles a check.
struct ByteClasses {
  std::uint8_t cls[256];
  constexpr ByteClasses() : cls() {
    for (int c = 0; c < 256; ++c) {
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
      cls[c] = letter ? 3 : (c >= '0' && c <= '9') ? 2 : 0;
    }
    for (const char* p = "=<>!~+-*/%^&|@.,;:#$?'"; *p != '\0'; ++p) {
      cls[static_cast<unsigned char>(*p)] |= 4;
    }
  }
};
constexpr ByteClasses kByteClasses{};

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

  // A length-prefixed text, `len:u32` then that many bytes, as a view of
  // the buffer.
  bool text(std::string_view& out) {
    std::uint32_t len = 0;
    if (!u32(len) || size_ - pos_ < len) return false;
    out = std::string_view(reinterpret_cast<const char*>(data_ + pos_), len);
    pos_ += len;
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// `pattern` with its first `{}` filled with the decimal `n`. Every number
// the bridge writes is a `std::uint64_t`, so one formatter is compiled.
std::string fill_number(std::string_view pattern, std::uint64_t n) {
  return text::fill(pattern, std::to_string(n));
}

// A group being filled while its records are read.
struct OpenGroup {
  Delimiter delimiter = Delimiter::None;
  Span span = kCallSite;
  std::uint32_t origin = 0;
  // The tokens of the level around the group, which it joins when it closes.
  TokenStream outer;
};

}  // namespace

bool is_punct_char(std::uint8_t c) { return (kByteClasses.cls[c] & 4) != 0; }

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
  if ((kByteClasses.cls[b[0]] & 1) != 0) {
    std::size_t i = 1;
    while (i < n && (kByteClasses.cls[b[i]] & 3) != 0) ++i;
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

bool is_valid_literal(const Literal& lit) {
  if (!is_utf8(lit.text())) return false;
  if (lit.kind() != LitKind::Invalid) return true;
  std::string_view t = lit.text();
  if (t.size() < 2 || t[0] != '-') return false;
  Literal rest(t.substr(1));
  return rest.kind() == LitKind::Int || rest.kind() == LitKind::Float;
}

MessageListError malformed_buffer(std::string_view what, std::size_t at) {
  std::string message(text::kMalformedTokenBuffer);
  message += what;
  message += text::kAtByte;
  message += std::to_string(std::uint64_t{at});
  return MessageListError(message, kCallSite);
}

MessageListError answer_error(const TokenTree& tt) {
  std::string message(text::kEngineProduced);
  if (const Ident* id = tt.ident()) {
    message += text::fill(text::kAnswerBadIdent, id->written());
  } else if (const Punct* p = tt.punct()) {
    message += fill_number(text::kBufBadPunct, static_cast<unsigned char>(p->ch));
  } else if (const Literal* lit = tt.literal()) {
    message += text::fill(text::kAnswerBadLiteral, lit->text());
  } else {
    message += fill_number(text::kBufNestedTooDeep, kMaxAnswerDepth);
  }
  return MessageListError(message, kCallSite);
}

namespace {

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

// The record words of an answer, grown by doubling, with one check for room
// per record.
class Words {
 public:
  Words() : at_(new std::uint32_t[1024]), cap_(1024) {}
  Words(const Words&) = delete;
  Words& operator=(const Words&) = delete;

  // Space for the next `n` words.
  std::uint32_t* room(std::size_t n) {
    if (cap_ - len_ < n) grow(n);
    std::uint32_t* p = at_.get() + len_;
    len_ += n;
    return p;
  }
  std::uint32_t& operator[](std::size_t i) { return at_[i]; }
  std::size_t size() const { return len_; }
  const std::uint32_t* data() const { return at_.get(); }

 private:
  void grow(std::size_t n) {
    const std::size_t cap = 2 * cap_ + n;
    std::unique_ptr<std::uint32_t[]> at(new std::uint32_t[cap]);
    std::memcpy(at.get(), at_.get(), len_ * sizeof(std::uint32_t));
    at_ = std::move(at);
    cap_ = cap;
  }

  std::unique_ptr<std::uint32_t[]> at_;
  std::size_t cap_;
  std::size_t len_ = 0;
};

// Writes the loader's compact answer (see `encode_compact`): records of
// 32-bit words, the texts after them. An identifier, punctuation character
// or literal that the answer already made is written as a repeat of it.
class CompactWriter {
 public:
  explicit CompactWriter(CallSite call_site) : call_site_(call_site) {
    texts_.reserve(2048);
    groups_.reserve(32);
    for (auto& row : puncts_) row[0] = row[1] = kNone;
  }
  void close() { *words_.room(1) = head_word(CompactTag::Close); }
  void group_ref(std::uint32_t index) { push(head_word(CompactTag::GroupRef), index); }
  void run(std::uint32_t first, std::uint32_t count) {
    std::uint32_t* p = words_.room(3);
    p[0] = head_word(CompactTag::TokenRun);
    p[1] = first;
    p[2] = count;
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
        *words_.room(1) = head_word(CompactTag::GroupAgain, m.number);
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
    leaf(head_word(CompactTag::Ident, id.raw ? 1 : 0), span, id.text);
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
    leaf(head_word(CompactTag::Literal), span, lit.text());
    return true;
  }
  // The header (record words, text bytes, call site), the records, then the
  // texts.
  std::vector<std::uint8_t> take() {
    if (words_.size() > UINT32_MAX || texts_.size() > UINT32_MAX) too_large();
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
    std::uint32_t* p = words_.room(2);
    p[0] = head;
    p[1] = second;
  }
  // A record `head span offset len`, `t` appended to the texts.
  void leaf(std::uint32_t head, std::uint32_t span, std::string_view t) {
    if (texts_.size() + t.size() > UINT32_MAX) too_large();
    std::uint32_t* p = words_.room(4);
    p[0] = head;
    p[1] = span;
    p[2] = static_cast<std::uint32_t>(texts_.size());
    p[3] = static_cast<std::uint32_t>(t.size());
    texts_.append(t);
  }
  [[noreturn]] static void too_large() {
    throw std::length_error(std::string(text::kAnswerTooLarge));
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
  Words words_;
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

// `pattern` with its `{}` filled with `n`, as the error for the record at
// byte `at`.
MessageListError malformed_n(std::string_view pattern, std::uint64_t n, std::size_t at) {
  return malformed_buffer(fill_number(pattern, n), at);
}

// Reads records until the buffer ends; see the header for the checks. Groups
// nested deeper than `max_depth` are refused with `kNestingTooDeep`.
Result<TokenStream> read_records(const std::uint8_t* data, std::size_t size,
                                 std::uint32_t span_count, std::vector<InputGroup>& groups,
                                 InputLeaves* leaves, std::size_t max_depth) {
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
      if (stack.empty()) return malformed_buffer(text::kBufCloseNeverOpened, at);
      const OpenGroup done = stack.back();
      stack.pop_back();
      Group g(done.delimiter, out, done.span);
      g.origin = done.origin;
      out = done.outer;
      out.push_back(g);
      continue;
    }
    if (tag < static_cast<std::uint8_t>(Tag::Ident) || tag > static_cast<std::uint8_t>(Tag::Open)) {
      return malformed_n(text::kBufUnknownTag, tag, at);
    }
    if (!in.u32(span)) return malformed_buffer(text::kBufTruncatedRecord, at);
    if (span >= span_count) {
      return malformed_buffer(fill_number(fill_number(text::kBufSpanOutOfRange, span), span_count),
                              at);
    }
    switch (static_cast<Tag>(tag)) {
      case Tag::Ident: {
        std::uint8_t raw = 0;
        std::string_view text;
        if (!in.u8(raw) || !in.text(text)) return malformed_buffer(text::kBufTruncatedRecord, at);
        if (raw > 1) return malformed_buffer(text::kBufBadRawFlag, at);
        if (text.empty()) return malformed_buffer(text::kBufEmptyIdentifier, at);
        if (!is_utf8(text)) return malformed_buffer(text::kBufIdentifierNotUtf8, at);
        if (raw == 1 && !can_be_raw(text)) {
          return malformed_buffer(text::fill(text::kBufCannotBeRaw, text), at);
        }
        out.push_back(Ident(Text::borrowed(text.data(), text.size()), span, raw == 1));
        if (leaves != nullptr) leaves->note(span, data + at);
        break;
      }
      case Tag::Punct: {
        std::uint8_t ch = 0;
        std::uint8_t spacing = 0;
        if (!in.u8(ch) || !in.u8(spacing)) return malformed_buffer(text::kBufTruncatedRecord, at);
        if (!is_punct_char(ch)) return malformed_n(text::kBufBadPunct, ch, at);
        if (spacing > 1) return malformed_buffer(text::kBufBadSpacing, at);
        out.push_back(
            Punct(static_cast<char>(ch), spacing == 1 ? Spacing::Joint : Spacing::Alone, span));
        if (leaves != nullptr) leaves->note(span, data + at);
        break;
      }
      case Tag::Literal: {
        std::string_view text;
        if (!in.text(text)) return malformed_buffer(text::kBufTruncatedRecord, at);
        if (text.empty()) return malformed_buffer(text::kBufEmptyLiteral, at);
        if (!is_utf8(text)) return malformed_buffer(text::kBufLiteralNotUtf8, at);
        out.push_back(Literal(Text::borrowed(text.data(), text.size()), span));
        if (leaves != nullptr) leaves->note(span, data + at);
        break;
      }
      default: {
        std::uint8_t delim = 0;
        if (!in.u8(delim)) return malformed_buffer(text::kBufTruncatedRecord, at);
        if (delim > 3) return malformed_n(text::kBufUnknownDelimiter, delim, at);
        // As deep as the lexer lets source text nest; deeper input is the
        // user's, refused with the one error for it at the group's own
        // token, so that no later stage (parsing, freeing the tree) meets a
        // deeper tree.
        if (stack.size() >= max_depth) return MessageListError(kNestingTooDeep, span);
        OpenGroup f;
        f.delimiter = static_cast<Delimiter>(delim);
        f.span = span;
        f.outer = out;
        out = TokenStream();
        groups.push_back(InputGroup{f.delimiter, span});
        f.origin = static_cast<std::uint32_t>(groups.size());
        stack.push_back(f);
        break;
      }
    }
  }
  if (!stack.empty()) return malformed_n(text::kBufGroupsLeftOpen, stack.size(), in.pos());
  return Result<TokenStream>(std::move(out));
}

}  // namespace

Result<TokenStream> decode(const std::uint8_t* data, std::size_t size, std::uint32_t span_count,
                           std::vector<InputGroup>& groups, InputLeaves* leaves) {
  return read_records(data, size, span_count, groups, leaves, kMaxNestingDepth);
}

Status skim(const std::uint8_t* data, std::size_t size, std::uint32_t span_count,
            std::vector<InputGroup>& groups) {
  // The tokens are made as `decode` makes them, at any depth, and dropped:
  // these are arguments that no code reads, mostly none at all.
  Result<TokenStream> r = read_records(data, size, span_count, groups, nullptr, SIZE_MAX);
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

// Walks the answer in pre-order with an explicit stack of positions and
// writes each record. Leaves that are still the input's own gather into
// runs, written out when the next token does not continue them.
Result<std::vector<std::uint8_t>> encode_compact(const TokenStream& tokens,
                                                 const std::vector<InputGroup>& groups,
                                                 std::uint32_t span_count,
                                                 const InputLeaves* leaves, CallSite call_site) {
  CompactWriter w(call_site);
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
      if (stack.size() > kMaxAnswerDepth) return answer_error(tt);
      if (w.group_again(*g)) continue;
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
