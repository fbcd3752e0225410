// Reading the tool's input: named files, directories walked for `.rs` files,
// and standard input, each within a fixed size limit.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace tarvex::cli {

/// The most bytes read from one input. The engine keeps a few dozen bytes
/// per input byte while it expands, so this bounds the memory of one file
/// to a few gigabytes, and reading stops here on an endless stream.
inline constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;

/// One input's text, or why it could not be read (a message without the
/// program name, e.g. "cannot read `a.rs`: permission denied").
struct Input {
  std::optional<std::string> text;
  std::string error;
};

/// Reads a file named on the command line. Refuses what is not a regular
/// file (a FIFO, a device, a socket), a symbolic link loop, and a file
/// larger than `limit`.
Input read_file(const std::string& path, std::size_t limit = kMaxInputBytes);

/// Reads `in` to its end, refusing more than `limit` bytes: reading stops
/// one byte past the limit, so an endless stream ends too.
Input read_stream(std::istream& in, const std::string& name, std::size_t limit = kMaxInputBytes);

/// What the paths of a command line name: each file named directly (read
/// whatever its name) and every `.rs` file under each directory, sorted
/// within the directory. Links to directories are not followed, so a link
/// cycle cannot make the walk endless.
struct FileList {
  std::vector<std::string> files;
  /// One message per path that does not exist or cannot be walked.
  std::vector<std::string> errors;
};
FileList source_files(const std::vector<std::string>& paths);

}  // namespace tarvex::cli
