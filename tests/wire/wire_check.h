// The loader's side of the wire, for the tests, the fuzzers and the
// benchmarks: writing input buffers as the loader does (`encode`) and reading
// answers back as it does (`read_answer`). The engine never needs either, so
// they live outside src/ and a user's build of the crate does not compile
// them. The layouts themselves are those of bridge/wire.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/wire.h"
#include "entry/entry.h"
#include "platform/result.h"
#include "platform/tokens.h"

namespace tarvex::bridge {

/// Turns tokens into records, the layout of the driver's input buffers. A
/// span handle not below `span_count` is written as the call site. A token
/// that the driver could not have sent (an identifier or literal that does
/// not lex as one, a character that is no punctuation) is an error at the
/// call site, as are groups nested deeper than `kMaxAnswerDepth`.
Result<std::vector<std::uint8_t>> encode(const TokenStream& tokens, std::uint32_t span_count);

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
/// of the records they repeat. It refuses what the loader refuses, and more:
/// a header that does not match the size or names an unknown call site, a
/// truncated record, an unknown tag, a text outside the texts or not UTF-8,
/// a payload out of range, a repeat of a record not yet made (of a group not
/// kept or not yet closed), unbalanced groups or groups nested deeper than
/// `kMaxAnswerDepth`, a reference to an input group that does not exist, a
/// run that is empty, starts at the call site or holds a handle that no
/// single input leaf carries, and a span handle not below `span_count`.
/// Identifier and literal texts are taken as they are. The tokens own their
/// texts (in the current arena): they outlive `data` and the buffers `args`
/// and `item` were decoded from. `reads` says which inputs the macro reads
/// (`inputs_read`): the leaves of the others are no run's, as the loader
/// does not send them, but their groups still count in the numbering.
Result<ReadAnswer> read_answer(const std::uint8_t* data, std::size_t size, std::uint32_t span_count,
                               const TokenStream& args, const TokenStream& item,
                               std::uint32_t reads = kReadsArgs | kReadsItem);

}  // namespace tarvex::bridge
