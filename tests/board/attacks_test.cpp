#include <gtest/gtest.h>

#include "board/board.h"
#include "tests/board/test_positions.h"

namespace {

using board_test::BoardFromFen;
using ZoraxBasic::SquareBit;

TEST(Attacks, AttackersOfBothColoursIncludingKingsAndPawns) {
  const BOARD board = BoardFromFen("4k3/8/8/3p1n2/4K3/3P4/8/4R3 w - - 0 1");
  // Attackers of both colours: pawns, kings, knight, rook.
  EXPECT_EQ(board.AttackersOf(E4), SquareBit(D5) | SquareBit(D3) | SquareBit(E1));
  EXPECT_EQ(board.AttackersOf(E3), SquareBit(E4) | SquareBit(F5) | SquareBit(E1));
  // Only a pawn attacks e4 among the black pieces: the piece test says no.
  EXPECT_FALSE(board.IsSquareAttacked(E4, board.sides[BLACK]));
  EXPECT_TRUE(board.IsSquareAttacked(E3, board.sides[BLACK]));
  EXPECT_EQ(board.AttacksFrom(D3), SquareBit(C4) | SquareBit(E4));
  EXPECT_EQ(board.AttacksFrom(D5), SquareBit(C4) | SquareBit(E4));
  EXPECT_EQ(board.AttacksFrom(E1), board.RookAttacks(E1));
}

TEST(Attacks, PinnedPiecesAndRayAttackers) {
  const BOARD pinned = BoardFromFen("4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1");
  const SquareSet own = pinned.sides[WHITE].all;
  EXPECT_EQ(pinned.GetPinnedPieces(E1, own, pinned.sides[BLACK], ~SquareSet{0}), SquareBit(E2));
  EXPECT_EQ(pinned.GetPinnedPieces(E1, own, pinned.sides[BLACK], 0), 0u);
  const BOARD shielded = BoardFromFen("4r1k1/8/8/8/4P3/8/4N3/4K3 w - - 0 1");
  EXPECT_EQ(
      shielded.GetPinnedPieces(E1, shielded.sides[WHITE].all, shielded.sides[BLACK], ~SquareSet{0}),
      0u);
  // Only a slider of the line's kind pins: a bishop on the file does not.
  const BOARD bishop = BoardFromFen("4b1k1/8/8/8/8/8/4N3/4K3 w - - 0 1");
  EXPECT_EQ(bishop.GetPinnedPieces(E1, bishop.sides[WHITE].all, bishop.sides[BLACK], ~SquareSet{0}),
            0u);
  // Behind d4 seen from a1: the white bishop on f6 first, then the black queen.
  const BOARD ray = BoardFromFen("4k2q/8/5B2/8/3N4/8/8/B3K3 w - - 0 1");
  EXPECT_EQ(ray.RayAttackers(D4, board_tables.direction[A1][D4]), SquareBit(F6));
  EXPECT_EQ(ray.RayAttackers(F6, DIR_NORTH_EAST), SquareBit(H8));
}

TEST(Attacks, IsQueenAttacked) {
  struct Case {
    const char* fen;
    bool attacked;
  };
  const Case cases[] = {
      {"4k3/8/8/8/3Q4/8/8/4K3 w - - 0 1", false},
      {"4k3/8/8/4p3/3Q4/8/8/4K3 w - - 0 1", true},  // pawn
      {"4k3/8/8/8/3Q4/8/2n5/4K3 w - - 0 1", true},  // knight
      {"3rk3/8/8/8/3Q4/8/8/4K3 w - - 0 1", true},   // rook
      {"3qk3/8/8/8/3Q4/8/8/4K3 w - - 0 1", false},  // an enemy queen does not count
      {"4k3/8/8/8/8/8/3Qk3/4K3 w - - 0 1", false},  // nor the enemy king
  };
  for (const Case& c : cases) {
    BOARD board;
    board_test::SetUpFen(board, c.fen);
    EXPECT_EQ(board.IsQueenAttacked(), c.attacked) << c.fen;
  }
}

}  // namespace
