#include "board/move_generator.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/board/test_positions.h"
#include "tests/board/tree_walk.h"

namespace {

using board_test::BoardFromFen;

std::vector<Move> Generate(const BOARD& board, unsigned mask) {
  Move buffer[MAX_MOVES + 1];
  return std::vector<Move>(buffer, GenerateLegalMoves(buffer, board, mask));
}

bool Contains(const std::vector<Move>& moves, Move m) {
  for (Move x : moves)
    if (x == m) return true;
  return false;
}

TEST(MoveGenerator, StartPositionOrder) {
  const std::vector<Move> moves = GenerateLegalMoveList(BoardFromFen(board_test::START_FEN));
  std::vector<Move> expected = {ComposeMove(B1, A3, KNIGHT), ComposeMove(B1, C3, KNIGHT),
                                ComposeMove(G1, F3, KNIGHT), ComposeMove(G1, H3, KNIGHT)};
  for (int f = 0; f < 8; ++f) expected.push_back(ComposeMove(A2 + f, A3 + f, PAWN));
  for (int f = 0; f < 8; ++f) expected.push_back(ComposeMove(A2 + f, A4 + f, PAWN));
  EXPECT_EQ(moves, expected);
}

// Which words of the full list a mask selects while the side to move is not
// in check, as the kind table describes it (the three check bits together).
bool Selected(Move m, unsigned mask) {
  const bool capture = CapturedPiece(m) != 0;
  const bool checks = CheckBits(m) != 0;
  const int promotion = PromotionPiece(m);
  const bool castling =
      MovingPiece(m) == KING && (MoveTo(m) - MoveFrom(m) == 2 || MoveFrom(m) - MoveTo(m) == 2);
  if (mask & GEN_ALL)
    return !castling || (mask & GEN_CASTLING) || ((mask & GEN_DIRECT_CHECKS) && checks);
  if (castling) return (mask & GEN_CASTLING) || ((mask & GEN_DIRECT_CHECKS) && checks);
  if (promotion) {
    const bool checking_piece = (mask & GEN_DIRECT_CHECKS) && GivesDirectCheck(m);
    if (mask & GEN_ALL_PROMOTIONS) return true;
    if (promotion == QUEEN)
      return (capture && (mask & (GEN_CAPTURES | 0x3e))) || (mask & GEN_QUEEN_PROMOTIONS) ||
             checking_piece;
    return checking_piece;
  }
  return (capture && (mask & GEN_CAPTURES)) || (checks && (mask & GEN_CHECKS));
}

TEST(MoveGenerator, KindMasksSelectTheirSubsetInGenerationOrder) {
  const char* fens[] = {
      board_test::KIWIPETE_FEN,
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "3k4/1P6/8/3pP3/8/8/8/R3K2R w KQ d6 0 1",
  };
  const unsigned masks[] = {0x11, 0x1f, 0x0e, 0x51, 0x5f, 0x01, 0x40, 0x80, 0xc0, 0x00};
  for (const char* fen : fens) {
    BOARD board = BoardFromFen(fen);
    board_test::WalkNodes(board, 2, [&](BOARD& b) {
      if (b.plies[b.ply].in_check) return;
      const std::vector<Move> all = Generate(b, 0xff);
      for (unsigned mask : masks) {
        std::vector<Move> expected;
        for (Move m : all)
          if (Selected(m, mask)) expected.push_back(m);
        ASSERT_EQ(Generate(b, mask), expected)
            << fen << " ply " << int(b.ply) << " mask " << std::hex << mask;
      }
    });
  }
}

TEST(MoveGenerator, CheckEvasions) {
  // Double check: king moves only.
  for (Move m : GenerateLegalMoveList(BoardFromFen("4k3/8/8/8/1b6/8/8/r3K3 w - - 0 1")))
    EXPECT_EQ(MovingPiece(m), KING);
  // One checker: capture it, interpose, or move the king.
  const std::vector<Move> single =
      GenerateLegalMoveList(BoardFromFen("4k3/8/8/8/8/8/5PPP/r3K1NR w - - 0 1"));
  for (Move m : single)
    EXPECT_TRUE(MovingPiece(m) == KING || MoveTo(m) == A1 || MoveTo(m) <= D1) << std::hex << m;
  // The king may not step back along the checking rook's line.
  const std::vector<Move> rook =
      GenerateLegalMoveList(BoardFromFen("4k3/8/8/8/8/8/8/r3K3 w - - 0 1"));
  EXPECT_FALSE(Contains(rook, ComposeMove(E1, F1, KING)));
  EXPECT_TRUE(Contains(rook, ComposeMove(E1, E2, KING)));
}

TEST(MoveGenerator, EnPassantCases) {
  const Move exd6 = ComposeMove(E5, D6, PAWN, PAWN);
  // Both pawns between the own king and an enemy rook on the rank: refused.
  EXPECT_FALSE(
      Contains(GenerateLegalMoveList(BoardFromFen("4k3/8/8/K2pP2r/8/8/8/8 w - d6 0 1")), exd6));
  // Both between an own rook and the enemy king: a discovered check.
  EXPECT_TRUE(Contains(GenerateLegalMoveList(BoardFromFen("8/8/8/R2pP2k/8/8/8/4K3 w - d6 0 1")),
                       exd6 | MOVE_DISCOVERED_CHECK));
  // A pawn check is answered by en passant only when the checker is the pawn taken.
  EXPECT_TRUE(
      Contains(GenerateLegalMoveList(BoardFromFen("8/8/8/3pP3/4K3/8/8/7k w - d6 0 1")), exd6));
  EXPECT_FALSE(
      Contains(GenerateLegalMoveList(BoardFromFen("7k/8/8/3pP3/8/8/8/4K2r w - d6 0 1")), exd6));
}

TEST(MoveGenerator, CastlingAndPromotionCheckBits) {
  // King-side castling checks the black king on c1 through the vacated e1.
  EXPECT_TRUE(Contains(GenerateLegalMoveList(BoardFromFen("8/8/8/8/8/8/8/2k1K2R w K - 0 1")),
                       ComposeMove(E1, G1, KING) | MOVE_DIRECT_CHECK));
  // A promotion square from which only a knight attacks the king.
  const BOARD knight = BoardFromFen("8/1P1k4/8/8/8/8/8/4K3 w - - 0 1");
  const std::vector<Move> all = GenerateLegalMoveList(knight);
  EXPECT_TRUE(Contains(all, ComposeMove(B7, B8, PAWN, 0, KNIGHT) | MOVE_DIRECT_CHECK));
  EXPECT_TRUE(Contains(all, ComposeMove(B7, B8, PAWN, 0, QUEEN)));
  EXPECT_TRUE(Contains(all, ComposeMove(B7, B8, PAWN, 0, ROOK)));
  EXPECT_EQ(Generate(knight, 0x11), std::vector<Move>{ComposeMove(B7, B8, PAWN, 0, QUEEN)});
  // With 0x0e a capturing promotion without check is still written as a queen.
  const BOARD capture = BoardFromFen("r7/1P6/8/8/8/7k/8/4K3 w - - 0 1");
  EXPECT_TRUE(Contains(Generate(capture, 0x0e), ComposeMove(B7, A8, PAWN, ROOK, QUEEN)));
  // 0x80 without 0x40: no castling.
  const BOARD castle = BoardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  for (Move m : Generate(castle, 0x80))
    EXPECT_FALSE(MovingPiece(m) == KING && (MoveTo(m) == G1 || MoveTo(m) == C1));
  EXPECT_EQ(Generate(castle, 0x40).size(), 2u);
}

}  // namespace
