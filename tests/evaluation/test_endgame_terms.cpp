// The terms of the endgame evaluators: pawn structure, piece terms, scaling
// and special material, passed-pawn races.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "bitbases/pawn_bitbases.h"
#include "endgame_test_support.h"
#include "evaluation/endgame_pawn_structure.h"
#include "evaluation/endgame_piece_terms.h"
#include "evaluation/endgame_scaling.h"
#include "evaluation/middlegame_evaluation.h"
#include "evaluation/passed_pawn_races.h"

namespace {

using namespace ZoraxEvaluation;
using endgame_test::Prepare;
using evaluation_test::BoardFromFen;
using evaluation_test::Sq;

struct FenCase {
  const char* fen;
  int expected;
};

// --- Endgame pawn structure ---

TEST(EndgamePawnStructureTest, WorkedScores) {
  const FenCase cases[] = {
      // Square values and rank-2 phalanx bonuses cancel against black's mirror.
      {"4k3/1pp5/8/8/8/8/1PP5/4K3 w - -", 0},
      // e4/e5 doubled and isolated: the file pays 40 (distance 1 to e6), no
      // per-pawn isolated penalty; 5 + 7 - 40 = -28 for white, black's e6
      // 3 - 10 (isolated, obstacle at distance 1) = -7.
      {"k7/8/4p3/4P3/4P3/8/8/K7 w - -", -21},
      // Tripled isolated e-pawns (3 + 3 + 5): -90 with nothing ahead, then
      // the king-side majority +17 (its pawns are passed).
      {"4k3/8/8/8/4P3/4P3/4P3/4K3 w - -", 11 - 90 + 17},
      // With the black e6 pawn two ranks ahead: -85; e6 -3 and its isolated
      // penalty at distance 2 (+10); no majority.
      {"4k3/8/4p3/8/4P3/4P3/4P3/4K3 w - -", 11 - 3 + 10 - 85},
      // Not isolated (d2): -70; e2 phalanx 3, e3 defended 4; d2 and e4
      // connected 7 x 45 / 8 = 39; the d2 defender a phalanx pawn +2; +17.
      {"4k3/8/8/8/4P3/4P3/3PP3/4K3 w - -", 14 + 3 + 4 - 70 + 39 + 2 + 17},
      // Queen-side majority a4, b4 against a5: +17, majority pawns 7 each,
      // the rammed a4 -8; squares 3 + 6 - 3, phalanx 3 + 4; a5 isolated +10.
      {"4k3/8/8/p7/PP6/8/8/4K3 w - -", 9 - 3 + 7 + 10 + 17 + 7 - 8 + 7},
  };
  for (const FenCase& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    EvaluationWorkArea work;
    Prepare(work, board);
    AnalyseEndgamePawns(work, board);
    EXPECT_EQ(work.endgame_pawn_score, c.expected) << c.fen;
  }
}

TEST(EndgamePawnStructureTest, WeakAndFarBlockedPawnsAreFilled) {
  const BOARD board = BoardFromFen("k7/8/4p3/4P3/4P3/8/8/K7 w - -");
  EvaluationWorkArea work;
  Prepare(work, board);
  AnalyseEndgamePawns(work, board);
  EXPECT_EQ(work.pawns[WHITE].far_blocked_pawns, evaluation_test::Squares({"e4", "e5"}));
  EXPECT_EQ(work.pawns[WHITE].weak_pawns, evaluation_test::Squares({"e4", "e5"}));
  EXPECT_EQ(work.pawns[BLACK].weak_pawns, evaluation_test::Squares({"e6"}));
}

TEST(EndgamePawnStructureTest, MajorityBonusDependsOnTheEnemyKingsWing) {
  const FenCase cases[] = {
      // Four files against three pawns on the queen side.
      {"1k6/ppp5/8/8/8/8/PPPP4/6K1 w - -", 14},
      {"6k1/ppp5/8/8/8/8/PPPP4/6K1 w - -", 18},
      // Black's mirror.
      {"6k1/pppp4/8/8/8/8/PPP5/1K6 w - -", -14},
      {"6k1/pppp4/8/8/8/8/PPP5/6K1 w - -", -18},
  };
  for (const FenCase& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    EvaluationWorkArea work;
    Prepare(work, board);
    EXPECT_EQ(MajorityBonus(work, board), c.expected) << c.fen;
  }
}

// --- Passed pawns and kings of the endgame evaluators ---

TEST(EndgameEvaluationTermsTest, PassedPawnWorkedScores) {
  const FenCase cases[] = {
      // e5: 7 * 85 / 8 = 74, +6 for the free square ahead, kings: own to e8
      // (7) -6, own to e5 (4) -2, enemy to e8 (4) +5, enemy to e5 (4) 0.
      {"k7/8/8/4P3/8/8/8/4K3 w - -", 77},
      // A knight on e6 blockades: -8 * 27 / 8 in place of +6.
      {"k7/8/4n3/4P3/8/8/8/4K3 w - -", 44},
      // Only the most advanced passer of a file counts.
      {"k7/8/8/4P3/4P3/8/8/4K3 w - -", 77},
  };
  for (const FenCase& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    EvaluationWorkArea work;
    work.Clear();
    BuildPassedPawns(board, work);
    EXPECT_EQ(EvaluatePassedPawnsEndgame(work, board), c.expected) << c.fen;
    EXPECT_EQ(work.pawns[WHITE].passer_squares, evaluation_test::Squares({"e5"}));
    const BOARD mirrored = endgame_test::Mirrored(board);
    work.Clear();
    BuildPassedPawns(mirrored, work);
    EXPECT_EQ(EvaluatePassedPawnsEndgame(work, mirrored), -c.expected) << c.fen;
  }
}

TEST(EndgameEvaluationTermsTest, KingActivityWorkedScores) {
  const FenCase cases[] = {
      // Little material: twice table B, e4 24 against a8 4.
      {"k7/8/8/8/4K3/8/8/8 w - -", 40},
      // Black has a queen (more than 8 units): white's king reads table A
      // (e4 -2), black's twice table B (8); the queen's side subtracts
      // 100 - shelter of the lone white king (-10).
      {"k7/8/8/8/4K3/8/8/q7 w - -", -2 - 8 - 110},
      // Two white rooks: black's king reads table A (a8 4); + 100 - 80 (no
      // queen) - shelter of the lone black king (-10).
      {"k7/8/8/8/4K3/8/8/1RR5 w - -", 2 * 24 - 4 + 30},
  };
  for (const FenCase& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    EvaluationWorkArea work;
    work.Clear();
    EXPECT_EQ(EvaluateKingActivity(work, board), c.expected) << c.fen;
  }
}

// --- Piece terms ---

TEST(EndgamePieceTermsTest, BishopTermWorkedScores) {
  const FenCase cases[] = {
      // Trapped on h7 by g6 and f7: 0 square value, mobility 0 (-45), -180,
      // and +16 for the single-defended passer on g6 that it attacks.
      {"k7/5p1B/6p1/8/8/8/8/K7 w - -", -209},
      // Without g6 no trap: mobility 5 (-5), centre 1, ring 2 (3 * 2 / 4).
      {"k7/5p1B/8/8/8/8/8/K7 w - -", -3},
      // Alone on d4: d4 and the nine squares of b2-g7 it attacks (mobility 10:
      // +5), centre d4 and e5 (+2), ring c3, c5, e3, f6 (+3), square value 12.
      {"k7/8/8/8/3B4/8/8/7K w - -", 22},
  };
  for (const FenCase& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    EvaluationWorkArea work;
    Prepare(work, board);
    PieceAttackTable attacks;
    EXPECT_EQ(WhiteBishopTerm(work, board, attacks), c.expected) << c.fen;
    // The mirrored position gives black's term the same value.
    const BOARD mirrored = endgame_test::Mirrored(board);
    Prepare(work, mirrored);
    EXPECT_EQ(BlackBishopTerm(work, mirrored, attacks), c.expected) << c.fen;
  }
}

TEST(EndgamePieceTermsTest, OppositeBishopsFlagNeedsNoPairAndDifferentColours) {
  const struct {
    const char* fen;
    bool flag;
  } cases[] = {
      {"k7/8/8/3b4/8/2B5/8/K7 w - -", true},    // c3 dark, d5 light
      {"k7/8/8/3b4/8/3B4/8/K7 w - -", false},   // both light
      {"k7/8/8/3b4/8/2BB4/8/K7 w - -", false},  // white has the pair
      {"k7/8/8/8/8/2B5/8/K7 w - -", false},     // black has no bishop
  };
  for (const auto& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    EvaluationWorkArea work;
    Prepare(work, board);
    PieceAttackTable attacks;
    EXPECT_EQ(BishopTermsBothSides(work, board, attacks).second, c.flag) << c.fen;
  }
}

TEST(EndgamePieceTermsTest, RooksOnTheSeventhThatSeeEachOther) {
  const FenCase cases[] = {
      // Each rook 85 + 7 (open file, 8 pawnless files) + 13 + 50.
      {"6k1/RR6/8/8/8/8/8/6K1 w - -", 310},
      // A black c7 pawn with a rook behind it: both rooks +8 for the weak
      // pawn on their rank, b7 attacks it (+30, no exclusion), +4 for the
      // isolated black pawn.
      {"2r3k1/RRp5/8/8/8/8/8/6K1 w - -", 360},
  };
  for (const FenCase& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    EvaluationWorkArea work;
    Prepare(work, board);
    AnalyseEndgamePawns(work, board);
    EXPECT_EQ(WhiteRookTerm(work, board), c.expected) << c.fen;
    const BOARD mirrored = endgame_test::Mirrored(board);
    Prepare(work, mirrored);
    AnalyseEndgamePawns(work, mirrored);
    EXPECT_EQ(BlackRookTerm(work, mirrored), c.expected) << c.fen;
  }
}

TEST(EndgamePieceTermsTest, QueenAndKnightWorkedScores) {
  const struct {
    const char* fen;
    bool queen;
    int expected;
  } cases[] = {
      // Queen d4: square value 7, Manhattan 7 to each king (-14 each).
      {"k7/8/8/8/3Q4/8/8/7K w - -", true, -21},
      // Queen d1 with its knight on d4 pinned by the rook on d8: -2 - 30,
      // Manhattan 4 to its king (-8) and 11 to the enemy king (-22).
      {"3r3k/8/8/8/3N4/8/8/3Q3K w - -", true, -62},
      // Knight e4 without pawns: 6 * 0 - 30 + 28.
      {"k7/8/8/8/4N3/8/8/7K w - -", false, -2},
      // Eight pawns: n = 4, 6 * 4 - 30 + table a1 -55.
      {"k7/pppp4/8/8/8/8/PPPP4/N6K w - -", false, -61},
  };
  for (const auto& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    const BOARD mirrored = endgame_test::Mirrored(board);
    EvaluationWorkArea work;
    PieceList list;
    Prepare(work, board);
    list.Clear();
    EXPECT_EQ(c.queen ? WhiteQueenTerm(work, board, list) : WhiteKnightTerm(work, board, list),
              c.expected)
        << c.fen;
    Prepare(work, mirrored);
    list.Clear();
    EXPECT_EQ(
        c.queen ? BlackQueenTerm(work, mirrored, list) : BlackKnightTerm(work, mirrored, list),
        c.expected)
        << c.fen;
  }
}

TEST(EndgamePieceTermsTest, PiecesBeyondTheFourthGoIntoThePairList) {
  PieceList list;
  list.Clear();
  for (int sq : {1, 2, 3, 4}) list.Enter(WHITE, QUEEN, sq);
  list.Enter(BLACK, -QUEEN, 60);
  list.Enter(WHITE, QUEEN, 10);
  list.Enter(WHITE, KNIGHT, 11);
  list.Enter(WHITE, QUEEN, 12);
  EXPECT_EQ(list.count[WHITE], 7);
  EXPECT_EQ(list.count[BLACK], 1);
  EXPECT_EQ(list.squares[WHITE][3], 4);
  EXPECT_EQ(list.squares[BLACK][0], 60);
  EXPECT_EQ(FindPiecePair(list, QUEEN, 0), 10);
  EXPECT_EQ(FindPiecePair(list, QUEEN, 1), 12);
  EXPECT_EQ(FindPiecePair(list, KNIGHT, 0), 11);
}

TEST(EndgamePieceTermsTest, FifthQueenOfTheQueenTermEntersThePairList) {
  const BOARD board = BoardFromFen("k7/8/8/8/8/8/8/1QQQQQ1K w - -");
  EvaluationWorkArea work;
  Prepare(work, board);
  PieceList list;
  list.Clear();
  WhiteQueenTerm(work, board, list);
  EXPECT_EQ(list.count[WHITE], 5);
  EXPECT_EQ(FindPiecePair(list, QUEEN, 0), Sq("f1"));
}

// --- Scaling and special material ---

TEST(EndgameScalingTest, WorkedScores) {
  const struct {
    const char* fen;
    int score;
    bool opposite;
    int expected;
  } cases[] = {
      // Three pawns for the stronger side: max(300 * 6 / 8, 250).
      {"k7/r7/8/8/8/8/PPP5/K6R w - -", 300, false, 250},
      // No pawns: max(40 * 2 / 8, -10).
      {"k7/r7/8/8/8/8/8/K5RR w - -", 40, false, 10},
      // Black stronger, mirrored.
      {"k5rr/8/8/8/8/8/8/K7 w - -", -40, false, -10},
      // Opposite bishops, 2000 after the pawn step: 1500 is capped to 1750.
      {"k3b1r1/8/8/8/8/8/PPPPPP2/K1B3R1 w - -", 1778, true, 1750},
      // Bishop and h-pawn of the wrong colour, the defending king near the corner.
      {"6k1/8/8/8/7P/8/8/1B4K1 w - -", 640, false, 0},
      // The defending king farther, the stronger king nearer: / 32.
      {"3k4/8/6K1/8/7P/8/8/1B6 w - -", 640, false, 590 / 32},
      // The stronger king farther away than the defender: / 64.
      {"3k4/8/8/8/7P/8/8/1B4K1 w - -", 640, false, 590 / 64},
      // The right bishop: only the pawn step.
      {"6k1/8/8/8/7P/8/8/B5K1 w - -", 640, false, 590},
  };
  for (const auto& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    EvaluationWorkArea work;
    Prepare(work, board);
    EXPECT_EQ(EndgameScaling(c.score, board, work, c.opposite, false, 0), c.expected) << c.fen;
  }
}

TEST(EndgameScalingTest, RookAgainstMinorFlagCompressesTowardsZero) {
  const BOARD board = BoardFromFen("k7/r7/8/8/8/8/PPPPPP2/K6R w - -");
  EvaluationWorkArea work;
  Prepare(work, board);
  // Six pawns: the pawn step gives 9 / 8 (450, 180), then a quarter, but by
  // at most 125.
  EXPECT_EQ(EndgameScaling(400, board, work, false, true, 0), 325);  // max(112, 325)
  EXPECT_EQ(EndgameScaling(160, board, work, false, true, 0), 55);   // max(45, 55)
  const BOARD mirrored = endgame_test::Mirrored(board);
  Prepare(work, mirrored);
  EXPECT_EQ(EndgameScaling(-400, mirrored, work, false, true, 0), -325);
}

TEST(EndgameScalingTest, WrongRookPawnBishopDraws) {
  const struct {
    const char* fen;
    bool draw;
  } cases[] = {
      {"6k1/8/8/8/7P/8/5b2/1B4K1 w - -", true},    // h-pawn, light bishop, king on g8
      {"3k4/8/8/8/7P/8/5b2/1B4K1 w - -", false},   // the king too far
      {"3k4/8/8/8/7P/8/8/B5K1 w - -", false},      // the right bishop
      {"3k4/8/8/8/7P/2b5/8/1B4K1 w - -", true},    // black bishop on the long diagonal
      {"3k4/8/8/8/6PP/2b5/8/1B4K1 w - -", false},  // two pawns, not all on the h-file
      {"3k4/8/8/8/P7/2b5/8/2B3K1 w - -", false},   // a-pawn, dark bishop: a8 is light
      {"k7/8/8/8/P7/2b5/8/3B2K1 w - -", false},    // a-pawn, light bishop controls a8
      {"k7/8/8/8/P7/8/8/2B3K1 w - -", true},       // a-pawn, dark bishop, king on a8
      {"6k1/8/8/8/7P/8/p4b2/1B4K1 w - -", false},  // the defender has a pawn
      {"1k6/8/8/8/8/8/7p/6K1 w - -", true},        // black h-pawn alone, white king g1
      {"1b5k/8/8/8/7p/8/8/6K1 w - -", true},       // black h-pawn, dark bishop, white king g1
      {"1b5k/8/8/8/7p/8/8/3K4 w - -", false},      // the white king too far
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    EXPECT_EQ(WrongRookPawnBishopTest(BoardFromFen(c.fen)), c.draw);
  }
}

TEST(EndgameScalingTest, RookSideWithoutPawnsIsDrawish) {
  const BOARD board = BoardFromFen("k7/pp6/8/8/8/2b5/8/K6R w - -");
  EvaluationWorkArea work;
  Prepare(work, board);
  PieceAttackTable attacks;
  BishopTermsBothSides(work, board, attacks);
  const std::pair<int, bool> term = RookVsMinorTerm(work, board, WHITE, attacks);
  EXPECT_EQ(term.first, 0);
  EXPECT_TRUE(term.second);
  const std::pair<int, bool> dispatched = RookVsMinorDispatch(work, board, attacks);
  EXPECT_EQ(dispatched.first, 0);
  EXPECT_TRUE(dispatched.second);
}

TEST(EndgameScalingTest, RookAgainstBishopWithAPassedPawn) {
  // A passed pawn (50), no defender pawn on the bishop's colour, the
  // defending king seven files from the pawn (+56); only the rook and the
  // minor piece left, so no quarter.
  const BOARD board = BoardFromFen("7k/8/8/8/8/2b5/P7/1K4R1 w - -");
  EvaluationWorkArea work;
  Prepare(work, board);
  PieceAttackTable attacks;
  BishopTermsBothSides(work, board, attacks);
  EXPECT_EQ(RookVsMinorTerm(work, board, WHITE, attacks), std::make_pair(106, false));
  const BOARD mirrored = endgame_test::Mirrored(board);
  Prepare(work, mirrored);
  BishopTermsBothSides(work, mirrored, attacks);
  EXPECT_EQ(RookVsMinorDispatch(work, mirrored, attacks), std::make_pair(-106, false));
}

// Rook and pawns against a minor piece: the minor side's pawns on its
// bishop's colour, a rammed single pawn, knights against a lone pawn, and
// the quarter with more material left.
TEST(EndgameScalingTest, RookAgainstMinorCases) {
  const struct {
    const char* fen;
    int value;
    bool drawish;
  } cases[] = {
      // A passed a2 pawn (50) and a black pawn on the g1 bishop's colour (+12).
      {"4k3/8/8/2p5/8/8/P7/R3K1b1 w - -", 62, false},
      // e4 rammed by e5 (not passed, seven pawnless files: -25); the black
      // king four files away (+32); the white king beside e5 (+12); the c2
      // bishop attacks e4 (-50); e4 on the bishop's colour but guarded (+35).
      {"8/k7/3K4/4p3/4P3/8/2b5/7R w - -", 4, false},
      // The black king beside e5: -4, -50, and -35 with the drawish flag.
      {"8/8/3K1k2/4p3/4P3/8/2b5/7R w - -", -114, true},
      // A knight against e3 with one black pawn (d5), the square ahead free
      // of black pawns: -25 - 50.
      {"4k3/8/8/3p4/8/4P3/8/R3K1n1 w - -", -75, false},
      // A rook and two minor pieces on each side (pair for black, not for
      // white): the passed pawn's 50 / 4, + 8.
      {"4r2k/8/8/8/2b5/6R1/P2b2R1/K4B2 w - -", 20, false},
  };
  for (const auto& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    EvaluationWorkArea work;
    Prepare(work, board);
    PieceAttackTable attacks;
    BishopTermsBothSides(work, board, attacks);
    EXPECT_EQ(RookVsMinorTerm(work, board, WHITE, attacks), std::make_pair(c.value, c.drawish))
        << c.fen;
    const BOARD mirrored = endgame_test::Mirrored(board);
    Prepare(work, mirrored);
    BishopTermsBothSides(work, mirrored, attacks);
    EXPECT_EQ(RookVsMinorTerm(work, mirrored, BLACK, attacks), std::make_pair(c.value, c.drawish))
        << c.fen;
  }
}

TEST(EndgameScalingTest, HasMatingMaterial) {
  const struct {
    const char* fen;
    bool white_mates;
  } cases[] = {
      {"k7/8/8/8/8/8/8/KNN5 w - -", false}, {"k7/8/8/8/8/8/8/KBN5 w - -", true},
      {"k7/8/8/8/8/8/8/KB6 w - -", false},  {"k7/8/8/8/8/8/8/KBB5 w - -", true},
      {"k7/8/8/8/8/8/8/KNNN4 w - -", true}, {"k7/8/8/8/8/8/P7/K7 w - -", true},
      {"k7/8/8/8/8/8/8/KR6 w - -", true},   {"k7/8/8/8/8/8/8/K7 w - -", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HasMatingMaterial(BoardFromFen(c.fen).sides[WHITE]), c.white_mates) << c.fen;
}

// The end-game imbalance table with hand-made material; each colour's case
// also read from the mirrored position.
TEST(EndgameScalingTest, MaterialImbalanceTermWorkedValues) {
  const FenCase cases[] = {
      {"4k3/8/8/8/8/8/8/R3K3 w - -", 400},       // a rook up: 5 > 3
      {"4k3/pp6/8/8/8/8/P7/1N2K3 w - -", 160},   // a knight for pawns, white has pawns
      {"4k3/pp6/8/8/8/8/8/1N2K3 w - -", -120},   // ... and none
      {"r3k3/p7/8/8/8/8/P7/1NB1K3 w - -", 130},  // two minor pieces for a rook
      {"rr2k3/p7/8/8/8/8/P7/1NBBK3 w - -", 50},  // three for two rooks
      {"q3k3/8/8/8/8/8/8/RR2K3 w - -", 0},       // two rooks for a queen
      {"2b1k3/8/8/8/8/8/8/Q3K2r w - -", 0},      // a queen for a rook and a bishop
      {"1nb1k3/8/8/8/8/8/8/R3K3 w - -", -130},   // a rook for two minor pieces
      {"4k3/8/8/8/8/8/8/1NNNK3 w - -", 400},     // 9 minor units
  };
  for (const FenCase& c : cases) {
    EXPECT_EQ(MaterialImbalanceTerm(BoardFromFen(c.fen)), c.expected) << c.fen;
    EXPECT_EQ(MaterialImbalanceTerm(endgame_test::Mirrored(BoardFromFen(c.fen))), -c.expected)
        << c.fen;
  }
}

// --- Passed-pawn races ---

TEST(PassedPawnRacesTest, PasserOutOfReachOfTheLoneKing) {
  const FenCase cases[] = {
      {"8/8/6P1/8/8/8/8/kN5K w - -", 800},  // passer side to move, rank class 5
      {"8/8/6P1/8/8/8/8/kN5K b - -", 760},  // defender to move
      {"kn6/8/6P1/8/8/8/8/1N5K w - -", 0},  // both sides have pieces: no race
  };
  for (const FenCase& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    EvaluationWorkArea work;
    Prepare(work, board);
    EXPECT_EQ(PasserRaceEndgameTerm(work, board).first, c.expected) << c.fen;
  }
  // Black's mirror is negated.
  const BOARD mirrored = endgame_test::Mirrored(BoardFromFen(cases[0].fen));
  EvaluationWorkArea work;
  Prepare(work, mirrored);
  EXPECT_EQ(PasserRaceEndgameTerm(work, mirrored).first, -800);
}

TEST(PassedPawnRacesTest, RaceFlagWhenTheDefenderHasPassersToo) {
  // The white passer can be caught, black has a passed pawn of its own.
  const BOARD board = BoardFromFen("8/8/3k4/8/3P4/8/p7/1N5K w - -");
  EvaluationWorkArea work;
  Prepare(work, board);
  EXPECT_EQ(PasserRaceEndgameTerm(work, board), std::make_pair(0, int(WHITE_PASSERS_RACE)));
}

TEST(PassedPawnRacesTest, UnstoppablePassersAreCappedAt400) {
  // a7 and h6 each win as a lone king-and-pawn ending: 250 + 240.
  const BOARD board = BoardFromFen("8/P7/7P/8/8/8/8/3k2K1 w - -");
  EvaluationWorkArea work;
  Prepare(work, board);
  EXPECT_EQ(WhiteUnstoppablePassers(work, board), 400);
  const BOARD mirrored = endgame_test::Mirrored(board);
  Prepare(work, mirrored);
  EXPECT_EQ(BlackUnstoppablePassers(work, mirrored), 400);
  // One passer that the king stops counts nothing.
  const BOARD drawn = BoardFromFen("k7/8/P7/8/8/8/8/6K1 w - -");
  Prepare(work, drawn);
  EXPECT_EQ(WhiteUnstoppablePassers(work, drawn), 0);
}

TEST(PassedPawnRacesTest, UnstoppableIfSafeNeedsEveryEnemyPasserCovered) {
  // The black b-passer's path b3..b1 is covered by the white knight on a3? It
  // attacks b1: covered, so the white passer counts.
  const BOARD covered = BoardFromFen("7k/P7/8/8/8/Np6/8/6K1 w - -");
  EvaluationWorkArea work;
  Prepare(work, covered);
  ComputeKingWings(work, covered);
  work.pieces[WHITE].attacked_squares |= board_tables.knight_attacks[Sq("a3")];
  EXPECT_EQ(WhiteUnstoppableIfSafe(work, covered), WhiteUnstoppablePassers(work, covered));
  EXPECT_GT(WhiteUnstoppablePassers(work, covered), 0);
  // A second black passer on the h-file with a free path: 0.
  const BOARD open = BoardFromFen("7k/P7/8/8/7p/Np6/8/1K6 w - -");
  Prepare(work, open);
  ComputeKingWings(work, open);
  work.pieces[WHITE].attacked_squares |= board_tables.knight_attacks[Sq("a3")];
  EXPECT_EQ(WhiteUnstoppableIfSafe(work, open), 0);
}

TEST(PassedPawnRacesTest, PawnRaceWithoutTheTwoPawnFileIsZero) {
  const std::uint8_t* loaded = ZoraxBitbases::two_pawns_bitbase_data;
  ZoraxBitbases::two_pawns_bitbase_data = nullptr;
  const BOARD board = BoardFromFen("8/8/2k5/6p1/1P6/8/8/K7 w - -");
  EvaluationWorkArea work;
  Prepare(work, board);
  const int without_file = PawnRaceTerm(work, board);
  ZoraxBitbases::two_pawns_bitbase_data = loaded;
  EXPECT_EQ(without_file, 0);
}

TEST(PassedPawnRacesTest, TwoPawnRaceReadsTheBitbaseFromBothSides) {
  // A two-pawn file in which the side to move always wins.
  const std::uint8_t* loaded = ZoraxBitbases::two_pawns_bitbase_data;
  std::vector<std::uint8_t> mover_wins(ZoraxBitbases::TWO_PAWNS_FILE_SIZE, 0xff);
  ZoraxBitbases::two_pawns_bitbase_data = mover_wins.data();
  const FenCase cases[] = {
      // White's e5 (rank class 4) wins with white to move: T[0][4].
      {"8/8/2k5/4P3/8/1p6/8/6K1 w - -", 760},
      // Black's b3 (rank class 5) wins with black to move: -T[0][5].
      {"8/8/2k5/4P3/8/1p6/8/6K1 b - -", -800},
  };
  for (const FenCase& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    EvaluationWorkArea work;
    Prepare(work, board);
    EXPECT_EQ(PawnRaceTerm(work, board), c.expected) << c.fen;
  }
  // A file of draws.
  std::vector<std::uint8_t> draws(ZoraxBitbases::TWO_PAWNS_FILE_SIZE, 0);
  ZoraxBitbases::two_pawns_bitbase_data = draws.data();
  const BOARD board = BoardFromFen(cases[0].fen);
  EvaluationWorkArea work;
  Prepare(work, board);
  EXPECT_EQ(PawnRaceTerm(work, board), 0);
  ZoraxBitbases::two_pawns_bitbase_data = loaded;
}

TEST(PassedPawnRacesTest, PawnRaceOfOneSideIsTwiceTheRaceValue) {
  const BOARD board = BoardFromFen("8/8/6P1/8/8/8/8/k6K w - -");
  EvaluationWorkArea work;
  Prepare(work, board);
  EXPECT_EQ(PawnRaceTerm(work, board), 1600);
}

TEST(PassedPawnRacesTest, PasserSupportTerm) {
  const struct {
    const char* ra;
    const char* rd;
    const char* ka;
    const char* kd;
    const char* p;
    int expected;
  } cases[] = {
      // The defending king on the queening square.
      {"a1", "h2", "d5", "e8", "e6", 10},
      {"h1", "a8", "c3", "b8", "b2", 10},
      // The rook on c1 cuts the king on b7 off three files from e6: 8 * 3 + 250.
      {"c1", "h2", "f5", "b7", "e6", 274},
      // Seventh rank, the attacking king on the queening square, the
      // defending rook next to the pawn, h = 4: 350 - 8 * |0 - 3| + 4 * 4.
      {"c1", "d1", "e8", "a6", "e7", 342},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PasserSupportTerm(Sq(c.ra), Sq(c.rd), Sq(c.ka), Sq(c.kd), Sq(c.p)), c.expected)
        << c.p;
  }
}

// The steps after the cut-off rules: the base 15 - distance(Rd, Ka) + 4 x
// rank index, the defending king outside the pawn's path, the attacking king
// in it or cut off by the defending rook.
TEST(PassedPawnRacesTest, PasserSupportTermLaterSteps) {
  const struct {
    const char* ra;
    const char* rd;
    const char* ka;
    const char* kd;
    const char* p;
    int expected;
  } cases[] = {
      // Only the base: 15 - 3 + 12.
      {"a1", "h2", "e3", "d7", "e4", 24},
      // kd off the path: + 32 x 3 - 147; ka in it with the kings level: +60.
      {"a1", "h2", "e5", "a8", "e4", 24 - 51 + 60},
      // The c1 rook cuts the b6 king off three files: h = 3, + 32 x 6 - 147,
      // and ka in the path: +220.
      {"c1", "h8", "e5", "b6", "e4", 24 + 45 + 220},
      // kd four ranks below the pawn: max(32 x 4 + 100, 220); one rank: 220.
      {"h1", "a1", "e7", "d2", "e6", 29 + 13 + 228},
      {"h1", "a1", "e7", "d5", "e6", 29 + 13 + 220},
      // ka two files away, cut off by the d8 rook: -(16 + 16); otherwise the
      // king is below the pawn: + 8 x 5.
      {"h1", "d8", "c4", "b1", "e6", 31 + 13 - 32},
      {"h1", "a8", "c4", "b1", "e6", 31 + 13 + 40},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PasserSupportTerm(Sq(c.ra), Sq(c.rd), Sq(c.ka), Sq(c.kd), Sq(c.p)), c.expected)
        << c.ra << c.rd << c.ka << c.kd << c.p;
}

TEST(PassedPawnRacesTest, PasserSupportTermIsNeverNegative) {
  std::mt19937 random(5);
  for (int i = 0; i < 2000; ++i) {
    const int p = 8 + int(random() % 48);
    EXPECT_GE(PasserSupportTerm(int(random() % 64), int(random() % 64), int(random() % 64),
                                int(random() % 64), p),
              0);
  }
}

}  // namespace
