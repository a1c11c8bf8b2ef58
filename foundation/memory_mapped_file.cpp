/*
 * Maps whole files into memory with POSIX open, fstat and mmap. There is a read-only mapping of an
 * existing file, optionally held to an expected length, and a shared read-write mapping that first
 * creates or grows the file. Each constructor closes its descriptor right after mmap and throws
 * the class's IOException on any failed step.
 */
#include "foundation/memory_mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/os_dependent.h"

namespace ZoraxUtils {

ReadOnlyMemoryMappedFile::ReadOnlyMemoryMappedFile(const std::string& path,
                                                   std::uint64_t expected_size)
    : size(expected_size) {
  if (!FileExists(path)) throw IOException();
  // size already holds expected_size here, and Map compares the file's length with it; a 4000-byte
  // file expected at 4096 bytes throws.
  Map(path, true);
}

ReadOnlyMemoryMappedFile::ReadOnlyMemoryMappedFile(const std::string& path) {
  Map(path, false);
}

void ReadOnlyMemoryMappedFile::Map(const std::string& path, bool check_size) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd == -1) throw IOException();
  struct stat file_status;
  if (::fstat(fd, &file_status) != 0) {
    ::close(fd);
    throw IOException();
  }
  const auto file_size = static_cast<std::uint64_t>(file_status.st_size);
  if (check_size && file_size != size) {
    ::close(fd);
    throw IOException();
  }
  // An empty file gives length 0, which mmap refuses, so it throws below.
  void* mapping = ::mmap(nullptr, file_size, PROT_READ, MAP_SHARED, fd, 0);
  // The mapping stays valid without the descriptor.
  ::close(fd);
  if (mapping == MAP_FAILED) throw IOException();
  data = static_cast<const std::uint8_t*>(mapping);
  size = file_size;
}

ReadOnlyMemoryMappedFile::~ReadOnlyMemoryMappedFile() {
  ::munmap(const_cast<std::uint8_t*>(data), size);
}

MemoryMappedFile::MemoryMappedFile(const std::string& path, std::uint64_t size) : size(size) {
  CHECKED_ASSERT(size > 0, "no error description available");
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
  if (fd == -1) throw IOException();
  struct stat file_status;
  if (::fstat(fd, &file_status) != 0) {
    ::close(fd);
    throw IOException();
  }
  // Extend a shorter file with one zero byte at its new end; never truncate.
  if (static_cast<std::uint64_t>(file_status.st_size) < size) {
    const char zero = 0;
    // size - 1 must fit a file offset; size is never 0 here, so it cannot wrap. Example: size 1024
    // over a 10-byte file seeks to 1023 and writes one byte, leaving 1024 bytes whose gap reads as
    // zeros.
    if (size - 1 > static_cast<std::uint64_t>(INT64_MAX) ||
        ::lseek(fd, static_cast<off_t>(size - 1), SEEK_SET) == static_cast<off_t>(-1) ||
        ::write(fd, &zero, 1) != 1) {
      ::close(fd);
      throw IOException();
    }
  }
  void* mapping = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  if (mapping == MAP_FAILED) throw IOException();
  data = static_cast<std::uint8_t*>(mapping);
}

void MemoryMappedFile::Flush() {
  ::msync(data, size, MS_SYNC);
}

MemoryMappedFile::~MemoryMappedFile() {
  ::msync(data, size, MS_SYNC);
  ::munmap(data, size);
}

}  // namespace ZoraxUtils
