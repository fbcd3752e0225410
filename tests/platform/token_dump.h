// A compact text form of tokens for the token-layer tests: `a` an identifier,
// `r#a` a raw one, `P:+` an alone and `J:+` a joint punctuation character,
// `Int:1u8` a literal with its kind, `(` ... `)` a group (`<<` ... `>>` for an
// invisible one). With a source map every token gets `@line:col`.
#pragma once

#include <string>

#include "platform/lexer.h"
#include "platform/tokens.h"

namespace tarvex::test {

inline const char* lit_kind_name(LitKind k) {
  switch (k) {
    case LitKind::Str:
      return "Str";
    case LitKind::RawStr:
      return "RawStr";
    case LitKind::ByteStr:
      return "ByteStr";
    case LitKind::RawByteStr:
      return "RawByteStr";
    case LitKind::CStr:
      return "CStr";
    case LitKind::RawCStr:
      return "RawCStr";
    case LitKind::Byte:
      return "Byte";
    case LitKind::Char:
      return "Char";
    case LitKind::Int:
      return "Int";
    case LitKind::Float:
      return "Float";
    case LitKind::Invalid:
      return "Invalid";
  }
  return "?";
}

inline void dump_into(const TokenStream& tokens, const SourceMap* map, std::string& out) {
  auto at = [map](Span s) -> std::string {
    if (!map) return "";
    std::optional<Location> loc = map->locate(s);
    if (!loc) return "@call";
    return "@" + std::to_string(loc->line) + ":" + std::to_string(loc->column);
  };
  for (const TokenTree& t : tokens) {
    if (!out.empty()) out.push_back(' ');
    if (const Group* g = t.group()) {
      const char* open = "<<";
      const char* close = ">>";
      switch (g->delimiter) {
        case Delimiter::Parenthesis:
          open = "(";
          close = ")";
          break;
        case Delimiter::Bracket:
          open = "[";
          close = "]";
          break;
        case Delimiter::Brace:
          open = "{";
          close = "}";
          break;
        case Delimiter::None:
          break;
      }
      out += open + at(g->span);
      dump_into(g->stream(), map, out);
      out += ' ';
      out += close;
    } else if (const Ident* id = t.ident()) {
      out += id->written() + at(id->span);
    } else if (const Punct* p = t.punct()) {
      out += (p->joint() ? "J:" : "P:") + std::string(1, p->ch) + at(p->span);
    } else if (const Literal* l = t.literal()) {
      out += std::string(lit_kind_name(l->kind())) + ":" + l->text() + at(l->span);
    }
  }
}

/// The tokens in the compact form; positions when `map` is given.
inline std::string dump(const TokenStream& tokens, const SourceMap* map = nullptr) {
  std::string out;
  dump_into(tokens, map, out);
  return out;
}

/// Lexes `src` and dumps the tokens, or gives `error l:c: message`.
inline std::string lex_dump(std::string_view src, bool positions = false) {
  SourceMap map;
  Result<TokenStream> r = lex(src, map, map.add_file("test.rs"));
  if (!r.ok()) {
    std::optional<Location> loc = map.locate(r.error().first().start);
    std::string where = loc ? std::to_string(loc->line) + ":" + std::to_string(loc->column)
                            : std::string("call site");
    return "error " + where + ": " + r.error().first().text;
  }
  return dump(*r, positions ? &map : nullptr);
}

}  // namespace tarvex::test
