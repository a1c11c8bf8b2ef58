// The used-slot count of the per-worker caches, which the hash-table display
// reads from another thread while the worker stores.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "evaluation/evaluation_hash_table.h"
#include "evaluation/pawn_hash_table.h"

using namespace ZoraxEvaluation;

TEST(CacheFillCount, FollowsEveryKindOfStore) {
  EVALUATION_HASH_TABLE table;
  const std::uint64_t slots = table.NumberOfSlots();
  table.Store({5, 1});
  EXPECT_EQ(table.NumberOfFreeSlots(), slots - 1);
  // Another key in the same slot: still one used slot.
  table.Store({5 + slots, 2});
  EXPECT_EQ(table.NumberOfFreeSlots(), slots - 1);
  // Key 0 (which lives in slot 0) leaves its slot empty.
  table.Store({slots, 3});
  EXPECT_EQ(table.NumberOfFreeSlots(), slots - 2);
  table.Store({0, 4});
  EXPECT_EQ(table.NumberOfFreeSlots(), slots - 1);
  table.Store({0, 5});
  EXPECT_EQ(table.NumberOfFreeSlots(), slots - 1);

  PAWN_HASH_TABLE pawns;
  PawnHashEntry entry{};
  entry.key = 77;
  pawns.Store(entry);
  EXPECT_EQ(pawns.NumberOfFreeSlots(), pawns.NumberOfSlots() - 1);
  pawns.Store(entry);
  EXPECT_EQ(pawns.NumberOfFreeSlots(), pawns.NumberOfSlots() - 1);
  pawns.Clear();
  EXPECT_EQ(pawns.NumberOfFreeSlots(), pawns.NumberOfSlots());

  // New memory (any size, also the same one) starts with every slot free.
  for (std::uint64_t bytes : {table.SizeInBytes() * 2, table.SizeInBytes()}) {
    table.Store({7, 1});
    ASSERT_TRUE(table.Resize(bytes));
    EXPECT_EQ(table.NumberOfFreeSlots(), table.NumberOfSlots()) << bytes;
  }
}

TEST(CacheFillCount, CanBeReadWhileTheOwnerStores) {
  EVALUATION_HASH_TABLE table;
  ASSERT_TRUE(table.Resize(1 << 16));
  const std::uint64_t slots = table.NumberOfSlots();
  std::atomic<bool> stored{false};
  std::thread worker([&] {
    for (std::uint64_t key = 1; key <= slots; ++key) table.Store({key, 0});
    stored = true;
  });
  // Only new keys go in, so the free count never grows.
  std::uint64_t last = slots;
  while (!stored) {
    const std::uint64_t free = table.NumberOfFreeSlots();
    EXPECT_LE(free, last);
    last = free;
  }
  worker.join();
  EXPECT_EQ(table.NumberOfFreeSlots(), 0u);
}
