// The macro table's dispatch, and the consume derive, which needs nothing
// below this layer.
#include "entry/entry.h"

#include <string>

#include "options/compile_error.h"
#include "platform/limits.h"

namespace tarvex {

// `#[derive(__private_consume_serde_as_attributes)]`: the item is dropped
// unread; the derive exists for its helper attributes `serde_as` and `tarvex`.
TokenStream __private_consume_serde_as_attributes(const TokenStream& item) {
  (void)item;
  return TokenStream();
}

// One macro use: `id` picks the entry point; derives take only the item.
TokenStream expand(MacroId id, const TokenStream& args, const TokenStream& item) {
  // The engine's stack is counted from here (unless a caller began sooner).
  StackScope stack;
  switch (id) {
    case MacroId::SkipSerializingNone:
      return skip_serializing_none(args, item);
    case MacroId::SerdeAs:
      return serde_as(args, item);
    case MacroId::DeserializeFromStr:
      return derive_deserialize_fromstr(item);
    case MacroId::SerializeDisplay:
      return derive_serialize_display(item);
    case MacroId::ConsumeSerdeAsAttributes:
      return __private_consume_serde_as_attributes(item);
    case MacroId::Apply:
      return apply(args, item);
  }
  return to_compile_errors(
      Error("tarvex_macros has no macro number " + std::to_string(static_cast<std::uint32_t>(id)),
            kCallSite));
}

}  // namespace tarvex
