// Token templates: text lexed once with call-site spans, `#name` holes filled
// on each expansion.
#include "platform/quote.h"

#include "platform/lexer.h"

namespace tarvex {
namespace {

// True when `tokens[i]` is a `#` directly followed by an identifier (`#ident`).
bool is_hole(const TokenStream& tokens, std::size_t i) {
  const Punct* p = tokens[i].punct();
  return p && p->ch == '#' && !p->joint() && i + 1 < tokens.size() && tokens[i + 1].ident() &&
         !tokens[i + 1].ident()->raw;
}

bool has_hole(const TokenStream& tokens) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (is_hole(tokens, i)) return true;
    if (const Group* g = tokens[i].group()) {
      if (has_hole(g->stream())) return true;
    }
  }
  return false;
}

const TokenStream* find_hole(const std::vector<Hole>& holes, std::string_view name) {
  for (const Hole& h : holes) {
    if (h.name == name) return h.tokens;
  }
  return nullptr;
}

// Appends `tokens` with every hole filled to `out`. Recursion follows the
// template's own groups, which the lexer keeps shallow.
void expand_into(const TokenStream& tokens, const std::vector<Hole>& holes, TokenStream& out) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (is_hole(tokens, i)) {
      const TokenStream* value = find_hole(holes, tokens[i + 1].ident()->text);
      if (value) out.insert(out.end(), value->begin(), value->end());
      ++i;
      continue;
    }
    const Group* g = tokens[i].group();
    if (g && has_hole(g->stream())) {
      TokenStream inner;
      expand_into(g->stream(), holes, inner);
      out.push_back(Group(g->delimiter, std::move(inner), g->span));
      continue;
    }
    out.push_back(tokens[i]);
  }
}

}  // namespace

Template::Template(std::string_view text) {
  // The text is the engine's own and always lexes; should it not, the
  // template is empty rather than half made.
  Result<TokenStream> r = lex_in_span(text, kCallSite);
  if (r.ok()) tokens_ = std::move(r).value();
}

TokenStream Template::expand(const std::vector<Hole>& holes) const {
  TokenStream out;
  out.reserve(tokens_.size());
  expand_into(tokens_, holes, out);
  return out;
}

TokenStream quote_text(std::string_view text) {
  Result<TokenStream> r = lex_in_span(text, kCallSite);
  if (!r.ok()) return TokenStream();
  return std::move(r).value();
}

}  // namespace tarvex
