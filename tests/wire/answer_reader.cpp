// Compact answers read back as the loader reads them.
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "diagnostics/diagnostics.h"
#include "platform/limits.h"
#include "platform/unicode.h"
#include "wire/wire_check.h"

namespace tarvex::bridge {
namespace {

// Turns a compact answer (a header, 32-bit records, then text bytes) into a token stream and a
// readable trace of its records. read_answer checks the header against the buffer size, indexes
// the input by group number and span handle, and gives both to an AnswerReader, whose run calls
// step until the words run out or a fault ends it. Records make tokens, refer to input tokens or
// repeat earlier ones, so their order matters: a repeat finds its original by its position in
// tables that step fills. A fault yields an error with a byte offset, and no partial result is
// handed out.
MessageListError malformed(std::string_view what, std::size_t at) {
  return malformed_buffer(what, at);
}

// `tt` with its texts, and those of every tree inside it, copied into the
// current arena: the decoder's tokens are views of the buffers they came
// from, and the tokens the reader hands out outlive those buffers, as the
// loader's own do. Groups keep their delimiter, span and number.
TokenTree owned(const TokenTree& tt) {
  // Only identifiers and literals need a fresh Text; a punct holds a plain character, so it is
  // returned as it is.
  auto leaf = [](const TokenTree& t) -> TokenTree {
    if (const Ident* id = t.ident()) return Ident(Text(id->text.view()), id->span, id->raw);
    if (const Literal* lit = t.literal()) return Literal(Text(lit->text().view()), lit->span);
    return t;
  };
  if (tt.group() == nullptr) return leaf(tt);
  // An explicit stack: input groups nest as deep as the decoder lets them.
  struct Level {
    const Group* from;
    std::size_t next;
    TokenStream out;
  };
  // Each level pairs a source group with the copy of its contents made so far; next is the
  // position of the child to visit.
  std::vector<Level> stack{{tt.group(), 0, TokenStream()}};
  while (true) {
    Level& top = stack.back();
    const TokenStream& from = top.from->stream();
    if (top.next == from.size()) {
      // All children are copied, so the group can be built. It joins its parent's copy, or is the
      // result if no level remains.
      Group made(top.from->delimiter, top.out, top.from->span);
      made.origin = top.from->origin;
      stack.pop_back();
      if (stack.empty()) return made;
      stack.back().out.push_back(made);
      continue;
    }
    const TokenTree& t = from[top.next++];
    if (const Group* inner = t.group()) {
      // push_back may move the levels and leave top dangling, so next was advanced beforehand and
      // the loop restarts at once.
      stack.push_back(Level{inner, 0, TokenStream()});
      continue;
    }
    top.out.push_back(leaf(t));
  }
}

// The input an answer may refer to: its groups by number (entry k-1 is group
// k, in pre-order across the arguments and then the item) and its leaves by
// span handle (null for a handle that more than one leaf carries). The
// leaves of an input the macro does not read are not indexed: the loader
// does not send it, so its handles name nothing.
struct InputIndex {
  // These point into the argument and item streams, so both must outlive the index. The same holds
  // for the leaves.
  std::vector<const Group*> groups;
  std::unordered_map<Span, const TokenTree*> leaves;

  // Groups are recorded even when with_leaves is false, since skipping them would shift the
  // numbers of later groups. With `a (b [c]) {d}` the parentheses are group 1, the brackets 2 and
  // the braces 3.
  void add(const TokenStream& tokens, bool with_leaves) {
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
      if (!with_leaves) continue;
      auto [at, fresh] = leaves.emplace(tt.span(), &tt);
      // A shared handle can't tell its leaves apart. The entry stays as null rather than being
      // erased, so that a third leaf with the handle doesn't look fresh.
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
    // step moves i past the record it read, by at least one word, so the loop ends.
    while (i < n_) {
      if (std::optional<MessageListError> e = step(i)) return e;
    }
    // Running out of words inside a group is a fault; the offset reported is the one just past the
    // last record.
    if (!open_.empty()) {
      return malformed(text::fill(text::kBufGroupsLeftOpen, std::to_string(open_.size())),
                       byte(n_));
    }
    return std::nullopt;
  }

  // Meant for after a run without error, when every group is closed and the current level is the
  // whole answer. It moves the tokens out, so take them once.
  TokenStream take_tokens() { return std::move(out_); }
  std::string take_records() { return std::move(records_); }

 private:
  struct Open {
    Delimiter delimiter;
    Span span;
    // The tokens of the level around the group.
    TokenStream outer;
    // Index of the group's entry in made_, which lets Close find it whatever was opened in
    // between.
    std::uint32_t number;
  };
  // By open record: whether a repeat may copy the group, and the group once
  // it is closed.
  struct Made {
    bool keep;
    std::optional<Group> group;
  };

  // Record words are counted from the end of the header, while errors and reads use offsets from
  // the start of the buffer.
  static std::size_t byte(std::size_t word) { return 4 * (kCompactHeaderWords + word); }
  std::uint32_t word(std::size_t i) const {
    std::uint32_t v = 0;
    // Copied rather than read through a cast pointer, as the buffer need not be aligned for 32-bit
    // words.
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
    // The low byte of the head is the tag and the upper 24 bits are the payload, whose meaning
    // depends on the tag.
    const auto tag = static_cast<CompactTag>(head & 0xFF);
    const std::uint32_t payload = head >> 8;
    // Length in words, head included: two unless the tag says otherwise. It must be known before
    // any further word is read.
    std::size_t len = 2;
    if (tag == CompactTag::Close || tag == CompactTag::GroupAgain) len = 1;
    if (tag == CompactTag::TokenRun) len = 3;
    if (tag == CompactTag::Ident || tag == CompactTag::Literal) len = 4;
    if (n_ - i < len) return malformed(std::string(text::kBufTruncatedRecord), at);
    const std::uint32_t second = len > 1 ? word(i + 1) : 0;
    // The second word of these two is a group number or a first handle, not a token's span; their
    // own cases check it.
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
      // Comparing count with what is left after offset avoids a sum that could wrap. With 10 text
      // bytes, offset 8 allows a count of at most 2.
      if (offset > texts_.size() || count > texts_.size() - offset) {
        return malformed(std::string(text::kBufTextOutsideTexts), at);
      }
      text.assign(texts_.substr(offset, count));
      if (!is_utf8(text)) return malformed(std::string(text::kBufTextNotUtf8), at);
    }
    const std::uint32_t third = len > 2 ? word(i + 2) : 0;
    // From here i is the next record; faults below still report at, the start of this one.
    i += len;
    const std::string at_span = " at " + std::to_string(second);
    switch (tag) {
      case CompactTag::Ident: {
        if (payload > 1) return malformed(std::string(text::kBufBadRawFlag), at);
        Ident id(std::move(text), second, payload == 1);
        note("ident " + std::to_string(second) + " " + id.written());
        // Only full records enter the table, not repeats, so repeat index 0 is always the first
        // Ident record. Puncts and literals work alike.
        idents_.push_back(id);
        out_.push_back(std::move(id));
        break;
      }
      case CompactTag::Punct: {
        // The payload's low byte is the character and the bits above it the spacing: 0x12C is a
        // joint comma, 0x2C one that stands alone.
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
        // Checked before the push, so exactly kMaxAnswerDepth groups may be open at once and the
        // next one is refused.
        if (open_.size() >= kMaxAnswerDepth) {
          return malformed(text::fill(text::kBufNestedTooDeep, std::to_string(kMaxAnswerDepth)),
                           at);
        }
        const auto d = static_cast<Delimiter>(delimiter);
        const bool keep = payload >> 8 == 1;
        note("open " + std::to_string(second) + " " + delimiter_text(d) + (keep ? " keep" : ""));
        // The number is taken before made_ grows, so it is the index of the entry pushed below.
        // The surrounding tokens are set aside, and out_ then collects only the new group's
        // contents.
        open_.push_back(Open{d, second, out_, static_cast<std::uint32_t>(made_.size())});
        out_ = TokenStream();
        made_.push_back(Made{keep, std::nullopt});
        break;
      }
      case CompactTag::Close: {
        if (payload != 0 || open_.empty())
          return malformed(std::string(text::kBufCloseWithoutOpen), at);
        // Copied because pop_back destroys the entry, which is still needed to restore the outer
        // level.
        const Open o = open_.back();
        open_.pop_back();
        Group g(o.delimiter, out_, o.span);
        // The group is stored only now that its contents are complete, and only if its Open record
        // asked for it.
        if (made_[o.number].keep) made_[o.number].group = g;
        note("close");
        out_ = o.outer;
        out_.push_back(g);
        break;
      }
      case CompactTag::GroupRef:
        if (payload != 0) return malformed(std::string(text::kBufReferenceWithPayload), at);
        // Group numbers start at 1, so 0 is refused and number 2 reads groups[1].
        if (second == 0 || second > input_.groups.size()) {
          return malformed(
              text::fill(text::fill(text::kBufReferenceOutOfRange, std::to_string(second)),
                         std::to_string(input_.groups.size())),
              at);
        }
        note("ref " + std::to_string(second));
        out_.push_back(owned(TokenTree(*input_.groups[second - 1])));
        break;
      case CompactTag::TokenRun: {
        if (payload != 0) return malformed(std::string(text::kBufRunWithPayload), at);
        if (second == 0 || third == 0) return malformed(std::string(text::kBufEmptyRun), at);
        note("run " + std::to_string(second) + " " + std::to_string(third));
        // Handles second to second + third - 1: a run of 5 and 3 copies leaves 5, 6 and 7. The
        // 64-bit counter keeps the sum from wrapping near the top of the 32-bit range.
        for (std::uint64_t h = second; h < std::uint64_t{second} + third; ++h) {
          auto found =
              h < span_count_ ? input_.leaves.find(static_cast<Span>(h)) : input_.leaves.end();
          // Every handle in the run must name exactly one indexed leaf; a gap, a shared handle or
          // input the macro does not read fails the whole answer.
          if (found == input_.leaves.end() || found->second == nullptr) {
            return malformed(text::fill(text::kBufRunOverHandle, std::to_string(h)), at);
          }
          out_.push_back(owned(*found->second));
        }
        break;
      }
      case CompactTag::IdentAgain: {
        if (payload >= idents_.size())
          return malformed(std::string(text::kBufRepeatIdentNotMade), at);
        Ident id = idents_[payload];
        // The repeat shares text and raw flag with the original but has its own span; the table
        // entry is a separate copy and stays unchanged.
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
        // Groups are numbered by their Open records, kept or not: in `((a))` the outer is 0 and
        // the inner 1. Groups brought in by GroupRef have no number here.
        if (payload >= made_.size())
          return malformed(std::string(text::kBufRepeatGroupNotMade), at);
        const Made& m = made_[payload];
        if (!m.keep) return malformed(std::string(text::kBufRepeatGroupNotKept), at);
        // A kept group has no value until its Close, so a group cannot repeat itself from within.
        // Unlike other repeats, this one carries no span and keeps the original's.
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
                               const TokenStream& args, const TokenStream& item,
                               std::uint32_t reads) {
  std::uint32_t head[kCompactHeaderWords];
  if (data == nullptr || size < sizeof head)
    return malformed(std::string(text::kBufTruncatedHeader), 0);
  std::memcpy(head, data, sizeof head);
  const std::size_t n = head[0];
  const std::size_t text_len = head[1];
  // The first test ensures that 4 * n fits, so the subtraction in the second cannot wrap. The
  // sizes must match exactly: with 14 bytes after the header and n of 2, the text length must be
  // 6.
  if ((size - sizeof head) / 4 < n || size - sizeof head - 4 * n != text_len) {
    return malformed(std::string(text::kBufHeaderSizeMismatch), 0);
  }
  // Checked before the cast below, so that only numbers up to the last enumerator become a
  // CallSite. The 8 is the byte offset of this third header word.
  if (head[2] > static_cast<std::uint32_t>(CallSite::FirstTokenHygiene)) {
    return malformed(text::fill(text::kBufUnknownCallSite, std::to_string(head[2])), 8);
  }
  InputIndex input;
  // Arguments go in before the item, because group numbers run on from one to the other. The reads
  // flags decide only whether leaves are indexed.
  input.add(args, (reads & kReadsArgs) != 0);
  input.add(item, (reads & kReadsItem) != 0);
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
