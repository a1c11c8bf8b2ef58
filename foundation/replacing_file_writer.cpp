#include "foundation/replacing_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

namespace ZoraxUtils {

namespace {

// Distinguishes the temporary names of one process; the process id
// distinguishes processes.
std::atomic<unsigned> temporary_counter{0};

constexpr int CREATE_ATTEMPTS = 100;

// The file that writing to path would change: a symbolic link resolved.
std::string ResolveTarget(const std::string& path) {
  struct stat link;
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                       &std::free);
  return resolved ? std::string(resolved.get()) : path;
}

bool WriteAll(int fd, const std::string& text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

ReplaceFileResult ReplaceFileContents(const std::string& path, const std::string& text) {
  if (path.empty()) return ReplaceFileResult::OPEN_FAILED;
  const std::string target = ResolveTarget(path);
  struct stat existing;
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  // Only a regular file is replaced, and only one that could be written.
  if (exists && (!S_ISREG(existing.st_mode) || ::access(target.c_str(), W_OK) != 0))
    return ReplaceFileResult::OPEN_FAILED;

  // 1. A new file beside the target (same directory, so the rename stays on
  //    one file system), created with the mode a new file would get.
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < CREATE_ATTEMPTS && fd < 0; ++attempt) {
    temporary = target + ".tmp-" + std::to_string(::getpid()) + "-" +
                std::to_string(temporary_counter.fetch_add(1, std::memory_order_relaxed));
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return ReplaceFileResult::OPEN_FAILED;
  }
  if (fd < 0) return ReplaceFileResult::OPEN_FAILED;
  if (exists && S_ISREG(existing.st_mode)) (void)::fchmod(fd, existing.st_mode & 07777);

  // 2. The whole text, on disk before the rename.
  bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  if (::close(fd) != 0) written = false;
  if (!written) {
    ::unlink(temporary.c_str());
    return ReplaceFileResult::WRITE_FAILED;
  }

  // 3. Replace the target.
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return ReplaceFileResult::OPEN_FAILED;
  }
  return ReplaceFileResult::OK;
}

}  // namespace ZoraxUtils
