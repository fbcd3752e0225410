// Input files: what kind of file a path names, and reading it in chunks up
// to the size limit.
#include "input.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace tarvex::cli {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChunk = 64 * 1024;

std::string quoted(const std::string& path) { return "`" + path + "`"; }

std::string too_large(const std::string& name, std::size_t limit) {
  return quoted(name) + " is larger than " + std::to_string(limit >> 20) +
         " MiB, the most tarvex-expand reads from one input";
}

// What a path that is neither a regular file nor a directory is, for the
// message that refuses it.
const char* special_kind(fs::file_type type) {
  switch (type) {
    case fs::file_type::fifo:
      return "a FIFO";
    case fs::file_type::character:
      return "a character device";
    case fs::file_type::block:
      return "a block device";
    case fs::file_type::socket:
      return "a socket";
    default:
      return "not a regular file";
  }
}

// The status of `path` following links, or the message that says why there
// is none ("too many levels of symbolic links" for a link loop).
std::optional<fs::file_status> status_of(const std::string& path, std::string& error) {
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) {
    std::string why = ec ? ec.message() : "no such file or directory";
    // The standard library's texts start with a capital letter on some
    // platforms; the tool's messages are lower case throughout.
    if (!why.empty() && why[0] >= 'A' && why[0] <= 'Z') why[0] = static_cast<char>(why[0] + 32);
    error = "cannot read " + quoted(path) + ": " + why;
    return std::nullopt;
  }
  return st;
}

}  // namespace

Input read_stream(std::istream& in, const std::string& name, std::size_t limit) {
  Input result;
  std::string text;
  std::string chunk(kChunk, '\0');
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    std::size_t got = static_cast<std::size_t>(in.gcount());
    if (got == 0) break;
    if (text.size() + got > limit) {
      result.error = too_large(name, limit);
      return result;
    }
    text.append(chunk, 0, got);
  }
  if (in.bad()) {
    result.error = "cannot read " + quoted(name) + ": read error";
    return result;
  }
  result.text = std::move(text);
  return result;
}

Input read_file(const std::string& path, std::size_t limit) {
  Input result;
  std::optional<fs::file_status> st = status_of(path, result.error);
  if (!st) return result;
  if (fs::is_directory(*st)) {
    result.error = quoted(path) + " is a directory";
    return result;
  }
  if (!fs::is_regular_file(*st)) {
    result.error = "cannot read " + quoted(path) + ": it is " + special_kind(st->type()) +
                   "; give a regular file, a directory or `-` for standard input";
    return result;
  }
  std::error_code ec;
  std::uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > limit) {
    result.error = too_large(path, limit);
    return result;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    result.error = "cannot read " + quoted(path);
    return result;
  }
  return read_stream(in, path, limit);
}

FileList source_files(const std::vector<std::string>& paths) {
  FileList list;
  for (const std::string& p : paths) {
    std::string error;
    std::optional<fs::file_status> st = status_of(p, error);
    if (!st) {
      list.errors.push_back(error);
      continue;
    }
    if (!fs::is_directory(*st)) {
      list.files.push_back(p);
      continue;
    }
    std::vector<std::string> found;
    std::error_code ec;
    auto options = fs::directory_options::skip_permission_denied;
    for (fs::recursive_directory_iterator it(p, options, ec), end; !ec && it != end;
         it.increment(ec)) {
      if (it->path().extension() != ".rs") continue;
      std::error_code fec;
      fs::file_status entry = it->status(fec);
      // A directory named `x.rs` is walked, not read; a broken link or a
      // link loop named `x.rs` is kept so that reading it reports why.
      if (!fec && fs::is_directory(entry)) continue;
      found.push_back(it->path().string());
    }
    if (ec) list.errors.push_back("cannot read " + quoted(p) + ": " + ec.message());
    std::sort(found.begin(), found.end());
    list.files.insert(list.files.end(), found.begin(), found.end());
  }
  return list;
}

}  // namespace tarvex::cli
