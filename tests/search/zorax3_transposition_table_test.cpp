// The shared transposition table: sizes, probe and store cases, mate scores
// across plies, a busy bucket, the age, concurrent use, and bringing its
// pages into memory.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "board/board.h"
#include "board/move_generator.h"
#include "search/zorax3/search_flags.h"
#include "search/zorax3/table_preparation.h"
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

const char* const START_POSITION = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// CollisionProtectionBits of the start position, worked out below.
constexpr std::uint32_t START_POSITION_DIGEST = 0xfede1f;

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

// The table's age in the merge cases.
constexpr int CURRENT_AGE = 5;

// One entry of a crafted bucket, field by field.
struct EntryFields {
  std::uint64_t key;
  int lower, upper, lower_depth, upper_depth;
  Move move;
  bool beta_cutoff;
  unsigned type, flags;
  std::uint32_t protection;
  int age;
};

TranspositionEntry ToEntry(const EntryFields& e) {
  TranspositionEntry entry;
  entry.key = e.key;
  entry.lower_score = static_cast<std::int16_t>(e.lower);
  entry.upper_score = static_cast<std::int16_t>(e.upper);
  entry.lower_depth = static_cast<std::int16_t>(e.lower_depth);
  entry.upper_depth = static_cast<std::int16_t>(e.upper_depth);
  entry.fields =
      HashEntryCompressedFields::Make(e.move, e.beta_cutoff, e.type, e.flags, e.protection, e.age);
  return entry;
}

void Load(TranspositionBucket& bucket, const EntryFields (&entries)[2]) {
  const TranspositionEntry loaded[2] = {ToEntry(entries[0]), ToEntry(entries[1])};
  std::uint64_t words[6];
  std::memcpy(words, loaded, sizeof(words));
  for (int i = 0; i < 6; ++i) bucket.words[i].store(words[i]);
  bucket.check.store(CheckWord(loaded));
  bucket.lock.store(0);
}

void ExpectEntry(const TranspositionEntry& actual, const EntryFields& expected) {
  EXPECT_EQ(actual.key, expected.key);
  EXPECT_EQ(actual.lower_score, expected.lower);
  EXPECT_EQ(actual.upper_score, expected.upper);
  EXPECT_EQ(actual.lower_depth, expected.lower_depth);
  EXPECT_EQ(actual.upper_depth, expected.upper_depth);
  EXPECT_EQ(actual.fields.GetMove(), expected.move);
  EXPECT_EQ(actual.fields.BetaCutoff(), expected.beta_cutoff);
  EXPECT_EQ(static_cast<unsigned>(actual.fields.GetPositionType()), expected.type);
  EXPECT_EQ(actual.fields.GetFlags(), expected.flags);
  EXPECT_EQ(actual.fields.ProtectionBits(), expected.protection);
  EXPECT_EQ(actual.fields.Age(), expected.age);
}

// Every rule of the merge on a crafted bucket: where a result is placed, the
// refresh of an older entry 0, the reset of an older entry 1, each guard of
// the one-bound tightening and the bounds taken over from the matched entry.
// The position is the start position (key K, protection bits worked out
// below); X and Y are other positions.
TEST(Zorax3TranspositionTable, StoreMergesByTheRules) {
  const BOARD board = Position(START_POSITION);
  const std::uint64_t K = board.Key();
  const std::uint64_t X = K ^ 0x5555, Y = K ^ 0xaaaa;
  const Move stored_move = board.ParseMove("g1f3");
  const Move new_move = board.ParseMove("e2e4");
  const int A = CURRENT_AGE;
  const int OLD = CURRENT_AGE - 1;  // an earlier search
  const int NL = NO_LOWER_SCORE, NU = NO_UPPER_SCORE, ND = NO_DEPTH;
  // Stored entries: move g1f3, type 3, flags 1, protection bits 0x1234.
  auto stored = [&](std::uint64_t key, int lower, int upper, int lower_depth, int upper_depth,
                    bool beta_cutoff, int age) {
    return EntryFields{key,         lower, upper, lower_depth, upper_depth, stored_move,
                       beta_cutoff, 3,     1,     0x1234,      age};
  };
  // A new entry that keeps the stored position type (3).
  auto kept_type = [](EntryFields e) {
    e.type = 3;
    return e;
  };
  // The stored entry with the new search's flags (2), age and protection bits.
  auto refreshed = [&](EntryFields e) {
    e.flags = 2;
    e.age = A;
    e.protection = START_POSITION_DIGEST;
    return e;
  };
  // A new entry of K: move e2e4, type 1, flags 2, the board's bits.
  auto fresh = [&](int lower, int upper, int lower_depth, int upper_depth, bool beta_cutoff,
                   int age = CURRENT_AGE) {
    return EntryFields{K,           lower, upper, lower_depth,           upper_depth, new_move,
                       beta_cutoff, 1,     2,     START_POSITION_DIGEST, age};
  };
  const EntryFields empty{};
  const EntryFields x_deep = stored(X, 10, 20, 640, 320, true, A);
  const EntryFields x_shallow = stored(X, 10, NU, 64, ND, true, A);
  const EntryFields x_old_deep = stored(X, 10, 20, 640, 320, true, OLD);
  const EntryFields y = stored(Y, 0, 5, 64, 64, false, A);

  // The new result: a fail high (L = 50) or a fail low (U = 49) at a depth.
  struct Result {
    bool fail_high;
    int depth;
    int age;
  };
  auto High = [&](int depth, int age = CURRENT_AGE) { return Result{true, depth, age}; };
  auto Low = [&](int depth) { return Result{false, depth, A}; };
  struct Case {
    const char* what;
    EntryFields before[2];
    Result result;
    EntryFields after[2];
  };
  const Case cases[] = {
      // Placing (neither entry holds K).
      {"empty: entry 0 (fail high)",
       {empty, empty},
       High(128),
       {fresh(50, NU, 128, ND, true), empty}},
      {"empty: entry 0 (fail low)",
       {empty, empty},
       Low(128),
       {fresh(NL, 49, ND, 128, false), empty}},
      {"an empty entry 0 of age 0 takes even a negative depth",
       {empty, empty},
       High(-64, 0),
       {fresh(50, NU, -64, ND, true, 0), empty}},
      {"shallower than a current entry 0: entry 1",
       {x_deep, y},
       High(128),
       {x_deep, fresh(50, NU, 128, ND, true)}},
      {"deeper than a current entry 0: entry 0, which moves to entry 1",
       {x_shallow, y},
       High(128),
       {fresh(50, NU, 128, ND, true), x_shallow}},
      {"as deep as a current entry 0: entry 0",
       {stored(X, 10, NU, 128, ND, true, A), y},
       High(128),
       {fresh(50, NU, 128, ND, true), stored(X, 10, NU, 128, ND, true, A)}},
      {"an older entry 0 moves to entry 1 however deep",
       {x_old_deep, y},
       High(128),
       {fresh(50, NU, 128, ND, true), x_old_deep}},
      // Entry 0 holds K from an earlier search: refreshed.
      {"refresh, much shallower: old bounds one ply shallower",
       {stored(K, 20, 90, 640, 320, true, OLD), y},
       Low(64),
       {refreshed(stored(K, 20, 90, 576, 256, true, OLD)), y}},
      {"refresh, 65 shallower: old bounds kept",
       {stored(K, 20, 90, 640, 320, true, OLD), y},
       Low(575),
       {refreshed(stored(K, 20, 90, 576, 256, true, OLD)), y}},
      {"refresh, no upper depth stays none",
       {stored(K, 20, NU, 640, ND, true, OLD), y},
       Low(64),
       {refreshed(stored(K, 20, NU, 576, ND, true, OLD)), y}},
      {"refresh, no lower depth stays none",
       {stored(K, NL, 90, ND, 640, false, OLD), y},
       High(64),
       {refreshed(stored(K, NL, 90, ND, 576, false, OLD)), y}},
      {"refresh, 64 shallower: replaced, position type kept",
       {stored(K, 20, 90, 640, 320, true, OLD), y},
       Low(576),
       {kept_type(fresh(NL, 49, ND, 576, false)), y}},
      // Entry 0 holds K: a deeper lower bound (640) and a new upper bound U = 49 at 128.
      {"upper bound stored as deep: nothing",
       {stored(K, 20, 90, 640, 128, true, A), y},
       Low(128),
       {stored(K, 20, 90, 640, 128, true, A), y}},
      {"stored upper bound already tighter: nothing",
       {stored(K, 20, 49, 640, 64, true, A), y},
       Low(128),
       {stored(K, 20, 49, 640, 64, true, A), y}},
      {"deeper lower bound above U: nothing",
       {stored(K, 50, 90, 640, 64, true, A), y},
       Low(128),
       {stored(K, 50, 90, 640, 64, true, A), y}},
      {"upper bound tightened in place",
       {stored(K, 20, 50, 640, 64, true, A), y},
       Low(128),
       {stored(K, 20, 49, 640, 128, true, A), y}},
      // Entry 0 holds K: a deeper upper bound (640) and a new lower bound L = 50 at 128.
      {"lower bound stored as deep: nothing",
       {stored(K, 10, 90, 128, 640, false, A), y},
       High(128),
       {stored(K, 10, 90, 128, 640, false, A), y}},
      {"stored lower bound already tighter: nothing",
       {stored(K, 50, 90, 64, 640, false, A), y},
       High(128),
       {stored(K, 50, 90, 64, 640, false, A), y}},
      {"deeper upper bound below L: nothing",
       {stored(K, 10, 49, 64, 640, false, A), y},
       High(128),
       {stored(K, 10, 49, 64, 640, false, A), y}},
      {"lower bound tightened in place",
       {stored(K, 49, 90, 64, 640, false, A), y},
       High(128),
       {stored(K, 50, 90, 128, 640, false, A), y}},
      // Entry 0 holds K, no stored depth beyond the new one: merged and replaced.
      {"a shallower lower bound at most U is kept",
       {stored(K, 49, NU, 64, ND, true, A), y},
       Low(128),
       {fresh(49, 49, 64, 128, false), y}},
      {"a shallower lower bound above U is dropped",
       {stored(K, 50, NU, 64, ND, true, A), y},
       Low(128),
       {fresh(NL, 49, ND, 128, false), y}},
      {"a shallower upper bound at least L is kept",
       {stored(K, NL, 50, ND, 64, false, A), y},
       High(128),
       {fresh(50, 50, 128, 64, true), y}},
      {"a shallower upper bound below L is dropped",
       {stored(K, NL, 49, ND, 64, false, A), y},
       High(128),
       {fresh(50, NU, 128, ND, true), y}},
      {"an equally deep lower bound is replaced",
       {stored(K, 30, 80, 128, 64, true, A), y},
       High(128),
       {fresh(50, 80, 128, 64, true), y}},
      // Entry 1 holds K.
      {"an older entry 1 is reset before the merge",
       {x_deep, stored(K, NL, 80, ND, 64, false, OLD)},
       High(128),
       {x_deep, fresh(50, NU, 128, ND, true)}},
      {"an older entry 1's deeper bound does not stop the store",
       {x_deep, stored(K, 20, 90, 640, 64, true, OLD)},
       Low(128),
       {x_deep, fresh(NL, 49, ND, 128, false)}},
      {"entry 1: upper bound tightened in place",
       {x_deep, stored(K, 20, 90, 640, 64, true, A)},
       Low(128),
       {x_deep, stored(K, 20, 49, 640, 128, true, A)}},
      {"entry 1: deeper lower bound above U: nothing",
       {x_deep, stored(K, 50, 90, 640, 64, true, A)},
       Low(128),
       {x_deep, stored(K, 50, 90, 640, 64, true, A)}},
      {"entry 1: lower bound tightened in place",
       {x_deep, stored(K, 49, 90, 64, 640, false, A)},
       High(128),
       {x_deep, stored(K, 50, 90, 128, 640, false, A)}},
      {"entry 1 merged in place behind a deeper entry 0",
       {x_deep, stored(K, NL, 80, ND, 64, false, A)},
       High(128),
       {x_deep, fresh(50, 80, 128, 64, true)}},
      {"entry 1 merged into entry 0 when entry 0 is not deeper",
       {x_shallow, stored(K, NL, 80, ND, 64, false, A)},
       High(128),
       {fresh(50, 80, 128, 64, true), x_shallow}},
      {"entry 1 merged, an older deeper entry 0 displaced",
       {x_old_deep, stored(K, NL, 80, ND, 64, false, A)},
       High(128),
       {fresh(50, 80, 128, 64, true), x_old_deep}},
  };
  TranspositionTable table;
  TranspositionBucket& bucket = table.BucketOf(K);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(bucket, c.before);
    TranspositionBucket::Store(bucket, board, new_move, c.result.depth, c.result.fail_high, 50, 1,
                               2, c.result.age);
    const TranspositionBucket::Snapshot after = bucket.Read();
    EXPECT_TRUE(after.IsConsistent());
    {
      SCOPED_TRACE("entry 0");
      ExpectEntry(after.entries[0], c.after[0]);
    }
    {
      SCOPED_TRACE("entry 1");
      ExpectEntry(after.entries[1], c.after[1]);
    }
  }
}

// The digest worked by hand for three positions, each term of it non-zero in
// at least one: f = occupancy ^ material (sign-extended) ^ ep << 5 ^
// units << 8 ^ castling << 13 ^ -side << 17; digest = (check << 19 ^ f ^
// f >> 23 ^ f << 21 ^ f >> 43) & 0xffffff. Only the low 24 bits of each
// shifted f are listed.
TEST(Zorax3TranspositionTable, CollisionProtectionBitsFollowTheDigestFormula) {
  const struct {
    const char* fen;
    std::uint32_t digest;
  } cases[] = {
      // Start position: occupancy 0xffff00000000ffff, material 0, no ep square,
      // units 62 (0x3e00), castling 15 (0x1e000), white, not in check.
      // f = 0xffff0000000121ff; f = 0x0121ff, f >> 23 = 0, f << 21 = 0xe00000,
      // f >> 43 = 0x1fffe0; digest = 0x0121ff ^ 0xe00000 ^ 0x1fffe0.
      {START_POSITION, START_POSITION_DIGEST},
      // After 1.e4: occupancy 0xffff00001000efff, material 0, ep e3 = 20
      // (0x280), units 62, castling 15, black (0xfffffffffffe0000).
      // f = 0x0000ffffefff337f; f = 0xff337f, f >> 23 = 0xffffdf,
      // f << 21 = 0xe00000, f >> 43 = 0x1f; digest = 0xe0ccbf.
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0xe0ccbf},
      // White in check by a queen: occupancy 0x1000000000001010 (e1 e2 e8),
      // material -1020 (0xfffffffffffffc04), units 9 (0x900), no castling.
      // f = 0xefffffffffffe514; f = 0xffe514, f >> 23 = 0xffffff,
      // f << 21 = 0x800000, f >> 43 = 0x1dffff, check 0x080000;
      // digest = 0x95e514.
      {"4k3/8/8/8/8/8/4q3/4K3 w - - 0 1", 0x95e514},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    EXPECT_EQ(CollisionProtectionBits(Position(c.fen)), c.digest);
  }
}

TEST(Zorax3TranspositionTable, CompressedFieldsAndText) {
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

// A search waits for the preparation only a little; the work goes on beside
// it to the end.
TEST(Zorax3TablePreparation, AShortWaitGivesUpWhileTheWorkGoesOnToTheEnd) {
  auto table = std::make_shared<TranspositionTable>();
  ASSERT_TRUE(table->Resize(256u << 20));
  const std::uint64_t pages =
      table->SizeInBytes() / static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  TablePreparation preparation;
  preparation.Prepare(table, {}, {}, 1);
  // Mapping 256 MiB takes the kernel far longer than a millisecond.
  EXPECT_FALSE(preparation.WaitFor(std::chrono::milliseconds(1)));
  EXPECT_TRUE(preparation.WaitFor(std::chrono::seconds(60)));
  EXPECT_EQ(ResidentPages(*table), pages);
  EXPECT_TRUE(preparation.WaitFor(std::chrono::milliseconds(0)));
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
