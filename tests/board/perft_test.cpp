#include "board/perft.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "board/board_text.h"
#include "board/move_generator.h"
#include "tests/board/test_positions.h"
#include "tests/board/tree_walk.h"

namespace {

using board_test::BoardFromFen;

struct PerftCase {
  const char* name;
  const char* fen;
  std::vector<std::int64_t> counts;  // depth 1, 2, ...
};

// Published counts of the well-known test positions, to depths that run fast.
const PerftCase perft_cases[] = {
    {"start", board_test::START_FEN, {20, 400, 8902, 197281, 4865609}},
    {"kiwipete", board_test::KIWIPETE_FEN, {48, 2039, 97862, 4085603}},
    {"rook_pawn_endgame",
     "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
     {14, 191, 2812, 43238, 674624}},
    {"promotions_and_pins",
     "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
     {6, 264, 9467, 422333}},
    {"promotions_and_pins_mirrored",
     "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
     {6, 264, 9467, 422333}},
    {"discovered_checks",
     "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
     {44, 1486, 62379, 2103487}},
    {"symmetrical_middlegame",
     "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
     {46, 2079, 89890, 3894594}},
};

TEST(Perft, MatchesPublishedCountsSequentiallyAndInParallel) {
  for (const PerftCase& c : perft_cases) {
    const BOARD board = BoardFromFen(c.fen);
    for (size_t i = 0; i < c.counts.size(); ++i) {
      const int depth = int(i) + 1;
      EXPECT_EQ(Perft(board, depth), c.counts[i]) << c.name << " depth " << depth;
    }
    EXPECT_EQ(ParallelPerft(board, int(c.counts.size())), c.counts.back()) << c.name;
  }
}

}  // namespace

namespace {

TEST(Perft, EdgeDepths) {
  const BOARD start = BoardFromFen(board_test::START_FEN);
  EXPECT_EQ(Perft(start, 0), 1);
  EXPECT_EQ(ParallelPerft(start, 0), 1);
  EXPECT_THROW(Perft(start, -1), std::invalid_argument);
  EXPECT_THROW(ParallelPerft(start, -3), std::invalid_argument);
  // Mate: no moves; depth 0 still counts the position itself.
  const BOARD mated = BoardFromFen("R5k1/5ppp/8/8/8/8/8/4K3 b - - 0 1");
  EXPECT_EQ(Perft(mated, 0), 1);
  // Stalemate as well.
  const BOARD stalemate = BoardFromFen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
  for (int depth = 1; depth <= 8; ++depth) {
    EXPECT_EQ(Perft(mated, depth), 0);
    EXPECT_EQ(ParallelPerft(stalemate, depth), 0);
  }
  // A depth whose lines would not fit the ply stack is refused before any
  // move is made; the deepest that fits runs (here through a mated position,
  // whose count is 0 at once).
  EXPECT_THROW(Perft(start, BOARD::PLY_RECORDS + 1), std::invalid_argument);
  EXPECT_THROW(ParallelPerft(start, 1000), std::invalid_argument);
  EXPECT_EQ(Perft(mated, BOARD::PLY_RECORDS), 0);
  EXPECT_EQ(ParallelPerft(mated, BOARD::PLY_RECORDS), 0);
  // The limit counts from the board's current ply.
  BOARD before_mate = BoardFromFen("6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1");
  before_mate.MakeMove(before_mate.ParseMove("Ra8"));
  ASSERT_EQ(before_mate.ply, 1);
  EXPECT_EQ(Perft(before_mate, BOARD::PLY_RECORDS - 1), 0);
  EXPECT_THROW(Perft(before_mate, BOARD::PLY_RECORDS), std::invalid_argument);
  EXPECT_THROW(ParallelPerft(before_mate, BOARD::PLY_RECORDS), std::invalid_argument);
  // The caller's board is not changed.
  BOARD board = BoardFromFen(board_test::KIWIPETE_FEN);
  const BOARD before(board);
  Perft(board, 2);
  EXPECT_EQ(board_test::PositionDifference(before, board), "");
}

// Above depth 4 the parallel count splits every level; small trees keep the
// test fast.
TEST(Perft, ParallelSplitEqualsSequential) {
  const char* fens[] = {
      "8/8/4k3/4p3/4P3/4K3/8/8 w - - 0 1",
      "8/8/8/1k6/3Pp3/8/8/4K3 b - d3 0 1",
      "7k/8/8/8/8/8/8/R3K3 w Q - 0 1",
  };
  const int depths[] = {9, 7, 7};
  for (int i = 0; i < 3; ++i) {
    const BOARD board = BoardFromFen(fens[i]);
    EXPECT_EQ(ParallelPerft(board, depths[i]), Perft(board, depths[i])) << fens[i];
  }
}

}  // namespace
