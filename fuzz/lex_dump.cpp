// Lexes every file of a directory with the engine's lexer and writes the
// tokens, one file each, in the format fuzz/rustc_lex writes for the
// compiler's lexer: one line per token, `I name`, `R name` (raw), `P c J` or
// `P c A`, `L text`, `(`, `[`, `{` or `<none>` for a group's start, `)` for
// its end; or the one line `error` when the text does not lex.
//   lex_dump IN_DIR OUT_DIR
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/lexer.h"

using namespace tarvex;
namespace fs = std::filesystem;

namespace {

// The dump of `tokens`, walked without recursion.
std::string dump(const TokenStream& tokens) {
  std::string out;
  std::vector<std::pair<const TokenStream*, std::size_t>> stack{{&tokens, 0}};
  while (!stack.empty()) {
    auto& [stream, next] = stack.back();
    if (next == stream->size()) {
      stack.pop_back();
      if (!stack.empty()) out += ")\n";
      continue;
    }
    const TokenTree& tt = (*stream)[next++];
    if (const Ident* id = tt.ident()) {
      out += (id->raw ? "R " : "I ") + id->text + "\n";
    } else if (const Punct* p = tt.punct()) {
      out += std::string("P ") + p->ch + (p->joint() ? " J\n" : " A\n");
    } else if (const Literal* lit = tt.literal()) {
      out += "L " + lit->text() + "\n";
    } else if (const Group* g = tt.group()) {
      switch (g->delimiter) {
        case Delimiter::Parenthesis:
          out += "(\n";
          break;
        case Delimiter::Bracket:
          out += "[\n";
          break;
        case Delimiter::Brace:
          out += "{\n";
          break;
        case Delimiter::None:
          out += "<none>\n";
          break;
      }
      stack.emplace_back(&g->stream(), 0);
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lex_dump IN_DIR OUT_DIR\n");
    return 2;
  }
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(argv[1])) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Result<TokenStream> tokens = lex_in_span(text, kCallSite);
    std::ofstream out(fs::path(argv[2]) / file.filename(), std::ios::binary);
    out << (tokens.ok() ? dump(*tokens) : std::string("error\n"));
  }
  return 0;
}
