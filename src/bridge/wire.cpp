// Decoding the driver's token buffers and encoding the engine's answers.
#include "bridge/wire.h"

#include <cstring>
#include <exception>
#include <new>
#include <string_view>
#include <utility>

#include "diagnostics/diagnostics.h"
#include "platform/lexer.h"
#include "platform/unicode.h"

namespace tarvex::bridge {
namespace {

// The characters a punctuation token may hold, as the compiler accepts them.
constexpr char kPunctChars[] = "=<>!~+-*/%^&|@.,;:#$?'";
constexpr std::size_t kPunctCount = sizeof kPunctChars - 1;

// Thrown when the answer outgrows the format's 32-bit counts; the firewall
// answers with its reason.
struct AnswerTooLarge final : std::exception {
  // The text is a whole string literal, so its data ends with a null.
  const char* what() const noexcept override { return text::kAnswerTooLarge.data(); }
};

// By byte value: bit 1 for the bytes that may start an ASCII identifier
// (letters and `_`), bit 2 for those that may continue one (also digits),
// bit 4 for the punctuation characters; and the position of each
// punctuation character in `kPunctChars`. One load settles a check.
struct ByteClasses {
  std::uint8_t cls[256];
  std::uint8_t punct[256];
  constexpr ByteClasses() : cls(), punct() {
    for (int c = 0; c < 256; ++c) {
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
      cls[c] = letter ? 3 : (c >= '0' && c <= '9') ? 2 : 0;
    }
    for (std::size_t i = 0; i < kPunctCount; ++i) {
      cls[static_cast<unsigned char>(kPunctChars[i])] |= 4;
      punct[static_cast<unsigned char>(kPunctChars[i])] = static_cast<std::uint8_t>(i);
    }
  }
};
constexpr ByteClasses kByteClasses{};

// Reads the little-endian u32 at `p`: one load on a little-endian machine.
inline std::uint32_t record_u32(const std::uint8_t* p) {
  constexpr std::uint32_t kOne = 1;
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  if (*reinterpret_cast<const unsigned char*>(&kOne) == 1) return v;
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Text in the current arena: the `n` pieces joined.
Text joined(const std::string_view* pieces, std::size_t n) {
  std::size_t size = 0;
  for (std::size_t i = 0; i < n; ++i) size += pieces[i].size();
  char* at = arena_array<char>(size);
  char* p = at;
  for (std::size_t i = 0; i < n; ++i) {
    if (!pieces[i].empty()) std::memcpy(p, pieces[i].data(), pieces[i].size());
    p += pieces[i].size();
  }
  return Text::borrowed(at, size);
}

// An error at the call site: `prefix`, then `pattern` with its `{}`s filled
// in order by the `count` (at most two) values, as filling them one after the
// other with `text::fill` does, then the `m` pieces of `suffix`.
MessageListError error_text(std::string_view prefix, std::string_view pattern,
                            const std::string_view* values, int count,
                            const std::string_view* suffix = nullptr, std::size_t m = 0) {
  std::string_view pieces[9];
  std::size_t n = 0;
  pieces[n++] = prefix;
  for (int k = 0; k < count; ++k) {
    const std::size_t at = pattern.find("{}");
    if (at == std::string_view::npos) break;
    pieces[n++] = pattern.substr(0, at);
    pieces[n++] = values[k];
    pattern.remove_prefix(at + 2);
  }
  pieces[n++] = pattern;
  for (std::size_t i = 0; i < m; ++i) pieces[n++] = suffix[i];
  return MessageListError(joined(pieces, n), kCallSite);
}

// The error for a fault in a buffer at byte `at`: the prefix, `pattern`
// filled with the `count` values, and the byte.
MessageListError malformed(std::string_view pattern, const std::string_view* values, int count,
                           std::size_t at) {
  char digits[20];
  const std::string_view suffix[2] = {text::kAtByte, decimal(at, digits)};
  return error_text(text::kMalformedTokenBuffer, pattern, values, count, suffix, 2);
}

// A group being read: what its open record says, its number, and the level
// around it, which it joins when it closes.
struct OpenGroup {
  Delimiter delimiter = Delimiter::None;
  Span span = kCallSite;
  std::uint32_t origin = 0;
  // The list of the level around the group, and the next tree of it.
  TokenStream outer;
  TokenTree* at = nullptr;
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
  if (is_ascii(t)) return false;
  if (!is_utf8(t)) return false;
  // Outside ASCII the lexer's character tables decide.
  const std::string_view written[2] = {id.raw ? "r#" : "", t};
  Result<TokenStream> lexed = lex_in_span(joined(written, 2), kCallSite);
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
  return malformed(what, nullptr, 0, at);
}

MessageListError answer_error(const TokenTree& tt) {
  char digits[20];
  std::string_view pattern = text::kBufNestedTooDeep;
  std::string_view value = decimal(kMaxAnswerDepth, digits);
  if (const Ident* id = tt.ident()) {
    // As written: `r#` before a raw identifier.
    const std::string_view written[2] = {"r#", id->text};
    pattern = text::kAnswerBadIdent;
    value = id->raw ? joined(written, 2).view() : id->text.view();
  } else if (const Punct* p = tt.punct()) {
    pattern = text::kBufBadPunct;
    value = decimal(static_cast<unsigned char>(p->ch), digits);
  } else if (const Literal* lit = tt.literal()) {
    pattern = text::kAnswerBadLiteral;
    value = lit->text();
  }
  return error_text(text::kEngineProduced, pattern, &value, 1);
}

namespace {

// The first word of a compact record: the tag in the low byte, `payload` above it.
std::uint32_t head_word(CompactTag tag, std::uint32_t payload = 0) {
  return static_cast<std::uint32_t>(tag) | payload << 8;
}

// Numbers the texts of an answer's leaves by first appearance, each kind
// (identifier, raw identifier, literal) on its own: one open-addressing
// table, most answers needing fewer than a hundred entries.
class TextIndex {
 public:
  static constexpr std::uint32_t kMissing = UINT32_MAX;
  // The kinds of text, kept apart in the table.
  enum Kind : std::uint32_t { kIdent = 0, kRawIdent = 1, kLiteral = 2 };

  TextIndex() = default;
  TextIndex(const TextIndex&) = delete;
  TextIndex& operator=(const TextIndex&) = delete;
  ~TextIndex() { ::operator delete(slots_); }

  // FNV-1a over the bytes of `text`, from a start that `kind` sets.
  static std::uint32_t hash(Kind kind, std::string_view text);
  // The number given to `text` of `kind` (whose hash is `h`), or `kMissing`.
  std::uint32_t find(Kind kind, std::string_view text, std::uint32_t h) const;
  // Gives `number` (below 2^24) to `text` of `kind`, which `find` did not
  // know. The texts must outlive the table.
  void add(Kind kind, std::string_view text, std::uint32_t h, std::uint32_t number);

 private:
  // A free slot is all zero; a used one holds its number plus one in the
  // low 30 bits of `key` and its kind above them.
  struct Slot {
    const char* data;
    std::uint32_t size;
    std::uint32_t key;
  };

  // Doubles the table (`kFirstSize` slots at first) and places every entry
  // again.
  void grow();

  static constexpr std::size_t kFirstSize = 64;

  Slot* slots_ = nullptr;
  std::size_t size_ = 0;
  std::size_t used_ = 0;
};

// True when the `n` characters at `a` and at `b` are the same: a word of
// eight at a time, the last bytes in words that may overlap.
bool same_chars(const char* a, const char* b, std::size_t n) {
  if (a == b) return true;
  if (n >= 8) {
    std::uint64_t x;
    std::uint64_t y;
    for (; n > 8; n -= 8, a += 8, b += 8) {
      std::memcpy(&x, a, 8);
      std::memcpy(&y, b, 8);
      if (x != y) return false;
    }
    std::memcpy(&x, a + n - 8, 8);
    std::memcpy(&y, b + n - 8, 8);
    return x == y;
  }
  if (n >= 4) {
    std::uint32_t x[2];
    std::uint32_t y[2];
    std::memcpy(&x[0], a, 4);
    std::memcpy(&x[1], a + n - 4, 4);
    std::memcpy(&y[0], b, 4);
    std::memcpy(&y[1], b + n - 4, 4);
    return x[0] == y[0] && x[1] == y[1];
  }
  return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

inline std::uint32_t TextIndex::hash(Kind kind, std::string_view text) {
  const char* p = text.data();
  std::size_t n = text.size();
  std::uint64_t h = (n * 0x9E3779B97F4A7C15ull) ^ kind;
  const std::uint64_t m = 0xFF51AFD7ED558CCDull;
  for (; n >= 8; n -= 8, p += 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * m;
    h ^= h >> 29;
  }
  // The last bytes: two words of four that may overlap, or up to three bytes.
  std::uint64_t w = 0;
  if (n >= 4) {
    std::uint32_t a;
    std::uint32_t b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    w = a | static_cast<std::uint64_t>(b) << 32;
  } else if (n > 0) {
    w = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
        static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16 | 1u << 24;
  }
  h = (h ^ w) * m;
  return static_cast<std::uint32_t>(h ^ h >> 32);
}

std::uint32_t TextIndex::find(Kind kind, std::string_view text, std::uint32_t h) const {
  if (size_ == 0) return kMissing;
  const std::size_t mask = size_ - 1;
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.key == 0) return kMissing;
    if (s.key >> 30 == kind && s.size == text.size() &&
        same_chars(s.data, text.data(), text.size())) {
      return (s.key & 0x3FFFFFFFu) - 1;
    }
  }
}

void TextIndex::add(Kind kind, std::string_view text, std::uint32_t h, std::uint32_t number) {
  if (2 * (used_ + 1) > size_) grow();
  const std::size_t mask = size_ - 1;
  std::size_t i = h & mask;
  while (slots_[i].key != 0) i = (i + 1) & mask;
  slots_[i] = Slot{text.data(), static_cast<std::uint32_t>(text.size()),
                   (number + 1) | static_cast<std::uint32_t>(kind) << 30};
  ++used_;
}

void TextIndex::grow() {
  const std::size_t size = size_ == 0 ? kFirstSize : 2 * size_;
  auto* slots = static_cast<Slot*>(::operator new(size * sizeof(Slot)));
  std::memset(static_cast<void*>(slots), 0, size * sizeof(Slot));
  const std::size_t mask = size - 1;
  for (std::size_t k = 0; k < size_; ++k) {
    const Slot& s = slots_[k];
    if (s.key == 0) continue;
    std::size_t i = hash(static_cast<Kind>(s.key >> 30), std::string_view(s.data, s.size)) & mask;
    while (slots[i].key != 0) i = (i + 1) & mask;
    slots[i] = s;
  }
  ::operator delete(slots_);
  slots_ = slots;
  size_ = size;
}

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

// A hash of what `same_group` compares first: the delimiter, span, input
// group number and size.
std::uint32_t group_key(const Group& g) {
  std::uint32_t h = 2166136261u;
  h = (h ^ static_cast<std::uint32_t>(g.delimiter)) * 16777619u;
  h = (h ^ g.span) * 16777619u;
  h = (h ^ g.origin) * 16777619u;
  return (h ^ static_cast<std::uint32_t>(g.stream().size())) * 16777619u;
}

// A hash of the group and of the trees directly inside it, for `same_group`,
// from the group's `key`; never 0.
std::uint32_t group_hash(const Group& g, std::uint32_t key) {
  std::uint32_t h = key;
  auto mix = [&h](std::uint32_t v) { h = (h ^ v) * 16777619u; };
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
  return h | 1;
}

// Bytes grown by doubling, with one check for room per record: the words
// and texts of an answer, and the stacks of the decoder and the encoder
// (arrays of trivially copyable values). It starts on the heap, or in a
// room its owner keeps (aligned for what it holds) so that small stacks take
// no allocation; its heap memory goes with it.
class Buffer {
 public:
  // On the heap from the start, the first growth making room for `initial`.
  explicit Buffer(std::size_t initial) : initial_(initial) {}
  // In `room` (`size` bytes) until that is full.
  Buffer(void* room, std::size_t size) : at_(static_cast<char*>(room)), room_(at_), cap_(size) {}
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  ~Buffer() {
    if (at_ != room_) ::operator delete(at_);
  }

  // Space for the next `n` bytes.
  char* room(std::size_t n) {
    if (cap_ - len_ < n) grow(n);
    char* p = at_ + len_;
    len_ += n;
    return p;
  }
  // Space for the next `n` 32-bit words, for a buffer that holds only words.
  std::uint32_t* words(std::size_t n) {
    return reinterpret_cast<std::uint32_t*>(room(n * sizeof(std::uint32_t)));
  }
  // Makes sure of room for `n` more bytes.
  void ensure(std::size_t n) {
    if (cap_ - len_ < n) grow(n);
  }
  // The next `n` words, in room that `ensure` made.
  std::uint32_t* words_in_room(std::size_t n) {
    auto* p = reinterpret_cast<std::uint32_t*>(at_ + len_);
    len_ += n * sizeof(std::uint32_t);
    return p;
  }
  std::uint32_t& word(std::size_t i) { return reinterpret_cast<std::uint32_t*>(at_)[i]; }
  // The elements of a buffer that holds only values of type T.
  template <class T>
  T* as() {
    return reinterpret_cast<T*>(at_);
  }
  // Drops the last `n` bytes.
  void drop(std::size_t n) { len_ -= n; }
  std::size_t size() const { return len_; }
  const char* data() const { return at_; }

 private:
  void grow(std::size_t n);

  char* at_ = nullptr;
  char* room_ = nullptr;
  std::size_t initial_ = 0;
  std::size_t cap_ = 0;
  std::size_t len_ = 0;
};

void Buffer::grow(std::size_t n) {
  const std::size_t cap = cap_ == 0 && n <= initial_ ? initial_ : 2 * cap_ + n;
  auto* at = static_cast<char*>(::operator new(cap));
  if (len_ != 0) std::memcpy(at, at_, len_);
  if (at_ != room_) ::operator delete(at_);
  at_ = at;
  cap_ = cap;
}

// A stack of trivially copyable values in a `Buffer`, the first `N` of them
// in the stack object itself.
template <class T, std::size_t N>
class Stack {
 public:
  Stack() : buf_(room_, sizeof room_) {}
  bool empty() const { return buf_.size() == 0; }
  std::size_t size() const { return buf_.size() / sizeof(T); }
  void push(const T& value) { std::memcpy(buf_.room(sizeof(T)), &value, sizeof(T)); }
  // Removes the top value and gives it.
  T pop() {
    T top = buf_.as<T>()[size() - 1];
    buf_.drop(sizeof(T));
    return top;
  }

 private:
  alignas(T) unsigned char room_[N * sizeof(T)];
  Buffer buf_;
};

// Writes the loader's compact answer (see `encode_compact`): records of
// 32-bit words, the texts after them. An identifier, punctuation character
// or literal that the answer already made is written as a repeat of it, and
// input leaves with consecutive handles gather into one run.
class CompactWriter {
 public:
  explicit CompactWriter(CallSite call_site)
      : call_site_(call_site), words_(8192), texts_(2048), groups_(32 * sizeof(MadeGroup)) {
    std::memset(puncts_, 0, sizeof puncts_);
    // Room for the header, which `take` fills.
    words_.words(kCompactHeaderWords);
  }
  // Out of line: the one copy of the buffers' release for every way out.
  ~CompactWriter();
  // Room for the records of one step of the walk: a run written out
  // (three words) and the record of one tree (at most four). Every record
  // is written in room made here.
  void ready() { words_.ensure(7 * sizeof(std::uint32_t)); }
  void close() {
    flush();
    push(head_word(CompactTag::Close));
  }
  void group_ref(std::uint32_t index) { push(head_word(CompactTag::GroupRef), index); }
  // Adds the input leaf with handle `span` to the run being gathered.
  void run_leaf(Span span) {
    if (run_count_ > 0 && run_first_ + run_count_ == span) {
      ++run_count_;
      return;
    }
    flush();
    run_first_ = span;
    run_count_ = 1;
  }
  // Writes the run gathered so far, if any.
  void flush() {
    if (run_count_ != 0) write_run();
  }
  void open(std::uint32_t span, Delimiter delimiter) {
    ++opens_;
    push(head_word(CompactTag::Open, static_cast<std::uint32_t>(delimiter)), span);
  }
  // Writes `g` as a repeat when the answer already holds a group exactly like
  // it (whose open record then asks the driver to keep it); otherwise notes
  // `g` as the group the next open record starts, and gives false.
  bool group_again(const Group& g);
  void punct(std::uint32_t span, std::uint8_t c, bool joint);
  // Writes the identifier or literal `tt` when the driver can make it;
  // false when it cannot.
  bool text_leaf(std::uint32_t span, const TokenTree& tt);
  // The header (record words, text bytes, call site), the records, then the
  // texts.
  std::vector<std::uint8_t> take();

 private:
  // Repeats name entries below this.
  static constexpr std::uint32_t kNone = 1u << 24;

  void write_run();
  // A record of one word, or of two.
  void push(std::uint32_t head);
  void push(std::uint32_t head, std::uint32_t second) {
    std::uint32_t* p = words_.words_in_room(2);
    p[0] = head;
    p[1] = second;
  }
  [[noreturn]] static void too_large() { throw AnswerTooLarge(); }

  // Groups are repeated when they hold at most this many trees, and compared
  // this many groups deep; at most this many groups are candidates.
  static constexpr std::size_t kMaxRepeatedGroup = 64;
  static constexpr std::size_t kMaxKnownGroups = 256;

  // A group written in full: its key and, once a later group with the same
  // key needed it, its hash (0 before); the group, its number among the
  // answer's open records and where its open record is.
  struct MadeGroup {
    std::uint32_t key;
    std::uint32_t hash;
    const Group* group;
    std::uint32_t number;
    std::size_t open_at;
  };

  CallSite call_site_;
  Buffer words_;
  Buffer texts_;
  Buffer groups_;
  std::size_t group_count_ = 0;
  std::uint32_t opens_ = 0;
  // The run of input leaves being gathered: its first handle and length.
  Span run_first_ = 0;
  std::uint32_t run_count_ = 0;
  // By text: the identifiers, raw ones and literals made so far. The texts
  // belong to the answer's tokens, which outlive the writer.
  TextIndex texts_made_;
  std::uint32_t ident_count_ = 0;
  std::uint32_t literal_count_ = 0;
  // By punctuation character (its position in `kPunctChars`) and spacing
  // (1 = joint): the number of the punctuation record made so far plus one,
  // 0 for none.
  std::uint32_t puncts_[kPunctCount][2];
  std::uint32_t punct_count_ = 0;
};

CompactWriter::~CompactWriter() = default;

void CompactWriter::push(std::uint32_t head) { *words_.words_in_room(1) = head; }

void CompactWriter::write_run() {
  std::uint32_t* p = words_.words_in_room(3);
  p[0] = head_word(CompactTag::TokenRun);
  p[1] = run_first_;
  p[2] = run_count_;
  run_count_ = 0;
}

bool CompactWriter::group_again(const Group& g) {
  const std::size_t size = g.stream().size();
  if (size == 0 || size > kMaxRepeatedGroup || opens_ >= kNone) return false;
  // Only groups with the same key can be alike; both hashes are made when
  // one is met.
  const std::uint32_t key = group_key(g);
  std::uint32_t h = 0;
  MadeGroup* made = groups_.as<MadeGroup>();
  for (MadeGroup* end = made + group_count_; made != end; ++made) {
    MadeGroup& m = *made;
    if (m.key != key) continue;
    if (h == 0) h = group_hash(g, key);
    if (m.hash == 0) m.hash = group_hash(*m.group, key);
    if (m.hash == h && same_group(*m.group, g, kRepeatCompareDepth)) {
      words_.word(m.open_at) |= 1u << 16;
      push(head_word(CompactTag::GroupAgain, m.number));
      return true;
    }
  }
  if (group_count_ < kMaxKnownGroups) {
    const MadeGroup m{key, h, &g, opens_, words_.size() / sizeof(std::uint32_t)};
    std::memcpy(groups_.room(sizeof m), &m, sizeof m);
    ++group_count_;
  }
  return false;
}

void CompactWriter::punct(std::uint32_t span, std::uint8_t c, bool joint) {
  std::uint32_t& made = puncts_[kByteClasses.punct[c]][joint ? 1 : 0];
  if (made != 0) {
    push(head_word(CompactTag::PunctAgain, made - 1), span);
    return;
  }
  made = ++punct_count_;
  push(head_word(CompactTag::Punct, c | (joint ? 1u : 0u) << 8), span);
}

bool CompactWriter::text_leaf(std::uint32_t span, const TokenTree& tt) {
  const Ident* id = tt.ident();
  const Text text = id != nullptr ? id->text : tt.literal()->text();
  // `$crate` is never repeated: the driver answers each with the input's own.
  const bool repeatable = id == nullptr || text.empty() || text[0] != '$';
  const TextIndex::Kind kind = id == nullptr ? TextIndex::kLiteral
                               : id->raw     ? TextIndex::kRawIdent
                                             : TextIndex::kIdent;
  std::uint32_t& count = id != nullptr ? ident_count_ : literal_count_;
  const std::uint32_t h = repeatable ? TextIndex::hash(kind, text) : 0;
  if (repeatable) {
    const std::uint32_t k = texts_made_.find(kind, text, h);
    if (k != TextIndex::kMissing) {
      push(head_word(id != nullptr ? CompactTag::IdentAgain : CompactTag::LiteralAgain, k), span);
      return true;
    }
  }
  if (id != nullptr ? !is_valid_ident(*id) : !is_valid_literal(*tt.literal())) return false;
  if (repeatable && count < kNone) texts_made_.add(kind, text, h, count);
  ++count;
  // A record `head span offset len`, the text appended to the texts.
  if (texts_.size() + text.size() > UINT32_MAX) too_large();
  std::uint32_t* p = words_.words_in_room(4);
  p[0] = id != nullptr ? head_word(CompactTag::Ident, id->raw ? 1 : 0)
                       : head_word(CompactTag::Literal);
  p[1] = span;
  p[2] = static_cast<std::uint32_t>(texts_.size());
  p[3] = static_cast<std::uint32_t>(text.size());
  if (!text.empty()) std::memcpy(texts_.room(text.size()), text.data(), text.size());
  return true;
}

std::vector<std::uint8_t> CompactWriter::take() {
  const std::size_t record_words = words_.size() / sizeof(std::uint32_t) - kCompactHeaderWords;
  const std::size_t text_bytes = texts_.size();
  if (record_words > UINT32_MAX || text_bytes > UINT32_MAX) too_large();
  // The texts go after the records, and the header before them, in place.
  if (text_bytes != 0) std::memcpy(words_.room(text_bytes), texts_.data(), text_bytes);
  words_.word(0) = static_cast<std::uint32_t>(record_words);
  words_.word(1) = static_cast<std::uint32_t>(text_bytes);
  words_.word(2) = static_cast<std::uint32_t>(call_site_);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(words_.data());
  return std::vector<std::uint8_t>(bytes, bytes + words_.size());
}

}  // namespace

namespace {

// A fault found in a buffer, kept until its error is made: the byte where
// its record starts, the pattern of the text and what fills its `{}`s in
// order (a text, or up to two numbers); or input nested too deep, at `span`.
struct Fault {
  std::size_t at = 0;
  const std::string_view* pattern = nullptr;
  std::string_view word;
  bool has_word = false;
  std::uint64_t number[2] = {0, 0};
  bool too_deep = false;
  Span span = kCallSite;
};

// Notes the fault `pattern` (one of the texts of diagnostics.h, its `{}`s
// filled with `n`, then `f.number[1]`, or with `f.word` when `f.has_word`)
// in the record at `f.at`; gives false, for `return fail(...)` where the
// fault is found.
bool fail(Fault& f, const std::string_view& pattern, std::uint64_t n = 0) {
  f.pattern = &pattern;
  f.number[0] = n;
  return false;
}

// The error for a fault.
MessageListError fault_error(const Fault& f) {
  if (f.too_deep) return MessageListError(kNestingTooDeep, f.span);
  char digits[2][20];
  std::string_view values[2] = {f.word, std::string_view()};
  if (!f.has_word) {
    values[0] = decimal(f.number[0], digits[0]);
    values[1] = decimal(f.number[1], digits[1]);
  }
  return malformed(*f.pattern, values, f.has_word ? 1 : 2, f.at);
}

// By tag (`Tag::Ident` .. `Tag::Open`): the bytes of a record up to its
// text, the text's length being the last four of them for an identifier or
// a literal.
constexpr std::uint8_t kRecordHead[5] = {0, 10, 7, 9, 6};

// The number of trees directly in each level of a buffer, found by a walk
// over its records that checks nothing else: word 0 for the outermost level,
// word k for the k-th group opened. The walk steps over every record that
// `read_records` takes as `read_records` does, so that for a buffer it
// takes the counts are exact; it stops where it cannot step on, and any
// record it stepped over counts, so that `read_records` never reads more
// trees into a level than the level has room for.
void count_trees(const std::uint8_t* data, std::size_t size, Buffer& counts) {
  Stack<std::uint32_t, 32> open;
  // The level being walked and the trees found in it so far.
  std::uint32_t level = 0;
  std::uint32_t n = 0;
  *counts.words(1) = 0;
  for (std::size_t pos = 0; pos < size;) {
    const std::uint8_t tag = data[pos];
    const std::size_t left = size - pos;
    if (tag == static_cast<std::uint8_t>(Tag::Punct)) {
      pos += 7;
      ++n;
    } else if (tag == static_cast<std::uint8_t>(Tag::Ident) ||
               tag == static_cast<std::uint8_t>(Tag::Literal)) {
      // The text's length is the last four bytes of the head.
      const std::size_t head = kRecordHead[tag];
      if (left < head) break;
      const std::uint32_t len = record_u32(data + pos + head - 4);
      if (left - head < len) break;
      pos += head + len;
      ++n;
    } else if (tag == static_cast<std::uint8_t>(Tag::Open)) {
      if (left < 6) break;
      pos += 6;
      counts.word(level) = n + 1;
      open.push(level);
      level = static_cast<std::uint32_t>(counts.size() / sizeof(std::uint32_t));
      *counts.words(1) = 0;
      n = 0;
    } else if (tag == static_cast<std::uint8_t>(Tag::Close) && !open.empty()) {
      counts.word(level) = n;
      level = open.pop();
      n = counts.word(level);
      pos += 1;
    } else {
      break;
    }
  }
  counts.word(level) = n;
}

// Notes the fault `pattern` as `fail` does, in the record at byte `at`.
bool fail_at(Fault& f, std::size_t at, const std::string_view& pattern, std::uint64_t n = 0) {
  f.at = at;
  return fail(f, pattern, n);
}

// Notes that handle `span` of the record at byte `at` is not below
// `span_count`; gives false.
bool span_fault(Span span, std::uint32_t span_count, Fault& f, std::size_t at) {
  fail_at(f, at, text::kBufSpanOutOfRange, span);
  f.number[1] = span_count;
  return false;
}

// The fault of the record at `r` (byte `at`) whose head is cut short,
// `left` (below the head's size) bytes being there: its span is out of range
// when the span is there to read, and the record is truncated otherwise.
bool short_record(const std::uint8_t* r, std::size_t left, std::uint32_t span_count, Fault& f,
                  std::size_t at) {
  if (left >= 5) {
    const Span span = record_u32(r + 1);
    if (span >= span_count) return span_fault(span, span_count, f, at);
  }
  return fail_at(f, at, text::kBufTruncatedRecord);
}

// Reads records into `out` until the buffer ends; see the header for the
// checks. Groups nested deeper than `max_depth` are refused with
// `kNestingTooDeep`. False at the first fault, which `f` then holds.
bool read_records(const std::uint8_t* data, std::size_t size, std::uint32_t span_count,
                  std::vector<InputGroup>& groups, InputLeaves* leaves, std::size_t max_depth,
                  TokenStream& out, Fault& f) {
  // Each level's list is made once, at the size `count_trees` found, and
  // filled in place: `at` is the next tree of the level being read, and each
  // open group keeps the list and next tree of the level around it.
  Stack<OpenGroup, 16> stack;
  std::uint32_t counts_room[64];
  Buffer counts(counts_room, sizeof counts_room);
  count_trees(data, size, counts);
  const std::size_t levels = counts.size() / sizeof(std::uint32_t);
  std::size_t opened = 0;
  groups.reserve(groups.size() + levels - 1);
  TokenTree* at = out.append_slots(counts.word(0));
  std::size_t pos = 0;
  while (pos < size) {
    const std::uint8_t* r = data + pos;
    const std::size_t left = size - pos;
    const std::uint8_t tag = r[0];
    if (tag == static_cast<std::uint8_t>(Tag::Close)) {
      if (stack.empty()) return fail_at(f, pos, text::kBufCloseNeverOpened);
      const OpenGroup done = stack.pop();
      Group g(done.delimiter, out, done.span);
      g.origin = done.origin;
      out = done.outer;
      at = done.at;
      new (at++) TokenTree(g);
      pos += 1;
      continue;
    }
    if (tag < static_cast<std::uint8_t>(Tag::Ident) || tag > static_cast<std::uint8_t>(Tag::Open)) {
      return fail_at(f, pos, text::kBufUnknownTag, tag);
    }
    // Each record's head (up to its text) is there in full, or the record is
    // cut short: see `short_record` for which fault that is.
    const std::size_t head = kRecordHead[tag];
    if (left < head) return short_record(r, left, span_count, f, pos);
    const Span span = record_u32(r + 1);
    if (span >= span_count) return span_fault(span, span_count, f, pos);
    // The first field after the span: the raw flag, the character or the
    // delimiter.
    const std::uint8_t first = r[5];
    if (tag == static_cast<std::uint8_t>(Tag::Punct)) {
      if ((kByteClasses.cls[first] & 4) == 0) return fail_at(f, pos, text::kBufBadPunct, first);
      if (r[6] > 1) return fail_at(f, pos, text::kBufBadSpacing);
      new (at++) TokenTree(
          Punct(static_cast<char>(first), r[6] == 1 ? Spacing::Joint : Spacing::Alone, span));
      pos += 7;
    } else if (tag == static_cast<std::uint8_t>(Tag::Open)) {
      if (first > 3) return fail_at(f, pos, text::kBufUnknownDelimiter, first);
      // As deep as the lexer lets source text nest; deeper input is the
      // user's, refused with the one error for it at the group's own
      // token, so that no later stage (parsing, freeing the tree) meets a
      // deeper tree.
      if (stack.size() >= max_depth) {
        f.too_deep = true;
        f.span = span;
        return false;
      }
      const auto delimiter = static_cast<Delimiter>(first);
      groups.push_back(InputGroup{delimiter, span});
      stack.push(OpenGroup{delimiter, span, static_cast<std::uint32_t>(groups.size()), out, at});
      out = TokenStream();
      ++opened;
      at = out.append_slots(opened < levels ? counts.word(opened) : 0);
      pos += 6;
      // Only leaves are noted.
      continue;
    } else {
      // An identifier or a literal: its text follows its length.
      const std::uint32_t len = record_u32(r + head - 4);
      if (left - head < len) return fail_at(f, pos, text::kBufTruncatedRecord);
      const std::string_view text(reinterpret_cast<const char*>(r + head), len);
      if (tag == static_cast<std::uint8_t>(Tag::Ident)) {
        if (first > 1) return fail_at(f, pos, text::kBufBadRawFlag);
        if (len == 0) return fail_at(f, pos, text::kBufEmptyIdentifier);
        if (!is_utf8(text)) {
          return fail_at(f, pos, text::kBufIdentifierNotUtf8);
        }
        if (first == 1 && !can_be_raw(text)) {
          f.has_word = true;
          f.word = text;
          return fail_at(f, pos, text::kBufCannotBeRaw);
        }
        new (at++) TokenTree(Ident(Text::borrowed(text.data(), len), span, first == 1));
      } else {
        if (len == 0) return fail_at(f, pos, text::kBufEmptyLiteral);
        if (!is_utf8(text)) {
          return fail_at(f, pos, text::kBufLiteralNotUtf8);
        }
        new (at++) TokenTree(Literal(Text::borrowed(text.data(), len), span));
      }
      pos += head + len;
    }
    if (leaves != nullptr) leaves->note(span, r);
  }
  f.at = pos;
  if (!stack.empty()) return fail(f, text::kBufGroupsLeftOpen, stack.size());
  return true;
}

}  // namespace

Result<TokenStream> decode(const std::uint8_t* data, std::size_t size, std::uint32_t span_count,
                           std::vector<InputGroup>& groups, InputLeaves* leaves) {
  TokenStream out;
  Fault f;
  if (!read_records(data, size, span_count, groups, leaves, kMaxNestingDepth, out, f)) {
    return fault_error(f);
  }
  return out;
}

Status skim(const std::uint8_t* data, std::size_t size, std::uint32_t span_count,
            std::vector<InputGroup>& groups) {
  // The tokens are made as `decode` makes them, at any depth, and dropped:
  // these are arguments that no code reads, mostly none at all.
  TokenStream out;
  Fault f;
  if (!read_records(data, size, span_count, groups, nullptr, SIZE_MAX, out, f)) {
    return fault_error(f);
  }
  return ok_status();
}

const std::uint8_t InputLeaves::kAmbiguous = 0;

namespace {

// True when `text` is the length-prefixed text at `p`. A decoded token's
// text is a view of its record, so its characters need no look then.
bool same_text(const std::uint8_t* p, std::string_view text) {
  if (record_u32(p) != text.size()) return false;
  const auto* chars = reinterpret_cast<const char*>(p + 4);
  return chars == text.data() || std::memcmp(chars, text.data(), text.size()) == 0;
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

// Walks the answer in pre-order with an explicit stack of positions and
// writes each record into `w`. Leaves that are still the input's own gather
// into runs, written out when the next token does not continue them. Gives
// the first tree the driver could not take, or null.
const TokenTree* write_trees(CompactWriter& w, const TokenStream& tokens,
                             const std::vector<InputGroup>& groups, std::uint32_t span_count,
                             const InputLeaves* leaves) {
  // The next tree of each open level; the innermost is `at` .. `end`.
  struct Position {
    const TokenTree* at;
    const TokenTree* end;
  };
  Stack<Position, 16> stack;
  const TokenTree* at = tokens.begin();
  const TokenTree* end = tokens.end();
  for (;;) {
    w.ready();
    if (at == end) {
      if (stack.empty()) break;
      w.close();
      const Position outer = stack.pop();
      at = outer.at;
      end = outer.end;
      continue;
    }
    const TokenTree& tt = *at++;
    const Group* g = tt.group();
    if (g == nullptr) {
      // The leaf's span, and the character of punctuation (0 for the others).
      Span s;
      std::uint8_t ch = 0;
      if (const Punct* p = tt.punct()) {
        s = p->span;
        ch = static_cast<std::uint8_t>(p->ch);
      } else if (const Ident* id = tt.ident()) {
        s = id->span;
      } else {
        s = tt.literal()->span;
      }
      if (s < span_count) {
        if (s != kCallSite && leaves != nullptr) {
          const std::uint8_t* rec = leaves->find(s);
          if (rec != nullptr && same_leaf(tt, rec)) {
            w.run_leaf(s);
            continue;
          }
        }
      } else {
        // A span handle the driver does not know is the call site.
        s = kCallSite;
      }
      w.flush();
      if (ch != 0) {
        if ((kByteClasses.cls[ch] & 4) == 0) return &tt;
        w.punct(s, ch, tt.punct()->joint());
      } else if (tt.punct() != nullptr || !w.text_leaf(s, tt)) {
        return &tt;
      }
      continue;
    }
    w.flush();
    if (g->origin != 0 && g->origin <= groups.size() &&
        groups[g->origin - 1].delimiter == g->delimiter && groups[g->origin - 1].span == g->span) {
      w.group_ref(g->origin);
      continue;
    }
    if (stack.size() + 1 > kMaxAnswerDepth) return &tt;
    if (w.group_again(*g)) continue;
    w.open(g->span < span_count ? g->span : kCallSite, g->delimiter);
    stack.push(Position{at, end});
    at = g->stream().begin();
    end = g->stream().end();
  }
  // The step that ended the walk made room for the last run.
  w.flush();
  return nullptr;
}

}  // namespace

Result<std::vector<std::uint8_t>> encode_compact(const TokenStream& tokens,
                                                 const std::vector<InputGroup>& groups,
                                                 std::uint32_t span_count,
                                                 const InputLeaves* leaves, CallSite call_site) {
  CompactWriter w(call_site);
  if (const TokenTree* bad = write_trees(w, tokens, groups, span_count, leaves)) {
    return answer_error(*bad);
  }
  return w.take();
}

}  // namespace tarvex::bridge
