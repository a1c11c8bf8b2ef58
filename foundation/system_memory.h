// The memory of the machine as the operating system reports it.
#pragma once

#include <cstdint>

// Bytes the system could give this process now without swapping:
// "MemAvailable" of /proc/meminfo, else the free pages times the page size.
std::uint64_t AvailableMemoryBytes();

// Bytes of one memory page.
std::uint64_t MemoryPageBytes();
