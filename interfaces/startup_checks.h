// The reports that program start-up writes to the log only: the
// bit-operation algorithms and the check of the processor's cache line.
#pragma once

#include <string>

namespace ZoraxInterfaces {

// The processor's cache line size as the program's memory layout assumes it.
inline constexpr int ASSUMED_CACHE_LINE_SIZE = 64;
inline constexpr const char* CACHE_LINE_SIZE_FILE =
    "/sys/devices/system/cpu/cpu0/cache/index0/coherency_line_size";

// "Bitboard algorithms" and the primitive behind each bit operation.
void WriteBitOperationReport();

// Checks the level-1 data cache line size (operating system first, then the
// file) against the assumed size and reports the result; never stops.
void verify_cpu_assumptions();
// The same with the two sources given: the operating system's answer (below
// 1: unknown) and the file to read when it is unknown.
void VerifyCpuAssumptions(long reported_line_size, const std::string& line_size_file);

}  // namespace ZoraxInterfaces
