// `tarvex-expand PATH...`: resolve which attributes name our macros, walk
// the items of a file at every depth, run the macros on them in the
// compiler's order, print the result and report what went wrong.
#include "expand.h"

#include <cstdint>
#include <exception>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "entry/entry.h"
#include "input.h"
#include "options/compile_error.h"
#include "platform/print.h"
#include "platform/syntax/syntax.h"
#include "rustfmt.h"

namespace tarvex::cli {
namespace {

// Groups nested deeper than this, and macros run on macro output deeper
// than this, are passed through as they are.
constexpr int kMaxDepth = 128;

bool is_punct(const TokenStream& ts, std::size_t i, char c) {
  const Punct* p = i < ts.size() ? ts[i].punct() : nullptr;
  return p && p->ch == c;
}

bool is_group(const TokenStream& ts, std::size_t i, Delimiter d) {
  const Group* g = i < ts.size() ? ts[i].group() : nullptr;
  return g && g->delimiter == d;
}

bool is_word(const TokenStream& ts, std::size_t i, std::string_view word) {
  const Ident* id = i < ts.size() ? ts[i].ident() : nullptr;
  return id && id->is(word);
}

// `#[...]` at `i`.
bool is_outer_attr(const TokenStream& ts, std::size_t i) {
  return is_punct(ts, i, '#') && is_group(ts, i + 1, Delimiter::Bracket);
}

// `#![...]` at `i`.
bool is_inner_attr(const TokenStream& ts, std::size_t i) {
  return is_punct(ts, i, '#') && is_punct(ts, i + 1, '!') &&
         is_group(ts, i + 2, Delimiter::Bracket);
}

// `::` at `i`.
bool is_colon2(const TokenStream& ts, std::size_t i) {
  const Punct* p = i < ts.size() ? ts[i].punct() : nullptr;
  return p && p->ch == ':' && p->joint() && is_punct(ts, i + 1, ':');
}

// A path `::a::b::c` from `i`: gives the index after it and its segments
// (a raw identifier names the same item as a plain one).
std::optional<std::size_t> read_path(const TokenStream& ts, std::size_t i,
                                     std::vector<std::string>& segments) {
  segments.clear();
  if (is_colon2(ts, i)) i += 2;
  for (;;) {
    const Ident* id = i < ts.size() ? ts[i].ident() : nullptr;
    if (!id) return std::nullopt;
    segments.push_back(std::string(id->text));
    ++i;
    if (!is_colon2(ts, i)) return i;
    i += 2;
  }
}

// `union` is a keyword only in `union Name {`, `union Name<` and
// `union Name where`.
bool starts_union(const TokenStream& ts, std::size_t i) {
  return is_word(ts, i, "union") && i + 2 < ts.size() && ts[i + 1].ident() &&
         (is_group(ts, i + 2, Delimiter::Brace) || is_punct(ts, i + 2, '<') ||
          is_word(ts, i + 2, "where"));
}

// The index of the keyword after the outer attributes and the visibility.
std::size_t keyword_index(const TokenStream& ts, std::size_t begin) {
  std::size_t i = begin;
  while (is_outer_attr(ts, i)) i += 2;
  if (is_word(ts, i, "pub")) {
    ++i;
    if (is_group(ts, i, Delimiter::Parenthesis)) ++i;
  }
  return i;
}

// Whether the item from `begin` is a struct, enum or union.
bool is_type_definition(const TokenStream& ts, std::size_t begin) {
  std::size_t i = keyword_index(ts, begin);
  return is_word(ts, i, "struct") || is_word(ts, i, "enum") || starts_union(ts, i);
}

// One past the last token of the item that starts at `begin`: a macro call
// up to its brace group or `;`; `use`, `static`, `type`, `extern crate` and
// non-function `const` items up to their `;`; any other item up to the
// first `;` or brace group outside `<` .. `>`.
std::size_t item_end(const TokenStream& ts, std::size_t begin) {
  std::size_t i = keyword_index(ts, begin);
  if (i >= ts.size()) return ts.size();
  std::vector<std::string> path;
  std::optional<std::size_t> after_path = read_path(ts, i, path);
  if (after_path && is_punct(ts, *after_path, '!')) {
    std::size_t j = *after_path + 1;
    if (j < ts.size() && ts[j].ident()) ++j;
    if (is_group(ts, j, Delimiter::Brace)) return j + 1;
    for (; j < ts.size(); ++j) {
      if (is_punct(ts, j, ';')) return j + 1;
    }
    return ts.size();
  }
  bool const_item =
      is_word(ts, i, "const") && !(is_word(ts, i + 1, "fn") || is_word(ts, i + 1, "unsafe") ||
                                   is_word(ts, i + 1, "async") || is_word(ts, i + 1, "extern"));
  bool semi_only = const_item || is_word(ts, i, "use") || is_word(ts, i, "static") ||
                   is_word(ts, i, "type") || is_word(ts, i, "let") ||
                   (is_word(ts, i, "extern") && is_word(ts, i + 1, "crate"));
  int angle = 0;
  for (std::size_t j = i; j < ts.size(); ++j) {
    if (const Punct* p = ts[j].punct()) {
      if (p->ch == ';' && (semi_only || angle == 0)) return j + 1;
      if (semi_only) continue;
      if (p->ch == '<') {
        ++angle;
      } else if (p->ch == '>') {
        const Punct* prev = j > 0 ? ts[j - 1].punct() : nullptr;
        bool arrow = prev && prev->ch == '-' && prev->joint();
        if (!arrow && angle > 0) --angle;
      }
    } else if (!semi_only && angle == 0 && is_group(ts, j, Delimiter::Brace)) {
      return j + 1;
    }
  }
  return ts.size();
}

TokenStream slice(const TokenStream& ts, std::size_t begin, std::size_t end) {
  return TokenStream(ts.begin() + static_cast<std::ptrdiff_t>(begin),
                     ts.begin() + static_cast<std::ptrdiff_t>(end));
}

// `ts` without the two tokens of the attribute at `i`.
TokenStream without_attr(const TokenStream& ts, std::size_t i) {
  TokenStream out = slice(ts, 0, i);
  out.insert(out.end(), ts.begin() + static_cast<std::ptrdiff_t>(i + 2), ts.end());
  return out;
}

// Every token with the call site (handle 0) given `call_site` instead, as
// the compiler resolves a macro's own tokens to the macro use.
TokenStream resolve_call_site(const TokenStream& ts, Span call_site) {
  TokenStream out;
  out.reserve(ts.size());
  for (const TokenTree& t : ts) {
    if (const Group* g = t.group()) {
      out.push_back(Group(g->delimiter, resolve_call_site(g->stream(), call_site),
                          g->span == kCallSite ? call_site : g->span));
      continue;
    }
    TokenTree copy = t;
    if (copy.span() == kCallSite) copy.set_span(call_site);
    out.push_back(std::move(copy));
  }
  return out;
}

std::optional<MacroId> macro_named(std::string_view name) {
  for (const MacroInfo& m : kMacroTable) {
    if (name == m.name) return m.id;
  }
  return std::nullopt;
}

bool is_derive(MacroId id) { return macro_info(id).derive; }

// The helper attributes each derive declares.
std::vector<std::string> helpers_of(MacroId id) {
  std::vector<std::string> out;
  for (const char* h : macro_info(id).helpers) {
    if (h != nullptr) out.push_back(h);
  }
  return out;
}

// What the file's `use` and `extern crate` declarations make of names:
// which name the crate, and which single names are our macros.
class Names {
 public:
  Names() : crates_{"tarvex", "tarvex_macros"} {}

  // Reads every declaration of the file, at any depth; twice, so that a
  // rename of the crate counts for declarations written before it.
  void collect(const TokenStream& file) {
    for (int pass = 0; pass < 2; ++pass) collect_in(file, 0);
  }

  // The macro that `path` names, if ours.
  std::optional<MacroId> resolve(const std::vector<std::string>& path) const {
    if (path.empty()) return std::nullopt;
    if (path.back() == "__private_consume_serde_as_attributes") {
      return MacroId::ConsumeSerdeAsAttributes;
    }
    if (path.size() == 1) {
      auto it = macros_.find(path[0]);
      if (it != macros_.end()) return it->second;
      if (!glob_ || shadowed_.count(path[0])) return std::nullopt;
      return macro_named(path[0]);
    }
    if (!crates_.count(path[path.size() - 2])) return std::nullopt;
    return macro_named(path.back());
  }

 private:
  void collect_in(const TokenStream& ts, int depth) {
    if (depth > kMaxDepth) return;
    for (std::size_t i = 0; i < ts.size(); ++i) {
      if (is_word(ts, i, "use")) {
        std::vector<std::string> prefix;
        std::size_t end = use_tree(ts, i + 1, prefix);
        if (end > i) i = end - 1;
        continue;
      }
      if (is_word(ts, i, "extern") && is_word(ts, i + 1, "crate")) {
        // `extern crate tarvex as t;`
        const Ident* krate = i + 2 < ts.size() ? ts[i + 2].ident() : nullptr;
        const Ident* alias = i + 4 < ts.size() ? ts[i + 4].ident() : nullptr;
        if (krate && crates_.count(std::string(krate->text)) && is_word(ts, i + 3, "as") && alias) {
          crates_.insert(std::string(alias->text));
        }
        // `#[macro_use] extern crate tarvex_macros;` brings every macro in by
        // its name.
        bool macro_use = i >= 2 && is_outer_attr(ts, i - 2) &&
                         is_word(ts[i - 1].group()->stream(), 0, "macro_use") &&
                         ts[i - 1].group()->stream().size() == 1;
        if (krate && crates_.count(std::string(krate->text)) && macro_use) glob_ = true;
        continue;
      }
      if (const Group* g = ts[i].group()) collect_in(g->stream(), depth + 1);
    }
  }

  // One use tree from `i` (`a::b`, `a::{b, c as d}`, `a::*`, `a as b`)
  // under `prefix`; gives the index after it.
  std::size_t use_tree(const TokenStream& ts, std::size_t i, std::vector<std::string> prefix,
                       int depth = 0) {
    if (depth > kMaxDepth) return ts.size();
    if (is_colon2(ts, i)) i += 2;
    for (;;) {
      if (is_punct(ts, i, '*')) {
        if (!prefix.empty() && crates_.count(prefix.back())) glob_ = true;
        return i + 1;
      }
      if (is_group(ts, i, Delimiter::Brace)) {
        const TokenStream& list = ts[i].group()->stream();
        std::size_t j = 0;
        while (j < list.size()) {
          std::size_t next = use_tree(list, j, prefix, depth + 1);
          j = next > j ? next : j + 1;
          while (j < list.size() && !is_punct(list, j, ',')) ++j;
          ++j;
        }
        return i + 1;
      }
      const Ident* id = i < ts.size() ? ts[i].ident() : nullptr;
      if (!id) return i;
      std::string name(id->text);
      ++i;
      if (is_colon2(ts, i)) {
        if (name != "self") prefix.push_back(name);
        i += 2;
        continue;
      }
      std::string local = name;
      if (is_word(ts, i, "as")) {
        const Ident* alias = i + 1 < ts.size() ? ts[i + 1].ident() : nullptr;
        if (alias) local = alias->text;
        i += 2;
      }
      bind(prefix, name, local);
      return i;
    }
  }

  // `use PREFIX::name as local`.
  void bind(const std::vector<std::string>& prefix, const std::string& name,
            const std::string& local) {
    if (local == "_") return;
    bool names_crate =
        name == "self" ? !prefix.empty() && crates_.count(prefix.back()) : crates_.count(name) > 0;
    if (names_crate) {
      if (local != "self") crates_.insert(local);
      return;
    }
    std::optional<MacroId> id = macro_named(name);
    if (id && !prefix.empty() && crates_.count(prefix.back())) {
      macros_[local] = *id;
    } else {
      // A name imported from elsewhere shadows the same name from a glob.
      shadowed_.insert(local);
    }
  }

  std::set<std::string> crates_;
  // Single names imported from the crate by name.
  std::map<std::string, MacroId> macros_;
  // Single names imported by name from anywhere else.
  std::set<std::string> shadowed_;
  // Whether `use tarvex::*` (or a rename's) stands in the file.
  bool glob_ = false;
};

// `ts` without the attributes `#[name]`, `#[name(...)]` and `#[name = ...]`
// for each name in `names`, in every group.
TokenStream strip_helpers(const TokenStream& ts, const std::set<std::string>& names,
                          int depth = 0) {
  TokenStream out;
  out.reserve(ts.size());
  for (std::size_t i = 0; i < ts.size(); ++i) {
    if (is_outer_attr(ts, i)) {
      const TokenStream& inner = ts[i + 1].group()->stream();
      const Ident* id = inner.empty() ? nullptr : inner[0].ident();
      bool helper =
          id && names.count(std::string(id->text)) &&
          (inner.size() == 1 || (inner.size() == 2 && inner[1].group()) || is_punct(inner, 1, '='));
      if (helper) {
        ++i;
        continue;
      }
      out.push_back(ts[i]);
      out.push_back(ts[i + 1]);
      ++i;
      continue;
    }
    const Group* g = ts[i].group();
    if (g && depth < kMaxDepth) {
      out.push_back(Group(g->delimiter, strip_helpers(g->stream(), names, depth + 1), g->span));
    } else {
      out.push_back(ts[i]);
    }
  }
  return out;
}

// The entries of a `#[derive(...)]` list: each entry's path and its tokens
// `[begin, end)` of the list (the comma after it excluded).
struct DeriveEntry {
  std::vector<std::string> path;
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The list of the attribute at `i` if it is `#[derive(...)]`.
const Group* derive_list(const TokenStream& item, std::size_t i) {
  const TokenStream& inner = item[i + 1].group()->stream();
  std::vector<std::string> path;
  std::optional<std::size_t> end = read_path(inner, 0, path);
  if (!end || path.back() != "derive" || *end + 1 != inner.size()) return nullptr;
  const Group* list = inner[*end].group();
  if (!list || list->delimiter != Delimiter::Parenthesis) return nullptr;
  return list;
}

std::vector<DeriveEntry> derive_entries(const TokenStream& entries) {
  std::vector<DeriveEntry> out;
  std::size_t start = 0;
  while (start < entries.size()) {
    std::size_t stop = start;
    while (stop < entries.size() && !is_punct(entries, stop, ',')) ++stop;
    DeriveEntry e;
    std::optional<std::size_t> path_end = read_path(entries, start, e.path);
    if (!path_end || *path_end != stop) e.path.clear();
    e.begin = start;
    e.end = stop;
    if (stop > start) out.push_back(std::move(e));
    start = stop + 1;
  }
  return out;
}

// Derives of the standard library that read no helper attributes, so that
// running before an attribute macro changes nothing for them.
bool reads_no_attributes(const std::vector<std::string>& path) {
  static const std::set<std::string> kInert = {"Debug", "Clone", "Copy",       "PartialEq", "Eq",
                                               "Hash",  "Ord",   "PartialOrd", "Default"};
  return !path.empty() && kInert.count(path.back()) > 0;
}

std::string path_text(const std::vector<std::string>& path) {
  std::string out;
  for (const std::string& s : path) out += (out.empty() ? "" : "::") + s;
  return out;
}

class Expander {
 public:
  Expander(const SourceMap& map, const Names& names) : map_(map), names_(names) {}

  // Every item of `ts` at any depth expanded, in order. With
  // `helpers_gone`, the type definitions at this level lose the helpers a
  // derive of theirs already expanded (and removed) had declared.
  void scan(const TokenStream& ts, int depth, TokenStream& out,
            const std::set<std::string>* helpers_gone = nullptr) {
    if (depth > kMaxDepth) {
      out.insert(out.end(), ts.begin(), ts.end());
      return;
    }
    std::size_t i = 0;
    while (i < ts.size()) {
      if (is_inner_attr(ts, i)) {
        out.insert(out.end(), ts.begin() + static_cast<std::ptrdiff_t>(i),
                   ts.begin() + static_cast<std::ptrdiff_t>(i + 3));
        i += 3;
        continue;
      }
      bool attrs = is_outer_attr(ts, i);
      bool definition = is_type_definition(ts, i);
      if (attrs || definition) {
        std::size_t run = i;
        while (is_outer_attr(ts, run)) run += 2;
        bool ours = false;
        for (std::size_t k = i; k < run && !ours; k += 2) ours = attribute_is_ours(ts, k);
        if (ours || (definition && helpers_gone)) {
          std::size_t end = item_end(ts, i);
          std::set<std::string> inherited = helpers_gone ? *helpers_gone : std::set<std::string>();
          expand_item(slice(ts, i, end), depth, out, inherited);
          i = end;
          continue;
        }
        if (definition) {
          // A type definition of no macro of ours: as written, fields and
          // their attributes included.
          std::size_t end = item_end(ts, i);
          out.insert(out.end(), ts.begin() + static_cast<std::ptrdiff_t>(i),
                     ts.begin() + static_cast<std::ptrdiff_t>(end));
          i = end;
          continue;
        }
        out.insert(out.end(), ts.begin() + static_cast<std::ptrdiff_t>(i),
                   ts.begin() + static_cast<std::ptrdiff_t>(run));
        i = run;
        continue;
      }
      // A macro call `name!(...)` or `macro_rules! name { ... }`: its
      // tokens are the macro's input, not items.
      if (is_punct(ts, i, '!') && i > 0 && ts[i - 1].ident() && !is_punct(ts, i + 1, '=')) {
        std::size_t j = i + 1;
        if (is_word(ts, i - 1, "macro_rules") && j < ts.size() && ts[j].ident()) ++j;
        if (j < ts.size() && ts[j].group()) ++j;
        out.insert(out.end(), ts.begin() + static_cast<std::ptrdiff_t>(i),
                   ts.begin() + static_cast<std::ptrdiff_t>(j));
        i = j;
        continue;
      }
      if (const Group* g = ts[i].group()) {
        TokenStream inner;
        scan(g->stream(), depth + 1, inner);
        out.push_back(Group(g->delimiter, std::move(inner), g->span));
        ++i;
        continue;
      }
      out.push_back(ts[i]);
      ++i;
    }
  }

  std::vector<Diagnostic> take_diagnostics() { return std::move(diagnostics_); }

 private:
  // Whether the attribute at `i` is an attribute macro of ours or a derive
  // list that names a derive of ours.
  bool attribute_is_ours(const TokenStream& ts, std::size_t i) {
    if (attribute_macro(ts, i)) return true;
    const Group* list = derive_list(ts, i);
    if (!list) return false;
    for (const DeriveEntry& e : derive_entries(list->stream())) {
      std::optional<MacroId> id = names_.resolve(e.path);
      if (id && is_derive(*id)) return true;
    }
    return false;
  }

  // One use of an attribute macro: `#[serde_as(crate = "x")]` gives the id
  // and the arguments `crate = "x"`.
  struct AttributeUse {
    MacroId id;
    TokenStream args;
  };

  // The attribute at `i` if it is `#[path]` or `#[path(...)]` with a path
  // that names one of our attribute macros.
  std::optional<AttributeUse> attribute_macro(const TokenStream& item, std::size_t i) const {
    const TokenStream& inner = item[i + 1].group()->stream();
    std::vector<std::string> path;
    std::optional<std::size_t> end = read_path(inner, 0, path);
    if (!end) return std::nullopt;
    std::optional<MacroId> id = names_.resolve(path);
    if (!id || is_derive(*id)) return std::nullopt;
    if (*end == inner.size()) return AttributeUse{*id, TokenStream()};
    const Group* args = inner[*end].group();
    if (*end + 1 != inner.size() || !args || args->delimiter == Delimiter::None) {
      return std::nullopt;
    }
    return AttributeUse{*id, args->stream()};
  }

  // The item's attributes in order: an attribute macro runs on the item
  // without itself and its output is expanded again; a derive list runs its
  // derives of ours and loses them; then the item's own nested items.
  void expand_item(TokenStream item, int depth, TokenStream& out,
                   std::set<std::string> helpers_gone) {
    if (depth > kMaxDepth) {
      out.insert(out.end(), item.begin(), item.end());
      return;
    }
    std::vector<TokenStream> impls;
    std::size_t k = 0;
    while (is_outer_attr(item, k)) {
      if (std::optional<AttributeUse> use = attribute_macro(item, k)) {
        if (use->id == MacroId::SerdeAs) warn_if_apply_below(item, k);
        Span call_site = item[k].span();
        TokenStream rest = without_attr(item, k);
        if (!syntax_ok(rest)) {
          out.insert(out.end(), item.begin(), item.end());
          return;
        }
        TokenStream result = run(use->id, use->args, rest, call_site);
        scan(result, depth + 1, out, helpers_gone.empty() ? nullptr : &helpers_gone);
        for (TokenStream& t : impls) out.insert(out.end(), t.begin(), t.end());
        return;
      }
      const Group* list = derive_list(item, k);
      if (!list) {
        k += 2;
        continue;
      }
      std::vector<DeriveEntry> entries = derive_entries(list->stream());
      warn_if_before_attribute(item, k, entries);
      std::vector<std::pair<MacroId, Span>> ours;
      std::vector<bool> keep;
      for (const DeriveEntry& e : entries) {
        std::optional<MacroId> id = names_.resolve(e.path);
        bool mine = id && is_derive(*id);
        keep.push_back(!mine);
        if (mine) ours.push_back({*id, list->stream()[e.begin].span()});
      }
      if (ours.empty()) {
        k += 2;
        continue;
      }
      TokenStream input = without_attr(item, k);
      if (!syntax_ok(input)) {
        out.insert(out.end(), item.begin(), item.end());
        return;
      }
      for (const auto& [id, call_site] : ours) {
        impls.push_back(run(id, TokenStream(), input, call_site));
        for (const std::string& h : helpers_of(id)) helpers_gone.insert(h);
      }
      // The list without the derives that ran; no list when none is left.
      TokenStream kept;
      const TokenStream& old = list->stream();
      for (std::size_t e = 0; e < entries.size(); ++e) {
        if (!keep[e]) continue;
        if (!kept.empty()) kept.push_back(Punct(',', Spacing::Alone, old[entries[e].begin].span()));
        kept.insert(kept.end(), old.begin() + static_cast<std::ptrdiff_t>(entries[e].begin),
                    old.begin() + static_cast<std::ptrdiff_t>(entries[e].end));
      }
      if (kept.empty()) {
        item = without_attr(item, k);
        continue;
      }
      const TokenStream& inner = item[k + 1].group()->stream();
      TokenStream attr = slice(inner, 0, inner.size() - 1);
      attr.push_back(Group(Delimiter::Parenthesis, std::move(kept), list->span));
      item[k + 1] = Group(Delimiter::Bracket, std::move(attr), item[k + 1].group()->span);
      k += 2;
    }
    if (!helpers_gone.empty()) item = strip_helpers(item, helpers_gone);
    if (is_type_definition(item, 0)) {
      out.insert(out.end(), item.begin(), item.end());
    } else {
      // A function, impl, trait or module: its body's items.
      TokenStream scanned = slice(item, 0, k);
      scan(slice(item, k, item.size()), depth + 1, scanned);
      out.insert(out.end(), scanned.begin(), scanned.end());
    }
    for (TokenStream& t : impls) out.insert(out.end(), t.begin(), t.end());
  }

  // The warning for a derive list at `k` written before an attribute macro
  // of ours that stands later on the same item.
  void warn_if_before_attribute(const TokenStream& item, std::size_t k,
                                const std::vector<DeriveEntry>& entries) {
    std::optional<AttributeUse> later;
    std::size_t at = k + 2;
    for (; is_outer_attr(item, at); at += 2) {
      later = attribute_macro(item, at);
      if (later) break;
    }
    if (!later) return;
    std::string affected;
    for (const DeriveEntry& e : entries) {
      // Ours read no attribute that the attribute macros change.
      if (e.path.empty() || reads_no_attributes(e.path) || names_.resolve(e.path)) continue;
      affected += (affected.empty() ? "" : ", ") + path_text(e.path);
    }
    if (affected.empty()) return;
    std::string where;
    if (std::optional<Location> loc = map_.locate(item[at].span())) {
      where = " (line " + std::to_string(loc->line) + ")";
    }
    // The attribute's path as written, `sa` for `use tarvex::serde_as as sa`.
    std::vector<std::string> written;
    read_path(item[at + 1].group()->stream(), 0, written);
    std::string name = path_text(written);
    add(Diagnostic::Level::Warning,
        "`#[derive(" + affected + ")]` stands above `#[" + name + "]`" + where +
            ", so the derive runs first and does not see what `#[" + name +
            "]` changes; write `#[" + name + "]` above the derive",
        item[k].span());
  }

  // The warning for an `#[apply(...)]` below the `#[serde_as]` at `k` whose
  // rules add `serde_as` attributes: they arrive after `serde_as` ran, and
  // nothing reads them.
  void warn_if_apply_below(const TokenStream& item, std::size_t k) {
    for (std::size_t at = k + 2; is_outer_attr(item, at); at += 2) {
      std::optional<AttributeUse> later = attribute_macro(item, at);
      if (!later || later->id != MacroId::Apply || !mentions(later->args, "serde_as", 0)) continue;
      std::vector<std::string> serde_as;
      std::vector<std::string> apply;
      read_path(item[k + 1].group()->stream(), 0, serde_as);
      read_path(item[at + 1].group()->stream(), 0, apply);
      std::string where;
      if (std::optional<Location> loc = map_.locate(item[k].span())) {
        where = " (line " + std::to_string(loc->line) + ")";
      }
      add(Diagnostic::Level::Warning,
          "`#[" + path_text(apply) + "]` stands below `#[" + path_text(serde_as) + "]`" + where +
              ", so the `serde_as` attributes its rules add come too late and are not read; "
              "write `#[" +
              path_text(apply) + "]` above `#[" + path_text(serde_as) + "]`",
          item[at].span());
    }
  }

  // Whether the identifier `word` stands anywhere in `ts`.
  static bool mentions(const TokenStream& ts, std::string_view word, int depth) {
    for (const TokenTree& t : ts) {
      if (const Ident* id = t.ident(); id && id->text == word) return true;
      if (const Group* g = t.group();
          g && depth < kMaxDepth && mentions(g->stream(), word, depth + 1)) {
        return true;
      }
    }
    return false;
  }

  // Whether a struct, enum or union parses; if not, its syntax error is
  // reported and no macro runs on it, as the compiler reports it before
  // expanding anything. Other items are left to the macro.
  bool syntax_ok(const TokenStream& item) {
    if (!is_type_definition(item, 0)) return true;
    Result<DeriveInput> parsed = parse_all<DeriveInput>(item, parse_derive_input);
    if (parsed.ok()) return true;
    const Message& m = parsed.error().first();
    Span at = m.start;
    if (at == kCallSite && !item.empty()) at = item.back().span();
    add(Diagnostic::Level::Error, "syntax error: " + std::string(m.text), at);
    return false;
  }

  // One macro call; its own tokens get the call site, and its compile errors
  // are reported.
  TokenStream run(MacroId id, const TokenStream& args, const TokenStream& item, Span call_site) {
    TokenStream result;
    try {
      result = tarvex::expand(id, args, item);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      result = to_compile_errors(
          MessageListError(std::string("tarvex-expand: the macro failed: ") + e.what(), kCallSite));
    } catch (...) {
      result = to_compile_errors(MessageListError("tarvex-expand: the macro failed", kCallSite));
    }
    result = resolve_call_site(result, call_site);
    report_errors(result);
    return result;
  }

  // Each `::core::compile_error! { "..." }` at the top level of `ts`.
  void report_errors(const TokenStream& ts) {
    for (std::size_t i = 0; i + 7 < ts.size(); ++i) {
      if (!is_colon2(ts, i) || !is_word(ts, i + 2, "core") || !is_colon2(ts, i + 3) ||
          !is_word(ts, i + 5, "compile_error") || !is_punct(ts, i + 6, '!') ||
          !is_group(ts, i + 7, Delimiter::Brace)) {
        continue;
      }
      const TokenStream& body = ts[i + 7].group()->stream();
      std::string text;
      if (body.size() != 1 || !body[0].literal() || !body[0].literal()->string_value(text))
        continue;
      add(Diagnostic::Level::Error, text, ts[i].span());
      i += 7;
    }
  }

  void add(Diagnostic::Level level, std::string message, Span span) {
    diagnostics_.push_back(Diagnostic{level, std::move(message), map_.locate(span)});
  }

  const SourceMap& map_;
  const Names& names_;
  std::vector<Diagnostic> diagnostics_;
};

// The top-level items of `ts` printed one per line.
std::string print_items(const TokenStream& ts) {
  std::string out;
  std::size_t begin = 0;
  while (begin < ts.size()) {
    std::size_t end = is_inner_attr(ts, begin) ? begin + 3 : item_end(ts, begin);
    if (end <= begin) end = begin + 1;
    out += print(slice(ts, begin, end));
    out += '\n';
    begin = end;
  }
  return out;
}

// The `line`th line of `text` (1-based), without its line break.
std::string_view source_line(const std::string& text, std::uint32_t line) {
  std::size_t begin = 0;
  for (std::uint32_t l = 1; l < line; ++l) {
    begin = text.find('\n', begin);
    if (begin == std::string::npos) return {};
    ++begin;
  }
  std::size_t end = text.find('\n', begin);
  std::string_view out(text);
  out = out.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
  return out;
}

// The byte offset of character `column` (1-based) in `line`.
std::size_t byte_of_column(std::string_view line, std::uint32_t column) {
  std::size_t i = 0;
  for (std::uint32_t c = 1; c < column && i < line.size(); ++c) {
    ++i;
    while (i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

bool word_byte(char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         (static_cast<unsigned char>(c) & 0x80);
}

// Expands one input and prints it; gives whether it had errors.
bool expand_one(const std::string& name, const std::string& text, bool raw, ErrorFormat format,
                std::ostream& out, std::ostream& err) {
  ExpandOutput result = expand_source(name, text);
  for (const Diagnostic& d : result.diagnostics) err << render(d, name, text, format);
  if (!result.lexed) return true;
  if (raw) {
    out << result.text;
  } else {
    Formatted formatted = rustfmt(result.text);
    if (formatted.text) {
      out << *formatted.text;
    } else {
      err << "warning: " << formatted.problem << "; the output is not formatted\n";
      out << result.text;
    }
  }
  return result.has_errors();
}

}  // namespace

bool ExpandOutput::has_errors() const {
  if (!lexed) return true;
  for (const Diagnostic& d : diagnostics) {
    if (d.level == Diagnostic::Level::Error) return true;
  }
  return false;
}

ExpandOutput expand_source(const std::string& name, const std::string& text) {
  // The file's tokens and everything made from them go when it is done.
  ArenaScope scope;
  ExpandOutput result;
  SourceMap map;
  // The lexer leaves out a byte order mark and a shebang line, as the
  // compiler does, and every position keeps its line.
  Result<TokenStream> tokens = lex(text, map, map.add_file(name));
  if (!tokens.ok()) {
    result.lexed = false;
    const Message& m = tokens.error().first();
    result.diagnostics.push_back(Diagnostic{
        Diagnostic::Level::Error, "syntax error: " + std::string(m.text), map.locate(m.start)});
    return result;
  }
  Names names;
  names.collect(*tokens);
  Expander expander(map, names);
  // One top-level item at a time, printed at once: the expanded tokens of
  // the whole file never exist side by side with the file's own.
  const TokenStream& file = *tokens;
  std::size_t begin = 0;
  while (begin < file.size()) {
    std::size_t end = is_inner_attr(file, begin) ? begin + 3 : item_end(file, begin);
    if (end <= begin) end = begin + 1;
    TokenStream out;
    expander.scan(slice(file, begin, end), 0, out);
    result.text += print_items(out);
    begin = end;
  }
  result.diagnostics = expander.take_diagnostics();
  return result;
}

std::string render(const Diagnostic& d, const std::string& name, const std::string& source,
                   ErrorFormat format) {
  const char* level = d.level == Diagnostic::Level::Error ? "error" : "warning";
  if (format == ErrorFormat::Short || !d.at) {
    std::string where = name;
    if (d.at) where += ":" + std::to_string(d.at->line) + ":" + std::to_string(d.at->column);
    return where + ": " + level + ": " + d.message + "\n";
  }
  std::string number = std::to_string(d.at->line);
  std::string pad(number.size(), ' ');
  std::string_view line = source_line(source, d.at->line);
  std::size_t start = byte_of_column(line, d.at->column);
  std::size_t stop = start;
  while (stop < line.size() && word_byte(line[stop])) ++stop;
  std::size_t width = 0;
  for (std::size_t i = start; i < stop; ++i) {
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++width;
  }
  // Tabs stay tabs under the line, so the caret lines up in any terminal.
  std::string lead;
  for (std::size_t i = 0; i < start && i < line.size(); ++i) {
    if (line[i] == '\t') {
      lead += '\t';
    } else if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) {
      lead += ' ';
    }
  }
  std::string out = std::string(level) + ": " + d.message + "\n";
  out += pad + "--> " + name + ":" + number + ":" + std::to_string(d.at->column) + "\n";
  out += pad + " |\n";
  out += number + " | " + std::string(line) + "\n";
  out += pad + " | " + lead + std::string(width == 0 ? 1 : width, '^') + "\n\n";
  return out;
}

int run_expand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  bool raw = false;
  ErrorFormat format = ErrorFormat::Human;
  std::vector<std::string> paths;
  for (const std::string& arg : args) {
    if (arg == "--raw") {
      raw = true;
    } else if (arg == "--error-format=short") {
      format = ErrorFormat::Short;
    } else if (arg == "--error-format=human") {
      format = ErrorFormat::Human;
    } else if (arg == "-" || arg.empty() || arg[0] != '-') {
      paths.push_back(arg);
    } else {
      err << "tarvex-expand: unexpected argument `" << arg << "` (see --help)\n";
      return 2;
    }
  }
  if (paths.empty()) {
    err << "tarvex-expand: expected a file, a directory or `-`\n";
    return 2;
  }
  bool input_error = false;
  bool expand_error = false;
  // Several inputs get a comment line naming each before its expansion.
  bool headers = paths.size() > 1;
  for (const std::string& p : paths) {
    // Each file is read when its turn comes, so a directory costs the
    // memory of its largest file only.
    std::vector<std::string> files;
    if (p != "-") {
      FileList list = source_files({p});
      for (const std::string& e : list.errors) err << "tarvex-expand: " << e << "\n";
      if (!list.errors.empty()) input_error = true;
      if (list.files.size() != 1 || list.files[0] != p) headers = true;
      files = std::move(list.files);
    } else {
      files.push_back("-");
    }
    for (const std::string& f : files) {
      std::string name = f == "-" ? "<stdin>" : f;
      Input input = f == "-" ? read_stream(std::cin, name) : read_file(f);
      if (!input.text) {
        err << "tarvex-expand: " << input.error << "\n";
        input_error = true;
        continue;
      }
      if (headers) out << "// " << name << "\n";
      std::string text = std::move(*input.text);
      if (expand_one(name, text, raw, format, out, err)) expand_error = true;
    }
  }
  if (input_error) return 2;
  return expand_error ? 1 : 0;
}

}  // namespace tarvex::cli
