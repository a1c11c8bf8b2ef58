#include <gtest/gtest.h>

#include "evaluation/evaluation_work_area.h"
#include "evaluation/evaluator_state.h"
#include "evaluation/game_phase.h"
#include "evaluation/packed_score.h"
#include "evaluation_test_board.h"

using namespace ZoraxEvaluation;
using evaluation_test::BoardFromFen;
using evaluation_test::Squares;

namespace {

TEST(PackedScore, PackingAndArithmetic) {
  EXPECT_EQ(PackScore(0, 0), 0x8000000080000000u);
  // Halves far beyond 16 bits in both directions: material alone can reach
  // about 62000 in a valid position.
  struct Pair {
    int mg, eg;
  } pairs[] = {{0, 0},     {1, -1},         {-16384, 49153}, {49153, -16384},  {-250, 17},
               {300, 300}, {-70000, 70000}, {70000, -70000}, {-2147483647, 0}, {0, 2147483647}};
  for (const Pair& a : pairs) {
    const PackedScore p = PackScore(a.mg, a.eg);
    EXPECT_EQ(MiddlegameHalf(p), a.mg);
    EXPECT_EQ(EndgameHalf(p), a.eg);
  }
  const PackedScore a = PackScore(-120, 45), b = PackScore(30, -80);
  EXPECT_EQ(PackedAdd(a, b), PackScore(-90, -35));
  EXPECT_EQ(PackedSubtract(a, b), PackScore(-150, 125));
  EXPECT_EQ(a + PackedDelta(-5, 7), PackScore(-125, 52));
  EXPECT_EQ(a - PackedDelta(-5, 7), PackScore(-115, 38));
  EXPECT_EQ(a + PackedDelta(5, -7), PackScore(-115, 38));
  // A running sum whose middle-game half dips far below zero and returns
  // borrows from the end-game half and gives it back.
  PackedScore sum = PackScore(-62000, 62000);
  sum = PackedAdd(sum, PackScore(-5000, 20));
  sum = PackedSubtract(sum, PackScore(-80000, -20));
  EXPECT_EQ(MiddlegameHalf(sum), 13000);
  EXPECT_EQ(EndgameHalf(sum), 62040);
}

TEST(GamePhaseTable, Entries) {
  InitGamePhaseTable();
  const double expected[GAME_PHASE_ENTRIES] = {1,        0.941555, 0.821083, 0.709398, 0.605818,
                                               0.509666, 0.420262, 0.336926, 0.258979, 0.185742,
                                               0.116536, 0.050680, 0,        0};
  for (int k = 0; k < GAME_PHASE_ENTRIES; ++k)
    EXPECT_NEAR(GamePhaseEntry(k), expected[k], 5e-7) << k;
}

TEST(GamePhaseValue, ByMaterialMeasure) {
  struct Case {
    const char* fen;
    int measure;
    float phase;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 35, 0.0f},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNQQKBNR w KQkq - 0 1", 42, 0.0f},
      {"r1b1kb1r/pppppppp/2n2n2/8/8/2N2N2/PPPPPPPP/R1B1KB1R w - - 0 1", 22, 1.0f},
      {"3qk3/pppppppp/8/8/8/8/PPPPPPPP/R2QK2R w - - 0 1", 23, 0.941555f},
      {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/RN1QK2R w - - 0 1", 26, 0.605818f},
  };
  for (const Case& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    EXPECT_EQ(MaterialMeasure(board), c.measure) << c.fen;
    EXPECT_NEAR(GamePhaseValue(board), c.phase, 1e-6) << c.fen;
  }
}

struct BlendFixture {
  BlendFixture(const char* fen) : board(BoardFromFen(fen)), state(nullptr, nullptr) {
    work.Clear();
  }
  int Blend(int mg, int eg) { return BlendPhases(state, work, PackScore(mg, eg), board); }
  BOARD board;
  EvaluatorState state;
  EvaluationWorkArea work;
};

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// In the start position with full material, no danger and closedness 0 the
// blend weight is L = override + 1: the kings in the centre give l = 5.6,
// T = 0.25 * 5.6 = 1.4 adds 1.
TEST(BlendPhases, WeightBoundaries) {
  BlendFixture f(START);
  struct Case {
    int override_value, mg, eg, expected;
  } cases[] = {
      {1000, 160, -320, 160}, {-1000, 160, -320, -320}, {999, 160, -320, 160},
      {-1, 160, -320, -320},  {-50, 160, -320, -320},   {15, 160, -320, 160},
      {14, 160, -320, 130},   {0, 160, -320, -290},     {7, 160, -320, -80},
      {0, 1, -1, 0},  // (-15 + 1) / 16 truncates towards zero
      {0, -1, 1, 0},
  };
  for (const Case& c : cases) {
    f.state.phase_override = static_cast<std::int16_t>(c.override_value);
    EXPECT_EQ(f.Blend(c.mg, c.eg), c.expected) << "override " << c.override_value;
  }
}

TEST(BlendPhases, OverrideSelectsAHalfWhateverTheDanger) {
  BlendFixture f(START);
  f.work.closedness = 15;
  f.work.king_safety[WHITE].cover_factor = 1;
  f.work.king_safety[WHITE].attack_factor = 1;
  f.state.phase_override = -1000;
  EXPECT_EQ(f.Blend(77, -33), -33);
  f.state.phase_override = 1000;
  EXPECT_EQ(f.Blend(77, -33), 77);
}

TEST(BlendPhases, MaterialAndQueens) {
  struct Case {
    const char* fen;
    int weight;  // the expected L with override 0 (T adds 1 in each)
  } cases[] = {
      {"rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 9},  // m 5, one queen: 8
      {"rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 9},  // the same for black
      {"rnb1kbnr/ppppppp1/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1", 2},  // m 2, no queens: 1
      {"r1b1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1", 5},  // m 5, no queens: 4
      {"rnbqkbnr/ppppppp1/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3},  // m 2, both queens: 2
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1},  // m 0: 0
  };
  for (const Case& c : cases) {
    BlendFixture f(c.fen);
    // With mg 16 and eg 0 the blend is exactly L.
    EXPECT_EQ(f.Blend(16, 0), c.weight) << c.fen;
  }
}

// Kings on opposite wings, danger data and closedness, worked by hand:
// l = 4 + 1.8; white D 3, E 2: + 1, corner g1: - (3 - 2 + 3) / 4 = - 1;
// black H 2, I 3: + 3, corner c8: - (2 - 3 + 3) / 4 = 0; l' = 8.8.
// J = 1 * 0.5, K = 0.5 * 0.75; T = max(0.4375, 0.5, 0.375) * ((0.5 + 0.1875 +
// 0.375) * 8 + 8.8) = 8.65, adding 9; closedness 9 adds 2: L = 11.
TEST(BlendPhases, KingFactorAndDanger) {
  BlendFixture f("2kq4/pp6/8/8/8/8/PP6/3Q2K1 w - - 0 1");
  f.work.phase = 0.5f;
  f.work.closedness = 9;
  f.work.king_safety[WHITE].near_defenders = Squares({"f2", "g2", "h2"});
  f.work.king_safety[WHITE].king_attackers = Squares({"d8", "b7"});
  f.work.king_safety[WHITE].cover_factor = 0.5f;
  f.work.king_safety[WHITE].attack_factor = 0.75f;
  f.work.king_safety[BLACK].near_defenders = Squares({"a7", "b7"});
  f.work.king_safety[BLACK].king_attackers = Squares({"d1", "a2", "b2"});
  f.work.king_safety[BLACK].cover_factor = 1.0f;
  f.work.king_safety[BLACK].attack_factor = 0.5f;
  EXPECT_EQ(f.Blend(16, 0), 11);
  EXPECT_EQ(f.Blend(100, -60), (-60 * 5 + 100 * 11) / 16);

  // The danger adds at most 20: with both factors 1, T = 1.25 * (24 + 8.8) = 41.
  f.work.king_safety[WHITE].cover_factor = f.work.king_safety[WHITE].attack_factor = 1.0f;
  f.work.king_safety[BLACK].cover_factor = f.work.king_safety[BLACK].attack_factor = 1.0f;
  f.state.phase_override = -20;
  EXPECT_EQ(f.Blend(16, 0), 2);
}

// The boundaries of the attacker rule and the corner terms: white D 4, E 2
// adds 2 / 2 = 1 (2E = D); black H 4, I 4 adds 4, and the black corner
// subtracts (4 - 4 + 3) / 4 = 0. The white king on g1 subtracts
// (4 - 2 + 3) / 4 = 1. l = 4 + 1.8 + 1 - 1 + 4 = 9.8; with J = 0.5 and
// K = 0, T = 0.5 * (0.5 * 8 + 9.8) = 6.9 adds 7.
TEST(BlendPhases, AttackerRuleBoundaries) {
  BlendFixture f("2k5/pp6/8/8/8/8/PP6/6K1 w - - 0 1");
  f.work.king_safety[WHITE].near_defenders = Squares({"f1", "f2", "g2", "h2"});
  f.work.king_safety[WHITE].king_attackers = Squares({"a8", "b8"});
  f.work.king_safety[BLACK].near_defenders = Squares({"a7", "b7", "c7", "d7"});
  f.work.king_safety[BLACK].king_attackers = Squares({"a1", "b1", "c1", "d1"});
  f.work.king_safety[BLACK].cover_factor = 1.0f;
  f.work.king_safety[BLACK].attack_factor = 0.5f;
  // No queens, material 0: o = -1.
  EXPECT_EQ(f.Blend(16, 0), -1 + 7);
}

// Kings beyond their second (below their seventh) rank grow l by (1 - x) * 3
// each; with x = 1 nothing grows.
TEST(BlendPhases, AdvancedKings) {
  BlendFixture f("8/pp6/2k5/8/8/5K2/PP6/8 w - - 0 1");
  // x = 0: l = 4 + 3 + 3 + 0.8 (f3 is a centre file) = 10.8, T = 2.7 adds 3.
  EXPECT_EQ(f.Blend(16, 0), -1 + 3);
  // x = 1: l = 4, T = 1 adds 1.
  f.work.phase = 1.0f;
  EXPECT_EQ(f.Blend(16, 0), -1 + 1);
}

// A black king on its seventh rank is not advanced: l = 4 + 0.8 + 0.8, T = 1.4.
TEST(BlendPhases, BlackKingOnTheSeventhRank) {
  BlendFixture f("8/pp2k3/8/8/8/8/PP6/4K3 w - - 0 1");
  EXPECT_EQ(f.Blend(16, 0), -1 + 1);
}

}  // namespace
