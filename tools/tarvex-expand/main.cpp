// The command-line expander: reads Rust files and shows what the engine
// makes of them.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "expand.h"
#include "roundtrip.h"

namespace {

void usage(std::ostream& out) {
  out << "usage: tarvex-expand [--raw] FILE\n"
         "       tarvex-expand --roundtrip PATH...\n"
         "  FILE         expand the macros in FILE (`-` for standard input) and print\n"
         "               the result, through rustfmt unless --raw; errors go to\n"
         "               standard error as FILE:LINE:COL: error: MESSAGE\n"
         "  --roundtrip  parse every struct, enum and union declaration in the\n"
         "               .rs files under PATH as a derive input, print it back\n"
         "               and compare the tokens\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    usage(std::cerr);
    return 2;
  }
  std::string_view mode = args[0];
  if (mode == "--help" || mode == "-h") {
    usage(std::cout);
    return 0;
  }
  if (mode == "--roundtrip") {
    std::vector<std::string> paths(args.begin() + 1, args.end());
    if (paths.empty()) {
      std::cerr << "tarvex-expand: --roundtrip needs at least one path\n";
      return 2;
    }
    return tarvex::expand::run_roundtrip(paths, std::cout);
  }
  if (tarvex::cli::is_expand_mode(args)) return tarvex::cli::run_expand(args, std::cout, std::cerr);
  std::cerr << "tarvex-expand: unknown mode `" << mode << "`\n";
  usage(std::cerr);
  return 2;
}
