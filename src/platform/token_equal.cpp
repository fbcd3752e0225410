#include "platform/token_equal.h"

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
bool compare(const TokenTree* a, std::size_t n, const TokenTree* b, std::size_t m,
             bool compare_spacing, bool exact, bool origins) {
  struct Pending {
    const TokenStream* a;
    const TokenStream* b;
  };
  // The pairs still to compare are `todo[0, pending)`; a compared pair's
  // entry is used again by the next one.
  List<Pending> todo;
  std::size_t pending = 0;
  for (;;) {
    if (a != b || n != m) {
      if (n != m) return false;
      for (std::size_t i = 0; i < n; ++i) {
        const TokenTree& s = a[i];
        const TokenTree& t = b[i];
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
          if (same_block(g->stream(), h->stream())) continue;
          Pending pair{&g->stream(), &h->stream()};
          if (pending == todo.size()) {
            todo.push_back(pair);
          } else {
            todo[pending] = pair;
          }
          ++pending;
        }
      }
    }
    if (pending == 0) return true;
    --pending;
    a = todo[pending].a->data();
    n = todo[pending].a->size();
    b = todo[pending].b->data();
    m = todo[pending].b->size();
  }
}

}  // namespace

bool tokens_equal(const TokenStream& a, const TokenStream& b, bool compare_spacing) {
  return compare(a.data(), a.size(), b.data(), b.size(), compare_spacing, false, false);
}

bool identical_tokens(const TokenStream& a, const TokenStream& b, bool compare_origins) {
  return compare(a.data(), a.size(), b.data(), b.size(), true, true, compare_origins);
}

bool identical_tokens(const TokenTree* a, std::size_t n, const TokenTree* b, std::size_t m) {
  return compare(a, n, b, m, true, true, true);
}

bool identical_token(const Ident& a, const TokenTree& b) {
  const Ident* q = b.ident();
  return q && a.span == q->span && a.raw == q->raw && same_text(a.text, q->text);
}

bool identical_token(const Punct& a, const TokenTree& b) {
  const Punct* q = b.punct();
  return q && a.span == q->span && a.ch == q->ch && a.spacing == q->spacing;
}

bool identical_token(const Group& a, const TokenTree& b) {
  const Group* h = b.group();
  if (!h || a.span != h->span || a.delimiter != h->delimiter || a.origin != h->origin) {
    return false;
  }
  return same_block(a.stream(), h->stream()) || identical_tokens(a.stream(), h->stream());
}

bool identical_token(const TokenTree& a, const TokenTree& b) {
  if (const Ident* p = a.ident()) return identical_token(*p, b);
  if (const Punct* p = a.punct()) return identical_token(*p, b);
  if (const Group* g = a.group()) return identical_token(*g, b);
  const Literal* q = b.literal();
  return q && a.literal()->span == q->span && same_text(a.literal()->text(), q->text());
}

}  // namespace tarvex
