// Invisible groups written in test source text: `$[...]` stands for what a
// declarative macro hands a proc macro for a `$v:vis`, `$l:lifetime`,
// `$m:meta`, `$p:path`, `$t:ty` or `$e:expr` fragment: the tokens inside an
// invisible group, which takes the span of the brackets.
#pragma once

#include <utility>

#include "platform/tokens.h"

namespace tarvex::test {

/// `tokens` with every `$[...]` made an invisible group (`grouped`) or
/// replaced by what it holds (`!grouped`), the same tokens written out.
inline TokenStream fragments(const TokenStream& tokens, bool grouped) {
  TokenStream out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TokenTree& t = tokens[i];
    const Group* next = i + 1 < tokens.size() ? tokens[i + 1].group() : nullptr;
    if (t.punct() && t.punct()->ch == '$' && next && next->delimiter == Delimiter::Bracket) {
      TokenStream inner = fragments(next->stream(), grouped);
      if (grouped) {
        out.emplace_back(Group(Delimiter::None, std::move(inner), next->span));
      } else {
        out.insert(out.end(), inner.begin(), inner.end());
      }
      ++i;
      continue;
    }
    if (const Group* g = t.group()) {
      out.emplace_back(Group(g->delimiter, fragments(g->stream(), grouped), g->span));
      continue;
    }
    out.push_back(t);
  }
  return out;
}

/// `tokens` with every invisible group replaced by what it holds.
inline TokenStream flatten_invisible(const TokenStream& tokens) {
  TokenStream out;
  for (const TokenTree& t : tokens) {
    const Group* g = t.group();
    if (g && g->delimiter == Delimiter::None) {
      TokenStream inner = flatten_invisible(g->stream());
      out.insert(out.end(), inner.begin(), inner.end());
    } else if (g) {
      out.emplace_back(Group(g->delimiter, flatten_invisible(g->stream()), g->span));
    } else {
      out.push_back(t);
    }
  }
  return out;
}

/// The number of invisible groups in `tokens`, at any depth.
inline std::size_t count_invisible(const TokenStream& tokens) {
  std::size_t n = 0;
  for (const TokenTree& t : tokens) {
    if (const Group* g = t.group()) {
      n += (g->delimiter == Delimiter::None) + count_invisible(g->stream());
    }
  }
  return n;
}

}  // namespace tarvex::test
