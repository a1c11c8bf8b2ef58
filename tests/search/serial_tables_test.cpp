// The serial transposition table's store and replacement rules, and the
// history table.
#include <gtest/gtest.h>

#include "search/serial/history_table.h"
#include "search/serial/serial_transposition_table.h"

namespace {

using namespace ZoraxSearch::Zorax2;
using ZoraxEvaluation::PositionType;

TranspositionEntry Bounds(std::uint64_t key, int lower, int lower_depth, int upper, int upper_depth,
                          bool fail_high, Move move = 0) {
  TranspositionEntry e{};
  e.key = key;
  e.lower = std::int16_t(lower);
  e.upper = std::int16_t(upper);
  e.lower_depth = std::int16_t(lower_depth);
  e.upper_depth = std::int16_t(upper_depth);
  e.packed = move | (fail_high ? TTBits::LOWER_BOUND : 0);
  return e;
}

int ProbeAnswer(const TRANSPOSITION_TABLE& table, std::uint64_t key, int ply, int depth,
                int bound) {
  Move move;
  PositionType type;
  unsigned flags;
  return table.Probe(key, ply, depth, bound, move, type, flags);
}

TEST(SerialTranspositionTable, SizesAndGenerations) {
  TRANSPOSITION_TABLE table;
  for (std::uint64_t bytes : {std::uint64_t{0}, std::uint64_t{12288}}) {
    ASSERT_TRUE(table.Resize(bytes));
    EXPECT_EQ(table.NumberOfBuckets(), 256u);
    EXPECT_EQ(table.NumberOfSlots(), 512u);
    EXPECT_EQ(table.SizeInBytes(), 12288u);
  }
  ASSERT_TRUE(table.Resize(1000000));
  EXPECT_EQ(table.NumberOfBuckets(), 16384u);
  EXPECT_EQ(table.NumberOfFreeSlots(), table.NumberOfSlots());
  EXPECT_EQ(table.Name(), "Zorax 2 transposition table");
  EXPECT_EQ(table.GetGeneration(), 1u);
  for (std::uint32_t i = 0; i < TRANSPOSITION_TABLE::MAX_GENERATION; ++i) table.NewSearch();
  EXPECT_EQ(table.GetGeneration(), 1u);
}

TEST(SerialTranspositionTable, ProbeAnswersAndMateDistances) {
  TRANSPOSITION_TABLE table;
  // Only an upper bound 40 at depth 320.
  table.Store(Bounds(0x1001, NO_LOWER_BOUND, NO_DEPTH, 40, 320, false, 77));
  EXPECT_EQ(ProbeAnswer(table, 0x1001, 3, 320, 41), TRANSPOSITION_TABLE::BELOW_BOUND);
  EXPECT_EQ(ProbeAnswer(table, 0x1001, 3, 256, 41), TRANSPOSITION_TABLE::BELOW_BOUND);
  EXPECT_EQ(ProbeAnswer(table, 0x1001, 3, 320, 40), TRANSPOSITION_TABLE::NO_ANSWER);
  EXPECT_EQ(ProbeAnswer(table, 0x1001, 3, 384, 41), TRANSPOSITION_TABLE::NO_ANSWER);
  EXPECT_EQ(ProbeAnswer(table, 0x2002, 3, 0, 0), TRANSPOSITION_TABLE::MISS);
  Move move;
  int depth;
  ASSERT_TRUE(table.GetMove(0x1001, move, depth));
  EXPECT_EQ(move, 77u);
  EXPECT_EQ(depth, 320);
  // A mate score stored at ply 0 (32760) reads 32756 at ply 4.
  table.Store(Bounds(0x3003, 32760, 64, NO_UPPER_BOUND, NO_DEPTH, true));
  EXPECT_EQ(ProbeAnswer(table, 0x3003, 4, 64, 32756), TRANSPOSITION_TABLE::AT_LEAST_BOUND);
  EXPECT_EQ(ProbeAnswer(table, 0x3003, 4, 64, 32757), TRANSPOSITION_TABLE::NO_ANSWER);
}

TEST(SerialTranspositionTable, ReplacementAndTightening) {
  TRANSPOSITION_TABLE table;
  const std::uint64_t a = 0x100, b = 0x200, c = 0x300;  // one bucket
  table.Store(Bounds(a, 10, 128, NO_UPPER_BOUND, NO_DEPTH, true));
  table.Store(Bounds(b, 20, 64, NO_UPPER_BOUND, NO_DEPTH, true));
  const TranspositionBucket& bucket = table.BucketOf(a);
  // The deeper entry of the current search stays first.
  EXPECT_EQ(bucket.entries[0].key, a);
  EXPECT_EQ(bucket.entries[1].key, b);

  // Both from an earlier search: the new entry goes first, the old first
  // entry goes second, marked stale.
  table.NewSearch();
  table.Store(Bounds(c, 5, 64, NO_UPPER_BOUND, NO_DEPTH, true));
  EXPECT_EQ(bucket.entries[0].key, c);
  EXPECT_EQ(bucket.entries[1].key, a);
  EXPECT_EQ(bucket.entries[1].Generation(), 0u);

  // A shallower result for a deeper stored key tightens it in place and
  // moves it first over a shallower entry.
  table.Store(Bounds(a, NO_LOWER_BOUND, NO_DEPTH, 30, 128, false));
  EXPECT_EQ(bucket.entries[0].key, a);
  EXPECT_EQ(bucket.entries[0].lower, 10);
  EXPECT_EQ(bucket.entries[0].upper, 30);
  EXPECT_EQ(bucket.entries[0].lower_depth, 128);
  EXPECT_EQ(bucket.entries[0].Generation(), table.GetGeneration());
  // A bound that crosses the stored one does not tighten it.
  table.Store(Bounds(a, 50, 64, NO_UPPER_BOUND, NO_DEPTH, true));
  EXPECT_EQ(bucket.entries[0].lower, 10);

  // A deeper result takes over the stored tighter bound of equal depth.
  table.Store(Bounds(a, 12, 192, NO_UPPER_BOUND, NO_DEPTH, true));
  EXPECT_EQ(bucket.entries[0].key, a);
  EXPECT_EQ(bucket.entries[0].lower, 12);
  EXPECT_EQ(bucket.entries[0].lower_depth, 192);
  EXPECT_EQ(bucket.entries[0].upper, 30);
  EXPECT_EQ(bucket.entries[0].upper_depth, 128);
  // A new key shallower than the current first entry goes second.
  table.Store(Bounds(b, 1, 64, NO_UPPER_BOUND, NO_DEPTH, true));
  EXPECT_EQ(bucket.entries[0].key, a);
  EXPECT_EQ(bucket.entries[1].key, b);
}

TEST(SerialHistoryTable, BonusesBucketsAndStamps) {
  auto table = std::make_unique<HistoryTable>();
  table->Clear();
  const Move move = ComposeMove(12, 28, 1);
  EXPECT_EQ(table->Value(move, 0, 5), 0);
  table->Update(move, 0, 320, 20);  // buckets 2 and 1
  EXPECT_EQ(table->Value(move, 0, 20), 52);
  EXPECT_EQ(table->Value(move, 0, 5), 0);
  EXPECT_EQ(table->Value(move, 1, 20), 0);
  table->Update(move, 0, 63, 3);  // buckets 1 and 0
  EXPECT_EQ(table->Value(move, 0, 5), 1);
  for (int i = 0; i < 3000; ++i) table->Update(move, 0, 320, 20);
  EXPECT_EQ(table->Value(move, 0, 20), 65535);
  table->AdvanceBucket(2);
  EXPECT_EQ(table->Value(move, 0, 20), 65535);  // bucket 1 alone is full
  table->NewGeneration();
  EXPECT_EQ(table->Value(move, 0, 20), 0);

  PrincipalVariationArray rows{};
  UpdatePrincipalVariation(rows, 42, 5);
  EXPECT_EQ(rows[5][0], 42u);
  EXPECT_EQ(rows[5][1], 0u);
}

}  // namespace
