/*
 * Reports free memory in bytes. The "MemAvailable" figure of /proc/meminfo is given in kilobytes
 * and multiplied by 1024. Without that line, the free pages from sysconf are multiplied by the
 * page size. MemoryPageBytes falls back to 4096 when sysconf fails.
 */
#include "foundation/system_memory.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

std::uint64_t AvailableMemoryBytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    // "MemAvailable:   12345678 kB"
    std::istringstream fields(line);
    std::string name;
    std::uint64_t kilobytes = 0;
    if (fields >> name >> kilobytes && name == "MemAvailable:") return kilobytes * 1024;
  }
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  return pages > 0 ? static_cast<std::uint64_t>(pages) * MemoryPageBytes() : 0;
}

std::uint64_t MemoryPageBytes() {
  const long bytes = sysconf(_SC_PAGESIZE);
  return bytes > 0 ? static_cast<std::uint64_t>(bytes) : 4096;
}
