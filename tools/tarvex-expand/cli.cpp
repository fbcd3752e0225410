// The modes of the command line and the one place where every failure that
// escapes them becomes a message and an exit status.
#include "cli.h"

#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "expand.h"
#include "input.h"
#include "roundtrip.h"

namespace {

// The stream is a parameter because help that was asked for goes to standard output, while a call
// without arguments gets the same text on standard error. The shift by 20 turns the byte limit
// into whole MiB.
void usage(std::ostream& out) {
  out << "usage: tarvex-expand [--raw] [--error-format=human|short] PATH...\n"
         "       tarvex-expand --roundtrip PATH...\n"
         "       tarvex-expand --help | --version\n"
         "\n"
         "  PATH         a Rust file, a directory (every .rs file under it), or `-`\n"
         "               for standard input; the macros of tarvex_macros in it are\n"
         "               expanded and the result printed, formatted by rustfmt\n"
         "  --raw        print the expansion as the engine writes it, unformatted\n"
         "  --error-format=short\n"
         "               one line per message, FILE:LINE:COL: error: MESSAGE,\n"
         "               instead of the compiler-like source excerpt\n"
         "  --roundtrip  parse every struct, enum and union declaration in the\n"
         "               .rs files under PATH as a derive input, print it back\n"
         "               and compare the tokens\n"
         "\n"
         "Each input may be at most "
      << (tarvex::cli::kMaxInputBytes >> 20)
      << " MiB. RUSTFMT names the rustfmt to run.\n"
         "Exit status: 0 expanded, 1 the input has errors, 2 bad arguments, an\n"
         "input that cannot be read, or out of memory.\n";
}

// Only the first argument selects a mode: `--raw --help` reaches `run_expand`, which rejects
// `--help` with status 2.
int run(const std::vector<std::string>& args) {
  if (args.empty()) {
    usage(std::cerr);
    return 2;
  }
  std::string_view mode = args[0];
  if (mode == "--help" || mode == "-h") {
    usage(std::cout);
    return 0;
  }
  if (mode == "--version" || mode == "-V") {
    std::cout << "tarvex-expand " TARVEX_EXPAND_VERSION "\n";
    return 0;
  }
  if (mode == "--roundtrip") {
    // Everything after the mode counts as a path, even a word that starts with `-`.
    std::vector<std::string> paths(args.begin() + 1, args.end());
    if (paths.empty()) {
      std::cerr << "tarvex-expand: --roundtrip needs at least one path\n";
      return 2;
    }
    return tarvex::cli::run_roundtrip(paths, std::cout);
  }
  // No mode word was taken off, so the whole list is passed on, `args[0]` included.
  return tarvex::cli::run_expand(args, std::cout, std::cerr);
}

}  // namespace

extern "C" int tarvex_expand_main(int argc, char** argv) {
  try {
    // Skips the program name, so `argc` must be at least 1. The copy allocates, hence its place
    // inside the `try`.
    std::vector<std::string> args(argv + 1, argv + argc);
    int status = run(args);
    // Buffered output may fail only when flushed, so the stream is tested afterwards; a failed
    // write replaces even status 0 or 1 with 2.
    std::cout.flush();
    if (!std::cout) {
      std::cerr << "tarvex-expand: the output could not be written\n";
      return 2;
    }
    return status;
  } catch (const std::bad_alloc&) {
    // `std::bad_alloc` derives from `std::exception`, so this handler has to come first to give
    // its own message.
    std::cout.flush();
    std::cerr << "\ntarvex-expand: out of memory; the input is too large for the memory "
                 "available\n";
  } catch (const std::exception& e) {
    std::cerr << "\ntarvex-expand: internal error: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "\ntarvex-expand: internal error\n";
  }
  // Reached only from the handlers, since the `try` block returns on every path.
  return 2;
}
