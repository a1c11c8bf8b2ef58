/*
 * Writes two start-up reports to the log only: the primitive behind each bitboard operation, and a
 * check of the level-1 data cache line size against the size the memory layout assumes.
 * verify_cpu_assumptions asks the operating system and passes that answer and the sysfs file to
 * VerifyCpuAssumptions, so the check can also be run with given sources.
 */
#include "interfaces/startup_checks.h"

#include <unistd.h>

#include <cstdio>

#include "foundation/logfile.h"

namespace ZoraxInterfaces {

void WriteBitOperationReport() {
  PrintLogOnlyMessage("Bitboard algorithms", "\n- popcount:         ", "GCC __builtin_popcountll",
                      "\n- popcount_sparse:  ", "GCC __builtin_popcountll",
                      "\n- find_lowest_bit:  ", "GCC __builtin_ctzll",
                      "\n- find_highest_bit: ", "GCC __builtin_ctzll (63 - x)",
                      "\n- find_next_bit:    ", "GCC __builtin_ctzll",
                      "\n- vertical_flip:    ", "GCC __builtin_bswap64",
                      "\n- rotation:         ", "fallback", "\n\n");
}

void verify_cpu_assumptions() {
  VerifyCpuAssumptions(sysconf(_SC_LEVEL1_DCACHE_LINESIZE), CACHE_LINE_SIZE_FILE);
}

void VerifyCpuAssumptions(long reported_line_size, const std::string& line_size_file) {
  OutputLock lock;
  // The whole report is written under one OutputLock with standard output switched off, so it
  // reaches only the log.
  PrintSwitchOverride log_only(PrintSwitchOverride::STDOUT, false);
  // 1.
  PrintPiece("Verifying assumptions about the CPU:\n");
  // 2.
  long line_size = reported_line_size >= 1 ? reported_line_size : 0;
  // sysconf gives -1 on error and 0 when the size is unknown; both become 0 here, and only then is
  // the file read. A file that cannot be opened, holds no number or holds a value of 0 or below
  // leaves it at 0. Example: sysconf -1 and a file reading 64 give 64, which prints PASSED.
  if (line_size == 0) {
    if (std::FILE* file = std::fopen(line_size_file.c_str(), "r")) {
      int value = 0;
      if (std::fscanf(file, "%d", &value) == 1 && value > 0) line_size = value;
      std::fclose(file);
    }
  }
  // Still unknown: only a warning is printed, the check neither passes nor fails, and start-up
  // goes on.
  if (line_size == 0) {
    // 3.
    PrintPiece("WARNING: Failed to access the L1 cache size of the CPU. Assume that it is ");
    PrintPiece(ASSUMED_CACHE_LINE_SIZE);
    PrintPiece("\n");
  } else {
    // 4.
    PrintPiece("- CPU L1 cache size is ");
    PrintPiece(line_size);
    PrintPiece("...");
    // Example: a reported 128 prints MISMATCH with the assumed 64. Neither outcome stops the
    // program.
    if (line_size == ASSUMED_CACHE_LINE_SIZE) {
      PrintPiece("PASSED\n");
    } else {
      PrintPiece("MISMATCH\nZorax wrongly assumes that the cache size is ");
      PrintPiece(ASSUMED_CACHE_LINE_SIZE);
      PrintPiece(". That can be a performance problem and should be fixed!\n");
    }
  }
  // 5.
  PrintPiece("\n");
}

}  // namespace ZoraxInterfaces
