// Fuzz target: the lexer on arbitrary bytes. Whatever lexes must print as
// text that lexes back to the same tokens (in their text form), that text
// must print as itself once read back, and lexing inside one span must make
// the same tokens as lexing a file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/arena.h"
#include "platform/lexer.h"
#include "platform/print.h"
#include "platform/token_equal.h"

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Everything one input makes goes with it.
  ArenaScope scope;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  SourceMap map;
  Result<TokenStream> lexed = lex(text, map, map.add_file("fuzz.rs"));
  Result<TokenStream> in_span = lex_in_span(text, 7);
  if (lexed.ok() != in_span.ok()) {
    fuzz::fail("lexing a file and lexing inside a span disagree on whether the text lexes");
  }
  if (!lexed.ok()) {
    const Message& m = lexed.error().first();
    if (m.start != kCallSite && !map.locate(m.start)) fuzz::fail("a lexer error has no position");
    if (in_span.error().first().start != 7) fuzz::fail("an error inside a span lost the span");
    return 0;
  }
  if (!tokens_equal(*lexed, *in_span, true)) {
    fuzz::fail("lexing a file and lexing inside a span made different tokens");
  }
  const std::string printed = print(*lexed);
  Result<TokenStream> back = lex_in_span(printed, kCallSite);
  if (!back.ok()) {
    fuzz::fail("printed tokens do not lex (" + back.error().first().text + "):\n" + printed);
  }
  if (!tokens_equal(fuzz::text_form(*lexed), *back, true)) {
    fuzz::fail("printed tokens lex to other tokens:\n" + printed + "\nback:\n" + print(*back));
  }
  // Once read back, the text prints as itself as the compiler reads it: a
  // run of carriage returns that a string's escaped line end skips loses the
  // one before `\n` at each reading, so it takes one reading per return.
  std::string again = print(*back);
  for (;;) {
    std::string lf;
    for (std::size_t i = 0; i < again.size(); ++i) {
      if (again.compare(i, 2, "\r\n") != 0) lf.push_back(again[i]);
    }
    Result<TokenStream> next = lex_in_span(again, kCallSite);
    if (!next.ok() || print(*next) != lf) fuzz::fail("printing is not a fixpoint:\n" + again);
    if (lf == again) break;
    again = std::move(lf);
  }
  return 0;
}
