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
};

/// Groups may nest this deep in a buffer; deeper nesting is refused, so that
/// neither side needs more stack than that to take the tokens apart.
constexpr std::size_t kMaxWireDepth = 4096;

/// What the decoder remembers of each input group, by its number (entry k-1
/// is group k): enough to know whether a group in the answer is still the one
/// the driver sent.
struct InputGroup {
  Delimiter delimiter = Delimiter::Parenthesis;
  Span span = kCallSite;
};

/// Turns a buffer from the driver into tokens. Span handles must be below
/// `span_count`. Each group is numbered `groups.size() + 1` at its open record
/// and appended to `groups`, so decoding the arguments and then the item with
/// one table numbers the groups of both in one pre-order sequence; the number
/// goes into `Group::origin`. Any fault (a truncated record, an unknown tag, a
/// text that is no UTF-8, a close without an open or an open without a close,
/// a span handle out of range) is an error at the call site.
Result<TokenStream> decode(const std::uint8_t* data, std::size_t size, std::uint32_t span_count,
                           std::vector<InputGroup>& groups);

/// Turns an answer into a buffer for the driver. A group whose `origin` names
/// an entry of `groups` with the same delimiter and span is written as a
/// reference to it; every other group is written in full. A span handle not
/// below `span_count` is written as the call site. A token that the driver
/// could not rebuild (an identifier or literal that does not lex as one, a
/// character that is no punctuation) is an error at the call site.
Result<std::vector<std::uint8_t>> encode(const TokenStream& tokens,
                                         const std::vector<InputGroup>& groups,
                                         std::uint32_t span_count);

}  // namespace tarvex::bridge
