// The one out-of-line piece of Result: the report of a misread alternative.
#include "platform/result.h"

#include <stdexcept>

namespace tarvex {

void result_bad_access() { throw std::logic_error("a Result was read as what it does not hold"); }

}  // namespace tarvex
