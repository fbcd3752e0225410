// The macro table's dispatch, the consume derive, which needs nothing
// below this layer, and the answer for the engine's own failures.
#include "entry/entry.h"

#include <string>

#include "diagnostics/diagnostics.h"
#include "options/compile_error.h"
#include "platform/limits.h"

namespace tarvex {
namespace {

// One compile error at the call site: `head` followed by `tail`.
TokenStream call_site_error(std::string_view head, std::string_view tail) {
  std::string text(head);
  text.append(tail.data(), tail.size());
  return to_compile_errors(MessageListError(text, kCallSite));
}

}  // namespace

// `#[derive(__private_consume_serde_as_attributes)]`: the item is dropped
// unread; the derive exists for its helper attributes `serde_as` and `tarvex`.
TokenStream __private_consume_serde_as_attributes(const TokenStream& item) {
  (void)item;
  return TokenStream();
}

std::uint32_t inputs_read(MacroId id) {
  switch (id) {
    case MacroId::SkipSerializingNone:
    case MacroId::DeserializeFromStr:
    case MacroId::SerializeDisplay:
      return kReadsItem;
    case MacroId::ConsumeSerdeAsAttributes:
      return 0;
    case MacroId::SerdeAs:
    case MacroId::Apply:
      break;
  }
  return kReadsArgs | kReadsItem;
}

// One macro use: `id` picks the entry point; derives take only the item.
Expansion expand_macro(MacroId id, const TokenStream& args, const TokenStream& item) {
  if (id == MacroId::SkipSerializingNone) return skip_serializing_none_expansion(args, item);
  return Expansion{expand(id, args, item), CallSite::Macro};
}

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
  char digits[20];
  return call_site_error(
      text::fill(text::kNoSuchMacro, decimal(static_cast<std::uint32_t>(id), digits)), {});
}

TokenStream input_error_tokens(const MessageListError& e) { return to_compile_errors(e); }

TokenStream internal_error_tokens(std::string_view what) {
  return call_site_error(text::kInternalError, what);
}

}  // namespace tarvex
