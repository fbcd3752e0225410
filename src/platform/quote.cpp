// Token templates: text lexed once with call-site spans, `#name` holes filled
// on each expansion.
#include "platform/quote.h"

#include "platform/lexer.h"
#include "platform/token_equal.h"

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

// Room for the values of this many hole names without allocating.
constexpr std::size_t kHoleRoom = 8;

}  // namespace

const TokenStream** Template::resolve(const std::vector<Hole>& holes, const TokenStream** room,
                                      std::size_t room_size) const {
  const TokenStream** values =
      names_.size() <= room_size ? room : arena_array<const TokenStream*>(names_.size());
  for (std::size_t i = 0; i < names_.size(); ++i) {
    values[i] = nullptr;
    for (const Hole& h : holes) {
      if (h.name == names_[i]) {
        values[i] = h.tokens;
        break;
      }
    }
  }
  return values;
}

Template::Template(std::string_view text) {
  // The text is the engine's own and always lexes; should it not, the
  // template is empty rather than half made. Positions tell `#name` from
  // `# name`; they are dropped once the holes are marked.
  SourceMap map;
  Result<TokenStream> r = lex(text, map, map.add_file("template"));
  if (r.ok()) tokens_ = to_template(*r, map);
  parts_ = split(tokens_, fixed_);
}

Template::Template(std::string_view text, std::vector<std::pair<std::string, TokenStream>> presets)
    : Template(text) {
  presets_ = std::move(presets);
  std::vector<Hole> holes;
  for (const auto& p : presets_) holes.push_back(Hole{p.first, &p.second});
  const TokenStream* room[kHoleRoom];
  prefill(parts_, resolve(holes, room, kHoleRoom));
}

bool Template::prefill(std::vector<Part>& parts, Values presets) {
  bool all = true;
  for (Part& p : parts) {
    if (p.kind == Part::Kind::Hole) {
      all = all && presets[p.hole] != nullptr;
    } else if (p.kind == Part::Kind::Group) {
      p.preset_only = prefill(p.inner, presets);
      if (p.preset_only) {
        TokenStream inner;
        inner.reserve(filled_size(p.inner, p.fixed, presets));
        fill(p.group->stream(), p.inner, presets, false, inner);
        p.prefilled = Group(p.group->delimiter, std::move(inner), p.group->span);
      }
      all = all && p.preset_only;
    }
  }
  return all;
}

std::size_t Template::name_index(std::string_view name) {
  for (std::size_t k = 0; k < names_.size(); ++k) {
    if (names_[k] == name) return k;
  }
  names_.push_back(Text(name));
  return names_.size() - 1;
}

// The parts of one level: runs between the holes and the groups that hold
// holes; `fixed` is set to the number of tokens the runs copy. Recursion
// follows the template's own groups, which the lexer keeps shallow.
std::vector<Template::Part> Template::split(const TokenStream& tokens, std::size_t& fixed) {
  std::vector<Part> parts;
  fixed = 0;
  std::size_t run = 0;
  auto end_run = [&](std::size_t at) {
    if (at > run) {
      Part p;
      p.begin = run;
      p.end = at;
      fixed += at - run;
      parts.push_back(std::move(p));
    }
  };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (is_hole(tokens, i)) {
      end_run(i);
      Part p;
      p.kind = Part::Kind::Hole;
      p.hole = name_index(tokens[i + 1].ident()->text);
      parts.push_back(std::move(p));
      run = i + 2;
      ++i;
      continue;
    }
    const Group* g = tokens[i].group();
    if (!g) continue;
    std::size_t inner_fixed = 0;
    std::vector<Part> inner = split(g->stream(), inner_fixed);
    bool holes = false;
    for (const Part& part : inner) holes = holes || part.kind != Part::Kind::Run;
    if (!holes) continue;
    end_run(i);
    Part p;
    p.kind = Part::Kind::Group;
    p.group = g;
    p.inner = std::move(inner);
    p.fixed = inner_fixed;
    parts.push_back(std::move(p));
    run = i + 1;
  }
  end_run(tokens.size());
  return parts;
}

// The number of tokens `fill` appends for `parts`.
std::size_t Template::filled_size(const std::vector<Part>& parts, std::size_t fixed,
                                  Values values) {
  std::size_t n = fixed;
  for (const Part& p : parts) {
    if (p.kind == Part::Kind::Group) {
      ++n;
    } else if (p.kind == Part::Kind::Hole) {
      if (const TokenStream* value = values[p.hole]) n += value->size();
    }
  }
  return n;
}

// Appends the level `tokens`, split into `parts`, with every hole filled.
void Template::fill(const TokenStream& tokens, const std::vector<Part>& parts, Values values,
                    bool use_prefilled, TokenStream& out) {
  for (const Part& p : parts) {
    switch (p.kind) {
      case Part::Kind::Run:
        out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(p.begin),
                   tokens.begin() + static_cast<std::ptrdiff_t>(p.end));
        break;
      case Part::Kind::Hole:
        if (const TokenStream* value = values[p.hole]) {
          out.insert(out.end(), value->begin(), value->end());
        }
        break;
      case Part::Kind::Group: {
        if (use_prefilled && p.prefilled) {
          out.push_back(*p.prefilled);
          break;
        }
        TokenStream inner;
        inner.reserve(filled_size(p.inner, p.fixed, values));
        fill(p.group->stream(), p.inner, values, use_prefilled, inner);
        out.push_back(Group(p.group->delimiter, std::move(inner), p.group->span));
        break;
      }
    }
  }
}

TokenStream Template::expand(const std::vector<Hole>& holes) const {
  const TokenStream* room[kHoleRoom];
  Values values = resolve(holes, room, kHoleRoom);
  TokenStream out;
  out.reserve(filled_size(parts_, fixed_, values));
  // The prefilled groups stand only when every preset hole gets its preset.
  bool use_prefilled = !presets_.empty();
  for (const auto& p : presets_) {
    const TokenStream* value = nullptr;
    for (const Hole& h : holes) {
      if (h.name == p.first) {
        value = h.tokens;
        break;
      }
    }
    use_prefilled = use_prefilled && value && identical_tokens(*value, p.second);
  }
  fill(tokens_, parts_, values, use_prefilled, out);
  return out;
}

TokenStream quote_text(std::string_view text) {
  Result<TokenStream> r = lex_in_span(text, kCallSite);
  if (!r.ok()) return TokenStream();
  return std::move(r).value();
}

}  // namespace tarvex
