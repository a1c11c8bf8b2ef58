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

// En passant along diagonals, and en passant against a slider's check: the
// word the generator writes (INVALID when it writes none), which the stored
// move test must accept with exactly these check bits.
TEST(MoveGenerator, EnPassantOnDiagonalsAndAgainstSliders) {
  const Move exd6 = ComposeMove(E5, D6, PAWN, PAWN);
  const struct {
    const char* fen;
    Move capture;
    Move written;
  } cases[] = {
      // Removing the taken pawn opens the f7 bishop's diagonal to the b3 king.
      {"4k3/5b2/8/3pP3/8/1K6/8/8 w - d6 0 1", exd6, INVALID},
      // Removing it opens the b3 bishop's diagonal to the f7 king: discovered check.
      {"8/5k2/8/3pP3/8/1B6/8/4K3 w - d6 0 1", exd6, exd6 | MOVE_DISCOVERED_CHECK},
      // The capturing pawn is pinned on a diagonal: it may take along it only.
      {"4k3/6b1/8/3pP3/8/2K5/8/8 w - d6 0 1", exd6, INVALID},
      {"4k3/6b1/8/4Pp2/8/2K5/8/8 w - f6 0 1", ComposeMove(E5, F6, PAWN, PAWN),
       ComposeMove(E5, F6, PAWN, PAWN)},
      // The capture blocks a slider's check on the en-passant square: the
      // queen's diagonal b5-f1, the bishop's diagonal f8-a3, the rook's rank.
      {"8/8/8/1k6/3Pp3/8/8/4KQ2 b - d3 0 1", ComposeMove(E4, D3, PAWN, PAWN),
       ComposeMove(E4, D3, PAWN, PAWN)},
      {"5b1k/8/8/3pP3/8/K7/8/8 w - d6 0 1", exd6, exd6},
      {"8/8/r6K/3pP3/8/8/8/7k w - d6 0 1", exd6, exd6},
      // It blocks the rook, but the taken pawn shielded the king from the g2 bishop.
      {"k7/8/2K4r/3pP3/8/8/6b1/8 w - d6 0 1", exd6, INVALID},
  };
  for (const auto& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    const std::vector<Move> moves = GenerateLegalMoveList(board);
    bool found = false;
    for (Move m : moves) {
      if ((m & ~MOVE_CHECK_BITS) != c.capture) continue;
      found = true;
      EXPECT_EQ(m, c.written) << c.fen;
    }
    EXPECT_EQ(found, c.written != INVALID) << c.fen;
    for (Move bits : {Move{0}, MOVE_DIRECT_CHECK, MOVE_DISCOVERED_CHECK, MOVE_CHECK_BITS})
      EXPECT_EQ(board.IsLegalStoredMove(c.capture | bits), (c.capture | bits) == c.written)
          << c.fen << " " << std::hex << bits;
    // The stored-move test accepts every other generated move as well.
    for (Move m : moves) EXPECT_TRUE(board.IsLegalStoredMove(m)) << c.fen << " " << std::hex << m;
  }
  // The king's five squares and the en-passant capture.
  EXPECT_EQ(GenerateLegalMoveList(BoardFromFen("8/8/8/1k6/3Pp3/8/8/4KQ2 b - d3 0 1")).size(), 6u);
}

// A promoted piece that attacks the king through the square its pawn left.
TEST(MoveGenerator, PromotionCheckThroughTheVacatedSquare) {
  const struct {
    const char* fen;
    int from, to, captured;
    bool checks[6];  // by promotion piece
  } cases[] = {
      // e7-e8 with the king on e2: the e-file opens through e7.
      {"8/4P3/8/8/8/8/4k3/K7 w - - 0 1", E7, E8, 0, {false, false, false, false, true, true}},
      // d7xe8 with the king on a4: the diagonal opens through d7; d7-d8 leaves it.
      {"4r3/3P4/8/8/k7/8/8/7K w - - 0 1", D7, E8, ROOK, {false, false, false, true, false, true}},
      {"4r3/3P4/8/8/k7/8/8/7K w - - 0 1", D7, D8, 0, {false, false, false, false, false, false}},
      // Black: e2-e1 with the white king on e7.
      {"7k/4K3/8/8/8/8/4p3/8 b - - 0 1", E2, E1, 0, {false, false, false, false, true, true}},
  };
  for (const auto& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    const std::vector<Move> moves = GenerateLegalMoveList(board);
    for (int piece = KNIGHT; piece <= QUEEN; ++piece) {
      const Move plain = ComposeMove(c.from, c.to, PAWN, c.captured, piece);
      const Move expected = plain | (c.checks[piece] ? MOVE_DIRECT_CHECK : 0);
      EXPECT_TRUE(Contains(moves, expected)) << c.fen << " piece " << piece;
      EXPECT_TRUE(board.IsLegalStoredMove(expected)) << c.fen << " piece " << piece;
      EXPECT_FALSE(board.IsLegalStoredMove(expected ^ MOVE_DIRECT_CHECK))
          << c.fen << " piece " << piece;
    }
  }
}

// The counter follows the generator's rules separately (pins, evasions,
// promotions, en passant, castling through attacked squares), so every node
// of these trees compares the two.
TEST(MoveGenerator, CountMatchesTheGeneratedListAtEveryNode) {
  const struct {
    const char* fen;
    int depth;
  } trees[] = {
      {board_test::KIWIPETE_FEN, 3},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3},
      // En passant that would expose the king along the rank, and a pinned
      // pawn able to take along its pin.
      {"8/8/8/K2pP2q/8/8/8/7k w - d6 0 1", 3},
      {"4k3/8/8/8/2b5/3P4/8/5K2 w - - 0 1", 4},
      // Promotions by push and by capture, castling, checks by the knight.
      {"1r2k3/P4N2/8/8/8/8/8/4K2R w K - 0 1", 4},
  };
  for (const auto& tree : trees) {
    BOARD board = BoardFromFen(tree.fen);
    int nodes = 0, mismatches = 0;
    board_test::WalkNodes(board, tree.depth, [&](const BOARD& node) {
      ++nodes;
      if (CountLegalMoves(node) != int(Generate(node, GEN_EVERYTHING).size()) && ++mismatches == 1)
        ADD_FAILURE() << tree.fen << ": first mismatch at " << node.GetFEN();
    });
    EXPECT_EQ(mismatches, 0) << tree.fen << " (" << nodes << " nodes)";
  }
}

}  // namespace
