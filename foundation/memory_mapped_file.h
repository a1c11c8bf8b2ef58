// Whole files mapped into memory (POSIX mmap).
#pragma once

#include <cstdint>
#include <string>

namespace ZoraxUtils {

// Maps an existing file read-only. The mapping lives from the end of a
// successful constructor until the destructor; no descriptor is kept.
class ReadOnlyMemoryMappedFile {
 public:
  // Every failure of a constructor; carries no text.
  class IOException {};

  // Maps `path`, which must exist and be exactly `expected_size` bytes long.
  ReadOnlyMemoryMappedFile(const std::string& path, std::uint64_t expected_size);
  // Maps all of `path`, whatever its size.
  explicit ReadOnlyMemoryMappedFile(const std::string& path);
  ~ReadOnlyMemoryMappedFile();

  ReadOnlyMemoryMappedFile(const ReadOnlyMemoryMappedFile&) = delete;
  ReadOnlyMemoryMappedFile& operator=(const ReadOnlyMemoryMappedFile&) = delete;

  // First mapped byte and the length of the mapping; read by the user.
  const std::uint8_t* data = nullptr;
  std::uint64_t size = 0;

 private:
  void Map(const std::string& path, bool check_size);
};

// Creates or extends a file to a given size and maps it for reading and
// writing. The destructor writes the mapping back (msync) and unmaps it.
class MemoryMappedFile {
 public:
  // Every failure of the constructor; carries no text.
  class IOException {};

  // `size` must not be 0. A missing file is created (mode 0644), a shorter
  // one is extended with zero bytes, a longer one keeps its length and only
  // its first `size` bytes are mapped.
  MemoryMappedFile(const std::string& path, std::uint64_t size);
  ~MemoryMappedFile();

  MemoryMappedFile(const MemoryMappedFile&) = delete;
  MemoryMappedFile& operator=(const MemoryMappedFile&) = delete;

  // Writes the mapping to the file and waits for it; the result is ignored.
  void Flush();

  // First mapped byte and the length of the mapping; used by the user, who
  // keeps within `size`.
  std::uint8_t* data = nullptr;
  std::uint64_t size = 0;
};

}  // namespace ZoraxUtils
