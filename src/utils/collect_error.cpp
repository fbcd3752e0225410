// Folding results: an error replaces a running success, and a later error is
// appended to the running one.
#include "utils/collect_error.h"

#include <optional>
#include <utility>

namespace tarvex {

// `[ok, err(a), err(b)]` gives err(a, b); `[ok, ok]` gives ok.
Status IteratorExt::collect_error(std::vector<Status> results) {
  std::optional<MessageListError> running;
  for (Status& result : results) {
    if (result.ok()) continue;
    if (running) {
      running->combine(std::move(result).error());
    } else {
      running = std::move(result).error();
    }
  }
  if (running) return std::move(*running);
  return ok_status();
}

}  // namespace tarvex
