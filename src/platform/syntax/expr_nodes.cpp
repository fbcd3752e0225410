// The special members of the expression node, compiled here only.

#include "platform/syntax/syntax.h"

namespace tarvex {

TARVEX_DEFINE_NODE_MEMBERS(Expr);

}  // namespace tarvex
