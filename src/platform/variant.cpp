// The one out-of-line piece of OneOf: the report of a misread alternative.
#include "platform/variant.h"

#include <stdexcept>

namespace tarvex {

void variant_bad_access() { throw std::logic_error("a OneOf was read as what it does not hold"); }

}  // namespace tarvex
