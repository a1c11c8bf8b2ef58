/*
 * Exercises the two evaluation caches: a pawn table of 112-byte slots keyed by pawn key and
 * position type, and a score table of 16-byte slots that answers whether a stored score reaches a
 * bound. Both round a requested byte size down to a power-of-two slot count with a floor. Both
 * empty themselves on a successful resize and keep their slots and entries when a resize fails.
 * Pawn entries are placed by the pawn key xored with a per-type class key, and a probe fills an
 * EvaluationWorkArea only on a hit. StoreCaches, reached through an EvaluatorState holding both
 * tables, writes the score and, unless the pawn data came from the cache or the type is a forced
 * mate, the pawn entry.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "evaluation/evaluation_caches.h"
#include "evaluation/evaluation_hash_table.h"
#include "evaluation/evaluator_state.h"
#include "evaluation/pawn_hash_table.h"
#include "evaluation/pawn_sets.h"
#include "evaluation_test_board.h"

using namespace ZoraxEvaluation;
using evaluation_test::BoardFromFen;

namespace {

// The slot count is the largest power of two whose slots times 112 fits in the byte count, never
// fewer than 64: 14335 / 112 is just under 128, so 64; 1000000 / 112 is about 8928, so 8192.
TEST(PawnHashTable, ResizeRule) {
  struct Case {
    std::uint64_t bytes, slots;
  } cases[] = {{0, 64},      {7168, 64},      {7169, 64},      {14335, 64},
               {14336, 128}, {1000000, 8192}, {1u << 20, 8192}};
  PAWN_HASH_TABLE table;
  EXPECT_EQ(table.NumberOfSlots(), 64u);
  EXPECT_EQ(table.SizeInBytes(), 7168u);
  // Every resize in the sequence ends with all slots free, so nothing stored under an earlier size
  // carries over.
  for (const Case& c : cases) {
    ASSERT_TRUE(table.Resize(c.bytes)) << c.bytes;
    EXPECT_EQ(table.NumberOfSlots(), c.slots) << c.bytes;
    EXPECT_EQ(table.SizeInBytes(), c.slots * 112) << c.bytes;
    EXPECT_EQ(table.NumberOfFreeSlots(), c.slots) << c.bytes;
  }
}

// Same rule with 16-byte slots and a floor of 32: 1023 / 16 is under 64, giving 32, while one byte
// short of 1 MiB drops from 65536 to 32768 slots.
TEST(EvaluationHashTable, ResizeRule) {
  struct Case {
    std::uint64_t bytes, slots;
  } cases[] = {{0, 32}, {512, 32}, {1023, 32}, {1024, 64}, {1048576, 65536}, {1048575, 32768}};
  EVALUATION_HASH_TABLE table;
  EXPECT_EQ(table.NumberOfSlots(), 32u);
  EXPECT_EQ(table.SizeInBytes(), 512u);
  for (const Case& c : cases) {
    ASSERT_TRUE(table.Resize(c.bytes)) << c.bytes;
    EXPECT_EQ(table.NumberOfSlots(), c.slots) << c.bytes;
    EXPECT_EQ(table.SizeInBytes(), c.slots * 16) << c.bytes;
  }
}

TEST(Caches, FixedFigures) {
  PAWN_HASH_TABLE pawns;
  EVALUATION_HASH_TABLE scores;
  EXPECT_EQ(pawns.SlotSize(), 112u);
  EXPECT_EQ(scores.SlotSize(), 16u);
  EXPECT_EQ(pawns.Name(), "pawn hashtable");
  EXPECT_EQ(scores.Name(), "evaluation hashtable");
  // HitRate stays 0 after a store, so stores are not counted as lookups, and NewSearch leaves the
  // stored entry probeable.
  scores.Store({7, 100});
  EXPECT_EQ(scores.HitRate(), 0.0);
  scores.NewSearch();
  EXPECT_EQ(scores.Probe(7, 100), EVAL_AT_LEAST);
}

// Probe(key, bound) answers EVAL_AT_LEAST when the stored score is at least the bound, EVAL_BELOW
// when it is lower, and EVAL_MISS when the slot holds another key.
TEST(EvaluationHashTable, ProbeAnswersTheBoundTest) {
  EVALUATION_HASH_TABLE table;
  const std::uint64_t key = 0x5a5a5a5a00000003ull;
  const std::uint64_t same_slot = key + 32 * 1000;  // equal low bits
  table.Store({key, 40});
  EXPECT_EQ(table.Probe(key, 40), EVAL_AT_LEAST);
  EXPECT_EQ(table.Probe(key, -32767), EVAL_AT_LEAST);
  EXPECT_EQ(table.Probe(key, 41), EVAL_BELOW);
  // Adding 32000, a multiple of 32, keeps the slot index of the 32-slot table but changes the key,
  // so the stored entry does not answer for it.
  EXPECT_EQ(table.Probe(same_slot, 40), EVAL_MISS);
  // A store overwrites the slot whatever it held.
  table.Store({same_slot, -7});
  // After the overwrite the first key finds a foreign key in its slot and misses.
  EXPECT_EQ(table.Probe(key, 40), EVAL_MISS);
  EXPECT_EQ(table.Probe(same_slot, -7), EVAL_AT_LEAST);
  EXPECT_EQ(table.Probe(same_slot, -6), EVAL_BELOW);
}

TEST(EvaluationHashTable, FreeSlotsClearAndResize) {
  EVALUATION_HASH_TABLE table;
  EXPECT_EQ(table.NumberOfFreeSlots(), 32u);
  for (std::uint64_t key = 1; key <= 5; ++key) table.Store({key, 0});
  // 33 & 31 is 1, so this store replaces key 1's entry and only five slots are taken: 32 - 5 = 27
  // free.
  table.Store({33, 0});  // the slot of key 1 again
  EXPECT_EQ(table.NumberOfFreeSlots(), 27u);
  table.Clear();
  EXPECT_EQ(table.NumberOfFreeSlots(), 32u);
  EXPECT_EQ(table.NumberOfSlots(), 32u);
  table.Store({3, 0});
  // 4096 / 16 gives 256 slots; the resize drops key 3, so its probe misses.
  ASSERT_TRUE(table.Resize(4096));
  EXPECT_EQ(table.NumberOfFreeSlots(), 256u);
  EXPECT_EQ(table.Probe(3, 0), EVAL_MISS);
}

TEST(Caches, FailedResizeKeepsTheTable) {
  PAWN_HASH_TABLE pawns;
  EVALUATION_HASH_TABLE scores;
  ASSERT_TRUE(pawns.Resize(14336));
  ASSERT_TRUE(scores.Resize(1024));
  PawnHashEntry entry{};
  entry.key = 77;
  entry.type = ptPawnEndgame;
  pawns.Store(entry);
  scores.Store({77, 12});
  // Sizes too large to allocate make Resize return false, and both tables must keep their 128 and
  // 64 slots and their one stored entry each.
  for (std::uint64_t bytes : {UINT64_MAX, UINT64_MAX / 2, std::uint64_t{1} << 60}) {
    EXPECT_FALSE(pawns.Resize(bytes)) << bytes;
    EXPECT_FALSE(scores.Resize(bytes)) << bytes;
  }
  EXPECT_EQ(pawns.NumberOfSlots(), 128u);
  EXPECT_EQ(pawns.SizeInBytes(), 128u * 112);
  EXPECT_EQ(pawns.NumberOfFreeSlots(), 127u);
  EXPECT_EQ(scores.NumberOfSlots(), 64u);
  EXPECT_EQ(scores.Probe(77, 12), EVAL_AT_LEAST);
  EvaluationWorkArea work;
  work.Clear();
  EXPECT_TRUE(pawns.Probe(77, ptPawnEndgame, work, 0, 0));
}

TEST(EvaluationHashTable, ScoresKeepTheirLow16Bits) {
  EVALUATION_HASH_TABLE table;
  // 40000 does not fit in an int16; the cast wraps it to 40000 - 65536 = -25536, the value the
  // probes test against.
  table.Store({9, static_cast<std::int16_t>(40000)});
  EXPECT_EQ(table.Probe(9, -25536), EVAL_AT_LEAST);
  EXPECT_EQ(table.Probe(9, -25535), EVAL_BELOW);
}

TEST(PawnHashTable, ClassKeysAndSlots) {
  PAWN_HASH_TABLE table;
  // 1 << 20 bytes gives 8192 slots, so the index keeps the low 13 bits of the xored key.
  ASSERT_TRUE(table.Resize(1 << 20));
  for (int t = 0; t < POSITION_TYPE_COUNT; ++t) {
    const PositionType type = static_cast<PositionType>(t);
    // Each type's class key is the Zobrist piece-square value for index t on square 0, and the
    // slot index is the pawn key xored with it and masked to the table size.
    EXPECT_EQ(PositionTypeClassKey(type), board_tables.zobrist_piece_square[t][0]);
    EXPECT_EQ(table.SlotIndex(0x1234, type),
              (0x1234 ^ board_tables.zobrist_piece_square[t][0]) & (table.NumberOfSlots() - 1));
  }
  // At this size the opening and middlegame entries of one pawn key land in different slots.
  EXPECT_NE(table.SlotIndex(0x1234, ptOpening), table.SlotIndex(0x1234, ptMiddlegame));
}

TEST(PawnHashTable, HitOnlyUnderTheSameType) {
  const BOARD board = BoardFromFen("4k3/pp3p1p/2p3p1/3pP3/3P1P2/2P5/PP4PP/4K3 w - - 0 1");
  const SquareSet white_pawns = board.sides[WHITE].pawns;
  const SquareSet black_pawns = board.sides[BLACK].pawns;
  EvaluationWorkArea work;
  work.Clear();
  BuildPassedPawns(board, work);
  ComputePawnMaps(work, board);
  work.pawn_score = PackScore(30, -20);
  // A non-default score and wing counter let a hit be told apart from a cleared area.
  work.wing_counters[BLACK].defence[CENTRE_WING] = -5;
  const std::uint64_t pawn_key = board.Current().pawn_key;

  PAWN_HASH_TABLE table;
  table.Store(PackPawnEntry(work, pawn_key, ptMiddlegame));
  // The default 64-slot table less the one stored entry.
  EXPECT_EQ(table.NumberOfFreeSlots(), 63u);

  EvaluationWorkArea probe;
  probe.Clear();
  // Set beforehand so that each miss must reset it to false.
  probe.pawn_entry_hit = true;
  EXPECT_FALSE(table.Probe(pawn_key, ptOpening, probe, white_pawns, black_pawns));
  EXPECT_FALSE(probe.pawn_entry_hit);
  // Flipping the key's low bit misses even under the stored type.
  EXPECT_FALSE(table.Probe(pawn_key ^ 1, ptMiddlegame, probe, white_pawns, black_pawns));
  EXPECT_FALSE(probe.pawn_entry_hit);
  // A miss leaves the pawn sets as Clear left them.
  EXPECT_EQ(probe.pawns[WHITE].isolated_pawns, 0u);

  // The hit copies the stored score, wing counters, pawn sets and closedness into the probing
  // area.
  ASSERT_TRUE(table.Probe(pawn_key, ptMiddlegame, probe, white_pawns, black_pawns));
  EXPECT_TRUE(probe.pawn_entry_hit);
  EXPECT_EQ(probe.pawn_score, work.pawn_score);
  EXPECT_EQ(probe.wing_counters[BLACK].defence[CENTRE_WING], -5);
  EXPECT_EQ(probe.pawns[WHITE].isolated_pawns, work.pawns[WHITE].isolated_pawns);
  EXPECT_EQ(probe.pawns[BLACK].passed_pawns, work.pawns[BLACK].passed_pawns);
  EXPECT_EQ(probe.closedness, work.closedness);
}

TEST(PawnHashTable, SameSlotUnderAnotherTypeIsAMiss) {
  // Two types whose class keys agree in the index bits of a 64-slot table.
  PAWN_HASH_TABLE table;
  const std::uint64_t key = 0xfeedface12345678ull;
  // Finds the first pair of types whose class keys send this key to the same one of 64 slots; if
  // no pair exists, the assertion below stops the test.
  int first = -1, second = -1;
  for (int a = 0; a < POSITION_TYPE_COUNT && first < 0; ++a)
    for (int b = a + 1; b < POSITION_TYPE_COUNT && first < 0; ++b)
      if (table.SlotIndex(key, PositionType(a)) == table.SlotIndex(key, PositionType(b))) {
        first = a;
        second = b;
      }
  ASSERT_GE(first, 0);
  PawnHashEntry entry{};
  entry.key = key;
  entry.type = static_cast<std::uint8_t>(first);
  // The entry records its type, so a probe under the other type finds the slot occupied yet
  // misses.
  table.Store(entry);
  EvaluationWorkArea work;
  work.Clear();
  EXPECT_FALSE(table.Probe(key, PositionType(second), work, 0, 0));
  EXPECT_FALSE(work.pawn_entry_hit);
  EXPECT_TRUE(table.Probe(key, PositionType(first), work, 0, 0));
  EXPECT_TRUE(work.pawn_entry_hit);
}

TEST(StoreCaches, StoresWhatTheEvaluationComputed) {
  PAWN_HASH_TABLE pawns;
  EVALUATION_HASH_TABLE scores;
  EvaluatorState state(&pawns, &scores);
  const BOARD board = BoardFromFen("4k3/pp3p1p/2p3p1/3pP3/3P1P2/2P5/PP4PP/4K3 b - - 0 1");
  const SquareSet white_pawns = board.sides[WHITE].pawns;
  const SquareSet black_pawns = board.sides[BLACK].pawns;
  EvaluationWorkArea work;
  work.Clear();
  BuildPassedPawns(board, work);
  ComputePawnMaps(work, board);
  work.endgame_pawn_score = 33;

  // The score -150 goes into the score table under the board key, and the computed pawn data into
  // the pawn table under the pawn key and type.
  StoreCaches(state, work, board, ptPawnEndgame, -150);
  EXPECT_EQ(scores.Probe(board.Key(), -150), EVAL_AT_LEAST);
  EXPECT_EQ(scores.Probe(board.Key(), -149), EVAL_BELOW);
  EvaluationWorkArea probe;
  probe.Clear();
  ASSERT_TRUE(
      pawns.Probe(board.Current().pawn_key, ptPawnEndgame, probe, white_pawns, black_pawns));
  EXPECT_EQ(probe.endgame_pawn_score, 33);

  // Pawn data from the cache, and forced mates, store no pawn entry.
  pawns.Clear();
  // Pawn data flagged as coming from the pawn cache is not stored again, nor is any entry for
  // ptForceMateEndgame, while both calls still store the score 10.
  work.pawn_entry_hit = true;
  StoreCaches(state, work, board, ptPawnEndgame, 10);
  work.pawn_entry_hit = false;
  StoreCaches(state, work, board, ptForceMateEndgame, 10);
  EXPECT_EQ(pawns.NumberOfFreeSlots(), pawns.NumberOfSlots());
  EXPECT_EQ(scores.Probe(board.Key(), 10), EVAL_AT_LEAST);
  EXPECT_EQ(scores.Probe(board.Key(), 11), EVAL_BELOW);
}

}  // namespace
