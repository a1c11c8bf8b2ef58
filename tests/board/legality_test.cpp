/*
 * Checks the board's rule queries on positions built from FEN: draws by material, by the half-move
 * clock and by repetition, whether a move word is legal in the current position, king attack and
 * check queries, and the piece-array helpers for counting codes and checking the en-passant and
 * castling fields. Most tests run a table of FEN and expected result through one loop, streaming
 * the FEN into each failure message. The repetition cases depend on the order of MakeMove,
 * ResetPlyStack and null moves.
 */
#include <gtest/gtest.h>

#include "board/board.h"
#include "board/move_generator.h"
#include "tests/board/test_positions.h"

namespace {

using board_test::BoardFromFen;

// Draw means IsDrawByRule with no clock or repetition involved, so each row tests material alone;
// a single pawn or rook is always enough to play on.
TEST(DrawRules, InsufficientMaterial) {
  struct Case {
    const char* fen;
    bool draw;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},
      {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", true},     // bishop
      {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", true},     // knight
      {"2b1k3/8/8/8/8/8/8/2B1K3 w - - 0 1", false},  // bishops on c8 (light) and c1 (dark)
      {"3bk3/8/8/8/8/8/8/2B1K3 w - - 0 1", true},    // both on dark squares
      {"4k1b1/8/8/8/8/8/8/3BK3 w - - 0 1", true},    // both on light squares
      {"4kb2/8/8/8/8/8/8/1N2K3 w - - 0 1", false},   // knight against bishop
      {"4k3/8/8/8/8/8/8/1NN1K3 w - - 0 1", false},   // two knights: 6 minor units
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", false},
      {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", false},
  };
  for (const Case& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    EXPECT_EQ(board.IsDrawByRule(), c.draw) << c.fen;
  }
  // The piece test leaves pawns to the caller.
  EXPECT_TRUE(BoardFromFen("4k3/8/8/8/8/8/P7/4K3 w - - 0 1").IsInsufficientPieceMaterial());
}

TEST(DrawRules, ClockAndRepetition) {
  BOARD board = BoardFromFen(board_test::START_FEN);
  // A clock of 3 half-moves is far from the limit; the next board shows that 100 half-moves
  // already counts as a draw.
  board.SetHalfMoveClock(3);
  EXPECT_FALSE(board.IsDrawByRule());
  BOARD hundred = BoardFromFen(board_test::START_FEN);
  hundred.SetHalfMoveClock(100);
  EXPECT_TRUE(hundred.IsDrawByRule());

  BOARD dance = BoardFromFen(board_test::START_FEN);
  // Both knights go out and back, so after four plies the start position recurs with white to
  // move.
  const Move moves[4] = {ComposeMove(G1, F3, KNIGHT), ComposeMove(G8, F6, KNIGHT),
                         ComposeMove(F3, G1, KNIGHT), ComposeMove(F6, G8, KNIGHT)};
  dance.MakeMove(moves[0]);
  dance.MakeMove(moves[1]);
  EXPECT_FALSE(dance.IsDrawByRule());
  dance.MakeMove(moves[2]);
  EXPECT_FALSE(dance.IsDrawByRule());  // two plies back is never compared
  dance.MakeMove(moves[3]);
  // One recurrence of the ply-0 position is enough for the draw.
  EXPECT_TRUE(dance.IsDrawByRule());

  // A repetition of a position from before ply 0 is found.
  BOARD game = BoardFromFen(board_test::START_FEN);
  // Resetting after each move makes every new position ply 0, so the earlier positions survive
  // only in the key history; the draw afterwards shows the repetition search reaches into it.
  for (Move m : moves) {
    game.MakeMove(m);
    game.ResetPlyStack();
  }
  EXPECT_TRUE(game.IsDrawByRule());
  // A null move cuts the history.
  game.MakeNullMove();
  // After two null moves the pieces and side match the previous position, yet no draw is reported.
  game.MakeNullMove();
  EXPECT_FALSE(game.IsDrawByRule());
}

// A word is refused when any field disagrees with the position: the piece on the from square, the
// captured piece, the check bits, the reach of the piece, or bits outside the move fields. Both
// IsLegalStoredMove and IsLegalMove must give the same answer.
TEST(StoredMoves, RejectsWhatIsNotLegalHere) {
  struct Case {
    const char* fen;
    Move move;
    bool legal;
  };
  const Case cases[] = {
      {board_test::START_FEN, ComposeMove(G1, F3, KNIGHT), true},
      {board_test::START_FEN, ComposeMove(G1, F3, BISHOP), false},  // other piece on g1
      {board_test::START_FEN, ComposeMove(G1, F3, KNIGHT) | MOVE_DIRECT_CHECK, false},
      {board_test::START_FEN, ComposeMove(E2, E5, PAWN), false},
      {board_test::START_FEN, ComposeMove(E2, E4, PAWN) | (1u << 23), false},  // ordering key
      {"4k3/8/8/8/8/8/4q3/R3K2R w KQ - 0 1", ComposeMove(E1, E2, KING, QUEEN), true},
      {"4k3/8/8/8/8/8/4q3/R3K2R w KQ - 0 1", ComposeMove(E1, E2, KING, ROOK), false},
      {"4k3/8/8/8/8/8/8/R3K2R w Q - 0 1", ComposeMove(E1, G1, KING), false},  // right 1 lost
      {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", ComposeMove(E1, G1, KING), true},
      {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", ComposeMove(E1, C1, KING), false},  // b1 occupied
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", ComposeMove(E1, C1, KING), true},
      {"4k3/8/8/8/8/8/8/R3K1r1 w Q - 0 1", ComposeMove(E1, C1, KING), false},  // in check
      {"4k3/8/8/8/8/5r2/8/4K2R w K - 0 1", ComposeMove(E1, G1, KING), false},  // passes f1
      // En passant: right square, wrong square, check by another piece, rank pin.
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", ComposeMove(E5, D6, PAWN, PAWN), true},
      {"4k3/8/8/2ppP3/8/8/8/4K3 w - c6 0 1", ComposeMove(E5, D6, PAWN, PAWN), false},
      {"4k3/8/8/3pP3/8/8/8/4K2r w - d6 0 1", ComposeMove(E5, D6, PAWN, PAWN), false},
      {"4k3/8/8/K2pP2r/8/8/8/8 w - d6 0 1", ComposeMove(E5, D6, PAWN, PAWN), false},
      // Double check: only the king.
      {"4k3/8/8/8/1b6/8/3N4/r3K3 w - - 0 1", ComposeMove(D2, B1, KNIGHT), false},
      {"4k3/8/8/8/1b6/8/8/r3K3 w - - 0 1", ComposeMove(E1, F2, KING), true},
  };
  for (const Case& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    // The move is printed in hex so a wrong field can be read off its bits.
    EXPECT_EQ(board.IsLegalStoredMove(c.move), c.legal) << c.fen << " " << std::hex << c.move;
    EXPECT_EQ(board.IsLegalMove(c.move), c.legal) << c.fen << " " << std::hex << c.move;
  }
}

TEST(KingTests, CanCaptureKingAndLeavesKingInCheck) {
  BOARD board;
  // Set up with the side not to move in check: not valid, but the query answers.
  board_test::SetUpFen(board, "4k3/8/8/8/8/8/8/4RK2 w - - 0 1");
  EXPECT_TRUE(board.CanCaptureKing());
  EXPECT_FALSE(board.IsOpponentKingSafe());
  // The e2 knight is the only piece between the e1 king and the e8 rook, so any knight move
  // exposes the king while a king step off the file does not.
  const BOARD pinned = BoardFromFen("4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1");
  EXPECT_FALSE(pinned.CanCaptureKing());
  EXPECT_TRUE(pinned.LeavesKingInCheck(ComposeMove(E2, C3, KNIGHT)));
  EXPECT_FALSE(pinned.LeavesKingInCheck(ComposeMove(E1, D1, KING)));
  // GetCheckers returns a set of squares, here both the a1 rook along the first rank and the f3
  // knight.
  EXPECT_EQ(BoardFromFen("4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1").GetCheckers(),
            ZoraxBasic::SquareBit(A1) | ZoraxBasic::SquareBit(F3));
}

// These helpers take the bare square array from ParseFENFields, with no board set up.
TEST(PieceArrayTests, CountAndConsistency) {
  const FENFields p = ParseFENFields("r3k3/8/8/3pP3/8/8/8/4K2R w Kq d6 0 1");
  EXPECT_EQ(CountPieceCode(PAWN, p.squares, 64), 1);
  EXPECT_EQ(CountPieceCode(-ROOK, p.squares, 64), 1);
  // Six pieces stand on the board (two kings, two rooks, two pawns), so 58 squares hold code 0.
  EXPECT_EQ(CountPieceCode(0, p.squares, 64), 58);
  // d6 fits white to move with the black pawn on d5; the same square with black to move, and c6
  // with no pawn behind it, do not.
  EXPECT_TRUE(IsEnPassantSquareConsistent(p.squares, D6, WHITE));
  EXPECT_FALSE(IsEnPassantSquareConsistent(p.squares, D6, BLACK));
  EXPECT_FALSE(IsEnPassantSquareConsistent(p.squares, C6, WHITE));
  // Rights hold only where king and rook stand at home: e1 with h1 backs K and e8 with a8 backs q,
  // while there is no rook on a1 or h8.
  EXPECT_TRUE(AreCastlingRightsConsistent(p.squares, WHITE_KING_SIDE | BLACK_QUEEN_SIDE));
  EXPECT_FALSE(AreCastlingRightsConsistent(p.squares, WHITE_QUEEN_SIDE));
  EXPECT_FALSE(AreCastlingRightsConsistent(p.squares, BLACK_KING_SIDE));
}

}  // namespace
