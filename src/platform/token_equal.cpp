#include "platform/token_equal.h"

#include <utility>
#include <vector>

namespace tarvex {
namespace {

// The same token block, as every copy of one group shares: the same tokens,
// equal without a look at them.
bool same_block(const TokenStream& a, const TokenStream& b) {
  return a.data() == b.data() && a.size() == b.size();
}

// Texts copied from one token share their characters: equal without a look.
bool same_text(const Text& a, const Text& b) {
  return a.size() == b.size() && (a.data() == b.data() || a == b);
}

// The one comparison behind both entry points: `exact` also compares spans,
// and `origins` a group's origin. Nested groups that share their block are
// equal at once; the others wait on an explicit stack of (a, b) stream pairs,
// made only when one is met, so nesting depth costs heap, not stack.
bool compare(const TokenStream& a, const TokenStream& b, bool compare_spacing, bool exact,
             bool origins) {
  std::vector<std::pair<const TokenStream*, const TokenStream*>> todo;
  const TokenStream* x = &a;
  const TokenStream* y = &b;
  for (;;) {
    if (!same_block(*x, *y)) {
      if (x->size() != y->size()) return false;
      for (std::size_t i = 0; i < x->size(); ++i) {
        const TokenTree& s = (*x)[i];
        const TokenTree& t = (*y)[i];
        if (s.index() != t.index()) return false;
        if (const Ident* p = s.ident()) {
          const Ident* q = t.ident();
          if (exact && p->span != q->span) return false;
          if (p->raw != q->raw || !same_text(p->text, q->text)) return false;
        } else if (const Punct* p = s.punct()) {
          const Punct* q = t.punct();
          if (exact && p->span != q->span) return false;
          if (p->ch != q->ch) return false;
          if (compare_spacing && p->spacing != q->spacing) return false;
        } else if (const Literal* p = s.literal()) {
          const Literal* q = t.literal();
          if (exact && p->span != q->span) return false;
          if (!same_text(p->text(), q->text())) return false;
        } else {
          const Group* g = s.group();
          const Group* h = t.group();
          if (exact && g->span != h->span) return false;
          if (g->delimiter != h->delimiter) return false;
          if (origins && g->origin != h->origin) return false;
          if (!same_block(g->stream(), h->stream())) todo.emplace_back(&g->stream(), &h->stream());
        }
      }
    }
    if (todo.empty()) return true;
    x = todo.back().first;
    y = todo.back().second;
    todo.pop_back();
  }
}

}  // namespace

bool tokens_equal(const TokenStream& a, const TokenStream& b, bool compare_spacing) {
  return compare(a, b, compare_spacing, false, false);
}

bool identical_tokens(const TokenStream& a, const TokenStream& b, bool compare_origins) {
  return compare(a, b, true, true, compare_origins);
}

}  // namespace tarvex
