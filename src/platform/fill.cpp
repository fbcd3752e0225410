// Filling the `{}` of the fixed diagnostic texts (diagnostics/diagnostics.h).
#include "diagnostics/diagnostics.h"

namespace tarvex::text {

std::string fill(std::string_view text, std::string_view value) {
  std::string out(text);
  std::string::size_type at = out.find("{}");
  if (at != std::string::npos) out.replace(at, 2, value.data(), value.size());
  return out;
}

}  // namespace tarvex::text
