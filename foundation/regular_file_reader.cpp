#include "foundation/regular_file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ZoraxUtils {

namespace {

// Closes the descriptor when the reader leaves.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd(fd) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd; }

 private:
  int fd;
};

}  // namespace

ReadFileResult ReadRegularFile(const std::string& path, std::string& text,
                               std::uint64_t max_bytes) {
  if (path.empty()) return ReadFileResult::OPEN_FAILED;
  // O_NONBLOCK: opening a FIFO without a writer would wait for one.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0) return ReadFileResult::OPEN_FAILED;
  struct stat status;
  if (::fstat(file.Get(), &status) != 0) return ReadFileResult::READ_FAILED;
  if (!S_ISREG(status.st_mode)) return ReadFileResult::NOT_REGULAR;
  if (static_cast<std::uint64_t>(status.st_size) > max_bytes) return ReadFileResult::TOO_LARGE;

  // The size may change while the file is read (some files report none at
  // all), so the limit is also kept while reading.
  std::string content;
  content.reserve(static_cast<std::size_t>(status.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(file.Get(), chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ReadFileResult::READ_FAILED;
    }
    if (n == 0) break;
    if (content.size() + static_cast<std::size_t>(n) > max_bytes) return ReadFileResult::TOO_LARGE;
    content.append(chunk, static_cast<std::size_t>(n));
  }
  text = std::move(content);
  return ReadFileResult::OK;
}

}  // namespace ZoraxUtils
