// Folding a sequence of results into one: success, or every error combined.
#pragma once

#include <vector>

#include "platform/result.h"

namespace tarvex {

/// Operations on sequences of results.
struct IteratorExt {
  /// Success if every result succeeded; otherwise one error holding the
  /// messages of every failed result, in order. Every result is looked at.
  /// `collect_error({ok, err("a"), ok, err("b")})` gives an error "a", "b".
  static Status collect_error(std::vector<Status> results);
};

}  // namespace tarvex
