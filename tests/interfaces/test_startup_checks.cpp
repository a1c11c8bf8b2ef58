/*
 * Tests that the start-up CPU check and the bit-operation report write only to the log.
 * CheckReport runs the cache-size check under a log capture and a standard-output capture, fails
 * if anything reached standard output, and returns the logged text. The cache-size test shows that
 * a positive size reported by the system is compared with the assumed 64, while 0 or -1 makes the
 * check read the size from the given file.
 */
#include <gtest/gtest.h>

#include "interfaces/startup_checks.h"
#include "interfaces_test_support.h"

using namespace ZoraxInterfaces;

namespace {

// What the check writes to the log; nothing may reach standard output.
std::string CheckReport(long reported, const std::string& file) {
  // Both captures exist before the call and are read after it, so everything it prints lands in
  // one of them.
  InterfacesTest::LogCapture log;
  InterfacesTest::StdoutCapture out;
  VerifyCpuAssumptions(reported, file);
  EXPECT_EQ(out.Text(), "");
  return log.Text();
}

}  // namespace

TEST(StartupChecks, CacheLineSizeFromTheSystemOrTheFile) {
  InterfacesTest::TempDirectory directory;
  const std::string head = "Verifying assumptions about the CPU:\n";
  const std::string missing = directory.File("missing");
  EXPECT_EQ(CheckReport(64, missing), head + "- CPU L1 cache size is 64...PASSED\n\n");
  EXPECT_EQ(CheckReport(128, missing),
            head +
                "- CPU L1 cache size is 128...MISMATCH\nZorax wrongly assumes that the cache "
                "size is 64. That can be a performance problem and should be fixed!\n\n");
  // Zero with no readable file gives nothing to compare, so a warning with the assumed 64 replaces
  // the verdict.
  EXPECT_EQ(CheckReport(0, missing),
            head +
                "WARNING: Failed to access the L1 cache size of the CPU. Assume that it is "
                "64\n\n");
  // Unknown to the system: the file decides.
  InterfacesTest::WriteFile(directory.File("size"), "64\n");
  EXPECT_EQ(CheckReport(-1, directory.File("size")),
            head + "- CPU L1 cache size is 64...PASSED\n\n");
  InterfacesTest::WriteFile(directory.File("size"), "32\n");
  EXPECT_NE(CheckReport(0, directory.File("size")).find("is 32...MISMATCH\n"), std::string::npos);
  // A file holding 0 counts as no size at all, just like the missing file.
  InterfacesTest::WriteFile(directory.File("size"), "0\n");
  EXPECT_NE(CheckReport(0, directory.File("size")).find("WARNING"), std::string::npos);
}

TEST(StartupChecks, BitOperationReportGoesToTheLogOnly) {
  InterfacesTest::LogCapture log;
  InterfacesTest::StdoutCapture out;
  WriteBitOperationReport();
  EXPECT_EQ(out.Text(), "");
  // The report is compared whole, so any change to a line's wording or alignment fails here.
  EXPECT_EQ(log.Text(),
            "Bitboard algorithms\n"
            "- popcount:         GCC __builtin_popcountll\n"
            "- popcount_sparse:  GCC __builtin_popcountll\n"
            "- find_lowest_bit:  GCC __builtin_ctzll\n"
            "- find_highest_bit: GCC __builtin_ctzll (63 - x)\n"
            "- find_next_bit:    GCC __builtin_ctzll\n"
            "- vertical_flip:    GCC __builtin_bswap64\n"
            "- rotation:         fallback\n\n");
}
