// Golden files: expected expansions kept in the source tree, compared by
// their tokens and rewritten, instead of compared, when the environment has
// TARVEX_UPDATE_GOLDEN=1 (every golden comparison of the C++ tests honours
// it; `tests/golden/README.md` describes the files).
//
// A rewritten expansion is laid out for review: the printer's text goes
// through rustfmt (edition 2021, default options) when rustfmt can be run,
// and keeps rustfmt's line breaks and indentation but the printer's tokens.
// rustfmt adds trailing commas, drops nested parentheses and sorts `use`
// items; those edits are undone, so the file holds exactly the tokens of the
// expansion, spacing included. Comparisons lex both sides, so the layout
// never counts and a machine without rustfmt passes the same files.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/lexer.h"
#include "platform/print.h"

#ifdef _WIN32
#include <process.h>
#else
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace tarvex::test {

/// True when golden files are to be rewritten rather than compared.
inline bool updating_golden() {
  const char* v = std::getenv("TARVEX_UPDATE_GOLDEN");
  return v && std::string(v) == "1";
}

inline std::string read_whole_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void write_whole_file(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

/// Rust text as the printer writes it once lexed: texts that differ only in
/// layout give the same string, texts that differ in a token, its order or
/// its spacing do not. Text that does not lex stays as it is, marked.
inline std::string normalized_rust(const std::string& text) {
  SourceMap map;
  Result<TokenStream> tokens = lex(text, map, map.add_file("golden"));
  if (!tokens.ok()) return "(does not lex: " + tokens.error().first().text + ")\n" + text;
  return print(*tokens);
}

namespace golden_detail {

enum class Kind { Word, Punct, Delimiter };

// One token of a text, groups flattened to their delimiters, with the
// whitespace written before it.
struct Placed {
  Kind kind;
  std::string text;
  std::string space;
};

inline void flatten(const TokenStream& tokens, std::vector<Placed>& out) {
  static const char* const kOpen[] = {"(", "{", "[", ""};
  static const char* const kClose[] = {")", "}", "]", ""};
  for (const TokenTree& t : tokens) {
    if (const Group* g = t.group()) {
      int d = static_cast<int>(g->delimiter);
      out.push_back({Kind::Delimiter, kOpen[d], ""});
      flatten(g->stream(), out);
      out.push_back({Kind::Delimiter, kClose[d], ""});
    } else if (const Ident* id = t.ident()) {
      out.push_back({Kind::Word, id->written(), ""});
    } else if (const Punct* p = t.punct()) {
      out.push_back({Kind::Punct, std::string(1, p->ch), ""});
    } else {
      out.push_back({Kind::Word, t.literal()->text(), ""});
    }
  }
}

// The tokens of `text` with their leading whitespace; false when the text
// does not lex or holds anything else between tokens (a comment).
inline bool place(const std::string& text, std::vector<Placed>& out, std::string& tail) {
  SourceMap map;
  Result<TokenStream> tokens = lex(text, map, map.add_file("golden"));
  if (!tokens.ok()) return false;
  flatten(*tokens, out);
  std::size_t at = 0;
  auto skip_space = [&] {
    std::size_t from = at;
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) {
      ++at;
    }
    return text.substr(from, at - from);
  };
  for (Placed& p : out) {
    p.space = skip_space();
    if (text.compare(at, p.text.size(), p.text) != 0) return false;
    at += p.text.size();
  }
  tail = skip_space();
  return at == text.size();
}

// The whitespace to write before `cur`, which follows `prev` in the
// printer's text `cur.space` apart, where the formatter chose `wanted`: the
// formatter's, unless it would join or split what the printer did not.
inline std::string space_between(const Placed& prev, const Placed& cur, const std::string& wanted) {
  const std::string& printer_space = cur.space;
  if (printer_space.empty() == wanted.empty()) return wanted;
  bool glued = (prev.kind == Kind::Punct && cur.kind == Kind::Punct) ||
               (prev.kind == Kind::Word && cur.kind == Kind::Word) ||
               (prev.kind == Kind::Punct && prev.text == "'");
  if (!glued) return wanted;
  return printer_space;
}

// `printed` in the layout of `formatted`, a reformatting of it: the tokens
// of the two are aligned (longest common subsequence), aligned tokens take
// the formatter's whitespace, and tokens only `printed` has keep the
// printer's. Empty when either text cannot be read token by token.
inline std::string relayout(const std::string& printed, const std::string& formatted) {
  std::vector<Placed> a;
  std::vector<Placed> b;
  std::string a_tail;
  std::string b_tail;
  if (!place(printed, a, a_tail) || !place(formatted, b, b_tail)) return "";
  std::size_t n = a.size();
  std::size_t m = b.size();
  // The alignment costs a table of n * m counts; past about 16 million a
  // case is too large to review anyway, and keeps the printer's layout.
  if (n > 0 && m > (std::size_t{1} << 24) / n) return "";
  // common[i * (m + 1) + j]: length of the longest common subsequence of
  // a[i..] and b[j..].
  std::vector<unsigned> common((n + 1) * (m + 1), 0);
  auto at = [&](std::size_t i, std::size_t j) -> unsigned& { return common[i * (m + 1) + j]; };
  auto same = [&](std::size_t i, std::size_t j) {
    return a[i].kind == b[j].kind && a[i].text == b[j].text;
  };
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      at(i, j) = same(i, j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    }
  }
  // Equal tokens are always aligned: some longest alignment pairs them.
  std::string out;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < n) {
    std::string wanted;
    if (j < m && same(i, j)) {
      wanted = b[j].space;
      ++j;
    } else if (j < m && at(i, j + 1) >= at(i + 1, j)) {
      // A token the formatter added.
      ++j;
      continue;
    } else {
      // A token the formatter dropped.
      wanted = a[i].space;
    }
    out += i == 0 ? std::string() : space_between(a[i - 1], a[i], wanted);
    out += a[i].text;
    ++i;
  }
  return out + "\n";
}

// Runs `program` with `args` as they are, no shell between; its exit status,
// or -1 when it cannot be started.
inline int run_program(const std::string& program, const std::vector<std::string>& args) {
#ifdef _WIN32
  // The C runtime joins the arguments with spaces into one command line.
  std::vector<std::string> quoted;
  for (const std::string& a : args) quoted.push_back("\"" + a + "\"");
  std::vector<const char*> argv{program.c_str()};
  for (const std::string& a : quoted) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  return static_cast<int>(_spawnvp(_P_WAIT, program.c_str(), argv.data()));
#else
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

// rustfmt's layout of `text`, or empty when rustfmt cannot be run or fails.
// The file lies in a directory of its own beside an empty rustfmt.toml, so
// no configuration of the machine or the checkout applies.
inline std::string rustfmt(const std::string& text) {
  namespace fs = std::filesystem;
  const char* env = std::getenv("RUSTFMT");
  std::string program = env && *env ? env : "rustfmt";
  std::random_device random;
  fs::path dir = fs::temp_directory_path() /
                 ("tarvex-golden-" + std::to_string(random()) + "-" + std::to_string(random()));
  std::error_code ec;
  if (!fs::create_directory(dir, ec)) return "";
  fs::path file = dir / "golden.rs";
  write_whole_file(dir / "rustfmt.toml", "");
  write_whole_file(file, text);
  int status = run_program(program, {"--edition", "2021", file.string()});
  std::string formatted = status == 0 ? read_whole_file(file) : std::string();
  fs::remove_all(dir, ec);
  return formatted;
}

}  // namespace golden_detail

/// `printed`, a printer's text, laid out for review: rustfmt's layout over
/// the printer's tokens. The printer's text itself when rustfmt is missing or
/// the layout would change a token.
inline std::string formatted_for_review(const std::string& printed) {
  std::string formatted = golden_detail::rustfmt(printed);
  if (formatted.empty()) return printed;
  std::string laid_out = golden_detail::relayout(printed, formatted);
  if (laid_out.empty() || normalized_rust(laid_out) != normalized_rust(printed)) return printed;
  return laid_out;
}

/// Rewrites the expected expansion `file` with `printed` laid out for
/// review, when golden files are being updated; nothing otherwise.
inline void update_golden(const std::filesystem::path& file, const std::string& printed) {
  if (updating_golden()) write_whole_file(file, formatted_for_review(printed));
}

}  // namespace tarvex::test
