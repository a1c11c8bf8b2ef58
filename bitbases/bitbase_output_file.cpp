#include "bitbases/bitbase_output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "bitbases/bitbase_generator.h"

namespace ZoraxGenerator {

namespace {

const char* const IO_ERROR = "IO error";

}  // namespace

BitbaseOutputFile::BitbaseOutputFile(const std::string& path, std::uint64_t size)
    : path(path), temporary_path(path + ".part-XXXXXX") {
  const int fd = ::mkstemp(temporary_path.data());
  if (fd == -1) throw GenerationFailed(IO_ERROR);
  // Allocating every block now turns a full disk into "IO error" here
  // instead of a fault while the mapping is written.
  const bool allocated =
      ::fchmod(fd, 0644) == 0 && ::posix_fallocate(fd, 0, static_cast<off_t>(size)) == 0;
  ::close(fd);
  if (allocated) {
    try {
      mapping = std::make_unique<ZoraxUtils::MemoryMappedFile>(temporary_path, size);
    } catch (const ZoraxUtils::MemoryMappedFile::IOException&) {
    }
  }
  if (!mapping) {
    ::unlink(temporary_path.c_str());
    throw GenerationFailed(IO_ERROR);
  }
  std::memset(mapping->data, 0, mapping->size);
}

BitbaseOutputFile::~BitbaseOutputFile() {
  if (committed) return;
  mapping.reset();
  ::unlink(temporary_path.c_str());
}

void BitbaseOutputFile::Commit() {
  mapping.reset();  // msync, then munmap
  if (std::rename(temporary_path.c_str(), path.c_str()) != 0) throw GenerationFailed(IO_ERROR);
  committed = true;
}

}  // namespace ZoraxGenerator
