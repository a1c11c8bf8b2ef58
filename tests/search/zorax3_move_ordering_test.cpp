// Ordering keys and batches, the quiescence gates and node answers, and the
// parallel split's cancellation.
#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "board/move_generator.h"
#include "search/zorax3/move_ordering.h"
#include "search/zorax3/parallel_split.h"
#include "search/zorax3/search_nodes.h"
#include "zorax3_node_fixture.h"

namespace {

using namespace ZoraxSearch::Zorax3Search;
using ZoraxTest::Board;
using ZoraxTest::Zorax3NodeFixture;

// Holds what Pick gathers: the buffer's words after picking, the flags of each NextBatch call, and
// the moves each batch handed out, in order.
struct PickedList {
  std::vector<Move> words;
  std::vector<unsigned> flags;
  std::vector<std::vector<Move>> batches;
};

// Runs the picker over the position's moves until the last batch.
PickedList Pick(const BOARD& board, WorkerState& worker, int kind, bool parallel, Move table_move,
                Move killer1 = INVALID, Move killer2 = INVALID, int bound = 0) {
  Move buffer[MAX_MOVES + 1];
  // GenerateLegalMoves fills the buffer from its start and returns the end of what it wrote; the
  // buffer has one word to spare beyond MAX_MOVES.
  Move* end = GenerateLegalMoves(buffer, board, GEN_EVERYTHING);
  MoveBatchPicker picker;
  // The inputs are positional: board, bound, node kind, parallel flag, position type, table move,
  // two killers, then the worker's history, exchange cache and random source. Pick always passes
  // the middlegame type.
  const MoveBatchPicker::Inputs inputs{
      &board,        bound,   kind,    parallel,        ZoraxEvaluation::ptMiddlegame,
      table_move,    killer1, killer2, &worker.history, &worker.see_cache,
      &worker.random};
  PickedList picked;
  // NextBatch points start and stop into the buffer for each batch. The loop ends after the call
  // that reports LAST_BATCH, so that batch is recorded too.
  for (;;) {
    Move *start = nullptr, *stop = nullptr;
    const unsigned flags = picker.NextBatch(buffer, end, start, stop, inputs);
    picked.flags.push_back(flags);
    picked.batches.emplace_back(start, stop);
    if (flags & LAST_BATCH) break;
  }
  // The words are read only after the last batch, when each carries a key that KeyOf extracts next
  // to the move bits.
  picked.words.assign(buffer, end);
  return picked;
}

// Finds the word whose move bits equal the move and returns its key; it returns 0xffffffff when no
// word holds the move, as for a table move left out of the list.
Move KeyOfMoveIn(const PickedList& picked, Move move) {
  for (Move word : picked.words)
    if ((word & MOVE_BITS) == move) return KeyOf(word);
  return 0xffffffff;
}

TEST(Zorax3MoveOrdering, NumbersOfTheKeys) {
  // -11 / 16 truncates to 0, so the term at -11 is -8. At 151 it is 151 / 8 + 15 = 18 + 15 = 33,
  // while -10 gives 0 and 150 gives 9.
  EXPECT_EQ(ExchangeTerm(-11), -11 / 16 - 8);
  EXPECT_EQ(ExchangeTerm(-10), 0);
  EXPECT_EQ(ExchangeTerm(150), 9);
  EXPECT_EQ(ExchangeTerm(151), 151 / 8 + 15);
  EXPECT_EQ(CaptureBonus(QUEEN), 10);
  EXPECT_EQ(CaptureBonus(PAWN), 4);
  // The check bonus rises by 10, from 65 to 75, when the second argument goes from 31766 to 31767.
  EXPECT_EQ(CheckBonus(3, 31766), 65);
  EXPECT_EQ(CheckBonus(3, 31767), 75);
  EXPECT_EQ(StaticSquareValue(true, PAWN, A7), 200);
  EXPECT_EQ(StaticSquareValue(false, PAWN, E6), 100);
  EXPECT_EQ(StaticSquareValue(true, KING, G1), 30);
  EXPECT_EQ(StaticSquareValue(true, ROOK, D7), 20);
  EXPECT_EQ(StaticPieceByte(true, KNIGHT), 16);
  EXPECT_EQ(StaticPieceByte(false, QUEEN), 16);
  // Every square value, for both sets and every piece from pawn to king, must stay within 0..200.
  for (bool set_a : {true, false})
    for (int piece = PAWN; piece <= KING; ++piece)
      for (int square = 0; square < 64; ++square) {
        EXPECT_GE(StaticSquareValue(set_a, piece, square), 0);
        EXPECT_LE(StaticSquareValue(set_a, piece, square), 200);
      }
}

TEST(Zorax3MoveOrdering, PromotionsAndWinningCaptures) {
  Zorax3NodeFixture fixture;
  WorkerState& worker = fixture.Worker();
  // Under-promotions to bishop or rook, and to a knight without check, key 256.
  const BOARD promotion = Board("8/1P6/8/8/8/8/k7/4K3 w - - 0 1");
  // Kind 1 with no table move, so every move gets a key in the buffer.
  PickedList picked = Pick(promotion, worker, 1, false, INVALID);
  EXPECT_EQ(KeyOfMoveIn(picked, promotion.ParseMove("b7b8r")), 256u);
  EXPECT_EQ(KeyOfMoveIn(picked, promotion.ParseMove("b7b8b")), 256u);
  EXPECT_EQ(KeyOfMoveIn(picked, promotion.ParseMove("b7b8n")), 256u);
  EXPECT_GT(KeyOfMoveIn(picked, promotion.ParseMove("b7b8q")), 256u);
  // A knight promotion with check is keyed like any capture.
  const BOARD checking = Board("8/1P1k4/8/8/8/8/8/4K3 w - - 0 1");
  picked = Pick(checking, worker, 1, false, INVALID);
  const Move knight = checking.ParseMove("b7b8n");
  ASSERT_TRUE(GivesDirectCheck(knight));
  // The exchange value is read from the same cache the picker used, so the expected key is built
  // from the number the picker saw.
  const int e = worker.see_cache.Lookup(checking, knight);
  // The sum is held to 256..511, so it never falls below an under-promotion's 256; the 4 is added
  // only for exchange values of -10 or better.
  EXPECT_EQ(KeyOfMoveIn(picked, knight),
            std::clamp(15 + 325 + (e >= -10 ? 4 : 0) + ExchangeTerm(e), 256, 511));
  // A pawn winning a queen: 10 + 325 + e / 8 + 15, limited to 511.
  const BOARD capture = Board("4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1");
  picked = Pick(capture, worker, 1, false, INVALID);
  const Move exd5 = capture.ParseMove("e4d5");
  const int gain = worker.see_cache.Lookup(capture, exd5);
  // A gain of at least 151 makes ExchangeTerm equal gain / 8 + 15, so the key is 10 + 325 + gain /
  // 8 + 15. For example, a gain of 1200 would give 10 + 325 + 150 + 15 = 500, under the 511 limit.
  ASSERT_GE(gain, 151);
  EXPECT_EQ(KeyOfMoveIn(picked, exd5), std::min(10 + 325 + gain / 8 + 15, 511));
}

TEST(Zorax3MoveOrdering, BatchesByNodeKindTableMoveAndParallelFlag) {
  Zorax3NodeFixture fixture;
  WorkerState& worker = fixture.Worker();
  const BOARD board = Board("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
  // The legal move count is what the batches are checked against.
  const std::size_t count = GenerateLegalMoveList(board).size();
  // Kind 0, no table move: staged batches, the last one not sorted.
  PickedList staged = Pick(board, worker, 0, false, INVALID);
  // Without a table move, kind 0 is served in two to four batches whose sizes add up to the legal
  // move count.
  EXPECT_GE(staged.batches.size(), 2u);
  EXPECT_LE(staged.batches.size(), 4u);
  // The last call's flags are LAST_BATCH alone, without IN_ORDER, so the final batch comes
  // unsorted.
  EXPECT_EQ(staged.flags.back(), unsigned{LAST_BATCH});
  std::size_t served = 0;
  for (const auto& batch : staged.batches) served += batch.size();
  EXPECT_EQ(served, count);
  // With a table move: one sorted list without it.
  const Move table_move = board.ParseMove("e1g1");
  PickedList sorted = Pick(board, worker, 0, false, table_move);
  ASSERT_EQ(sorted.batches.size(), 1u);
  EXPECT_EQ(sorted.flags[0], unsigned{LAST_BATCH | IN_ORDER});
  // The table move is left out of the batch, which is one move short of the count, and no word in
  // the buffer carries it.
  EXPECT_EQ(sorted.batches[0].size(), count - 1);
  EXPECT_EQ(KeyOfMoveIn(sorted, table_move), 0xffffffffu);
  // A node that failed low (kind -1) gets one list too.
  EXPECT_EQ(Pick(board, worker, -1, false, INVALID).batches.size(), 1u);
  // The parallel flag: an empty batch that may be split.
  PickedList parallel = Pick(board, worker, 0, true, INVALID);
  // With the parallel flag, a single call ends the picking.
  ASSERT_EQ(parallel.flags.size(), 1u);
  // The one batch is empty but flagged LAST_BATCH, IN_ORDER and MAY_SPLIT; the moves stay in the
  // buffer, which is already sorted from the highest word down.
  EXPECT_EQ(parallel.flags[0], unsigned{LAST_BATCH | IN_ORDER | MAY_SPLIT});
  EXPECT_TRUE(parallel.batches[0].empty());
  EXPECT_TRUE(std::is_sorted(parallel.words.begin(), parallel.words.end(), std::greater<Move>()));
}

TEST(Zorax3MoveOrdering, AQuietKillerFollowsAtMostTwoPromisingCaptures) {
  Zorax3NodeFixture fixture;
  WorkerState& worker = fixture.Worker();
  const BOARD two_captures = Board("4k3/8/8/2q1r3/3P4/8/P7/7K w - - 0 1");
  const Move killer = two_captures.ParseMove("h1g1");
  PickedList picked = Pick(two_captures, worker, 0, false, INVALID, killer);
  // The pawn on d4 can take both the queen on c5 and the rook on e5; those two captures lead the
  // first batch and the quiet killer comes third.
  ASSERT_GE(picked.batches[0].size(), 3u);
  EXPECT_EQ(picked.batches[0][2] & MOVE_BITS, killer);
  EXPECT_TRUE(CapturedPiece(picked.batches[0][0]) != 0 && CapturedPiece(picked.batches[0][1]) != 0);
  const BOARD quiet = Board("4k3/8/8/8/8/8/3P4/6K1 w - - 0 1");
  const Move first_killer = quiet.ParseMove("g1f1");
  const Move second_killer = quiet.ParseMove("d2d3");
  // With no capture on the board, the two killers alone make up the first batch, in the order they
  // were given.
  picked = Pick(quiet, worker, 0, false, INVALID, first_killer, second_killer);
  ASSERT_EQ(picked.batches[0].size(), 2u);
  EXPECT_EQ(picked.batches[0][0] & MOVE_BITS, first_killer);
  EXPECT_EQ(picked.batches[0][1] & MOVE_BITS, second_killer);
}

TEST(Zorax3QuiescenceGate, RefusesUnderPromotionsAndLosingCaptures) {
  Zorax3NodeFixture fixture;
  WorkerState& worker = fixture.Worker();
  const BOARD promotion = Board("8/1P6/8/8/8/8/k7/4K3 w - - 0 1");
  // In a mixed endgame the gate refuses all three under-promotions; only the queen promotion
  // passes, as the next call shows.
  for (const char* text : {"b7b8r", "b7b8b", "b7b8n"})
    EXPECT_FALSE(QuiescenceMoveGate(promotion.ParseMove(text), 0, 0, promotion,
                                    ZoraxEvaluation::ptMixedEndgame, worker))
        << text;
  EXPECT_TRUE(QuiescenceMoveGate(promotion.ParseMove("b7b8q"), 0, 0, promotion,
                                 ZoraxEvaluation::ptMixedEndgame, worker));
  // A queen taking a defended pawn loses material.
  const BOARD losing = Board("4k3/8/2p5/3p4/8/8/3Q4/4K3 w - - 0 1");
  EXPECT_FALSE(QuiescenceMoveGate(losing.ParseMove("d2d5"), 0, 0, losing,
                                  ZoraxEvaluation::ptMiddlegame, worker));
  // Far above the material, nothing is searched.
  const BOARD capture = Board("4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1");
  // The winning capture passes with 0 as its third argument; only that argument changes in the
  // call after it.
  EXPECT_TRUE(QuiescenceMoveGate(capture.ParseMove("e4d5"), 0, 0, capture,
                                 ZoraxEvaluation::ptMiddlegame, worker));
  EXPECT_FALSE(QuiescenceMoveGate(capture.ParseMove("e4d5"), 0, 31768, capture,
                                  ZoraxEvaluation::ptMiddlegame, worker));
}

// One quiescence case: a name, a position, the node's depth and bound b, the expected score as an
// offset from b, and whether a move must come back.
struct QuiescenceCase {
  const char* name;
  const char* fen;
  int depth;
  int bound;
  int expected_score_offset;  // 0: b, -1: b - 1
  bool expect_move;
};

TEST(Zorax3QuiescenceNode, StandPatGenerationAndMates) {
  // Every case expects either b or b - 1, a verdict against the single bound b rather than an
  // exact value.
  const QuiescenceCase cases[] = {
      // The evaluation reaches b: b at once.
      {"stand pat", "4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1", 0, -1000, 0, false},
      // Below b with nothing to capture or check: b - 1 without a move.
      {"nothing to search", "4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1", 0, 1000, -1, false},
      // Checkmated at ply 0: b only when b <= -32767.
      {"mated", "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", 0, 0, -1, false},
      {"mated, lowest bound", "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", 0, -32767, 0, false},
      // A checking move exists: generated (and refused) above depth -129 ...
      {"check generated", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", -64, 5000, -1, true},
      // ... not below it.
      {"check not generated", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", -192, 5000, -1, false},
      // A capture is generated below a mate bound, not at it.
      {"capture generated", "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", -192, 3000, -1, true},
      {"capture not generated", "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", -192, 31767, -1, false},
  };
  for (const QuiescenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh fixture, so no table, history or cache carries over from one case to
    // the next.
    Zorax3NodeFixture fixture;
    WorkerState& worker = fixture.Worker();
    SharedState context = fixture.Context();
    BOARD board = Board(c.fen);
    // The node is built positionally: no parent, two INVALID moves, the bound, the classified
    // position type, the depth, then 0 and 1.
    SearchState node{nullptr,
                     INVALID,
                     INVALID,
                     static_cast<std::int16_t>(c.bound),
                     ZoraxEvaluation::ClassifyPosition(board, ZoraxEvaluation::ptInvalid),
                     static_cast<std::int16_t>(c.depth),
                     0,
                     1};
    const std::uint64_t key = board.Key();
    const Result result = QuiescenceNode(node, board, worker, context);
    EXPECT_EQ(result.score, c.bound + c.expected_score_offset);
    EXPECT_EQ(result.move != INVALID, c.expect_move);
    // QuiescenceNode works on the board it is given; the unchanged key shows that every move it
    // made was taken back.
    EXPECT_EQ(board.Key(), key);
  }
}

// The split inside an arena of eight threads.
TEST(Zorax3ParallelSplit, OneRefutationCancelsTheRestAndIsRecordedOnce) {
  // Eight threads are used, so that other indices are still pending when index 0 or 1 refutes.
  tbb::task_arena arena(8);
  arena.execute([] {
    std::atomic<int> searched{0};
    std::atomic<int> refuted{0};
    // ParallelSplit calls the function with indices 0..n-1; a true return is a refutation that
    // cancels the rest and is reported as the cutoff.
    const SplitOutcome outcome = ParallelSplit(200, [&](int i) {
      ++searched;
      // The 2 ms sleep keeps the 200 calls from all finishing before the cancellation lands; on
      // eight threads they would need about 50 ms.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      // Two early moves refute at about the same time.
      if (i == 0 || i == 1) {
        ++refuted;
        return true;
      }
      return false;
    });
    EXPECT_TRUE(outcome.cancelled);
    // Both 0 and 1 may have refuted, yet only one of them is recorded as the cutoff.
    EXPECT_TRUE(outcome.cutoff == 0 || outcome.cutoff == 1);
    EXPECT_LT(searched.load(), 200);
    EXPECT_GE(refuted.load(), 1);
    // Nothing refutes: every index once, not cancelled.
    std::vector<std::atomic<int>> seen(50);
    // The atomics count the calls per index; a vector of 50 is built in place because atomics
    // cannot be copied.
    const SplitOutcome none = ParallelSplit(50, [&](int i) {
      ++seen[i];
      return false;
    });
    EXPECT_FALSE(none.cancelled);
    EXPECT_EQ(none.cutoff, -1);
    // Each of the 50 indices is called exactly once when nothing refutes.
    for (auto& count : seen) EXPECT_EQ(count.load(), 1);
  });
}

TEST(Zorax3ParallelSplit, ANestedSplitCancelledFromOutsideKnowsIt) {
  tbb::task_arena arena(8);
  arena.execute([] {
    std::atomic<bool> inner_ran{false};
    SplitOutcome inner;
    // Outer index 1 refutes after 20 ms, while index 0 runs an inner split of 400 calls of 2 ms
    // each, about 100 ms on eight threads, so the inner split is still running when the outer one
    // is cancelled.
    const SplitOutcome outer = ParallelSplit(2, [&](int i) {
      if (i == 1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return true;
      }
      inner = ParallelSplit(400, [](int) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return false;
      });
      inner_ran = true;
      return false;
    });
    EXPECT_EQ(outer.cutoff, 1);
    ASSERT_TRUE(inner_ran.load());
    // The inner split sees the cancellation from outside and reports cutoff -1, since none of its
    // own calls refuted.
    EXPECT_TRUE(inner.cancelled);
    EXPECT_EQ(inner.cutoff, -1);
  });
}

TEST(Zorax3ParallelSplit, AnInterruptionComesOutOfTheSplit) {
  tbb::task_arena arena(8);
  arena.execute([] {
    // The exception thrown at index 3 is not swallowed by the split; it reaches the caller as the
    // same type.
    EXPECT_THROW(ParallelSplit(100,
                               [](int i) {
                                 if (i == 3) throw Zorax3SearchAlg::SearchInterrupted();
                                 return false;
                               }),
                 Zorax3SearchAlg::SearchInterrupted);
  });
}

// Split iterations on the splitting thread count a key match each.
int SplitIterations(const char* fen) {
  Zorax3NodeFixture fixture;
  int iterations = -1;
  // A one-thread arena runs the node, its split and every worker state on the calling thread.
  tbb::task_arena arena(1);
  arena.execute([&] {
    WorkerState& worker = fixture.Worker();
    SharedState context = fixture.Context(6);
    BOARD board = Board(fen);
    // Kind 1 at depth 320: no internal deepening; every move fails low.
    SearchState node{nullptr,
                     INVALID,
                     INVALID,
                     30000,
                     ZoraxEvaluation::ClassifyPosition(board, ZoraxEvaluation::ptInvalid),
                     320,
                     0,
                     1};
    // Bound 30000 is above every move's value, so each move fails low and the node answers b - 1 =
    // 29999.
    const Result result = ParallelNode(node, board, worker, context);
    EXPECT_EQ(result.score, 29999);
    // The calling thread's count of key mismatches stands for the split iterations; it stays -1 if
    // the arena never ran the lambda.
    iterations = static_cast<int>(worker.statistics.keys_do_not_match.no);
  });
  return iterations;
}

TEST(Zorax3ParallelSplit, TwoMovesAreSearchedSeriallyThreeSplitAfterTheFirst) {
  // Black has two king moves in the first position, both searched serially, so there are no split
  // iterations. In the second a third move exists: the first is searched alone and the other two
  // in the split, giving 2.
  EXPECT_EQ(SplitIterations("7k/8/5K2/8/8/8/8/R7 b - - 0 1"), 0);
  EXPECT_EQ(SplitIterations("7k/8/8/5K2/8/8/8/R7 b - - 0 1"), 2);
}

}  // namespace
