#include "board/board.h"

#include <gtest/gtest.h>

#include <memory>

#include "board/move_generator.h"
#include "tests/board/test_positions.h"
#include "tests/board/tree_walk.h"

namespace {

using board_test::BoardFromFen;
using board_test::SetUpFen;

TEST(BoardSetUp, MalformedArgumentsLeaveThePositionUnchanged) {
  const FENFields start = ParseFENFields(board_test::START_FEN);
  struct Case {
    const char* what;
    int side, en_passant, castling, bad_code;
  };
  const Case cases[] = {{"side 2", 2, 0, 15, 0},
                        {"castling 16", 0, 0, 16, 0},
                        {"castling -1", 0, 0, -1, 0},
                        {"en passant on rank 4", 0, E4, 15, 0},
                        {"en passant rank 3, white", 0, E3, 15, 0},
                        {"en passant 64", 1, 64, 15, 0},
                        {"piece code 7", 0, 0, 15, 7},
                        {"piece code -7", 0, 0, 15, -7}};
  for (const Case& c : cases) {
    BOARD board = BoardFromFen(board_test::KIWIPETE_FEN);
    const BOARD before(board);
    auto squares = start;
    if (c.bad_code) squares.squares[D4] = std::int8_t(c.bad_code);
    EXPECT_FALSE(board.SetUp(squares.squares, c.side, c.en_passant, c.castling)) << c.what;
    EXPECT_EQ(board_test::PositionDifference(before, board), "") << c.what;
  }
}

TEST(BoardSetUp, ValidityRules) {
  struct Case {
    const char* fen;
    bool valid;
  };
  const Case cases[] = {
      {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", false},  // pawn on rank 8
      {"4k3/8/8/8/8/8/8/p3K3 w - - 0 1", false},  // pawn on rank 1
      {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", false},  // two white kings
      {"8/8/8/8/8/8/8/4K3 w - - 0 1", false},     // no black king
      {"4k3/8/8/8/8/8/8/4K3 w K - 0 1", false},   // right 1 without rook
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", true},
      {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", true},
      {"r3k3/8/8/8/8/8/8/4K3 w k - 0 1", false},   // right 4 needs h8
      {"4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", false},  // side not to move in check
      {"4k3/8/8/8/8/8/8/4K3 w - e6 0 1", false},   // no black pawn on e5
      {"4k3/8/8/4p3/8/8/8/4K3 w - e6 0 1", true},
      {"4k3/4p3/8/4p3/8/8/8/4K3 w - e6 0 1", false},  // e7 not empty
      {"4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", true},
      {"4k3/8/8/8/4P3/8/4P3/4K3 b - e3 0 1", false},           // e2 not empty
      {"4k3/8/8/8/8/5n2/3b4/r3K3 w - - 0 1", false},           // three checkers
      {"4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1", true},              // two checkers
      {"4k3/pppppppp/pppppppp/8/8/8/8/4K3 w - - 0 1", false},  // 16 black pawns
      {"4k3/8/8/8/8/PPPPPPPP/PPPPPPP1/4K3 w - - 0 1", false},  // 15 white pawns
      {"4k3/8/8/8/8/PPPPPPP1/PPPPPPP1/4K3 w - - 0 1", true},   // 14 white pawns
      {"4k3/8/8/8/8/1P6/PPPPPPPP/4K3 w - - 0 1", true},        // 9 white pawns
  };
  for (const Case& c : cases) {
    BOARD board;
    EXPECT_EQ(SetUpFen(board, c.fen), c.valid) << c.fen;
    EXPECT_EQ(board.IsValid(), c.valid) << c.fen;
    // An invalid position is stored nevertheless.
    const FENFields p = ParseFENFields(c.fen);
    EXPECT_EQ(std::memcmp(board.squares, p.squares, 64), 0) << c.fen;
  }
}

TEST(BoardSetUp, StartPositionCounters) {
  const BOARD board = BoardFromFen(board_test::START_FEN);
  EXPECT_EQ(board.plies[0].material, 0);
  EXPECT_EQ(board.material_signature, 62);
  for (int side = 0; side < 2; ++side) {
    EXPECT_EQ(board.sides[side].minor_units, 12);
    EXPECT_EQ(board.sides[side].major_units, 4);
  }
  EXPECT_EQ(board.plies[0].in_check, 0);
  EXPECT_EQ(board.plies[0].castling, 15);
  EXPECT_EQ(board.sides[WHITE].king_square, E1);
  EXPECT_EQ(board.sides[BLACK].king_square, E8);
  EXPECT_EQ(board.occupancy, 0xffff00000000ffffull);
  // Material from black's view: white is a queen up.
  const BOARD up = BoardFromFen("4k3/8/8/8/8/8/8/3QK3 b - - 0 1");
  EXPECT_EQ(up.plies[0].material, -1020);
  // A position without pawns has pawn key 0.
  EXPECT_EQ(up.plies[0].pawn_key, 0u);
}

TEST(BoardSetUp, KeysFromScratch) {
  const BOARD start = BoardFromFen(board_test::START_FEN);
  std::uint64_t key = 0;
  for (int s = 0; s < 64; ++s)
    if (start.squares[s]) key ^= board_tables.zobrist_piece_square[s][start.squares[s] + 6];
  key ^= CastlingKey(15);
  EXPECT_EQ(start.Key(), key);
  std::uint64_t pawn_key = 0;
  for (int file = 0; file < 8; ++file)
    pawn_key ^= board_tables.zobrist_piece_square[8 + file][0] ^
                board_tables.zobrist_piece_square[48 + file][1];
  EXPECT_EQ(start.plies[0].pawn_key, pawn_key);
  // Side to move, en passant and castling each change the key.
  const BOARD black = BoardFromFen("4k3/8/8/8/4P3/8/8/4K3 b - - 0 1");
  const BOARD black_ep = BoardFromFen("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1");
  EXPECT_EQ(black.Key() ^ black_ep.Key(), board_tables.zobrist_en_passant[4]);
  const BOARD white = BoardFromFen("4k3/8/8/8/4P3/8/8/4K3 w - - 0 1");
  EXPECT_EQ(white.Key() ^ black.Key(), zobrist_black_to_move);
  EXPECT_EQ(black.plies[0].pawn_key, white.plies[0].pawn_key);
}

TEST(BoardCopy, CopyUsesItsOwnKeyHistory) {
  auto source = std::make_unique<BOARD>(BoardFromFen(board_test::START_FEN));
  source->SetHalfMoveClock(3);
  BOARD copy(*source);
  EXPECT_EQ(copy.key_history, copy.key_store + 3);
  BOARD assigned;
  assigned = *source;
  EXPECT_EQ(assigned.key_history, assigned.key_store + 3);
  source.reset();
  // Play the knight dance on the copy: the repetition is found in its own keys.
  for (Move m : {ComposeMove(G1, F3, KNIGHT), ComposeMove(G8, F6, KNIGHT),
                 ComposeMove(F3, G1, KNIGHT), ComposeMove(F6, G8, KNIGHT)})
    copy.MakeMove(m);
  EXPECT_TRUE(copy.IsDrawByRule());
  EXPECT_EQ(board_test::DifferenceFromScratch(copy), "");
}

TEST(BoardSetUp, HalfMoveClockFillsTheKeyHistory) {
  BOARD board = BoardFromFen(board_test::START_FEN);
  const std::uint64_t key = board.Key();
  board.SetHalfMoveClock(5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(board.key_store[i], std::uint64_t(i + 1));
  EXPECT_EQ(board.key_store[5], key);
  EXPECT_EQ(board.key_history, board.key_store + 5);
  EXPECT_EQ(board.Key(), key);
  EXPECT_EQ(board.plies[0].half_move_clock, 5);
  EXPECT_FALSE(board.IsDrawByRule());
}

// The validity rules allow any number of pieces: 26 white queens have 263
// legal moves, more than the 256 of a legal game, and the buffers hold them.
TEST(MoveBuffer, HoldsTheMovesOfEveryValidPosition) {
  const char* fen = "QQQQQQbk/Q4Qpp/Q5QQ/Q6Q/Q6Q/Q6Q/Q6Q/KQQQQQQQ w - - 0 1";
  BOARD board;
  ASSERT_NO_THROW(board.SetFEN(fen));
  Move buffer[MAX_MOVES + 1];
  buffer[MAX_MOVES] = INVALID;
  const Move* end = GenerateLegalMoves(buffer, board, GEN_EVERYTHING);
  EXPECT_EQ(end - buffer, 263);
  EXPECT_EQ(buffer[MAX_MOVES], INVALID);
  EXPECT_EQ(GenerateLegalMoveList(board).size(), 263u);
  // The same on the other side of the board.
  BOARD black;
  ASSERT_NO_THROW(black.SetFEN("kqqqqqqq/q6q/q6q/q6q/q6q/q5qq/q4qPP/qqqqqqBK b - - 0 1"));
  EXPECT_EQ(GenerateLegalMoveList(black).size(), 263u);
  EXPECT_GE(MAX_MOVES, 263);
}

}  // namespace
