// The macro table's entry points: token streams in, one token stream out.
#pragma once

#include <cstdint>
#include <string>

#include "platform/result.h"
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

/// One row of the macro table: the name users write, whether the macro is a
/// derive, and the helper attributes a derive declares.
struct MacroInfo {
  MacroId id;
  const char* name;
  bool derive;
  const char* helpers[2];
};

/// The six macros, in the table's order (the loader's `macros.rs` declares
/// the same table to the compiler).
inline constexpr MacroInfo kMacroTable[] = {
    {MacroId::SkipSerializingNone, "skip_serializing_none", false, {nullptr, nullptr}},
    {MacroId::SerdeAs, "serde_as", false, {nullptr, nullptr}},
    {MacroId::DeserializeFromStr, "DeserializeFromStr", true, {"tarvex", nullptr}},
    {MacroId::SerializeDisplay, "SerializeDisplay", true, {"tarvex", nullptr}},
    {MacroId::ConsumeSerdeAsAttributes,
     "__private_consume_serde_as_attributes",
     true,
     {"serde_as", "tarvex"}},
    {MacroId::Apply, "apply", false, {nullptr, nullptr}},
};

static_assert(sizeof(kMacroTable) / sizeof(kMacroTable[0]) ==
                  static_cast<std::uint32_t>(MacroId::Apply),
              "one row per macro, numbered from 1 in the table's order");

/// The row of `id` (a valid id).
inline const MacroInfo& macro_info(MacroId id) {
  return kMacroTable[static_cast<std::uint32_t>(id) - 1];
}

/// What span handle 0 (`kCallSite`) of an answer stands for in the driver.
enum class CallSite : std::uint32_t {
  /// The macro's call site, with the macro's own hygiene.
  Macro = 0,
  /// The call site's position with the hygiene of the first input token
  /// (handle 1): tokens written with it behave as the same tokens written by
  /// hand at the call site.
  FirstTokenHygiene = 1,
};

/// A macro's answer for the driver: its tokens and what their call-site
/// handle stands for.
struct Expansion {
  TokenStream tokens;
  CallSite call_site = CallSite::Macro;
};

TokenStream skip_serializing_none(const TokenStream& args, const TokenStream& item);
/// `skip_serializing_none`'s answer: a successful one asks for
/// `CallSite::FirstTokenHygiene`, so that the attributes it adds are checked
/// as cheaply as the same attributes written by hand (with the macro's own
/// hygiene, the compiler checks such an item again whenever text before it
/// in its module moves); its errors keep the macro's call site.
Expansion skip_serializing_none_expansion(const TokenStream& args, const TokenStream& item);
TokenStream serde_as(const TokenStream& args, const TokenStream& item);
TokenStream derive_deserialize_fromstr(const TokenStream& item);
TokenStream derive_serialize_display(const TokenStream& item);
TokenStream __private_consume_serde_as_attributes(const TokenStream& item);
TokenStream apply(const TokenStream& args, const TokenStream& item);

/// Which of its two inputs a macro reads, as bits: the driver need not hand
/// over the others, which then reach `expand_macro` empty. Derives read only
/// the item, `skip_serializing_none` never reads its arguments, and the
/// consume derive reads nothing.
constexpr std::uint32_t kReadsArgs = 1;
constexpr std::uint32_t kReadsItem = 2;
std::uint32_t inputs_read(MacroId id);

/// Runs the macro `id` (derives ignore `args`): its tokens, and what their
/// call-site handle stands for. Exceptions are not caught here; the bridge
/// and the command-line tool each put their own firewall around this call.
Expansion expand_macro(MacroId id, const TokenStream& args, const TokenStream& item);

/// The tokens of `expand_macro`.
TokenStream expand(MacroId id, const TokenStream& args, const TokenStream& item);

/// The answer when the input buffers hold what no macro can take (groups
/// nested deeper than the engine follows): `e` as compile errors.
TokenStream input_error_tokens(const MessageListError& e);

/// The answer when the engine itself fails rather than the macro (a token
/// buffer it cannot read, an exception): one compile error at the call site,
/// `internal error in tarvex_macros: ` then `what`.
TokenStream internal_error_tokens(std::string_view what);

}  // namespace tarvex
