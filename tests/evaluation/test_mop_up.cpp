#include <gtest/gtest.h>

#include <random>

#include "endgame_test_support.h"
#include "evaluation/mop_up.h"

namespace {

using namespace ZoraxEvaluation;
using evaluation_test::BoardFromFen;
using evaluation_test::Sq;

TEST(MopUpTest, WorkedScores) {
  const struct {
    const char* fen;
    int strong;
    bool winning;
    int expected;
  } cases[] = {
      // Bishop (dark) and knight: C[f6] 14 + 1000 - 4 * 2 + K[h8] 120.
      {"7k/8/5K2/8/8/8/8/B5N1 w - -", WHITE, true, 1126},
      // Light-squared bishop: the corner h8 is the wrong one, K[h1] = -60.
      {"7k/8/5K2/8/8/8/8/1B4N1 w - -", WHITE, true, 946},
      // Rook against the bare king on the edge in opposition:
      // r = 500 + 40 + 2000 - 2 * 7, C[c4] 24 + r - 4 * 2.
      {"8/8/8/8/k1K5/8/8/7R w - -", WHITE, true, 2542},
      // Rook against a knight three squares from its king (W = 4, +6
      // undefended): r = 195 + 120 + 650 - 4 + 6 - 14, 44 + r - 4 * 7.
      {"k2n4/8/8/8/3K4/8/8/7R w - -", WHITE, true, 969},
      // The same as a modest term: 48 + 80 + 22 - 4 + 10.
      {"k2n4/8/8/8/3K4/8/8/7R w - -", WHITE, false, 156},
  };
  for (const auto& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    const int value = c.winning ? MopUpWinningTerm(c.strong, c.strong ^ 1, board)
                                : MopUpModestTerm(c.strong, c.strong ^ 1, board);
    EXPECT_EQ(value, c.expected) << c.fen;
    // Colours exchanged: the same value for the other stronger side.
    const BOARD mirrored = endgame_test::Mirrored(board);
    const int mirrored_value = c.winning ? MopUpWinningTerm(c.strong ^ 1, c.strong, mirrored)
                                         : MopUpModestTerm(c.strong ^ 1, c.strong, mirrored);
    EXPECT_EQ(mirrored_value, c.expected) << c.fen;
  }
}

TEST(MopUpTest, KbnCornerValueFollowsTheBishopsColour) {
  EXPECT_EQ(KbnCornerValue(Sq("f6"), Sq("h8"), Sq("a1")), 1126);
  EXPECT_EQ(KbnCornerValue(Sq("f6"), Sq("h8"), Sq("b1")), 946);
  // A stronger king in a corner area pays 100: C[b2] -12 + 1000 - 4 * 1 - 100 + K[a1] 120.
  EXPECT_EQ(KbnCornerValue(Sq("b2"), Sq("a1"), Sq("c1")), 1004);
}

TEST(MopUpTest, LoneKingTermPressesTheKingToTheEdge) {
  const struct {
    const char* fen;
    int expected;  // LoneKingTerm (white, black)
  } cases[] = {
      {"8/8/8/8/k1K5/8/8/8 w - -", 20},       // opposition at the edge
      {"8/8/8/3k4/8/8/8/K7 w - -", -44 / 8},  // the pressed king in the centre
      {"k7/8/8/8/8/8/8/3K4 w - -", 10},       // -C[a8] / 8
      // A black knight four squares from its king: +6 undefended, -(-10) / 4.
      {"k7/8/8/8/4n3/8/8/3K4 w - -", 10 + 6 + 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LoneKingTerm(WHITE, BLACK, BoardFromFen(c.fen)), c.expected) << c.fen;
}

TEST(MopUpTest, ModestTermIsNeverNegative) {
  std::mt19937 random(3);
  const char* const materials[] = {"KRkn", "KRkb", "KQkr", "KRNkr", "KBBkn", "KNkn", "KRBkr"};
  for (const char* material : materials) {
    for (int i = 0; i < 200; ++i) {
      const BOARD board = endgame_test::RandomPosition(material, random);
      EXPECT_GE(MopUpModestTerm(WHITE, BLACK, board), 0);
      EXPECT_GE(MopUpModestTerm(BLACK, WHITE, board), 0);
    }
  }
}

}  // namespace
