// Reading a whole text file that a user named, without surprises: only a
// regular file is read (a FIFO, a device such as /dev/zero or a directory is
// refused before anything is read, so reading never blocks or runs without
// end), and only up to a size limit.
#pragma once

#include <cstdint>
#include <string>

namespace ZoraxUtils {

enum class ReadFileResult {
  OK,
  // The path names nothing that can be opened for reading (missing, no
  // permission, an empty path).
  OPEN_FAILED,
  // Opened, but not a regular file.
  NOT_REGULAR,
  // A regular file larger than the limit.
  TOO_LARGE,
  // A read error.
  READ_FAILED,
};

// Files of positions and games are far smaller than this.
inline constexpr std::uint64_t DEFAULT_MAX_READ_BYTES = 32u << 20;

// Stores the whole content of the file at path in text. The file is opened
// without blocking and tested through its descriptor, so a file swapped in
// after the test is never read. text is changed only on OK.
ReadFileResult ReadRegularFile(const std::string& path, std::string& text,
                               std::uint64_t max_bytes = DEFAULT_MAX_READ_BYTES);

}  // namespace ZoraxUtils
