/*
 * Checks hashtable behaviour shared by all tables, through TestTable. The byte size comes from the
 * slots, a failed Resize keeps the old slots and contents, and a sequential table reports no hits
 * and keeps its entries across NewSearch. The test also checks where the minimum-size warning is
 * sent.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/abstract_hashtable.h"
#include "foundation/monitored_sequential_hashtable.h"
#include "test_hashtable_support.h"

namespace {

using hashtable_test::LogCapture;
using hashtable_test::TestTable;

class HashtableBaseTest : public ::testing::Test {
 protected:
  // fail_allocations is static, so it is cleared after each test; otherwise a test that sets it
  // would make allocations fail in the next one.
  void TearDown() override { TestTable::fail_allocations = false; }
};

TEST_F(HashtableBaseTest, SizeInBytesIsSlotsTimesSlotSize) {
  TestTable table;
  // A new TestTable holds its minimum of four 8-byte slots, so 32 bytes.
  EXPECT_EQ(table.SizeInBytes(), 4u * 8u);
  ASSERT_TRUE(table.Resize(1000));  // 125 slots fit: the power of two below is 64
  EXPECT_EQ(table.NumberOfSlots(), 64u);
  EXPECT_EQ(table.SizeInBytes(), 64u * 8u);
}

TEST_F(HashtableBaseTest, FailedResizeLeavesTableUnchanged) {
  TestTable table;
  // 256 bytes give 32 slots (32 × 8 = 256). Keys 5 and 18 land in separate slots through the mask
  // 31, leaving 30 free.
  ASSERT_TRUE(table.Resize(256));
  table.Store(5);
  table.Store(18);

  TestTable::fail_allocations = true;
  // The throw comes from Allocate before slots or slot_count are assigned, so every count below
  // still describes the 32-slot table.
  EXPECT_FALSE(table.Resize(1 << 20));

  EXPECT_EQ(table.NumberOfSlots(), 32u);
  EXPECT_EQ(table.SlotSize(), 8u);
  EXPECT_EQ(table.SizeInBytes(), 32u * 8u);
  EXPECT_EQ(table.NumberOfFreeSlots(), 30u);
  EXPECT_TRUE(table.Contains(5));
  EXPECT_TRUE(table.Contains(18));
}

TEST_F(HashtableBaseTest, SequentialTableCountsNoHitsAndIgnoresNewSearch) {
  TestTable table;
  ASSERT_TRUE(table.Resize(128));
  // 128 bytes give 16 slots, and key 3 takes one of them.
  table.Store(3);
  AbstractHashtable& base = table;
  // Called through the AbstractHashtable reference, so the overrides of the sequential table are
  // what answer.
  EXPECT_EQ(base.HitRate(), 0.0);
  base.NewSearch();
  EXPECT_EQ(base.HitRate(), 0.0);
  EXPECT_EQ(table.NumberOfSlots(), 16u);
  EXPECT_EQ(table.NumberOfFreeSlots(), 15u);
  EXPECT_TRUE(table.Contains(3));
}

TEST_F(HashtableBaseTest, WarnMinimumSizeTableGoesToStderrAndLogOnly) {
  LogCapture log;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // The warning goes to standard error and to the log, where it is tagged as not sent to xboard,
  // and nothing goes to standard output.
  WarnMinimumSizeTable("pawn hashtable");
  const std::string err = ::testing::internal::GetCapturedStderr();
  const std::string out = ::testing::internal::GetCapturedStdout();

  const std::string text =
      "WARNING: Failed to allocate enough memory for pawn hashtable. Allocating a minium size "
      "table instead.";
  EXPECT_EQ(err, text + "\n");
  EXPECT_EQ(out, "");
  EXPECT_EQ(log.Text(), text + " (not sent to xboard)\n");
}

}  // namespace
