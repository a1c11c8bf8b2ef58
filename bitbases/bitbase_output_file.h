// A bitbase file being written: created under a temporary name beside its
// final path, mapped writable, and renamed to the final path by Commit only
// when it is complete. Until then the final path is not touched; an
// uncommitted temporary file is removed by the destructor (also when an
// exception unwinds). A process killed while writing leaves at most the
// temporary file "<path>.part-XXXXXX", which the loader never opens.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/memory_mapped_file.h"

namespace ZoraxGenerator {

class BitbaseOutputFile {
 public:
  // Creates the temporary file with all of its size bytes allocated on disk
  // and maps it with every byte 0. Throws GenerationFailed "IO error".
  BitbaseOutputFile(const std::string& path, std::uint64_t size);
  ~BitbaseOutputFile();
  BitbaseOutputFile(const BitbaseOutputFile&) = delete;
  BitbaseOutputFile& operator=(const BitbaseOutputFile&) = delete;

  std::uint8_t* Data() { return mapping->data; }
  const std::string& TemporaryPath() const { return temporary_path; }

  // Writes the mapping back (msync), unmaps it and renames the file to the
  // final path, replacing a file there. Throws GenerationFailed "IO error"
  // when the rename fails (the temporary file is then removed).
  void Commit();

 private:
  std::string path;
  std::string temporary_path;
  std::unique_ptr<ZoraxUtils::MemoryMappedFile> mapping;
  bool committed = false;
};

}  // namespace ZoraxGenerator
