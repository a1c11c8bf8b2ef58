#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "endgame_test_support.h"
#include "evaluation/endgame_evaluation.h"
#include "evaluation/evaluator.h"
#include "evaluation/mop_up.h"
#include "evaluation/passed_pawn_races.h"
#include "random_games.h"

namespace {

using namespace ZoraxEvaluation;
using endgame_test::Mirrored;
using endgame_test::RandomPosition;
using evaluation_test::BoardFromFen;

int ExactScore(const BOARD& board) {
  EvaluatorWithOwnTables evaluator;
  return evaluator.EvaluateExact(board, ClassifyPosition(board, ptInvalid));
}

// Materials that cover every position type.
const char* const kMaterials[] = {
    "KQRRBBNNPPPPPPPPkqrrbbnnpppppppp",  // opening / middle game
    "KQRBNPPPPPkqrbnppppp",              // middle game
    "KRBPPPkrnppp",                      // mixed endgame
    "KRPPPkrppp",                        // rook ending
    "KRRPPkrrpp",                        // rook ending, two rooks each
    "KRPkr",                             // rook ending, one pawn
    "KQPPkqpp",                          // queen ending
    "KNPPknpp",                          // knight against knight
    "KNPPkbpp",                          // knight against bishop
    "KBPPkbpp",                          // bishops of either colour
    "KRPPkbpp",                          // rook against a minor piece
    "KQPkrp",                            // queen against rook
    "KNkppp",                            // knight against pawns
    "KBkpp",                             // bishop against pawns
    "KRkpp",                             // rook against pawns
    "KQkppp",                            // queen against pawns
    "KPPPkpp",                           // pawn ending
    "KPk",                               // pawn ending, one pawn
    "KRBkn",                             // forced mate, no pawns
    "KQkp",                              // forced mate
    "KBNk",                              // forced mate, bishop and knight
    "KRNPPkbbp",                         // unknown endgame
    "KQRPkqnp",                          // unknown endgame
};

TEST(EvaluatorTest, ColourMirrorGivesTheSameScoreForEveryPositionType) {
  std::mt19937 random(20261213);
  bool seen[POSITION_TYPE_COUNT] = {};
  for (const char* material : kMaterials) {
    for (int i = 0; i < 150; ++i) {
      const BOARD board = RandomPosition(material, random);
      const BOARD mirrored = Mirrored(board);
      const PositionType type = ClassifyPosition(board, ptInvalid);
      ASSERT_EQ(type, ClassifyPosition(mirrored, ptInvalid));
      seen[type] = true;
      ASSERT_EQ(ExactScore(board), ExactScore(mirrored))
          << material << " " << PositionTypeName(type) << "\n"
          << board.GetFEN() << "\n"
          << mirrored.GetFEN();
    }
  }
  for (int t = 0; t < ptInvalid; ++t) EXPECT_TRUE(seen[t]) << PositionTypeName(PositionType(t));
}

int ForSideToMove(const BOARD& board, int white_view) {
  return board.side_to_move == WHITE ? white_view : -white_view;
}

// Positions of random legal games from the start and from a few endgames.
std::vector<BOARD> GamePositions(unsigned seed, int games) {
  const char* const starts[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "2r3k1/pp3ppp/2n5/3p4/3P4/2N2B2/PP3PPP/2R3K1 w - -",
      "8/5pk1/6p1/1p5p/1P1r3P/6P1/5PK1/3R4 w - -",
      "8/8/4kp2/2p3p1/2P3P1/4K3/5P2/8 w - -",
      "4k3/2q2pp1/8/3Q4/8/6P1/5P2/6K1 b - -",
  };
  std::mt19937 random(seed);
  std::vector<BOARD> positions;
  for (int game = 0; game < games; ++game) {
    evaluation_test::PlayRandomGame(BoardFromFen(starts[game % 5]), random, 120,
                                    [&](const BOARD& board) { positions.push_back(board); });
  }
  return positions;
}

bool TrackersEqual(const PositionalScoreTracker& a, const PositionalScoreTracker& b) {
  for (int t = 0; t < POSITION_TYPE_COUNT; ++t) {
    if (std::memcmp(a.entries[t].maxima, b.entries[t].maxima, sizeof a.entries[t].maxima) ||
        a.entries[t].count != b.entries[t].count)
      return false;
  }
  return true;
}

TEST(EvaluatorTest, MateRangeBoundsAreAnsweredWithoutEvaluating) {
  EvaluatorWithOwnTables evaluator;
  const BOARD board = BoardFromFen("8/5pk1/6p1/1p5p/1P1r3P/6P1/5PK1/3R4 w - -");
  const PositionType type = ClassifyPosition(board, ptInvalid);
  const PositionalScoreTracker before = evaluator.State().futility_tracker;
  EXPECT_EQ(evaluator.Evaluate(board, 31767, type), 31766);
  EXPECT_EQ(evaluator.Evaluate(board, 32000, type), 31999);
  EXPECT_EQ(evaluator.Evaluate(board, -31767, type), -31767);
  EXPECT_EQ(evaluator.EvaluationTable().NumberOfFreeSlots(),
            evaluator.EvaluationTable().NumberOfSlots());
  EXPECT_EQ(evaluator.PawnTable().NumberOfFreeSlots(), evaluator.PawnTable().NumberOfSlots());
  EXPECT_TRUE(TrackersEqual(before, evaluator.State().futility_tracker));
}

TEST(EvaluatorTest, ForcedMateScores) {
  const struct {
    const char* fen;
    int term_white_view;  // the mop-up part, white's view
    int bonus;
  } cases[] = {
      // At most one minor piece: exactly 0, no bonus.
      {"8/8/3k4/8/8/8/8/1B2K3 w - -", 0, 0},
      {"8/8/3k4/8/8/8/8/1B2K3 b - -", 0, 0},
      {"8/8/3k4/8/8/8/8/1N2K3 b - -", 0, 0},
      // A decisive difference: the winning term and 6 for the side to move.
      {"8/8/8/8/k1K5/8/8/7R w - -", 2542, 6},
      {"8/8/8/8/k1K5/8/8/7R b - -", 2542, 6},
      // A modest difference: the modest term and 4.
      {"k2n4/8/8/8/3K4/8/8/7R w - -", 156, 4},
      {"k2n4/8/8/8/3K4/8/8/7R b - -", 156, 4},
  };
  for (const auto& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    ASSERT_EQ(ClassifyPosition(board, ptInvalid), ptForceMateEndgame) << c.fen;
    EXPECT_EQ(EvaluateForceMate(board), ForSideToMove(board, c.term_white_view) + c.bonus) << c.fen;
    EXPECT_EQ(ExactScore(board), EvaluateForceMate(board)) << c.fen;
  }
  // Level material: the balanced term and 3.
  const BOARD level = BoardFromFen("k7/8/8/3n4/8/8/2N5/4K3 b - -");
  EXPECT_EQ(EvaluateForceMate(level), ForSideToMove(level, ForceMateBalancedTerm(level)) + 3);
}

// Valid positions far ahead in material: the score is the same for the
// colour mirror, never leaves the static range, and saturates there.
TEST(EvaluatorTest, HugeMaterialScoresAlikeForBothColoursAndSaturates) {
  const struct {
    const char* fen;
    int material;   // side to move's view
    int low, high;  // bounds of the exact score
  } cases[] = {
      // Twenty black queens: about 19100 ahead, far beyond 16 bits of half.
      {"qqqqqqqk/qqqqqqqq/qqqqq3/8/8/8/PPPPPPPP/R3K3 b - - 0 1", 19100, 17000, 21000},
      {"qqqqqqqk/qqqqqqqq/qqqqq3/8/8/8/PPPPPPPP/R3K3 w - - 0 1", -19100, -21000, -17000},
      // Fifty-nine black queens (59675 ahead, more than 16 bits of material).
      {"kqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqPP/qqqqqqNK b - - 0 1", 59675,
       STATIC_SCORE_MAX, STATIC_SCORE_MAX},
      {"kqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqPP/qqqqqqNK w - - 0 1", -59675,
       -STATIC_SCORE_MAX, -STATIC_SCORE_MAX},
      // No pawns: the forced-mate term would pass the static range.
      {"kNQQQQQQ/NNQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQK w - - 0 1", 61095,
       STATIC_SCORE_MAX, STATIC_SCORE_MAX},
      {"k7/8/8/8/NQQQNQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQK w - - 0 1", 30190, STATIC_SCORE_MAX,
       STATIC_SCORE_MAX},
      {"k7/8/8/8/NQQQNQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQK b - - 0 1", -30190, -STATIC_SCORE_MAX,
       -STATIC_SCORE_MAX},
  };
  for (const auto& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    const BOARD mirrored = Mirrored(board);
    EXPECT_EQ(board.Current().material, c.material) << c.fen;
    EXPECT_EQ(mirrored.Current().material, c.material) << c.fen;
    const int score = ExactScore(board);
    EXPECT_EQ(ExactScore(mirrored), score) << c.fen;
    EXPECT_GE(score, c.low) << c.fen;
    EXPECT_LE(score, c.high) << c.fen;
    // The bound test agrees at the edges of the static range.
    EvaluatorWithOwnTables fresh;
    const PositionType type = ClassifyPosition(board, ptInvalid);
    EXPECT_GE(fresh.Evaluate(board, -STATIC_SCORE_MAX, type), -STATIC_SCORE_MAX) << c.fen;
    EXPECT_EQ(fresh.Evaluate(board, STATIC_SCORE_MAX, type) >= STATIC_SCORE_MAX,
              score == STATIC_SCORE_MAX)
        << c.fen;
  }
}

// Every position type, from random games and random material.
std::vector<BOARD> MixedPositions() {
  std::vector<BOARD> positions;
  std::mt19937 random(77);
  for (const char* material : kMaterials)
    for (int i = 0; i < 6; ++i) positions.push_back(RandomPosition(material, random));
  const std::vector<BOARD> games = GamePositions(11, 5);
  for (std::size_t i = 0; i < games.size(); i += 7) positions.push_back(games[i]);
  return positions;
}

TEST(EvaluatorTest, BoundTestReachesTheBoundExactlyUpToTheExactScore) {
  for (const BOARD& board : MixedPositions()) {
    const PositionType type = ClassifyPosition(board, ptInvalid);
    const int exact = ExactScore(board);
    for (int bound : {exact - 2, exact - 1, exact, exact + 1, exact + 2, exact - 300, exact + 300,
                      -5000, -1, 0, 1, 5000, -31766, 31766}) {
      EvaluatorWithOwnTables fresh;
      EXPECT_EQ(fresh.Evaluate(board, bound, type) >= bound, bound <= exact)
          << board.GetFEN() << " bound " << bound << " exact " << exact;
    }
  }
}

TEST(EvaluatorTest, CachedAnswersAgreeWithTheExactScore) {
  // One evaluator for every bound: after the first test the caches answer.
  for (const BOARD& board : MixedPositions()) {
    const PositionType type = ClassifyPosition(board, ptInvalid);
    const int exact = ExactScore(board);
    EvaluatorWithOwnTables evaluator;
    for (int bound : {0, exact + 1, exact, exact - 1, exact + 50, exact - 50})
      EXPECT_EQ(evaluator.Evaluate(board, bound, type) >= bound, bound <= exact) << board.GetFEN();
    EXPECT_EQ(evaluator.EvaluateExact(board, type), exact);
  }
}

TEST(EvaluatorTest, EarlyAnswersWriteNoCacheAndTeachNoTracker) {
  EvaluatorWithOwnTables evaluator;
  const BOARD first = BoardFromFen("8/5pk1/6p1/1p5p/1P1r3P/6P1/5PK1/3R4 w - -");
  const BOARD second = BoardFromFen("8/5pk1/6p1/1p5p/1P1r3P/6P1/5PK1/2R5 b - -");
  const PositionType type = ClassifyPosition(first, ptInvalid);
  ASSERT_EQ(type, ptRookEndgame);
  // The first request of the lazy tracker is always refused: a full evaluation.
  const int exact = evaluator.Evaluate(first, 0, type);
  const PositionalScoreTracker before = evaluator.State().futility_tracker;
  const std::uint64_t free_slots = evaluator.EvaluationTable().NumberOfFreeSlots();
  // Far above the estimate: the lazy test answers bound - 1.
  EXPECT_EQ(evaluator.Evaluate(second, 5000, type), 4999);
  EXPECT_EQ(evaluator.EvaluationTable().Probe(second.Key(), 0), EVAL_MISS);
  EXPECT_EQ(evaluator.EvaluationTable().NumberOfFreeSlots(), free_slots);
  // A cached answer.
  EXPECT_EQ(evaluator.Evaluate(first, exact + 1, type), exact);
  EXPECT_TRUE(TrackersEqual(before, evaluator.State().futility_tracker));
}

TEST(EvaluatorTest, ReusedPawnEntriesGiveTheSameScoresAsColdCaches) {
  // A warm pawn cache shared by the positions of random games, against a
  // fresh evaluator for each position. The evaluation cache is cleared and
  // the first lazy request refused, so each exact score is a full evaluation.
  EvaluatorWithOwnTables warm;
  int compared = 0;
  for (const BOARD& board : GamePositions(23, 10)) {
    const PositionType type = ClassifyPosition(board, ptInvalid);
    warm.EvaluationTable().Clear();
    warm.State().lazy_tracker.requests = 0;
    const int score = warm.EvaluateExact(board, type);
    ASSERT_EQ(score, ExactScore(board)) << board.GetFEN();
    ++compared;
  }
  EXPECT_GT(compared, 500);
}

TEST(EvaluatorTest, WarmCachesOfTheSamePositionGiveTheSameScore) {
  for (const BOARD& board : MixedPositions()) {
    const PositionType type = ClassifyPosition(board, ptInvalid);
    EvaluatorWithOwnTables evaluator;
    const int cold = evaluator.EvaluateExact(board, type);
    evaluator.EvaluationTable().Clear();
    evaluator.State().lazy_tracker.requests = 0;
    EXPECT_EQ(evaluator.EvaluateExact(board, type), cold) << board.GetFEN();
  }
}

TEST(EvaluatorTest, ExactEarlyAnswersLeaveNoPawnEntryForOtherPositions) {
  const struct {
    const char* early;  // answered by an exact rule before the pawn analysis
    const char* other;  // the same pawns and type, evaluated in full
  } cases[] = {
      // Opposite bishops with the wrong rook pawns: a draw by the corner.
      {"6k1/8/8/4b2P/7P/8/8/1B4K1 w - -", "8/8/2k5/4b2P/7P/8/8/1B4K1 w - -"},
      // One rook each and one pawn; the same pawn with two rooks each.
      {"8/1k6/8/3P4/8/8/r7/4K2R w - -", "8/1k6/8/3P4/8/8/rr6/4KRR1 w - -"},
  };
  for (const auto& c : cases) {
    const BOARD early = BoardFromFen(c.early);
    const BOARD other = BoardFromFen(c.other);
    const PositionType type = ClassifyPosition(other, ptInvalid);
    ASSERT_EQ(ClassifyPosition(early, ptInvalid), type) << c.early;
    ASSERT_TRUE(AnsweredWithoutPawnAnalysis(early, type)) << c.early;
    ASSERT_FALSE(AnsweredWithoutPawnAnalysis(other, type)) << c.other;
    const int cold = ExactScore(other);
    EvaluatorWithOwnTables evaluator;
    evaluator.EvaluateExact(early, type);
    EXPECT_EQ(evaluator.PawnTable().NumberOfFreeSlots(), evaluator.PawnTable().NumberOfSlots())
        << c.early;
    EXPECT_EQ(evaluator.EvaluateExact(other, type), cold) << c.other;
  }
}

TEST(EvaluatorTest, DrawLimits) {
  const char* const zero[] = {
      "8/8/3k4/8/8/8/8/1B2K3 w - -",  // bishop
      "8/8/3k4/8/8/8/8/1B2K3 b - -",
      "8/8/3k4/8/8/8/5N2/4K3 w - -",      // knight
      "6k1/8/8/4b2P/7P/8/8/1B4K1 b - -",  // wrong rook pawns, opposite bishops
  };
  for (const char* fen : zero) EXPECT_EQ(ExactScore(BoardFromFen(fen)), 0) << fen;

  // A side that cannot win never scores above the draw score (0), from its view.
  std::mt19937 random(41);
  const char* const cannot_win[] = {"KBkpp", "KNkp", "KNNkp", "KBkbp", "KNkbpp"};
  for (const char* material : cannot_win) {
    for (int i = 0; i < 100; ++i) {
      const BOARD board = RandomPosition(material, random);
      EXPECT_LE(ForSideToMove(board, ExactScore(board)), 0) << material << " " << board.GetFEN();
    }
  }
  // Bishop and knight may win: not limited.
  int best = -32767;
  for (int i = 0; i < 50; ++i)
    best = std::max(best, ForSideToMove(RandomPosition("KBNkpp", random),
                                        ExactScore(RandomPosition("KBNkpp", random))));
  EXPECT_GT(best, 0);
}

TEST(EvaluatorTest, KnightAgainstPawnsNeverFavoursTheKnightSide) {
  std::mt19937 random(43);
  for (const char* material : {"KNkp", "KNkpp", "KNNkppp", "KPPPkn"}) {
    for (int i = 0; i < 100; ++i) {
      const BOARD board = RandomPosition(material, random);
      if (ClassifyPosition(board, ptInvalid) != ptKnight_vs_Pawns) continue;
      const int white_view = ForSideToMove(board, ExactScore(board));
      if (board.sides[WHITE].pawns)
        EXPECT_GE(white_view, 0) << board.GetFEN();
      else
        EXPECT_LE(white_view, 0) << board.GetFEN();
    }
  }
}

TEST(EvaluatorTest, RookEndingWithOnePawnIsTheSupportRuleAlone) {
  for (const char* fen : {"8/1k6/8/3P4/8/8/r7/4K2R w - -", "8/1k6/8/3P4/8/8/r7/4K2R b - -",
                          "4k3/R7/8/8/3p4/1K6/8/7r b - -"}) {
    const BOARD board = BoardFromFen(fen);
    const SideSet& white = board.sides[WHITE];
    const SideSet& black = board.sides[BLACK];
    const int value =
        white.pawns ? PasserSupportTerm(ZoraxBasic::LowestSquare(white.rooks),
                                        ZoraxBasic::LowestSquare(black.rooks), white.king_square,
                                        black.king_square, ZoraxBasic::LowestSquare(white.pawns))
                    : -PasserSupportTerm(ZoraxBasic::LowestSquare(black.rooks) ^ 56,
                                         ZoraxBasic::LowestSquare(white.rooks) ^ 56,
                                         black.king_square ^ 56, white.king_square ^ 56,
                                         ZoraxBasic::LowestSquare(black.pawns) ^ 56);
    EXPECT_EQ(ExactScore(board), ForSideToMove(board, value)) << fen;
  }
}

TEST(EvaluatorDeathTest, InvalidTypeIsABrokenInvariant) {
  EvaluatorWithOwnTables evaluator;
  const BOARD board = BoardFromFen("8/8/3k4/8/8/8/8/1B2K3 w - -");
  EXPECT_DEATH(::dup2(2, 1); evaluator.Evaluate(board, 0, ptInvalid),
                             "CHECKED_ASSERT failed:\ntype != ptInvalid");
}

}  // namespace
