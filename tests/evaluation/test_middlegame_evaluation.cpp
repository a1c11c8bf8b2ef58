#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "board/evaluation_attacks.h"
#include "evaluation/evaluator_state.h"
#include "evaluation/king_shelter.h"
#include "evaluation/lazy_exit_test.h"
#include "middlegame_test_support.h"
#include "random_games.h"

using namespace ZoraxEvaluation;
using evaluation_test::BoardFromFen;
using evaluation_test::Sq;
using evaluation_test::Squares;
using middlegame_test::Pair;
using middlegame_test::Prepare;
using middlegame_test::Unpack;

namespace {

// The full evaluation of an opening or middle-game position with a fresh
// evaluator state (its first lazy-exit request is always refused, so the
// evaluation runs to the end).
int FullScore(const BOARD& board, PositionType type, EvaluationWorkArea& work) {
  EvaluatorState state(nullptr, nullptr);
  work.Clear();
  BuildPassedPawns(board, work);
  bool lazy = false;
  const int score = type == ptOpening ? EvaluateOpening(state, work, board, 0, lazy)
                                      : EvaluateMiddlegame(state, work, board, 0, lazy);
  EXPECT_FALSE(lazy);
  return score;
}

TEST(MaterialImbalance, PiecesAgainstPawnsAndRooks) {
  struct Case {
    const char* fen;
    Pair expected;
  };
  const Case cases[] = {
      {"4k3/pppp4/8/8/8/8/P7/2N1K3 w - - 0 1", {160, 160}},  // a knight for three pawns
      {"4k3/ppp5/8/8/8/8/8/2N1K3 w - - 0 1", {-120, -120}},  // ... and white has no pawns
      {"2n1k3/p7/8/8/8/8/PPPP4/4K3 w - - 0 1", {-160, -160}},
      {"2n1k3/8/8/8/8/8/PPP5/4K3 w - - 0 1", {120, 120}},
      {"r3k3/8/8/8/8/8/8/1NB1K3 w - - 0 1", {180, 130}},  // two minor pieces for a rook
      {"rr2k3/8/8/8/8/8/8/1NBBK3 w - - 0 1", {100, 50}},  // three for two rooks
      {"q3k3/8/8/8/8/8/8/RR2K3 w - - 0 1", {0, 0}},       // two rooks for a queen
      {"1nb1k3/8/8/8/8/8/8/R3K3 w - - 0 1", {-180, -130}},
      {"4k3/8/8/8/8/8/8/Q3K2r w - - 0 1", {180, 400}},  // a queen for a rook: 5 > 3
      {"2b1k3/8/8/8/8/8/8/Q3K2r w - - 0 1", {0, 0}},    // ... and a minor piece: 5 - 3 = 2
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", {180, 400}},
  };
  for (const Case& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    EvaluationWorkArea work;
    work.Clear();
    const Pair expected = c.expected;
    EXPECT_EQ(Unpack(MaterialImbalance(work, board)), expected) << c.fen;
    const BOARD mirrored = BoardFromFen(c.fen, true);
    EXPECT_EQ(Unpack(MaterialImbalance(work, mirrored)), (Pair{-expected.mg, -expected.eg}))
        << c.fen;
  }
}

TEST(PassedPawnsBase, FrontPasserOfEachFile) {
  struct Case {
    const char* fen;
    Pair expected;
    const char* front;
    int rank_index;
  };
  const Case cases[] = {
      // b7 counts, b5 behind it does not: 140 x 8 / 8.
      {"4k3/1P6/8/1P6/8/8/8/4K3 w - - 0 1", {140, 140}, "b7", 6},
      // d5: (20, 30) x 5 / 8, truncated.
      {"4k3/8/8/3P4/8/8/8/4K3 w - - 0 1", {12, 18}, "d5", 4},
      // a3: (7, 12) x 7 / 8.
      {"4k3/8/8/8/8/P7/8/4K3 w - - 0 1", {6, 10}, "a3", 2},
  };
  for (const Case& c : cases) {
    for (const bool mirrored : {false, true}) {
      const BOARD board = BoardFromFen(c.fen, mirrored);
      EvaluationWorkArea work;
      work.Clear();
      BuildPassedPawns(board, work);
      const int sign = mirrored ? -1 : 1;
      EXPECT_EQ(Unpack(EvaluatePassedPawnsBase(work, board)),
                (Pair{sign * c.expected.mg, sign * c.expected.eg}))
          << c.fen;
      const int colour = mirrored ? BLACK : WHITE;
      const int front = mirrored ? Sq(c.front) ^ 56 : Sq(c.front);
      EXPECT_EQ(work.pawns[colour].passer_squares, SquareSet{1} << front) << c.fen;
      EXPECT_EQ(work.pawns[colour].passer_ranks[front & 7], c.rank_index) << c.fen;
    }
  }
}

TEST(Development, HomePiecesCancelAndTheMoverGetsTheTempo) {
  const BOARD white_to_move =
      BoardFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EvaluationWorkArea work;
  Prepare(work, white_to_move);
  EXPECT_EQ(Unpack(EvaluateDevelopment(work, white_to_move)), (Pair{14, 6}));
  EXPECT_EQ(work.wing_attack[WHITE][0], -4);
  EXPECT_EQ(work.wing_defence[WHITE][0], -8);
  EXPECT_EQ(work.wing_attack[WHITE][2], 4);
  EXPECT_EQ(work.wing_defence[WHITE][2], 6);
  EXPECT_EQ(work.wing_attack[BLACK][2], 0);
  const BOARD black_to_move =
      BoardFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
  Prepare(work, black_to_move);
  EXPECT_EQ(Unpack(EvaluateDevelopment(work, black_to_move)), (Pair{-14, -6}));

  // A fianchetto pawn on g3 with the bishop at home.
  const BOARD fianchetto = BoardFromFen("4k3/8/8/8/8/6P1/5P1P/4KB2 b - - 0 1");
  Prepare(work, fianchetto);
  EXPECT_EQ(Unpack(EvaluateDevelopment(work, fianchetto)), (Pair{-14 - 14, -8 - 6}));
}

TEST(OpeningStructure, KnightsInFrontOfTheCAndFPawns) {
  struct Case {
    const char* fen;
    Pair pattern;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/2N2N2/2P2P2/4K3 b - - 0 1", {-8, -4}},
      {"4k3/8/8/3p4/8/2N1PN2/2P2P2/4K3 b - - 0 1", {-28, -14}},
      {"4k3/8/8/3p4/3Pp3/2N1PN2/2P2P2/4K3 b - - 0 1", {-43, -29}},
      {"4k3/8/8/8/8/2N2N2/2P2P2/3NK3 b - - 0 1", {0, 0}},  // a third knight
  };
  for (const Case& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    EvaluationWorkArea work;
    Prepare(work, board);
    const Pair development = Unpack(EvaluateDevelopment(work, board));
    Prepare(work, board);
    const Pair structure = Unpack(EvaluateOpeningStructure(work, board));
    EXPECT_EQ(structure.mg - development.mg, c.pattern.mg) << c.fen;
    EXPECT_EQ(structure.eg - development.eg, c.pattern.eg) << c.fen;
  }
}

TEST(SpaceAndWings, AttackedSquaresAndCamps) {
  const BOARD board = BoardFromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  EvaluationWorkArea work;
  Prepare(work, board);
  work.pieces[WHITE].attacked_squares = Squares({"a6", "b7", "g6", "d4", "e4", "d5"});
  work.pieces[BLACK].attacked_squares = Squares({"a3", "d5", "e5"});
  EXPECT_EQ(Unpack(EvaluateSpaceAndWings(work, board)), (Pair{4 * 3, 2 * 3}));
  // 3 x 8 < 6 x 7: white's bonus 20 on its centre attack; two squares in
  // black's queen-side camp (6), one on the king side (4); black: one square
  // on white's queen side (4), none on the king side (-4, white defence +6).
  EXPECT_EQ(work.wing_attack[WHITE][2], 20);
  EXPECT_EQ(work.wing_attack[WHITE][0], 6);
  EXPECT_EQ(work.wing_attack[WHITE][1], 4);
  EXPECT_EQ(work.wing_attack[BLACK][0], 4);
  EXPECT_EQ(work.wing_attack[BLACK][1], -4);
  EXPECT_EQ(work.wing_defence[WHITE][1], 6);
}

TEST(SpaceAndWings, PiecePlacement) {
  // White men on the queen side's ranks 5-8 and on the king side's ranks 1-3
  // (the king and a rook on the third rank do not count).
  const BOARD board = BoardFromFen("4k3/8/1N6/P7/8/5R2/6P1/6K1 w - - 0 1");
  EvaluationWorkArea work;
  Prepare(work, board);
  work.pieces[WHITE].attacked_squares = Squares({"a6"});
  work.pieces[BLACK].attacked_squares = Squares({"a3"});
  EvaluateSpaceAndWings(work, board);
  // Queen side: camp square a6 (+4), men b6, a5 (+4), g2 at home (-2).
  EXPECT_EQ(work.wing_attack[WHITE][0], 4 + 4 - 2);
  // King side: no camp square (-4).
  EXPECT_EQ(work.wing_attack[WHITE][1], -4);
}

TEST(PhaseScaledBonus, ScaledByThePhase) {
  struct Case {
    int bonus;
    float phase;
    int material;  // side to move's view, white to move
    Pair expected;
  };
  const Case cases[] = {
      {20, 0.5f, 0, {1, 10}},    {20, 0.5f, 400, {6, 48}},  // (20 + 150 / 2) x 0.5 = 47.5 -> 48
      {-20, 0.5f, 0, {-1, -10}},                            // -10 - 0.5 truncates to -10
      {-21, 0.5f, 0, {-1, -11}},                            // -10.5 -> -11
      {8, 0.0f, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    BOARD board = BoardFromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    board.plies[0].material = std::int16_t(c.material);
    EvaluationWorkArea work;
    work.Clear();
    work.phase_scaled_bonus = std::int16_t(c.bonus);
    work.phase = c.phase;
    EXPECT_EQ(Unpack(PhaseScaledBonus(work, board)), c.expected) << c.bonus;
  }
  // Black to move: the material turns to white's view.
  BOARD board = BoardFromFen("4k3/8/8/8/8/8/8/4K3 b - - 0 1");
  board.plies[0].material = 400;
  EvaluationWorkArea work;
  work.Clear();
  work.phase = 1.0f;
  EXPECT_EQ(Unpack(PhaseScaledBonus(work, board)), (Pair{-9, -75}));
}

TEST(KingSafety, OnlyTheUsableCastlingSideCounts) {
  // White may castle both ways but a black bishop on c5 attacks g1: the
  // shelter on b1 is used, with its danger data.
  const BOARD board = BoardFromFen("r3k2r/pppppppp/8/2b5/8/8/PPPPP1PP/R3K2R w KQkq - 0 1");
  EvaluationWorkArea work;
  FullScore(board, ptMiddlegame, work);
  EXPECT_EQ(work.king_safety[WHITE].near_defenders, SideAttackMask(board, WHITE, Sq("b1")));
  // Black still chooses between b8 and g8; its danger data is one of them.
  const SquareSet b8 = SideAttackMask(board, BLACK, Sq("b8"));
  const SquareSet g8 = SideAttackMask(board, BLACK, Sq("g8"));
  const SquareSet black = work.king_safety[BLACK].near_defenders;
  EXPECT_TRUE(black == b8 || black == g8);
}

TEST(KingSafety, WhiteKingIsEvaluatedFirst) {
  // Both kings may castle: each lowers its own centre attack by 4 before the
  // next shelter is computed, so black's shelter sees white's lowered
  // counter and white's shelter sees black's counter untouched.
  const BOARD board = BoardFromFen("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1");
  EvaluationWorkArea work;
  Prepare(work, board);
  work.wing_attack[WHITE][2] = 20;
  work.wing_attack[BLACK][2] = 20;
  EvaluateKingSafety(work, board);
  const KingSafetyFields white = work.king_safety[WHITE];
  const KingSafetyFields black = work.king_safety[BLACK];
  EXPECT_EQ(work.wing_attack[WHITE][2], 16);
  EXPECT_EQ(work.wing_attack[BLACK][2], 16);

  // Recomputed on their own: white against 20, black against 16.
  const int white_square =
      white.near_defenders == SideAttackMask(board, WHITE, Sq("g1")) ? Sq("g1") : Sq("b1");
  const int black_square =
      black.near_defenders == SideAttackMask(board, BLACK, Sq("g8")) ? Sq("g8") : Sq("b8");
  EvaluationWorkArea check;
  Prepare(check, board);
  check.wing_attack[BLACK][2] = 20;
  WhiteKingShelterStorm(check, board, white_square);
  EXPECT_EQ(check.king_safety[WHITE].attack_weight, white.attack_weight);
  check.wing_attack[WHITE][2] = 16;
  BlackKingShelterStorm(check, board, black_square);
  EXPECT_EQ(check.king_safety[BLACK].attack_weight, black.attack_weight);
  EXPECT_EQ(black.attack_weight, white.attack_weight - 1);
}

// The scaling of each king's total (base + shelter + extra). Castled kings
// on g1 and g8 behind three pawns each total (-100, -20) + (124, 87) =
// (24, 67); only white has a queen, so white's total (black has no queen)
// is first scaled by 3/8 to (9, 25). The closedness table gives c (x c / 8)
// and the phase is set to 0.2, so that the third factor is 1.
TEST(KingSafety, ScalingByQueensClosednessAndPhase) {
  const BOARD board = BoardFromFen("6k1/5ppp/8/8/8/8/5PPP/3Q2K1 w - - 0 1");
  const struct {
    int closedness;
    float phase;
    Pair expected;
  } cases[] = {
      {0, 0.2f, {6 - 18, 18 - 50}},    // c 6: (54, 150) / 8 against (144, 402) / 8
      {3, 0.2f, {6 - 18, 18 - 50}},    // c 6
      {4, 0.2f, {7 - 21, 21 - 58}},    // c 7
      {7, 0.2f, {9 - 24, 25 - 67}},    // c 8
      {9, 0.2f, {9 - 24, 25 - 67}},    // c 8
      {11, 0.2f, {10 - 27, 28 - 75}},  // c 9
      {12, 0.2f, {11 - 30, 31 - 83}},  // c 10
      {15, 0.2f, {12 - 33, 34 - 92}},  // c 11
      // Factor 1.2 - 0.7 = 0.5, plus 0.5, truncated: 12 -> 6, 34 -> 17, 33 -> 17, 92 -> 46.
      {15, 0.7f, {6 - 17, 17 - 46}},
      // Factor 1.2: 12 -> 14, 34 -> 41, 33 -> 40, 92 -> 110.
      {15, 0.0f, {14 - 40, 41 - 110}},
  };
  for (const auto& c : cases) {
    EvaluationWorkArea work;
    Prepare(work, board);
    work.closedness = std::uint8_t(c.closedness);
    work.phase = c.phase;
    EXPECT_EQ(Unpack(EvaluateKingSafety(work, board)), c.expected)
        << c.closedness << " " << c.phase;
  }
}

// A negative middle-game total is weighted by the attack factor of its king
// plus 0.2 (at most 1.2), rounded half away from zero. White's king on e1
// with only f2: (-100, -20) + (-80, -60), attack factor 0; black's on e8
// behind d7, e7 and f7: (-100, -20) + (18, 14), attack weight 9. Neither
// side has a queen (x 3/8), closedness 14 (x 11 / 8), phase 0.2.
TEST(KingSafety, NegativeTotalsFollowTheAttackFactor) {
  const BOARD board = BoardFromFen("4k3/3ppp2/8/8/8/8/5P2/4K3 w - - 0 1");
  EvaluationWorkArea work;
  Prepare(work, board);
  ASSERT_EQ(work.closedness, 14);
  work.phase = 0.2f;
  const Pair result = Unpack(EvaluateKingSafety(work, board));
  ASSERT_EQ(work.king_safety[WHITE].attack_factor, 0.0f);
  ASSERT_EQ(work.king_safety[BLACK].attack_factor, AttackFactor(9));
  // White: (-180, -80) -> (-67, -30) -> (-92, -41) -> (-91, -40); mg x 0.2 = -18.
  // Black: (-82, -6) -> (-30, -2) -> (-41, -2) -> (-40, -1); mg x 0.611 = -24.
  EXPECT_EQ(result, (Pair{-18 + 24, -40 + 1}));
}

TEST(PawnCountCompensation, PawnDownAgainstWingPlay) {
  struct Case {
    const char* fen;
    int white_attack, black_attack;
    Pair expected;
  };
  const char* down = "4k3/pp6/8/8/8/8/P7/4K3 w - - 0 1";
  const char* up = "4k3/p7/8/8/8/8/PP6/4K3 w - - 0 1";
  const Case cases[] = {
      {down, -1, 0, {-12, -20}},
      {down, 50, 20, {10, -4}},
      {down, 31, 20, {4, -13}},
      {down, 30, 20, {0, -16}},
      {up, 0, -1, {12, 20}},
      {up, 20, 50, {-10, 4}},
      {up, 20, 31, {-4, 13}},
      {up, 20, 30, {0, 16}},
      {"4k3/p7/8/8/8/8/P7/4K3 w - - 0 1", 9, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    EvaluationWorkArea work;
    work.Clear();
    work.wing_attack[WHITE][1] = std::int16_t(c.white_attack);
    work.wing_attack[BLACK][2] = std::int16_t(c.black_attack);
    EXPECT_EQ(Unpack(PawnCountCompensation(work, board)), c.expected) << c.white_attack;
  }
}

TEST(MiddlegameFrame, LazyExitReturnsTheBoundWithoutLearning) {
  const BOARD board = BoardFromFen("rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EvaluatorState state(nullptr, nullptr);
  EvaluationWorkArea work;
  bool lazy = false;
  // The first request is refused: a full evaluation.
  work.Clear();
  BuildPassedPawns(board, work);
  const int exact = EvaluateOpening(state, work, board, 0, lazy);
  EXPECT_FALSE(lazy);
  EXPECT_GT(exact, 500);

  const PositionalScoreTracker before = state.lazy_tracker;
  for (const int bound : {-2000, 5000}) {
    work.Clear();
    BuildPassedPawns(board, work);
    lazy = false;
    const int result = EvaluateOpening(state, work, board, bound, lazy);
    EXPECT_TRUE(lazy);
    EXPECT_EQ(result, bound < 0 ? bound : bound - 1);
  }
  for (int t = 0; t < POSITION_TYPE_COUNT; ++t) {
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(state.lazy_tracker.entries[t].maxima[i], before.entries[t].maxima[i]);
    EXPECT_EQ(state.lazy_tracker.entries[t].count, before.entries[t].count);
  }
}

// Positions of random legal games from a few openings, with a fixed seed.
std::vector<BOARD> GamePositions() {
  const char* openings[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
      "rnbqkb1r/ppp1pppp/5n2/3p4/2PP4/8/PP2PPPP/RNBQKBNR w KQkq - 1 3",
      "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2",
      "rnbqk2r/ppp1ppbp/3p1np1/8/2PPP3/2N5/PP3PPP/R1BQKBNR w KQkq - 0 5",
  };
  std::mt19937 random(20261213);
  std::vector<BOARD> positions;
  for (int game = 0; game < 80; ++game) {
    evaluation_test::PlayRandomGame(BoardFromFen(openings[game % 5]), random, 70,
                                    [&](const BOARD& board) { positions.push_back(board); });
  }
  return positions;
}

// The same placement, side to move and en-passant square without castling
// rights.
BOARD WithoutCastling(const BOARD& board) {
  BOARD stripped;
  EXPECT_TRUE(stripped.SetUp(board.squares, board.side_to_move, board.Current().en_passant_square,
                             NO_CASTLING));
  return stripped;
}

// A king that may still castle lowers its side's centre attack before the
// other king's shelter reads it, and white's king is evaluated first; so a
// position with castling rights and its mirror image may differ by that
// order alone (see KingSafety.WhiteKingIsEvaluatedFirst). Positions with
// rights are therefore compared without them; the castling terms have
// their own tests.
TEST(MiddlegameFrame, ColourMirroredPositionsScoreAlike) {
  int compared = 0, opening = 0;
  for (const BOARD& game_position : GamePositions()) {
    const BOARD board =
        game_position.Current().castling ? WithoutCastling(game_position) : game_position;
    const PositionType type = ClassifyPosition(board, ptInvalid);
    if (type != ptOpening && type != ptMiddlegame) continue;
    BOARD mirrored;
    board.FlipColours(mirrored);
    ASSERT_EQ(ClassifyPosition(mirrored, ptInvalid), type);
    EvaluationWorkArea work, mirrored_work;
    const int score = FullScore(board, type, work);
    const int mirrored_score = FullScore(mirrored, type, mirrored_work);
    ++compared;
    if (type == ptOpening) ++opening;
    ASSERT_EQ(score, mirrored_score) << board.GetFEN();
  }
  EXPECT_GE(compared, 3000);
  EXPECT_GE(opening, 300);
}

}  // namespace
