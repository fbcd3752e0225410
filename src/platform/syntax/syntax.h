// Every syntax node, its parser and its printer. Include this (not the family
// headers) wherever nodes are made, copied or destroyed: recursive nodes are
// only complete once every family is declared.
#pragma once

#include "platform/syntax/attr.h"
#include "platform/syntax/common.h"
#include "platform/syntax/expr.h"
#include "platform/syntax/generics.h"
#include "platform/syntax/item.h"
#include "platform/syntax/parse_stream.h"
#include "platform/syntax/path.h"
#include "platform/syntax/ty.h"

namespace tarvex {

/// The tokens a node prints as.
template <class T>
TokenStream tokens_of(const T& node) {
  TokenStream out;
  // Room for a short node's tokens at once, instead of growing one by one.
  out.reserve(8);
  to_tokens(node, out);
  return out;
}

}  // namespace tarvex
