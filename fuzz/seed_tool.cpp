// Writes the binary seeds of the token and bridge targets from a text seed
// (arguments, NUL, item, as the lexed targets read them):
//   seed_tool tokens IN OUT       the builder program that lexes IN's text
//   seed_tool wire MACRO IN OUT   a bridge input calling macro number MACRO
// Exits 1 when IN does not lex or is too large for the format.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/lexer.h"
#include "wire/wire_check.h"

using namespace tarvex;

namespace {

bool read_file(const char* path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool write_file(const char* path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

void put_u16(std::vector<std::uint8_t>& out, std::size_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

// The bridge input for `macro_id` on the text seed `text`, or empty.
std::vector<std::uint8_t> wire_seed(std::uint32_t macro_id, const std::string& text) {
  fuzz::TextInput in =
      fuzz::split_text(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  SourceMap map;
  Result<TokenStream> args = lex(in.args, map, map.add_file("args.rs"));
  Result<TokenStream> item = lex(in.item, map, map.add_file("item.rs"));
  if (!args.ok() || !item.ok() || map.size() > 0xffff) return {};
  const auto span_count = static_cast<std::uint32_t>(map.size());
  Result<std::vector<std::uint8_t>> a = bridge::encode(*args, span_count);
  Result<std::vector<std::uint8_t>> b = bridge::encode(*item, span_count);
  if (!a.ok() || !b.ok() || a->size() > 0xffff) return {};
  std::vector<std::uint8_t> out;
  out.push_back(static_cast<std::uint8_t>(macro_id));
  put_u16(out, span_count);
  put_u16(out, a->size());
  out.insert(out.end(), a->begin(), a->end());
  out.insert(out.end(), b->begin(), b->end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  std::string text;
  std::vector<std::uint8_t> seed;
  if (mode == "tokens" && argc == 4 && read_file(argv[2], text)) {
    fuzz::TextInput in =
        fuzz::split_text(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    seed = fuzz::builder_program(in.args, in.item);
    return write_file(argv[3], seed) ? 0 : 1;
  }
  if (mode == "wire" && argc == 5 && read_file(argv[3], text)) {
    seed = wire_seed(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)), text);
    return !seed.empty() && write_file(argv[4], seed) ? 0 : 1;
  }
  std::fprintf(stderr, "usage: seed_tool tokens IN OUT | seed_tool wire MACRO IN OUT\n");
  return 2;
}
