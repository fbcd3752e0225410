// Helpers shared by the C++ tests: lex source text, resolve spans to
// `line:col`, and read compile errors back out of a macro's output.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/lexer.h"
#include "platform/print.h"
#include "platform/syntax/syntax.h"

namespace tarvex::test {

/// Source text lexed into one file of its own source map.
struct Source {
  SourceMap map;
  TokenStream tokens;

  explicit Source(std::string_view text) {
    Result<TokenStream> r = lex(text, map, map.add_file("test.rs"));
    if (r.ok()) {
      tokens = std::move(r).value();
    } else {
      ADD_FAILURE() << "lexing failed: " << r.error().first().text << " in: " << text;
    }
  }

  /// Lexes more text into the same source map (as a file of its own), so its
  /// spans never collide with this source's: a macro's arguments and item.
  TokenStream lex_more(std::string_view text) {
    Result<TokenStream> r = lex(text, map, map.add_file("more.rs"));
    if (!r.ok()) {
      ADD_FAILURE() << "lexing failed: " << r.error().first().text << " in: " << text;
      return {};
    }
    return std::move(r).value();
  }

  /// `line:col` of a span, or `call site` for handle 0.
  std::string where(Span span) const {
    std::optional<Location> loc = map.locate(span);
    if (!loc) return "call site";
    return std::to_string(loc->line) + ":" + std::to_string(loc->column);
  }

  /// `line:col: message` for the first message of an error.
  std::string describe(const MessageListError& e) const {
    return where(e.first().start) + ": " + e.first().text;
  }

  /// Parses the whole stream with `parse`; fails the test if it does not parse.
  template <class T, class F>
  T must_parse(F parse) const {
    Result<T> r = parse_all<T>(tokens, parse);
    if (!r.ok()) {
      ADD_FAILURE() << "parse failed: " << describe(r.error());
      return T{};
    }
    return std::move(r).value();
  }
};

/// The compile errors in a macro's output, one `line:col: message` each, in
/// order; empty when the output holds none. An invocation is recognised by its
/// `compile_error` identifier followed by `!` and a brace group holding one
/// string literal.
inline std::vector<std::string> compile_errors(const Source& src, const TokenStream& out) {
  std::vector<std::string> errors;
  for (std::size_t i = 0; i + 2 < out.size(); ++i) {
    const Ident* id = out[i].ident();
    const Punct* bang = out[i + 1].punct();
    const Group* g = out[i + 2].group();
    if (!id || id->text != "compile_error" || !bang || bang->ch != '!' || !g) continue;
    std::string text = "?";
    if (g->stream().size() == 1 && g->stream()[0].literal()) {
      g->stream()[0].literal()->string_value(text);
    }
    errors.push_back(src.where(id->span) + ": " + text);
  }
  return errors;
}

}  // namespace tarvex::test
