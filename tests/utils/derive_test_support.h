// Helpers for the derive tests: spacing-free token text, the spans a stream
// carries, and reading expected expansions from files.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lexer.h"
#include "platform/syntax/syntax.h"
#include "support/test_util.h"

namespace tarvex::test {

/// Tokens as `impl < 'de > a :: b ( c )`: one space between tokens, groups
/// with their delimiters (`«»` for invisible ones); spacing and spans are
/// left out, so texts that differ only in layout compare equal.
inline void shape_into(const TokenStream& tokens, std::string& out) {
  for (const TokenTree& t : tokens) {
    // A lifetime's apostrophe stays attached to its name: `'de`.
    if (!out.empty() && out.back() != ' ' && out.back() != '\'') out += ' ';
    if (const Group* g = t.group()) {
      static const char* const kOpen[] = {"(", "{", "[", "«"};
      static const char* const kClose[] = {")", "}", "]", "»"};
      int d = static_cast<int>(g->delimiter);
      out += kOpen[d];
      shape_into(g->stream(), out);
      if (out.back() != ' ') out += ' ';
      out += kClose[d];
    } else if (const Ident* id = t.ident()) {
      out += id->written();
    } else if (const Punct* p = t.punct()) {
      out += p->ch;
    } else {
      out += t.literal()->text();
    }
  }
}

inline std::string shape(const TokenStream& tokens) {
  std::string out;
  shape_into(tokens, out);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

/// The shape of Rust text (lexed with call-site spans).
inline std::string shape_of(std::string_view text) {
  Result<TokenStream> tokens = lex_in_span(text, kCallSite);
  if (!tokens.ok()) {
    ADD_FAILURE() << "does not lex: " << text;
    return "";
  }
  return shape(tokens.value());
}

/// Every token of `tokens` with a span other than the call site, in order,
/// groups before their contents, as `text@line:col` (`(` for a group).
inline void spanned_into(const Source& src, const TokenStream& tokens,
                         std::vector<std::string>& out) {
  for (const TokenTree& t : tokens) {
    if (t.span() != kCallSite) {
      std::string text;
      if (const Group* g = t.group()) {
        text = g->delimiter == Delimiter::Parenthesis ? "("
               : g->delimiter == Delimiter::Brace     ? "{"
                                                      : "[";
      } else if (const Ident* id = t.ident()) {
        text = id->written();
      } else if (const Punct* p = t.punct()) {
        text = std::string(1, p->ch);
      } else {
        text = t.literal()->text();
      }
      out.push_back(text + "@" + src.where(t.span()));
    }
    if (const Group* g = t.group()) spanned_into(src, g->stream(), out);
  }
}

inline std::vector<std::string> spanned(const Source& src, const TokenStream& tokens) {
  std::vector<std::string> out;
  spanned_into(src, tokens, out);
  return out;
}

/// The derive input in `src`; fails the test if it does not parse.
inline DeriveInput derive_input(const Source& src) {
  return src.must_parse<DeriveInput>(parse_derive_input);
}

/// A file of the source tree (`tests/utils/derive_golden/x.out`), whole.
inline std::string read_source_file(const std::string& relative) {
  std::ifstream in(std::string(TARVEX_SOURCE_DIR) + "/" + relative, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << relative;
    return "";
  }
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// A derive's output split at its header: the tokens after
/// `#[automatically_derived]` up to the body's brace group, and that group.
struct ImplParts {
  TokenStream header;
  TokenStream body;
};

inline ImplParts impl_parts(const TokenStream& out) {
  ImplParts parts;
  if (out.size() < 4 || !out.back().group()) {
    ADD_FAILURE() << "not an implementation: " << shape(out);
    return parts;
  }
  parts.header.assign(out.begin() + 2, out.end() - 1);
  parts.body = out.back().group()->stream();
  return parts;
}

}  // namespace tarvex::test

namespace tarvex::test {

/// `text` with every `from` replaced by `to`.
inline std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to.data(), to.size());
  }
  return text;
}

/// Counts the tokens of `tokens` (inside groups too) whose span is `span`.
inline std::size_t count_spans(const TokenStream& tokens, Span span) {
  std::size_t n = 0;
  for (const TokenTree& t : tokens) {
    if (t.span() == span) ++n;
    if (const Group* g = t.group()) n += count_spans(g->stream(), span);
  }
  return n;
}

}  // namespace tarvex::test
