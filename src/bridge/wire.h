// The byte format in which token streams cross between the Rust loader and
// the engine: a flat pre-order walk, one record per token, groups as an open
// and a close record. docs/ARCHITECTURE.md gives the layout of each record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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
  /// `6 index:u32`: input group `index` (1-based, pre-order), unchanged. Only
  /// answers hold this record.
  GroupRef = 6,
  /// `7 first:u32 count:u32`: the input's identifiers, punctuation and
  /// literals with span handles `first` to `first + count - 1`, in that
  /// order, each exactly as it came in. Only answers hold this record.
  TokenRun = 7,
};

/// Groups may nest this deep in a buffer, as deep as the lexer lets source
/// text nest; deeper nesting is refused, so that neither side needs more stack
/// than that to take the tokens apart (freeing a nest of groups recurses once
/// per level, a few kilobytes per level in an unoptimised build).
constexpr std::size_t kMaxWireDepth = 1024;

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
Result<TokenStream> decode(const std::uint8_t* data, std::size_t size, std::uint32_t span_count,
                           std::vector<InputGroup>& groups, InputLeaves* leaves = nullptr);

/// Turns an answer into a buffer for the driver. A group whose `origin` names
/// an entry of `groups` with the same delimiter and span is written as a
/// reference to it; every other group is written in full. With `leaves`, a
/// run of tokens that are each exactly the input leaf of their span handle,
/// with consecutive handles, is written as one token run. A span handle not
/// below `span_count` is written as the call site. A token that the driver
/// could not rebuild (an identifier or literal that does not lex as one, a
/// character that is no punctuation) is an error at the call site.
Result<std::vector<std::uint8_t>> encode(const TokenStream& tokens,
                                         const std::vector<InputGroup>& groups,
                                         std::uint32_t span_count,
                                         const InputLeaves* leaves = nullptr);

}  // namespace tarvex::bridge
