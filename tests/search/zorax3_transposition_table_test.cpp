// The shared transposition table: sizes, probe and store cases, mate scores
// across plies, a busy bucket, the age, concurrent use, and bringing its
// pages into memory.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "board/board.h"
#include "board/move_generator.h"
#include "search/zorax3/search_flags.h"
#include "search/zorax3/transposition_table.h"

namespace {

using namespace ZoraxSearch::Zorax3Search;
using ZoraxEvaluation::PositionType;

BOARD Position(const char* fen) {
  BOARD board;
  board.SetFEN(fen);
  return board;
}

const char* const MIDDLE_GAME =
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8";

Move FirstMove(const BOARD& board) {
  return GenerateLegalMoveList(board).front();
}

TEST(Zorax3TranspositionTable, ResizeGivesAPowerOfTwoOfBuckets) {
  TranspositionTable table;
  EXPECT_EQ(table.NumberOfBuckets(), 256u);
  const std::pair<std::uint64_t, std::uint64_t> cases[] = {
      {0, 256}, {16383, 256}, {16384, 256}, {1000000, 8192}, {1u << 20, 16384}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    ASSERT_TRUE(table.Resize(c.first));
    EXPECT_EQ(table.NumberOfBuckets(), c.second);
    EXPECT_EQ(table.SizeInBytes(), 64 * c.second);
    EXPECT_EQ(table.NumberOfSlots(), 2 * c.second);
    EXPECT_EQ(table.NumberOfFreeSlots(), 2 * c.second);
    EXPECT_LT(table.NumberOfSlots() * table.SlotSize(), table.SizeInBytes());
  }
  EXPECT_EQ(table.SlotSize(), 24u);
  EXPECT_EQ(table.HitRate(), 0.0);
}

struct ProbeCase {
  bool fail_high;
  int stored_depth;
  int stored_bound;
  int probe_depth;
  int probe_bound;
  TTProbeResult expected;
};

TEST(Zorax3TranspositionTable, ProbeAnswersFromTheStoredBound) {
  const ProbeCase cases[] = {
      // Fail high at depth 128 with bound 50: value >= 50.
      {true, 128, 50, 128, 40, ttAtLeastBound},
      {true, 128, 50, 128, 50, ttAtLeastBound},
      {true, 128, 50, 128, 60, ttMoveOnly},
      {true, 128, 50, 192, 40, ttMoveOnly},
      {true, 128, 50, 64, 40, ttAtLeastBound},
      // Fail low at depth 64 with bound 10: value <= 9.
      {false, 64, 10, 64, 10, ttBelowBound},
      {false, 64, 10, 64, 9, ttMoveOnly},
      {false, 64, 10, 128, 10, ttMoveOnly},
      {false, 64, 10, 0, 100, ttBelowBound},
  };
  const BOARD board = Position(MIDDLE_GAME);
  const Move move = FirstMove(board);
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fail_high << " " << c.stored_bound << " -> "
                                    << c.probe_depth << " " << c.probe_bound);
    TranspositionTable table;
    TranspositionBucket::Store(table.BucketOf(board.Key()), board, move, c.stored_depth,
                               c.fail_high, c.stored_bound, ZoraxEvaluation::ptMiddlegame,
                               SearchFlags::MateThreat, table.Age());
    Move found = INVALID;
    PositionType type = ZoraxEvaluation::ptInvalid;
    unsigned flags = 0;
    EXPECT_EQ(table.Probe(board, c.probe_depth, c.probe_bound, found, type, flags), c.expected);
    EXPECT_EQ(found, move);
    EXPECT_EQ(type, ZoraxEvaluation::ptMiddlegame);
    EXPECT_EQ(flags, unsigned{SearchFlags::MateThreat});
    EXPECT_EQ(table.GetStoredMove(board), move);
  }
}

TEST(Zorax3TranspositionTable, BothBoundsOfOnePositionAreKept) {
  const BOARD board = Position(MIDDLE_GAME);
  const Move move = FirstMove(board);
  TranspositionTable table;
  auto& bucket = table.BucketOf(board.Key());
  // value >= 20 and value <= 29, both at depth 128.
  TranspositionBucket::Store(bucket, board, move, 128, true, 20, 1, 0, table.Age());
  TranspositionBucket::Store(bucket, board, move, 128, false, 30, 1, 0, table.Age());
  Move found;
  PositionType type;
  unsigned flags;
  EXPECT_EQ(table.Probe(board, 128, 20, found, type, flags), ttAtLeastBound);
  EXPECT_EQ(table.Probe(board, 128, 30, found, type, flags), ttBelowBound);
  EXPECT_EQ(table.Probe(board, 128, 25, found, type, flags), ttMoveOnly);
  EXPECT_EQ(table.NumberOfFreeSlots(), table.NumberOfSlots() - 1);
}

TEST(Zorax3TranspositionTable, FreshClearedAndForeignPositionsMiss) {
  const BOARD board = Position(MIDDLE_GAME);
  TranspositionTable table;
  Move found;
  PositionType type;
  unsigned flags;
  EXPECT_EQ(table.Probe(board, 0, 0, found, type, flags), ttMiss);
  TranspositionBucket::Store(table.BucketOf(board.Key()), board, FirstMove(board), 64, true, 0, 1,
                             0, table.Age());
  // Same key, other digest: the protection bits reject the entry.
  BOARD other = board;
  other.plies[other.ply].castling = 0;
  EXPECT_EQ(table.Probe(other, 0, 0, found, type, flags), ttMiss);
  table.Clear();
  EXPECT_EQ(table.Probe(board, 0, 0, found, type, flags), ttMiss);
  EXPECT_EQ(table.GetStoredMove(board), INVALID);
}

TEST(Zorax3TranspositionTable, MateScoresAreStoredRelativeToThePly) {
  // The same position at ply 2 and at ply 6.
  BOARD early;
  early.SetStartPosition();
  BOARD late = early;
  for (const char* text : {"g1f3", "g8f6"}) early.MakeMove(early.ParseMove(text));
  for (const char* text : {"g1f3", "g8f6", "f3g5", "f6g4", "g5f3", "g4f6"})
    late.MakeMove(late.ParseMove(text));
  ASSERT_EQ(early.Key(), late.Key());
  ASSERT_EQ(early.ply, 2);
  ASSERT_EQ(late.ply, 6);
  EXPECT_EQ(ScoreToTable(32000, 4), 32004);
  EXPECT_EQ(ScoreFromTable(32004, 4), 32000);
  EXPECT_EQ(ScoreFromTable(32004, 6), 31998);
  EXPECT_EQ(ScoreToTable(-32000, 4), -32004);
  EXPECT_EQ(ScoreToTable(100, 4), 100);

  TranspositionTable table;
  const Move move = FirstMove(early);
  // Mate found at ply 2: value >= 32000, four plies further on it is 31996.
  TranspositionBucket::Store(table.BucketOf(early.Key()), early, move, 64, true, 32000, 1, 0,
                             table.Age());
  Move found;
  PositionType type;
  unsigned flags;
  EXPECT_EQ(table.Probe(early, 64, 32000, found, type, flags), ttAtLeastBound);
  EXPECT_EQ(table.Probe(late, 64, 31996, found, type, flags), ttAtLeastBound);
  EXPECT_EQ(table.Probe(late, 64, 31997, found, type, flags), ttMoveOnly);
  // Being mated: value <= -32001 at ply 2 reads as <= -31997 at ply 6.
  TranspositionTable losing;
  TranspositionBucket::Store(losing.BucketOf(early.Key()), early, move, 64, false, -32000, 1, 0,
                             losing.Age());
  EXPECT_EQ(losing.Probe(early, 64, -32000, found, type, flags), ttBelowBound);
  EXPECT_EQ(losing.Probe(late, 64, -31996, found, type, flags), ttBelowBound);
  EXPECT_EQ(losing.Probe(late, 64, -31997, found, type, flags), ttMoveOnly);
}

TEST(Zorax3TranspositionTable, StoreIntoABusyOrTornBucketChangesNothing) {
  const BOARD board = Position(MIDDLE_GAME);
  TranspositionTable table;
  auto& bucket = table.BucketOf(board.Key());
  bucket.lock.store(1);
  TranspositionBucket::Store(bucket, board, FirstMove(board), 64, true, 0, 1, 0, table.Age());
  EXPECT_EQ(bucket.lock.load(), 1);
  EXPECT_EQ(table.NumberOfFreeSlots(), table.NumberOfSlots());
  bucket.lock.store(0);
  // A bucket whose check word is wrong is left alone by stores and missed by probes.
  bucket.check.store(12345);
  TranspositionBucket::Store(bucket, board, FirstMove(board), 64, true, 0, 1, 0, table.Age());
  EXPECT_EQ(table.NumberOfFreeSlots(), table.NumberOfSlots());
  bucket.check.store(0);
  TranspositionBucket::Store(bucket, board, FirstMove(board), 64, true, 0, 1, 0, table.Age());
  Move found;
  PositionType type;
  unsigned flags;
  EXPECT_EQ(table.Probe(board, 64, 0, found, type, flags), ttAtLeastBound);
  bucket.words[1].store(bucket.words[1].load() ^ 1);
  EXPECT_EQ(table.Probe(board, 64, 0, found, type, flags), ttMiss);
}

TEST(Zorax3TranspositionTable, AgeWrapsAndOldEntriesAreRefreshed) {
  TranspositionTable table;
  for (int i = 0; i < 127; ++i) table.NewSearch();
  EXPECT_EQ(table.Age(), 127);
  table.NewSearch();
  EXPECT_EQ(table.Age(), 0);

  const BOARD board = Position(MIDDLE_GAME);
  const Move move = FirstMove(board);
  auto& bucket = table.BucketOf(board.Key());
  TranspositionBucket::Store(bucket, board, move, 640, true, 100, 1, 0, table.Age());
  table.NewSearch();
  // A much shallower result of the next search keeps the old bound one ply shallower.
  TranspositionBucket::Store(bucket, board, move, 64, false, 50, 1, SearchFlags::MateThreat,
                             table.Age());
  const TranspositionBucket::Snapshot snapshot = bucket.Read();
  EXPECT_TRUE(snapshot.IsConsistent());
  EXPECT_EQ(snapshot.entries[0].lower_score, 100);
  EXPECT_EQ(snapshot.entries[0].lower_depth, 576);
  EXPECT_EQ(snapshot.entries[0].fields.Age(), table.Age());
  EXPECT_EQ(snapshot.entries[0].fields.GetFlags(), unsigned{SearchFlags::MateThreat});
  // A deep enough result replaces it.
  table.NewSearch();
  TranspositionBucket::Store(bucket, board, move, 640, false, 50, 1, 0, table.Age());
  const TranspositionBucket::Snapshot replaced = bucket.Read();
  EXPECT_EQ(replaced.entries[0].upper_score, 49);
  EXPECT_EQ(replaced.entries[0].lower_depth, NO_DEPTH);
  EXPECT_FALSE(replaced.entries[0].fields.BetaCutoff());
}

TEST(Zorax3TranspositionTable, ADeeperEntryStaysFirstAndAShallowerOneGoesSecond) {
  const BOARD a = Position(MIDDLE_GAME);
  BOARD b = a;
  const Move move = FirstMove(a);
  b.MakeMove(move);
  TranspositionTable table;
  TranspositionEntry entries[2] = {};
  MergeIntoBucket(entries, a, move, 640, true, 10, 1, 0, table.Age());
  MergeIntoBucket(entries, b, FirstMove(b), 64, true, 10, 1, 0, table.Age());
  EXPECT_EQ(entries[0].key, a.Key());
  EXPECT_EQ(entries[1].key, b.Key());
  // A deeper result of b displaces a into entry 1.
  MergeIntoBucket(entries, b, FirstMove(b), 960, true, 10, 1, 0, table.Age());
  EXPECT_EQ(entries[0].key, b.Key());
  EXPECT_EQ(entries[1].key, a.Key());
}

TEST(Zorax3TranspositionTable, ProtectionBitsAndFieldsText) {
  const BOARD board = Position(MIDDLE_GAME);
  EXPECT_LE(CollisionProtectionBits(board), 0xffffffu);
  BOARD black = board;
  black.MakeMove(FirstMove(black));
  EXPECT_NE(CollisionProtectionBits(board), CollisionProtectionBits(black));
  const HashEntryCompressedFields fields =
      HashEntryCompressedFields::Make(ComposeMove(12, 28, 1), true, 1, 3, 77, 5);
  EXPECT_EQ(fields.GetMove(), ComposeMove(12, 28, 1));
  EXPECT_TRUE(fields.BetaCutoff());
  EXPECT_EQ(fields.ProtectionBits(), 77u);
  EXPECT_EQ(fields.Age(), 5);
  const std::string text = fields.ToString();
  EXPECT_EQ(text.rfind("HashEntryCompressedFields{move=", 0), 0u);
  EXPECT_NE(text.find(", beta-cutoff=1, position-type=ptMiddlegame, "
                      "search-flags=SearchFlags{OnlyOnePossibleMove|MateThreat}, "
                      "hash-collision-protection-bits=77, age-counter=5}"),
            std::string::npos);
}

// Positions from random games, each with a value v: stores say value >= v
// and value <= v; no probe may ever contradict that or return another
// position's move, however the eight threads interleave on 256 buckets.
TEST(Zorax3TranspositionTable, ConcurrentStoresNeverYieldATornEntry) {
  struct Sample {
    BOARD board;
    Move move;
    int value;
  };
  std::vector<Sample> samples;
  std::set<std::uint64_t> keys;
  std::mt19937 random(7);
  while (samples.size() < 3000) {
    BOARD board;
    board.SetStartPosition();
    for (int ply = 0; ply < 60 && samples.size() < 3000; ++ply) {
      const std::vector<Move> moves = GenerateLegalMoveList(board);
      if (moves.empty() || board.IsDrawByRule()) break;
      const Move move = moves[random() % moves.size()];
      // One value per position.
      if (keys.insert(board.Key()).second)
        samples.push_back({board, move, static_cast<int>(random() % 2001) - 1000});
      board.MakeMove(move);
    }
  }
  TranspositionTable table;
  std::atomic<int> wrong{0}, decided{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 local(t);
      for (int i = 0; i < 60000; ++i) {
        const Sample& s = samples[local() % samples.size()];
        auto& bucket = table.BucketOf(s.board.Key());
        const int depth = 64 * static_cast<int>(local() % 8);
        if (local() & 1)
          TranspositionBucket::Store(bucket, s.board, s.move, depth, true, s.value, 1, 0, 0);
        else
          TranspositionBucket::Store(bucket, s.board, s.move, depth, false, s.value + 1, 1, 0, 0);
        const Sample& p = samples[local() % samples.size()];
        const int bound = p.value + static_cast<int>(local() % 41) - 20;
        Move found = INVALID;
        PositionType type;
        unsigned flags;
        const TTProbeResult r = table.Probe(p.board, 0, bound, found, type, flags);
        if (r == ttMiss) continue;
        if (found != p.move) ++wrong;
        if (r == ttAtLeastBound && !(p.value >= bound)) ++wrong;
        if (r == ttBelowBound && !(p.value < bound)) ++wrong;
        if (r != ttMoveOnly) ++decided;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GT(decided.load(), 0);
}

// Pages of the table's bucket array that the kernel has mapped.
std::uint64_t ResidentPages(const TranspositionTable& table) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident(table.SizeInBytes() / page);
  void* start = const_cast<TranspositionBucket*>(&table.BucketOf(0));
  if (mincore(start, table.SizeInBytes(), resident.data()) != 0) return 0;
  return static_cast<std::uint64_t>(
      std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
}

TEST(Zorax3TranspositionTable, BringInPagesMapsEveryPageAndKeepsTheEntries) {
  TranspositionTable table;
  ASSERT_TRUE(table.Resize(8u << 20));
  const std::uint64_t pages =
      table.SizeInBytes() / static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  const BOARD board = Position(MIDDLE_GAME);
  const Move move = FirstMove(board);
  TranspositionBucket::Store(table.BucketOf(board.Key()), board, move, 128, true, 50, 0, 0,
                             table.Age());
  // A cancelled run stops at once; a fresh table is mapped only where written.
  std::atomic<bool> cancelled{true};
  EXPECT_FALSE(table.BringInPages(cancelled));
  EXPECT_LT(ResidentPages(table), pages);
  cancelled = false;
  EXPECT_TRUE(table.BringInPages(cancelled));
  EXPECT_EQ(ResidentPages(table), pages);
  // The stored entry is untouched and every other bucket still empty.
  Move stored = 0;
  PositionType type{};
  unsigned flags = 0;
  EXPECT_EQ(table.Probe(board, 128, 40, stored, type, flags), ttAtLeastBound);
  EXPECT_EQ(stored, move);
  EXPECT_EQ(table.NumberOfFreeSlots(), table.NumberOfSlots() - 1);
}

TEST(Zorax3SearchFlags, TextAndValidity) {
  EXPECT_EQ(SearchFlags::ToString(0), "SearchFlags{}");
  EXPECT_EQ(SearchFlags::ToString(3), "SearchFlags{OnlyOnePossibleMove|MateThreat}");
  EXPECT_EQ(SearchFlags::ToString(12), "SearchFlags{QueenAttackedTrue|QueenAttackedFalse}");
  EXPECT_EQ(SearchFlags::ToString(0xf0), "SearchFlags{}");
  EXPECT_FALSE(SearchFlags::IsValid(12));
  EXPECT_TRUE(SearchFlags::IsValid(7));
}

TEST(Zorax3SearchFlags, ConsistencyWithAPosition) {
  // White queen on d4 attacked by the knight on f5; one legal move for black after Qd8+.
  const BOARD attacked = Position("4k3/8/8/5n2/3Q4/8/8/4K3 w - - 0 1");
  const BOARD safe = Position("4k3/8/8/8/3Q4/8/8/4K3 w - - 0 1");
  const BOARD no_queen = Position("4k3/8/8/8/3R4/8/8/4K3 w - - 0 1");
  const BOARD forced = Position("k7/8/1K6/8/8/8/8/7R b - - 0 1");
  EXPECT_TRUE(SearchFlags::IsConsistent(SearchFlags::QueenAttackedTrue, attacked));
  EXPECT_FALSE(SearchFlags::IsConsistent(SearchFlags::QueenAttackedFalse, attacked));
  EXPECT_TRUE(SearchFlags::IsConsistent(SearchFlags::QueenAttackedFalse, safe));
  EXPECT_FALSE(SearchFlags::IsConsistent(SearchFlags::QueenAttackedTrue, no_queen));
  EXPECT_FALSE(SearchFlags::IsConsistent(12, safe));
  EXPECT_TRUE(SearchFlags::IsConsistent(SearchFlags::OnlyOnePossibleMove, forced));
  EXPECT_FALSE(SearchFlags::IsConsistent(SearchFlags::OnlyOnePossibleMove, safe));
  EXPECT_TRUE(SearchFlags::IsConsistent(SearchFlags::MateThreat, safe));
}

}  // namespace
