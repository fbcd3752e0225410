// Token templates: text lexed once with call-site spans, `#name` holes filled
// on each expansion.
#include "platform/quote.h"

#include <cstring>
#include <new>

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

// A copied group's lists follow each other in one block, each after the room
// for its count, which keeps their alignment.
static_assert(alignof(TokenTree) <= list_detail::kCountBytes, "lists laid out one after another");

// Room for the values of this many hole names without allocating.
constexpr std::size_t kHoleRoom = 8;

}  // namespace

const TokenStream** Template::resolve(const Hole* holes, std::size_t n, const TokenStream* every,
                                      const TokenStream** room, std::size_t room_size) const {
  const TokenStream** values =
      names_.size() <= room_size ? room : arena_array<const TokenStream*>(names_.size());
  // Each name takes `every`, or else the first value given for it.
  for (std::size_t i = 0; i < names_.size(); ++i) {
    values[i] = every;
    if (every) continue;
    for (std::size_t k = 0; k < n; ++k) {
      if (holes[k].name == names_[i]) {
        values[i] = holes[k].tokens;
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
  top_ = split(tokens_);
}

Template::Template(std::string_view text, std::vector<std::pair<std::string, TokenStream>> presets)
    : Template(text) {
  // A preset for a name no hole has changes nothing and is dropped.
  presets_.reserve(presets.size());
  for (const auto& p : presets) {
    for (std::size_t k = 0; k < names_.size(); ++k) {
      if (names_[k] == p.first) {
        presets_.push_back(Preset{Text(p.first), p.second, static_cast<std::uint32_t>(k)});
        break;
      }
    }
  }
  Hole* holes = arena_array<Hole>(presets_.size());
  for (std::size_t k = 0; k < presets_.size(); ++k) {
    holes[k] = Hole{presets_[k].name, &presets_[k].tokens};
  }
  const TokenStream* room[kHoleRoom];
  std::size_t copy_bytes = 0;
  prefill(top_, resolve(holes, presets_.size(), nullptr, room, kHoleRoom), copy_bytes);
}

bool Template::prefill(Level& level, Values presets, std::size_t& copy_bytes) {
  bool all = true;
  // Where each part starts among the level's prefilled tokens.
  std::uint32_t at = 0;
  for (Part& p : level.parts) {
    at += p.end - p.begin;
    p.at = at;
    if (p.kind == Part::Kind::Hole) {
      all = all && presets[p.hole] != nullptr;
      if (presets[p.hole]) at += static_cast<std::uint32_t>(presets[p.hole]->size());
      continue;
    }
    ++at;
    std::size_t inner_bytes = 0;
    p.preset_only = prefill(p.inner, presets, inner_bytes);
    if (p.preset_only) {
      p.prefilled = Group(p.group->delimiter, filled(p, presets, Presets::Fill), p.group->span);
      p.copy_bytes =
          list_detail::kCountBytes + p.prefilled.stream().size() * sizeof(TokenTree) + inner_bytes;
      copy_bytes += p.copy_bytes;
    }
    all = all && p.preset_only;
  }
  return all;
}

std::uint32_t Template::name_index(std::string_view name) {
  for (std::size_t k = 0; k < names_.size(); ++k) {
    if (names_[k] == name) return static_cast<std::uint32_t>(k);
  }
  names_.push_back(Text(name));
  return static_cast<std::uint32_t>(names_.size() - 1);
}

// The parts of one level: its holes and the groups that hold holes, each
// with the run of tokens before it, and the run after the last, with the
// level's fixed size and its own holes. Recursion follows the template's own
// groups, which the lexer keeps shallow.
Template::Level Template::split(const TokenStream& tokens) {
  Level level;
  std::uint32_t run = 0;
  std::uint32_t size = static_cast<std::uint32_t>(tokens.size());
  for (std::uint32_t i = 0; i < size; ++i) {
    Part p;
    std::uint32_t next = i + 1;
    if (is_hole(tokens, i)) {
      p.kind = Part::Kind::Hole;
      p.hole = name_index(tokens[i + 1].ident()->text);
      level.holes.push_back(p.hole);
      next = i + 2;
    } else if (const Group* g = tokens[i].group()) {
      p.inner = split(g->stream());
      if (p.inner.parts.empty()) continue;
      p.kind = Part::Kind::Group;
      p.group = g;
      ++level.fixed;
    } else {
      continue;
    }
    p.begin = run;
    p.end = i;
    level.fixed += i - run;
    level.parts.push_back(p);
    run = next;
    i = next - 1;
  }
  level.tail = run;
  level.end = size;
  level.fixed += size - run;
  return level;
}

std::size_t Template::filled_size(const Level& level, Values values) {
  std::size_t n = level.fixed;
  for (std::uint32_t hole : level.holes) {
    if (const TokenStream* value = values[hole]) n += value->size();
  }
  return n;
}

namespace {

// Copies the `n` tokens at `from` to `out`, one by one; the end of the
// copies. For hole values, whose size the input sets.
TokenTree* copy_tokens(const TokenTree* from, std::size_t n, TokenTree* out) {
  for (std::size_t i = 0; i < n; ++i) new (out + i) TokenTree(from[i]);
  return out + n;
}

// Copies the `n` tokens of a template run to `out` as one block (a run is
// at most the template's own text, short enough for a block copy to cost
// less than the loop); the end of the copies.
TokenTree* copy_run(const TokenTree* from, std::size_t n, TokenTree* out) {
  std::memcpy(static_cast<void*>(out), static_cast<const void*>(from), n * sizeof(TokenTree));
  return out + n;
}

}  // namespace

TokenTree* Template::fill(const TokenTree* runs, const Level& level, Values values, Presets presets,
                          TokenTree* out) {
  // A run may be empty (a part at the start of its level, or right after
  // another), and then `out` may be null.
  for (const Part& p : level.parts) {
    if (p.end != p.begin) out = copy_run(runs + p.begin, p.end - p.begin, out);
    if (p.kind == Part::Kind::Hole) {
      if (const TokenStream* value = values[p.hole]) {
        out = copy_tokens(value->begin(), value->size(), out);
      }
    } else if (presets == Presets::Fill || !p.preset_only) {
      new (out++) TokenTree(Group(p.group->delimiter, filled(p, values, presets), p.group->span));
    } else if (presets == Presets::Share) {
      new (out++) TokenTree(p.prefilled);
    } else {
      copy_group(p, values,
                 static_cast<char*>(current_arena().allocate(p.copy_bytes, alignof(TokenTree))),
                 out++);
    }
  }
  if (level.end == level.tail) return out;
  return copy_run(runs + level.tail, level.end - level.tail, out);
}

TokenStream Template::filled(const Part& group, Values values, Presets presets) {
  TokenStream out;
  fill(group.group->stream().begin(), group.inner, values, presets,
       out.append_slots(filled_size(group.inner, values)));
  return out;
}

char* Template::copy_group(const Part& group, Values values, char* room, TokenTree* slot) {
  // Every value has its preset's length, so each token of the prefilled
  // group stands where the filled one does: the group is copied whole and
  // only its holes and groups are written over. Its list goes first in
  // `room`, after the room for its count, then those of the groups inside.
  const TokenStream& prefilled = group.prefilled.stream();
  const std::size_t n = prefilled.size();
  TokenTree* to = reinterpret_cast<TokenTree*>(room + list_detail::kCountBytes);
  room = reinterpret_cast<char*>(to + n);
  TokenStream stream;
  if (n != 0) {
    copy_run(prefilled.begin(), n, to);
    for (const Part& p : group.inner.parts) {
      if (p.kind == Part::Kind::Hole) {
        // The value is as long as the preset, which the template owns: a
        // short run.
        const TokenStream* value = values[p.hole];
        if (!value->empty()) copy_run(value->begin(), value->size(), to + p.at);
      } else {
        room = copy_group(p, values, room, to + p.at);
      }
    }
    stream = TokenStream::made_at(to, n);
  }
  new (slot) TokenTree(Group(group.group->delimiter, stream, group.group->span));
  return room;
}

TokenStream Template::expand(const std::vector<Hole>& holes) const {
  TokenStream out;
  expand_into(holes.data(), holes.size(), out);
  return out;
}

TokenStream Template::expand(std::initializer_list<Hole> holes) const {
  TokenStream out;
  expand_into(holes.begin(), holes.size(), out);
  return out;
}

void Template::expand_into(std::initializer_list<Hole> holes, TokenStream& out) const {
  expand_into(holes.begin(), holes.size(), out);
}

void Template::expand_into_all(const TokenStream& value, TokenStream& out) const {
  // One name, the usual case, takes `value` without a list of values.
  const TokenStream* one = &value;
  if (names_.size() == 1) return expand_values(&one, out);
  const TokenStream* room[kHoleRoom];
  expand_values(resolve(nullptr, 0, &value, room, kHoleRoom), out);
}

void Template::expand_into(const Hole* holes, std::size_t n, TokenStream& out) const {
  const TokenStream* room[kHoleRoom];
  expand_values(resolve(holes, n, nullptr, room, kHoleRoom), out);
}

void Template::expand_values(Values values, TokenStream& out) const {
  // The prefilled groups stand when every preset hole gets its preset, and
  // are copied when every such value has its preset's length.
  Presets presets = presets_.empty() ? Presets::Fill : Presets::Share;
  for (const Preset& p : presets_) {
    const TokenStream* value = values[p.index];
    if (value == nullptr || value->size() != p.tokens.size()) {
      presets = Presets::Fill;
      break;
    }
    // The preset's own tokens (a copy of the same list) need no comparing.
    if (presets == Presets::Share && value->data() != p.tokens.data() &&
        !identical_tokens(*value, p.tokens)) {
      presets = Presets::Copy;
    }
  }
  fill(tokens_.begin(), top_, values, presets, out.append_slots(filled_size(top_, values)));
}

TokenStream quote_text(std::string_view text) {
  Result<TokenStream> r = lex_in_span(text, kCallSite);
  if (!r.ok()) return TokenStream();
  return r.value();
}

}  // namespace tarvex
