/*
 * Checks MakeMove, UnmakeMove, the null move, SwitchSideToMove and ResetPlyStack. Most cases copy
 * the board, predict the key with KeyAfterMove, make the move, read fields of plies[1], compare
 * the board against DifferenceFromScratch and the predicted key, then unmake and compare with the
 * copy through PositionDifference; an empty string from either helper is the pass condition.
 * Material in the ply records is read from the side to move, so a white pawn shows 100 with white
 * to move and -100 with black to move. The last tests check that ResetPlyStack keeps the key
 * history inside key_store.
 */
#include <gtest/gtest.h>

#include "board/board.h"
#include "tests/board/test_positions.h"
#include "tests/board/tree_walk.h"

namespace {

using board_test::BoardFromFen;
using board_test::DifferenceFromScratch;
using board_test::PositionDifference;

TEST(MakeMove, DoubleStepSetsTheEnPassantSquare) {
  BOARD board = BoardFromFen(board_test::START_FEN);
  const BOARD before(board);
  const Move e4 = ComposeMove(E2, E4, PAWN);
  board.MakeMove(e4);
  // The square passed over, e3, becomes the en-passant square; the pawn move puts the clock back
  // to 0 and material stays equal.
  EXPECT_EQ(board.plies[1].en_passant_square, E3);
  EXPECT_EQ(board.plies[1].half_move_clock, 0);
  EXPECT_EQ(board.plies[1].material, 0);
  // The key equals a fresh setup of the FEN after e4, en-passant field included.
  EXPECT_EQ(board.Key(),
            BoardFromFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1").Key());
  EXPECT_EQ(DifferenceFromScratch(board), "");
  board.UnmakeMove(e4);
  EXPECT_EQ(PositionDifference(before, board), "");
  // A double step with no enemy pawn beside it still sets the square.
  BOARD lone = BoardFromFen("4k3/8/8/8/8/8/P7/4K3 w - - 0 1");
  lone.MakeMove(ComposeMove(A2, A4, PAWN));
  EXPECT_EQ(lone.plies[1].en_passant_square, A3);
  EXPECT_EQ(DifferenceFromScratch(lone), "");
}

TEST(MakeMove, CastlingRightsAndRookMoves) {
  struct Case {
    const char* fen;
    Move move;
    int rights_after;
    int rook_square;  // where a rook must stand afterwards, or -1
  };
  // Rights are bit sums with K 1, Q 2, k 4, q 8, starting from 15. White castling or a king step
  // leaves 12 and black castling 3; the h1 rook leaving takes 1 (14) and the a1 rook 2 (13). Rook
  // takes rook on h1 removes 4 and 1, giving 10; on a8 it removes 2 and 8, giving 5. The last row
  // starts from 1 and stays there.
  const Case cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", ComposeMove(E1, G1, KING), 12, F1},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", ComposeMove(E1, C1, KING), 12, D1},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", ComposeMove(E8, G8, KING), 3, F8},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", ComposeMove(E8, C8, KING), 3, D8},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", ComposeMove(E1, F1, KING), 12, H1},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", ComposeMove(H1, H5, ROOK), 14, H5},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", ComposeMove(A1, A5, ROOK), 13, A5},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", ComposeMove(H8, H1, ROOK, ROOK) | MOVE_DIRECT_CHECK,
       10, H1},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", ComposeMove(A1, A8, ROOK, ROOK) | MOVE_DIRECT_CHECK,
       5, A8},
      // A white rook leaving a8 changes no right.
      {"R7/4k3/8/8/8/8/8/4K2R w K - 0 1", ComposeMove(A8, A6, ROOK), 1, A6},
  };
  for (const Case& c : cases) {
    BOARD board = BoardFromFen(c.fen);
    const BOARD before(board);
    // The key is predicted before the move so it can be compared with the incremental key
    // afterwards.
    const std::uint64_t predicted = board.KeyAfterMove(c.move);
    board.MakeMove(c.move);
    EXPECT_EQ(board.plies[1].castling, c.rights_after) << c.fen << " " << std::hex << c.move;
    // std::abs is needed because black pieces have negative codes.
    EXPECT_EQ(std::abs(board.squares[c.rook_square]), ROOK) << c.fen;
    EXPECT_EQ(DifferenceFromScratch(board), "") << c.fen << " " << std::hex << c.move;
    EXPECT_EQ(predicted, board.Key()) << c.fen;
    board.UnmakeMove(c.move);
    EXPECT_EQ(PositionDifference(before, board), "") << c.fen;
  }
  // The key of king-side castling: rights 1 and 2 out, the rook's move in.
  BOARD board = BoardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  const std::uint64_t key = board.Key();
  board.MakeMove(ComposeMove(E1, G1, KING));
  // XOR cancels every unchanged term, leaving the two white rights, the side to move and the four
  // piece-square changes; no en-passant term appears since neither position has one.
  EXPECT_EQ(board.Key() ^ key, zobrist_castling[1] ^ zobrist_castling[2] ^ zobrist_black_to_move ^
                                   PieceSquareKey(E1, KING) ^ PieceSquareKey(G1, KING) ^
                                   PieceSquareKey(H1, ROOK) ^ PieceSquareKey(F1, ROOK));
}

TEST(MakeMove, EnPassantAndPromotions) {
  struct Case {
    const char* fen;
    Move move;
    int material_after;
  };
  // Each value is material for black after a white move or for white after a black move. For the
  // knight: black has one pawn and reads 100 before; promoting gains 305 - 100, so white then
  // reads -(100) + 100 - 305 = -305.
  const Case cases[] = {
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", ComposeMove(E5, D6, PAWN, PAWN), -100},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", ComposeMove(E4, D3, PAWN, PAWN), -100},
      // Promotion with capture: -(0) - 500 + 100 - 1020.
      {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1",
       ComposeMove(A7, B8, PAWN, ROOK, QUEEN) | MOVE_DIRECT_CHECK, -(100 - 500) - 500 + 100 - 1020},
      {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", ComposeMove(A2, A1, PAWN, 0, KNIGHT), -(100) + 100 - 305},
  };
  for (const Case& c : cases) {
    BOARD board = BoardFromFen(c.fen);
    const BOARD before(board);
    const std::uint64_t predicted = board.KeyAfterMove(c.move);
    board.MakeMove(c.move);
    EXPECT_EQ(board.plies[1].material, c.material_after) << c.fen;
    EXPECT_EQ(DifferenceFromScratch(board), "") << c.fen;
    EXPECT_EQ(predicted, board.Key()) << c.fen;
    board.UnmakeMove(c.move);
    EXPECT_EQ(PositionDifference(before, board), "") << c.fen;
  }
  // The pawn taken en passant disappears from behind the destination.
  BOARD board = BoardFromFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  board.MakeMove(ComposeMove(E5, D6, PAWN, PAWN));
  // The taken pawn stood on d5, behind d6 from the mover's side, and that square is emptied.
  EXPECT_EQ(board.squares[D5], 0);
  EXPECT_EQ(board.squares[D6], PAWN);
  // Only the white pawn on d6 is left, so the pawn key is a single table entry.
  EXPECT_EQ(board.plies[1].pawn_key, board_tables.zobrist_piece_square[D6][0]);
}

TEST(MakeMove, NullMove) {
  BOARD board = BoardFromFen("4k3/8/8/8/4P3/8/8/4K3 b - e3 7 1");
  // The clock is set directly so that the null move's reset to 0 is visible.
  board.plies[0].half_move_clock = 7;
  const BOARD before(board);
  board.MakeNullMove();
  EXPECT_EQ(board.plies[1].half_move_clock, 0);
  // The null move clears the e3 square set in the FEN.
  EXPECT_EQ(board.plies[1].en_passant_square, 0);
  // White is now to move with the only pawn, so material reads 100.
  EXPECT_EQ(board.plies[1].material, 100);
  EXPECT_EQ(board.side_to_move, WHITE);
  EXPECT_EQ(DifferenceFromScratch(board), "");
  board.UnmakeNullMove();
  EXPECT_EQ(PositionDifference(before, board), "");
}

TEST(MakeMove, SwitchSideToMove) {
  BOARD board = BoardFromFen("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1");
  // This board has black to move and e3 set, and the switch is refused; the next board has white
  // to move and no en-passant square, and it switches.
  EXPECT_FALSE(board.SwitchSideToMove());
  BOARD plain = BoardFromFen("4k3/8/8/8/4P3/8/8/4K3 w - - 0 1");
  EXPECT_TRUE(plain.SwitchSideToMove());
  EXPECT_EQ(plain.side_to_move, BLACK);
  EXPECT_EQ(plain.plies[0].material, -100);
  EXPECT_EQ(DifferenceFromScratch(plain), "");
  // The side not to move would be in check.
  BOARD check = BoardFromFen("4k3/8/8/8/8/8/4r3/K7 w - - 0 1");
  // The e2 rook does not reach a1, so after the switch white's king is not attacked and the switch
  // goes through.
  EXPECT_TRUE(check.SwitchSideToMove());
  BOARD checked = BoardFromFen("4k3/8/8/8/8/8/8/K3r3 w - - 0 1");
  // The e1 rook attacks a1 along the empty first rank, so switching would leave the side not to
  // move in check, and it is refused.
  EXPECT_FALSE(checked.SwitchSideToMove());
}

TEST(MakeMove, ResetPlyStack) {
  BOARD board = BoardFromFen(board_test::START_FEN);
  board.MakeMove(ComposeMove(G1, F3, KNIGHT));
  board.MakeMove(ComposeMove(G8, F6, KNIGHT));
  const std::uint64_t key = board.Key();
  board.ResetPlyStack();
  // The current position becomes ply 0 with the same key, and the two knight moves stay on the
  // clock.
  EXPECT_EQ(board.ply, 0);
  // key_history advances past the two earlier positions so repetitions can still reach them.
  EXPECT_EQ(board.key_history, board.key_store + 2);
  EXPECT_EQ(board.Key(), key);
  EXPECT_EQ(board.plies[0].half_move_clock, 2);
  board.MakeMove(ComposeMove(E2, E4, PAWN));
  board.ResetPlyStack();
  // The pawn move reset the clock, so no earlier position is kept and the history falls back to
  // the start of key_store.
  EXPECT_EQ(board.key_history, board.key_store);
  EXPECT_EQ(DifferenceFromScratch(board), "");
}

// A game record that goes on past the hundred-ply clock, resetting the
// ply stack after every move, stays inside the key store.
TEST(MakeMove, ResetPlyStackKeepsTheHistoryInsideTheKeyStore) {
  BOARD board = BoardFromFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  const Move shuffle[4] = {ComposeMove(A1, A2, ROOK), ComposeMove(E8, D8, KING),
                           ComposeMove(A2, A1, ROOK), ComposeMove(D8, E8, KING)};
  // 150 plies pass the hundred-ply clock; from the fourth ply the shuffle has returned to the
  // start position, so every later position is a draw.
  for (int i = 0; i < 150; ++i) {
    board.MakeMove(shuffle[i % 4]);
    board.ResetPlyStack();
    // ASSERT stops the loop at the first overflow instead of writing past key_store.
    ASSERT_LE(board.key_history - board.key_store, BOARD::MAX_KEY_HISTORY);
    if (i >= 3) {
      EXPECT_TRUE(board.IsDrawByRule()) << i;
    }
  }
  EXPECT_TRUE(board.IsDrawByRule());
  // Eight more moves without a reset check that the ply stack still works after the long history.
  for (int i = 150; i < 158; ++i) board.MakeMove(shuffle[i % 4]);
  EXPECT_EQ(DifferenceFromScratch(board), "");
}

}  // namespace
