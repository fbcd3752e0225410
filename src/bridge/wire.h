// The byte format in which token streams cross between the Rust loader and
// the engine: a flat pre-order walk, one record per token, groups as an open
// and a close record. docs/ARCHITECTURE.md gives the layout of each record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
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
  explicit InputLeaves(std::size_t limit) : at_(limit, nullptr) {}
  /// Records that the leaf whose record starts at `record` has handle `span`.
  void note(Span span, const std::uint8_t* record);
  /// The record of the one input leaf with handle `span`; null when there is
  /// none, or more than one.
  const std::uint8_t* find(Span span) const;

 private:
  std::vector<const std::uint8_t*> at_;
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
Result<TokenStream> decode(const std::uint8_t* data, std::size_t size, std::uint32_t span_count,
                           std::vector<InputGroup>& groups, InputLeaves* leaves = nullptr);

/// Checks a buffer as `decode` does and numbers its groups, at any depth, but
/// makes no tokens: for arguments that a macro never reads.
Status skim(const std::uint8_t* data, std::size_t size, std::uint32_t span_count,
            std::vector<InputGroup>& groups);

/// Turns tokens into records, the layout of the driver's input buffers. A
/// span handle not below `span_count` is written as the call site. A token
/// that the driver could not have sent (an identifier or literal that does
/// not lex as one, a character that is no punctuation) is an error at the
/// call site.
Result<std::vector<std::uint8_t>> encode(const TokenStream& tokens, std::uint32_t span_count);

/// The answer for the driver, the one layout answers have (tags:
/// `CompactTag`): a pre-order walk as in `encode`, after a header of three
/// 32-bit words (the number of record words, the number of text bytes,
/// `call_site`), with every field a 32-bit word in the machine's byte order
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

/// A compact answer read back (`read_answer`).
struct ReadAnswer {
  /// The tokens the driver makes of it, and what their call-site handle
  /// stands for.
  Expansion expansion;
  /// Its records as text, `; ` between them: `ident 1 a`, `ident 1 r#a`,
  /// `punct 2 :`, `punct 2 : joint`, `literal 7 "s"`, `open 5 ()` (then
  /// ` keep` when a repeat copies it), `close`, `ref 1`, `run 1 4`,
  /// `ident again 0 at 2`, `punct again 0 at 2`, `literal again 0 at 2`,
  /// `group again 0`.
  std::string records;
};

/// Reads a compact answer as the driver does, against the input it answers
/// (`args` and `item` as the driver sent them): input group references and
/// token runs become copies of the input's groups and leaves, repeats copies
/// of the records they repeat. For tests and fuzzing, so it refuses what the
/// loader refuses, and more: a header that does not match the size or names
/// an unknown call site, a truncated record, an unknown tag, a text outside
/// the texts or not UTF-8, a payload out of range, a repeat of a record not
/// yet made (of a group not kept or not yet closed), unbalanced groups or
/// groups nested deeper than `kMaxAnswerDepth`, a reference to an input group
/// that does not exist, a run that is empty, starts at the call site or holds
/// a handle that no single input leaf carries, and a span handle not below
/// `span_count`. Identifier and literal texts are taken as they are.
Result<ReadAnswer> read_answer(const std::uint8_t* data, std::size_t size, std::uint32_t span_count,
                               const TokenStream& args, const TokenStream& item);

}  // namespace tarvex::bridge
