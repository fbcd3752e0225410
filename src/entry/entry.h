// The macro table's entry points: token streams in, one token stream out.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tokens.h"

namespace tarvex {

/// The six macros, numbered as the loader's table lists them.
enum class MacroId : std::uint32_t {
  SkipSerializingNone = 1,
  SerdeAs = 2,
  DeserializeFromStr = 3,
  SerializeDisplay = 4,
  ConsumeSerdeAsAttributes = 5,
  Apply = 6,
};

TokenStream skip_serializing_none(const TokenStream& args, const TokenStream& item);
TokenStream serde_as(const TokenStream& args, const TokenStream& item);
TokenStream derive_deserialize_fromstr(const TokenStream& item);
TokenStream derive_serialize_display(const TokenStream& item);
TokenStream __private_consume_serde_as_attributes(const TokenStream& item);
TokenStream apply(const TokenStream& args, const TokenStream& item);

/// Runs the macro `id` (derives ignore `args`). Exceptions are not caught
/// here; the bridge and the command-line tool each put their own firewall
/// around this call.
TokenStream expand(MacroId id, const TokenStream& args, const TokenStream& item);

/// The answer when the engine itself fails rather than the macro (a token
/// buffer it cannot read, an exception): one compile error at the call site,
/// `internal error in tarvex_macros: ` then `what`.
TokenStream internal_error_tokens(const std::string& what);

}  // namespace tarvex
