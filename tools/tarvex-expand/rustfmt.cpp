// rustfmt as a child process: the text goes to a temporary file made with
// mkstemp, the child's standard input and output are that file and a second
// one, and its standard error a third, read back for the warning.
#include "rustfmt.h"

#include <cstdlib>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#define TARVEX_HAVE_POSIX_SPAWN 1
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

// Declared by hand because not every platform's headers declare it; it is passed to posix_spawnp
// so that the child gets this process's environment.
extern char** environ;
#endif

namespace tarvex::cli {

#ifdef TARVEX_HAVE_POSIX_SPAWN
namespace {

// A temporary file opened for reading and writing, removed (and closed) when
// this goes out of scope.
class TempFile {
 public:
  // On failure `fd_` stays -1 and `path_` empty, so callers must check ok() before using the file.
  TempFile() {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) dir = "/tmp";
    std::string pattern = (dir / "tarvex-expand-XXXXXX").string();
    // mkstemp replaces the X's in place, so it needs a writable, NUL-terminated buffer; the name
    // it leaves there is the one to unlink.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkstemp(name.data());
    if (fd_ >= 0) path_.assign(name.data());
  }
  // A copy would close the same descriptor and unlink the same path a second time.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (fd_ < 0) return;
    close(fd_);
    unlink(path_.c_str());
  }
  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Loops because write may take only part of the text. The final rewind matters: the child's
  // standard input shares this descriptor's offset and would otherwise start at end of file.
  bool write_all(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
      ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return lseek(fd_, 0, SEEK_SET) == 0;
  }

  // Rewinds first, since the child's writes through the duplicated descriptor moved the shared
  // offset. An empty file gives an empty string; nullopt means an error.
  std::optional<std::string> read_all() {
    if (lseek(fd_, 0, SEEK_SET) != 0) return std::nullopt;
    std::string out;
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return std::nullopt;
      if (n == 0) return out;
      out.append(buf, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_ = -1;
  std::string path_;
};

// The first line of rustfmt's complaint, for the warning.
std::string first_line(const std::string& text) {
  // Without a newline, find gives npos and substr keeps the whole text.
  std::string line = text.substr(0, text.find('\n'));
  if (line.size() > 200) line = line.substr(0, 200) + "...";
  return line;
}

}  // namespace

Formatted rustfmt(const std::string& text) {
  Formatted result;
  const char* env = std::getenv("RUSTFMT");
  // An empty RUSTFMT counts as unset.
  std::string program = env && *env ? env : "rustfmt";
  TempFile in, out, err;
  if (!in.ok() || !out.ok() || !err.ok() || !in.write_all(text)) {
    result.problem = "no temporary file could be written for rustfmt";
    return result;
  }
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    result.problem = "rustfmt could not be started";
    return result;
  }
  // These run in the child, leaving the parent's own standard streams alone.
  posix_spawn_file_actions_adddup2(&actions, in.fd(), 0);
  posix_spawn_file_actions_adddup2(&actions, out.fd(), 1);
  posix_spawn_file_actions_adddup2(&actions, err.fd(), 2);
  std::vector<std::string> args = {program, "--edition", "2021", "--emit", "stdout"};
  std::vector<char*> argv;
  // The pointers refer into `args`, which must stay alive and unchanged until the spawn call
  // returns.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    // posix_spawnp returns the error number itself, so `spawned` is tested here and not errno.
    result.problem = spawned == ENOENT
                         ? "rustfmt was not found (`" + program +
                               "`); install it with `rustup component add "
                               "rustfmt` or name it in RUSTFMT"
                         : "rustfmt could not be started: " + std::string(std::strerror(spawned));
    return result;
  }
  int status = 0;
  // A signal can interrupt the wait, which is then retried. Waiting before reading cannot
  // deadlock, because the output goes to files and not to a pipe that could fill up.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      result.problem = "rustfmt could not be waited for";
      return result;
    }
  }
  // Death by a signal counts as failure too, as does any nonzero exit status.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // posix_spawnp may report a missing program only through the child's
    // exit status 127.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
      result.problem = "rustfmt was not found (`" + program +
                       "`); install it with `rustup component add rustfmt` or name it in "
                       "RUSTFMT";
      return result;
    }
    std::optional<std::string> complaint = err.read_all();
    result.problem = "rustfmt failed";
    if (complaint && !complaint->empty()) result.problem += ": " + first_line(*complaint);
    return result;
  }
  // Reached only after exit status 0, so partial output of a failed run is never returned as the
  // text.
  result.text = out.read_all();
  if (!result.text) result.problem = "rustfmt's output could not be read";
  return result;
}

#else

// `text` stays unset, so callers see the same shape of failure as on POSIX.
Formatted rustfmt(const std::string&) {
  Formatted result;
  result.problem = "formatting is not available on this platform";
  return result;
}

#endif

}  // namespace tarvex::cli
