// The byte format in which token streams cross between the Rust loader and
// the engine: a flat pre-order walk, one record per token, groups as an open
// and a close record. docs/ARCHITECTURE.md gives the layout of each record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "entry/entry.h"
#include "platform/limits.h"
#include "platform/result.h"
#include "platform/tokens.h"

namespace tarvex::bridge {

/// The first byte of each record.
enum class Tag : std::uint8_t {
  /// `1 span:u32 raw:u8 len:u32 text`: an identifier, `raw` for `r#name`.
  Ident = 1,
  /// `2 span:u32 ch:u8 spacing:u8`: one punctuation character, spacing 1 = joint.
  Punct = 2,
  /// `3 span:u32 len:u32 text`: a literal as written in source.
  Literal = 3,
  /// `4 span:u32 delimiter:u8`: a group starts (0 `()`, 1 `{}`, 2 `[]`, 3 invisible).
  Open = 4,
  /// `5`: the innermost open group ends.
  Close = 5,
};

/// The low byte of the first word of each record of a compact answer
/// (`encode_compact`); the rest of that word is the record's payload.
enum class CompactTag : std::uint8_t {
  /// payload raw; `span offset len`: an identifier, made anew.
  Ident = 1,
  /// payload `ch | joint << 8`; `span`: a punctuation character, made anew.
  Punct = 2,
  /// `span offset len`: a literal, made anew.
  Literal = 3,
  /// payload `delimiter | keep << 8`; `span`: a group starts. With keep, a
  /// later `GroupAgain` repeats it.
  Open = 4,
  /// The innermost open group ends.
  Close = 5,
  /// `index`: input group `index`, unchanged.
  GroupRef = 6,
  /// `first count`: the input leaves with handles `first` .. `first + count - 1`.
  TokenRun = 7,
  /// payload k; `span`: identifier record k of this answer (from 0), with this span.
  IdentAgain = 8,
  /// payload k; `span`: punctuation record k of this answer, with this span.
  PunctAgain = 9,
  /// payload k; `span`: literal record k of this answer, with this span.
  LiteralAgain = 10,
  /// payload k, no more words: the group of open record k of this answer
  /// (from 0), which was marked keep, again.
  GroupAgain = 11,
};

/// The words of a compact answer's header: the number of record words, the
/// number of text bytes, and the `CallSite` that span handle 0 stands for.
constexpr std::size_t kCompactHeaderWords = 3;

/// What the decoder remembers of each input group, by its number (entry k-1
/// is group k): enough to know whether a group in the answer is still the one
/// the driver sent.
struct InputGroup {
  Delimiter delimiter = Delimiter::Parenthesis;
  Span span = kCallSite;
};

/// Where the record of each input leaf (identifier, punctuation, literal)
/// lies in the driver's buffers, by span handle, so that the encoder can tell
/// a token of the answer that is still exactly the input's: the driver then
/// hands back its own token instead of making one. The buffers must outlive
/// the table.
class InputLeaves {
 public:
  /// A table for handles below `limit`; leaves with larger handles are
  /// simply not found.
  explicit InputLeaves(std::size_t limit)
      : at_(limit == 0 ? nullptr : new const std::uint8_t*[limit]()), size_(limit) {}
  /// Records that the leaf whose record starts at `record` has handle `span`.
  void note(Span span, const std::uint8_t* record) {
    if (span < size_) at_[span] = at_[span] == nullptr ? record : &kAmbiguous;
  }
  /// The record of the one input leaf with handle `span`; null when there is
  /// none, or more than one.
  const std::uint8_t* find(Span span) const {
    if (span >= size_ || at_[span] == &kAmbiguous) return nullptr;
    return at_[span];
  }

 private:
  // The marker of a handle that more than one input leaf carries.
  static const std::uint8_t kAmbiguous;
  // By handle below `size_`: the record, null, or the marker.
  std::unique_ptr<const std::uint8_t*[]> at_;
  std::size_t size_;
};

/// Turns a buffer from the driver into tokens. Span handles must be below
/// `span_count`. Each group is numbered `groups.size() + 1` at its open record
/// and appended to `groups`, so decoding the arguments and then the item with
/// one table numbers the groups of both in one pre-order sequence; the number
/// goes into `Group::origin`. Any fault (a truncated record, an unknown tag, a
/// text that is no UTF-8, a close without an open or an open without a close,
/// a span handle out of range) is an error at the call site. With `leaves`,
/// the record of every leaf is noted there.
/// Groups nested more than `kMaxNestingDepth` deep are the user's input, not
/// a fault: `kNestingTooDeep` at the span of the group one too deep.
/// The texts of identifiers and literals are views of `data`, not copies:
/// the buffer must outlive the tokens and everything made from them. The C
/// entry decodes, expands and writes its answer while the driver's buffers
/// are alive; any other caller keeps its buffer at least as long as the
/// tokens (or copies what it keeps).
Result<TokenStream> decode(const std::uint8_t* data, std::size_t size, std::uint32_t span_count,
                           std::vector<InputGroup>& groups, InputLeaves* leaves = nullptr);

/// Checks a buffer as `decode` does and numbers its groups, but takes any
/// depth and keeps no tokens: for arguments that a macro never reads.
Status skim(const std::uint8_t* data, std::size_t size, std::uint32_t span_count,
            std::vector<InputGroup>& groups);

/// The answer for the driver, the one layout answers have (tags:
/// `CompactTag`): a pre-order walk as in the input's records, after a
/// header of three 32-bit words (the number of record words, the number of
/// text bytes, `call_site`), with every field a 32-bit word in the machine's byte order
/// (both sides run in one process) and the texts of identifiers and literals
/// after all records, each named by its offset and length. A group whose
/// `origin` names an entry of `groups` with the same delimiter and span is
/// written as a reference to it. With `leaves`, tokens that are each exactly
/// the input leaf of their span handle, with consecutive handles, are written
/// as one token run. An identifier (same text and raw flag), punctuation
/// character (same character and spacing) or literal (same text) that the
/// answer already made is written as a repeat of that record with its own
/// span; `$crate` is never repeated. A group of at most 64 trees exactly like
/// one already written (spans and input group numbers included) is written as
/// a repeat of it. A span handle not below `span_count` is written as the
/// call site. A token that the driver could not rebuild (an identifier or
/// literal that does not lex as one, a character that is no punctuation) is
/// an error at the call site.
Result<std::vector<std::uint8_t>> encode_compact(const TokenStream& tokens,
                                                 const std::vector<InputGroup>& groups,
                                                 std::uint32_t span_count,
                                                 const InputLeaves* leaves = nullptr,
                                                 CallSite call_site = CallSite::Macro);

// What the decoder, the answer's writer and the test side's writer and
// reader (tests/wire) share, so that both sides check and word alike.

/// True when the driver makes punctuation of byte `c` (`=<>!~+-*/%^&|@.,;:#$?'`).
bool is_punct_char(std::uint8_t c);

/// True when the driver can make an identifier from `id`: `foo`, `r#type`,
/// `über`, `$crate`; not `1a`, `a b` or `r#self`.
bool is_valid_ident(const Ident& id);

/// True when the driver can make a literal from `lit`: any well-formed
/// literal, and a negative number such as `-1` (which another macro may pass).
bool is_valid_literal(const Literal& lit);

/// The error for a fault in a buffer, found in the record that starts at
/// byte `at`: `malformed token buffer: ` `what` ` at byte ` `at`.
MessageListError malformed_buffer(std::string_view what, std::size_t at);

/// The error for an answer that holds `tt` where the driver cannot take it:
/// for a group, nested deeper than `kMaxAnswerDepth`; for a leaf, one the
/// driver could not make (`is_valid_ident`, `is_valid_literal`,
/// `is_punct_char`).
MessageListError answer_error(const TokenTree& tt);

}  // namespace tarvex::bridge
