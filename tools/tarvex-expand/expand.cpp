// `tarvex-expand FILE`: find the items of a file, run the macros on them the
// way the compiler does, print the result and report the compile errors.
#include "expand.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "entry/entry.h"
#include "options/compile_error.h"
#include "platform/lexer.h"
#include "platform/print.h"

namespace tarvex::cli {
namespace {

// Nested inline modules plus macros run on macro output; deeper than this,
// items are passed through as they are.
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

// A path `::a::b::c` from `i`: gives the index after it and the last
// segment's text (a raw identifier names the same macro as a plain one).
std::optional<std::size_t> read_path(const TokenStream& ts, std::size_t i, std::string& last) {
  if (is_colon2(ts, i)) i += 2;
  for (;;) {
    const Ident* id = i < ts.size() ? ts[i].ident() : nullptr;
    if (!id) return std::nullopt;
    last = id->text;
    ++i;
    if (!is_colon2(ts, i)) return i;
    i += 2;
  }
}

// One past the last token of the item that starts at `begin`: `#![...]`
// alone; a macro call up to its brace group or `;`; `use`, `static`, `type`,
// `extern crate` and non-function `const` items up to their `;`; any other
// item up to the first `;` or brace group outside `<` .. `>`.
std::size_t item_end(const TokenStream& ts, std::size_t begin) {
  std::size_t i = begin;
  if (is_inner_attr(ts, i)) return i + 3;
  while (is_outer_attr(ts, i)) i += 2;
  if (i >= ts.size()) return ts.size();
  if (is_word(ts, i, "pub")) {
    ++i;
    if (is_group(ts, i, Delimiter::Parenthesis)) ++i;
  }
  std::string last;
  std::optional<std::size_t> after_path = read_path(ts, i, last);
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
                   is_word(ts, i, "type") ||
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

// The macro an attribute's path names by its last segment.
std::optional<MacroId> attribute_macro(std::string_view name) {
  if (name == "skip_serializing_none") return MacroId::SkipSerializingNone;
  if (name == "serde_as") return MacroId::SerdeAs;
  if (name == "apply") return MacroId::Apply;
  return std::nullopt;
}

std::optional<MacroId> derive_macro(std::string_view name) {
  if (name == "SerializeDisplay") return MacroId::SerializeDisplay;
  if (name == "DeserializeFromStr") return MacroId::DeserializeFromStr;
  if (name == "__private_consume_serde_as_attributes") return MacroId::ConsumeSerdeAsAttributes;
  return std::nullopt;
}

// One use of an attribute macro: `#[serde_as(crate = "x")]` gives the id, the
// arguments `crate = "x"` and the `#` as call site.
struct AttributeUse {
  MacroId id;
  TokenStream args;
  Span call_site;
};

// The attribute at `i` (an outer attribute) if it is `#[path]` or
// `#[path(...)]` with a path that names one of the attribute macros.
std::optional<AttributeUse> attribute_use(const TokenStream& item, std::size_t i) {
  const TokenStream& inner = item[i + 1].group()->stream();
  std::string last;
  std::optional<std::size_t> end = read_path(inner, 0, last);
  if (!end) return std::nullopt;
  std::optional<MacroId> id = attribute_macro(last);
  if (!id) return std::nullopt;
  if (*end == inner.size()) return AttributeUse{*id, TokenStream(), item[i].span()};
  const Group* args = inner[*end].group();
  if (*end + 1 != inner.size() || !args || args->delimiter == Delimiter::None) return std::nullopt;
  return AttributeUse{*id, args->stream(), item[i].span()};
}

// One derive of ours in a `#[derive(...)]` list, with its name's first token
// as call site.
struct DeriveUse {
  MacroId id;
  Span call_site;
};

// The derives of ours that the item's `#[derive(...)]` attributes list, in
// order.
std::vector<DeriveUse> derive_uses(const TokenStream& item) {
  std::vector<DeriveUse> uses;
  for (std::size_t i = 0; is_outer_attr(item, i); i += 2) {
    const TokenStream& inner = item[i + 1].group()->stream();
    std::string last;
    std::optional<std::size_t> end = read_path(inner, 0, last);
    if (!end || last != "derive" || *end + 1 != inner.size()) continue;
    const Group* list = inner[*end].group();
    if (!list || list->delimiter != Delimiter::Parenthesis) continue;
    const TokenStream& entries = list->stream();
    std::size_t start = 0;
    while (start < entries.size()) {
      std::size_t stop = start;
      while (stop < entries.size() && !is_punct(entries, stop, ',')) ++stop;
      std::optional<std::size_t> path_end = read_path(entries, start, last);
      if (path_end && *path_end == stop) {
        if (std::optional<MacroId> id = derive_macro(last)) {
          uses.push_back(DeriveUse{*id, entries[start].span()});
        }
      }
      start = stop + 1;
    }
  }
  return uses;
}

class Expander {
 public:
  Expander(const SourceMap& map, std::string name) : map_(map), name_(std::move(name)) {}

  // Every item of a module-level token list, expanded, in order.
  void expand_items(const TokenStream& ts, int depth, TokenStream& out) {
    std::size_t begin = 0;
    while (begin < ts.size()) {
      std::size_t end = item_end(ts, begin);
      if (end <= begin) end = begin + 1;
      TokenStream item(ts.begin() + static_cast<std::ptrdiff_t>(begin),
                       ts.begin() + static_cast<std::ptrdiff_t>(end));
      expand_item(item, depth, out);
      begin = end;
    }
  }

  std::vector<std::string> take_errors() { return std::move(errors_); }

 private:
  // The first attribute macro, on the item without that attribute, and the
  // rest on what it gave; then the derives; an inline module's items.
  void expand_item(const TokenStream& item, int depth, TokenStream& out) {
    if (depth > kMaxDepth) {
      out.insert(out.end(), item.begin(), item.end());
      return;
    }
    for (std::size_t i = 0; is_outer_attr(item, i); i += 2) {
      std::optional<AttributeUse> use = attribute_use(item, i);
      if (!use) continue;
      TokenStream rest(item.begin(), item.begin() + static_cast<std::ptrdiff_t>(i));
      rest.insert(rest.end(), item.begin() + static_cast<std::ptrdiff_t>(i + 2), item.end());
      TokenStream result = run(use->id, use->args, rest, use->call_site);
      expand_items(result, depth + 1, out);
      return;
    }
    TokenStream expanded = expand_module(item, depth);
    out.insert(out.end(), expanded.begin(), expanded.end());
    for (const DeriveUse& use : derive_uses(expanded)) {
      TokenStream result = run(use.id, TokenStream(), expanded, use.call_site);
      out.insert(out.end(), result.begin(), result.end());
    }
  }

  // `mod m { ... }` with its items expanded; any other item as it is.
  TokenStream expand_module(const TokenStream& item, int depth) {
    std::size_t i = 0;
    while (is_outer_attr(item, i)) i += 2;
    if (is_word(item, i, "pub")) {
      ++i;
      if (is_group(item, i, Delimiter::Parenthesis)) ++i;
    }
    if (is_word(item, i, "unsafe")) ++i;
    bool named = i + 1 < item.size() && item[i + 1].ident();
    if (!is_word(item, i, "mod") || !named || !is_group(item, i + 2, Delimiter::Brace) ||
        i + 3 != item.size()) {
      return item;
    }
    const Group& body = *item[i + 2].group();
    TokenStream inner;
    expand_items(body.stream(), depth + 1, inner);
    TokenStream out(item.begin(), item.begin() + static_cast<std::ptrdiff_t>(i + 2));
    out.push_back(Group(Delimiter::Brace, std::move(inner), body.span));
    return out;
  }

  // One macro call; its own tokens get the call site, and its compile errors
  // are reported.
  TokenStream run(MacroId id, const TokenStream& args, const TokenStream& item, Span call_site) {
    TokenStream result;
    try {
      result = tarvex::expand(id, args, item);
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
      errors_.push_back(position(ts[i].span()) + ": error: " + text);
      i += 7;
    }
  }

  // `NAME:LINE:COL`, or `NAME` for a span the source map does not know.
  std::string position(Span span) const {
    std::optional<Location> loc = map_.locate(span);
    if (!loc) return name_;
    return name_ + ":" + std::to_string(loc->line) + ":" + std::to_string(loc->column);
  }

  const SourceMap& map_;
  std::string name_;
  std::vector<std::string> errors_;
};

// The top-level items of `ts` printed one per line.
std::string print_items(const TokenStream& ts) {
  std::string out;
  std::size_t begin = 0;
  while (begin < ts.size()) {
    std::size_t end = item_end(ts, begin);
    if (end <= begin) end = begin + 1;
    out += print(TokenStream(ts.begin() + static_cast<std::ptrdiff_t>(begin),
                             ts.begin() + static_cast<std::ptrdiff_t>(end)));
    out += '\n';
    begin = end;
  }
  return out;
}

// `text` formatted by `rustfmt --edition 2021`, or nothing when rustfmt
// cannot be run or rejects the text.
std::optional<std::string> rustfmt(const std::string& text) {
  namespace fs = std::filesystem;
  if (!std::system(nullptr)) return std::nullopt;
  std::error_code ec;
  fs::path dir = fs::temp_directory_path(ec);
  if (ec) return std::nullopt;
  std::random_device random;
  std::string stem = "tarvex-expand-" + std::to_string(random()) + "-" + std::to_string(random());
  fs::path in = dir / (stem + ".rs");
  fs::path formatted = dir / (stem + ".out");
  {
    std::ofstream file(in, std::ios::binary);
    file << text;
    if (!file) return std::nullopt;
  }
#ifdef _WIN32
  const char* quiet = " 2>NUL";
#else
  const char* quiet = " 2>/dev/null";
#endif
  std::string command =
      "rustfmt --edition 2021 < \"" + in.string() + "\" > \"" + formatted.string() + "\"" + quiet;
  int status = std::system(command.c_str());
  std::optional<std::string> result;
  if (status == 0) {
    std::ifstream file(formatted, std::ios::binary);
    std::string out((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.good() || file.eof()) {
      if (!out.empty() || text.empty()) result = std::move(out);
    }
  }
  fs::remove(in, ec);
  fs::remove(formatted, ec);
  return result;
}

}  // namespace

ExpandOutput expand_source(const std::string& name, const std::string& text) {
  ExpandOutput result;
  SourceMap map;
  // The lexer leaves out a byte order mark and a shebang line, as the
  // compiler does, and every position keeps its line.
  Result<TokenStream> tokens = lex(text, map, map.add_file(name));
  if (!tokens.ok()) {
    result.lexed = false;
    const Message& m = tokens.error().first();
    std::optional<Location> loc = map.locate(m.start);
    std::string where =
        loc ? name + ":" + std::to_string(loc->line) + ":" + std::to_string(loc->column) : name;
    result.errors.push_back(where + ": error: " + m.text);
    return result;
  }
  Expander expander(map, name);
  TokenStream out;
  expander.expand_items(*tokens, 0, out);
  result.text = print_items(out);
  result.errors = expander.take_errors();
  return result;
}

bool is_expand_mode(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  const std::string& first = args[0];
  return first == "-" || first == "--raw" || first.empty() || first[0] != '-';
}

int run_expand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  bool raw = false;
  std::optional<std::string> file;
  for (const std::string& arg : args) {
    if (arg == "--raw") {
      raw = true;
    } else if (!file && (arg == "-" || arg.empty() || arg[0] != '-')) {
      file = arg;
    } else {
      err << "tarvex-expand: unexpected argument `" << arg << "`\n";
      return 2;
    }
  }
  if (!file) {
    err << "tarvex-expand: expected a file name or `-`\n";
    return 2;
  }
  std::string text;
  std::string name = *file;
  if (*file == "-") {
    name = "<stdin>";
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
      err << "tarvex-expand: cannot read `" << *file << "`\n";
      return 2;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ExpandOutput result = expand_source(name, text);
  if (result.lexed) {
    std::optional<std::string> formatted;
    if (!raw) formatted = rustfmt(result.text);
    out << (formatted ? *formatted : result.text);
  }
  for (const std::string& e : result.errors) err << e << '\n';
  return result.errors.empty() && result.lexed ? 0 : 1;
}

}  // namespace tarvex::cli
