// The steps that the rook-ending, queen-ending, pawn-ending and knight-
// against-pawns evaluators add on top of their terms, each with its own
// numbers written out; the terms themselves have their own tests.
#include <gtest/gtest.h>

#include <algorithm>

#include "endgame_test_support.h"
#include "evaluation/endgame_evaluation.h"
#include "evaluation/endgame_piece_terms.h"
#include "evaluation/evaluator_state.h"
#include "evaluation/passed_pawn_races.h"

namespace {

using namespace ZoraxEvaluation;
using evaluation_test::BoardFromFen;

// An evaluator of the given kind on a fresh state (its first lazy-exit
// request is refused, so it runs to the end) and a work area as the pawn step
// leaves it on a pawn-cache miss.
using EndgameEvaluator = int (*)(EvaluatorState&, EvaluationWorkArea&, const BOARD&, int, bool&);

int Evaluated(EndgameEvaluator evaluator, const BOARD& board) {
  EvaluatorState state(nullptr, nullptr);
  EvaluationWorkArea work;
  work.Clear();
  BuildPassedPawns(board, work);
  bool lazy = false;
  const int score = evaluator(state, work, board, 0, lazy);
  EXPECT_FALSE(lazy) << board.GetFEN();
  return score;
}

int General(const BOARD& board, PositionType type) {
  EvaluatorState state(nullptr, nullptr);
  EvaluationWorkArea work;
  work.Clear();
  BuildPassedPawns(board, work);
  bool lazy = false;
  const int score = EvaluateEndgame(state, work, board, type, 0, lazy);
  EXPECT_FALSE(lazy) << board.GetFEN();
  return score;
}

int QueenEnding(EvaluatorState& s, EvaluationWorkArea& w, const BOARD& b, int bound, bool& lazy) {
  return EvaluateQueenEndgame(s, w, b, bound, lazy);
}
int RookEnding(EvaluatorState& s, EvaluationWorkArea& w, const BOARD& b, int bound, bool& lazy) {
  return EvaluateRookEndgame(s, w, b, bound, lazy);
}
int PawnEnding(EvaluatorState& s, EvaluationWorkArea& w, const BOARD& b, int bound, bool& lazy) {
  return EvaluatePawnEndgame(s, w, b, bound, lazy);
}
int KnightVsPawns(EvaluatorState& s, EvaluationWorkArea& w, const BOARD& b, int, bool&) {
  return EvaluateKnightVsPawns(s, w, b);
}

int ForSideToMove(const BOARD& board, int white_view) {
  return board.side_to_move == WHITE ? white_view : -white_view;
}

// Queen endings: r = general score - material / 2 + 24, and P = the
// queens' centralisation halves plus the passer values of the most advanced
// passed pawns (white's view), added for white to move, subtracted for black.
TEST(QueenEnding, CentralisationAndPassers) {
  const struct {
    const char* fen;
    int p;
  } cases[] = {
      // Qd4 14 / 2 against qa8 (a1 mirrored) -14 / 2; no passers: -45 each.
      {"q7/p6k/8/8/3Q4/8/P6K/8 w - - 0 1", 7 + 7},
      // Qc3 6 / 2 against qe7 (e2 mirrored) -1 / 2 = 0.
      {"6k1/p3q3/8/8/8/2Q5/P7/7K w - - 0 1", 3},
      // A white passer on the b-file by its rank against the black h7 passer
      // on black's second rank (-50): -50, -52, -30, 10, 75, 160.
      {"q5k1/7p/8/8/3Q4/8/1P6/7K w - - 0 1", 7 + 7 - 50 + 50},
      {"q5k1/7p/8/8/3Q4/1P6/8/7K w - - 0 1", 7 + 7 - 52 + 50},
      {"q5k1/7p/8/8/1P1Q4/8/8/7K w - - 0 1", 7 + 7 - 30 + 50},
      {"q5k1/7p/8/1P6/3Q4/8/8/7K w - - 0 1", 7 + 7 + 10 + 50},
      {"q5k1/7p/1P6/8/3Q4/8/8/7K w - - 0 1", 7 + 7 + 75 + 50},
      {"q5k1/1P5p/8/8/3Q4/8/8/7K w - - 0 1", 7 + 7 + 160 + 50},
  };
  for (const auto& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    ASSERT_EQ(ClassifyPosition(board, ptInvalid), ptQueenEndgame) << c.fen;
    const int r = General(board, ptQueenEndgame) - board.Current().material / 2 + 24;
    const int score = board.side_to_move == WHITE ? r + c.p : r - c.p;
    ASSERT_GE(score, 0) << c.fen;
    EXPECT_EQ(Evaluated(&QueenEnding, board), score) << c.fen;
    EXPECT_EQ(Evaluated(&QueenEnding, endgame_test::Mirrored(board)), score) << c.fen;
  }
}

// A side to move that stands worse keeps perpetual-check chances when its
// queen reaches a checking square: the score shrinks to (k > 0 ? k + 6 : 4)
// x (g x score / 8) / 8, with k the enemy pawns beside the enemy king inside
// b2-g7 and g 5 when the enemy queen guards its king's surroundings, else 3.
TEST(QueenEnding, PerpetualCheckChances) {
  const struct {
    const char* fen;
    int p;
    int k, g;
  } cases[] = {
      // Black's queen reaches a2 (checks along the second rank); the white
      // queen on d4 guards g1: g = 5, no pawn beside the king: 4.
      {"q5k1/1P5p/8/8/3Q4/8/7K/8 b - - 0 1", 7 + 7 + 160 + 50, 0, 5},
      // Qb4 guards nothing next to h2: g = 3; the table gives b4 -1 / 2 = 0.
      {"q5k1/1P5p/8/8/1Q6/8/7K/8 b - - 0 1", 0 + 7 + 160 + 50, 0, 3},
      // A white pawn on g3 beside the king: k = 1, 7.
      // (g3 also takes the h7 pawn's passage: black has no passer, -45.)
      {"q5k1/1P5p/8/8/1Q6/6P1/7K/8 b - - 0 1", 0 + 7 + 160 + 45, 1, 3},
      // Beside the king but on the h-file, outside b2-g7: k = 0 (a2 checks).
      {"q5k1/1P5p/8/8/1Q6/7P/7K/8 b - - 0 1", 0 + 7 + 160 + 45, 0, 3},
      // g2 beside the king on the second rank: k = 1 (b8 checks).
      {"q5k1/1P5p/8/8/1Q6/8/6PK/8 b - - 0 1", 0 + 7 + 160 + 45, 1, 3},
  };
  for (const auto& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    ASSERT_EQ(ClassifyPosition(board, ptInvalid), ptQueenEndgame) << c.fen;
    const int r = General(board, ptQueenEndgame) - board.Current().material / 2 + 24;
    const int score = r - c.p;
    ASSERT_LT(score, 0) << c.fen;
    const int expected = (c.k > 0 ? c.k + 6 : 4) * (c.g * score / 8) / 8;
    EXPECT_EQ(Evaluated(&QueenEnding, board), expected) << c.fen;
    EXPECT_EQ(Evaluated(&QueenEnding, endgame_test::Mirrored(board)), expected) << c.fen;
  }
  // Without a checking square the score stays as it is: the white queen on
  // a4 covers a2, and the e5 pawn closes the b8-h2 diagonal.
  const BOARD covered = BoardFromFen("q5k1/1P5p/8/4P3/Q7/8/7K/8 b - - 0 1");
  const int r = General(covered, ptQueenEndgame) - covered.Current().material / 2 + 24;
  EXPECT_EQ(Evaluated(&QueenEnding, covered), r - (-4 + 7 + 160 + 50));
}

// Rook endings: -30 for each own pawn that an own rook guards and an enemy
// rook attacks, unless it stands next to its king or a pawn defends it.
TEST(RookEnding, TiedRooks) {
  const struct {
    const char* fen;
    int tied;  // white's view
  } cases[] = {
      // b5 guarded by b1, attacked by h5.
      {"6k1/6p1/8/1P5r/8/8/8/1R4K1 w - - 0 1", -30},
      {"6k1/6p1/8/1P5r/8/8/8/1R4K1 b - - 0 1", -30},
      // Two such pawns, one rook more on each side.
      {"6k1/6p1/8/rP1P3r/8/8/8/1R1R2K1 w - - 0 1", -60},
      // Defended by a4, or next to the king on c4: nothing.
      {"6k1/6p1/8/1P5r/P7/8/8/1R4K1 w - - 0 1", 0},
      {"6k1/6p1/8/1P5r/2K5/8/8/1R6 w - - 0 1", 0},
      // Black's g6 pawn, guarded by g8 and attacked by a6: +30.
      {"6rk/8/R5p1/8/8/8/1P6/6K1 w - - 0 1", 30},
  };
  for (const auto& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    ASSERT_EQ(ClassifyPosition(board, ptInvalid), ptRookEndgame) << c.fen;
    const int expected = General(board, ptRookEndgame) + ForSideToMove(board, c.tied);
    EXPECT_EQ(Evaluated(&RookEnding, board), expected) << c.fen;
    EXPECT_EQ(Evaluated(&RookEnding, endgame_test::Mirrored(board)), expected) << c.fen;
  }
}

// Pawn endings: G = 3 x (passers + race + material) + 3 x the pawn-structure
// term + 4 for each second-rank pawn free to step twice (its two squares in
// its advance span) + 60 for passers on both wings + 3 x the difference of
// the kings' areas; black's parts subtracted.
TEST(PawnEnding, TripledTermsSpansWingsAndKingAreas) {
  const struct {
    const char* fen;
    int free_second_rank;  // white's minus black's
    int both_wings;        // 1 white, -1 black, 0 neither
  } cases[] = {
      // Passers on the a- and h-files for white; c2 may step twice.
      {"4k3/8/2p5/8/P6P/8/2P5/4K3 w - - 0 1", 1, 1},
      // Black's mirror image, black to move.
      {"4k3/2p5/8/p6p/8/2P5/8/4K3 b - - 0 1", -1, -1},
      // c2 stopped by the c3 pawn ahead, g2 free; no passers on both wings.
      {"4k3/8/8/2p5/8/2p5/2P3P1/4K3 w - - 0 1", 1, 0},
      // The wings are files a-b and g-h: passers on b and g count, on c and h not.
      {"4k3/8/8/8/1P4P1/8/8/4K3 w - - 0 1", 0, 1},
      {"4k3/8/8/8/2P4P/8/8/4K3 w - - 0 1", 0, 0},
  };
  for (const auto& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    ASSERT_EQ(ClassifyPosition(board, ptInvalid), ptPawnEndgame) << c.fen;
    EvaluationWorkArea work;
    work.Clear();
    BuildPassedPawns(board, work);
    const int passers = EvaluatePassedPawnsEndgame(work, board);
    const int race = PawnRaceTerm(work, board);
    const int material = ForSideToMove(board, board.Current().material);
    endgame_test::Prepare(work, board);
    const int structure = EvaluatePawnEndgameTerm(work, board);
    SquareSet white_area = 0, black_area = 0;
    board.PawnEndingKingAreas(work.pawns[WHITE].passer_squares, work.pawns[BLACK].passer_squares,
                              white_area, black_area);
    const int g = 3 * (passers + race + material) + 3 * structure + 4 * c.free_second_rank +
                  60 * c.both_wings +
                  3 * (ZoraxBasic::PopCount(white_area) - ZoraxBasic::PopCount(black_area));
    EXPECT_EQ(Evaluated(&PawnEnding, board), ForSideToMove(board, g)) << c.fen;
  }
}

// Knight against pawns: the terms, -120 for the knight's side; the pawns'
// side never stands below 0, and its score is halved with one passer that the
// lone king cannot stop (a passer on the sixth or seventh rank counts two),
// divided by 8 with none.
TEST(KnightAgainstPawns, KnightPenaltyAndUnstoppablePassers) {
  const struct {
    const char* fen;
    int divisor;
  } cases[] = {
      // a6 runs in: counts two.
      {"8/8/P7/8/8/8/8/K5nk w - - 0 1", 1},
      // a5 runs in: counts one.
      {"8/8/8/P7/8/8/8/K5nk w - - 0 1", 2},
      // The black king stops a5.
      {"8/1k6/8/P7/8/8/8/K5n1 w - - 0 1", 8},
      // Two runners, a5 and h5: two.
      {"8/8/8/P6P/8/8/8/K3n2k w - - 0 1", 1},
  };
  for (const auto& c : cases) {
    for (const bool mirrored : {false, true}) {
      const BOARD board = BoardFromFen(c.fen, mirrored);
      ASSERT_EQ(ClassifyPosition(board, ptInvalid), ptKnight_vs_Pawns) << c.fen;
      EvaluationWorkArea work;
      work.Clear();
      BuildPassedPawns(board, work);
      ComputeBishopPairs(work, board);
      int k = EvaluatePassedPawnsEndgame(work, board);
      endgame_test::Prepare(work, board);
      PieceList list;
      list.Clear();
      k += ForSideToMove(board, board.Current().material) + EvaluatePawnEndgameTerm(work, board);
      k += EvaluateKnightsEndgame(work, board, list) + EvaluateKingActivity(work, board) +
           PasserSquareControl(work, board);
      k += board.sides[WHITE].knights ? -120 : 120;
      k = mirrored ? std::min(k, 0) : std::max(k, 0);
      k /= c.divisor;
      EXPECT_EQ(Evaluated(&KnightVsPawns, board), ForSideToMove(board, k))
          << c.fen << " mirrored " << mirrored;
    }
  }
}

}  // namespace
