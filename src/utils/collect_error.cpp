// Folding results: an error replaces a running success, and a later error is
// appended to the running one.
#include "utils/collect_error.h"

#include <utility>

namespace tarvex {

// `[ok, err(a), err(b)]` gives err(a, b); `[ok, ok]` gives ok.
Status IteratorExt::collect_error(std::vector<Status> results) {
  Opt<MessageListError> running;
  for (Status& result : results) {
    if (result.ok()) continue;
    if (running) {
      running->combine(result.error());
    } else {
      running = result.error();
    }
  }
  if (running) return *running;
  return ok_status();
}

}  // namespace tarvex
