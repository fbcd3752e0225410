// Token templates: text lexed once with call-site spans, `#name` holes filled
// on each expansion.
#include "platform/quote.h"

#include "platform/lexer.h"

namespace tarvex {
namespace {

// The span a template gives the `#` of a hole. Hole markers never reach an
// expansion (the hole's tokens replace them), so no driver sees this handle.
constexpr Span kHoleMark = 1;

// True when `tokens[i]` is the `#` of a hole (`#ident`, no space between).
bool is_hole(const TokenStream& tokens, std::size_t i) {
  const Punct* p = tokens[i].punct();
  return p && p->ch == '#' && p->span == kHoleMark && i + 1 < tokens.size() &&
         tokens[i + 1].ident();
}

// True when the character at `b` directly follows the one at `a`.
bool adjacent(const SourceMap& map, Span a, Span b) {
  std::optional<Location> la = map.locate(a);
  std::optional<Location> lb = map.locate(b);
  return la && lb && la->line == lb->line && la->column + 1 == lb->column;
}

// The lexed template with call-site spans, each hole's `#` marked.
// Recursion follows the template's own groups, which the lexer keeps shallow.
TokenStream to_template(const TokenStream& tokens, const SourceMap& map) {
  TokenStream out;
  out.reserve(tokens.size());
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TokenTree& t = tokens[i];
    if (const Group* g = t.group()) {
      out.push_back(Group(g->delimiter, to_template(g->stream(), map), kCallSite));
      continue;
    }
    out.push_back(t);
    out.back().set_span(kCallSite);
    const Punct* p = t.punct();
    const Ident* next = i + 1 < tokens.size() ? tokens[i + 1].ident() : nullptr;
    if (p && p->ch == '#' && next && !next->raw && adjacent(map, p->span, next->span)) {
      out.back().set_span(kHoleMark);
    }
  }
  return out;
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
  // template is empty rather than half made. Positions tell `#name` from
  // `# name`; they are dropped once the holes are marked.
  SourceMap map;
  Result<TokenStream> r = lex(text, map, map.add_file("template"));
  if (r.ok()) tokens_ = to_template(*r, map);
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
