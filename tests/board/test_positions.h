// Test positions read by the game record's FEN parser, and a move finder.
#pragma once

#include <string>

#include "board/board.h"
#include "board/board_text.h"
#include "board/fen.h"
#include "board/move_generator.h"

namespace board_test {

inline const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
inline const char* const KIWIPETE_FEN =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// The position of the FEN; throws BOARD::invalid_position when there is none.
inline BOARD BoardFromFen(const std::string& fen) {
  BOARD board;
  board.SetFEN(fen);
  return board;
}

// Hands the FEN's fields to BOARD::SetUp and returns its result: for
// positions that SetUp stores but judges invalid, which SetFEN refuses.
inline bool SetUpFen(BOARD& board, const std::string& fen) {
  const FENFields fields = ParseFENFields(fen);
  return board.SetUp(fields.squares, fields.side, fields.en_passant, fields.castling);
}

// The legal move from one square to another ("e7e8" with an optional
// promotion letter "n", "b", "r" or "q"); INVALID when there is none.
inline Move FindMove(const BOARD& board, const std::string& coordinates) {
  const int from = (coordinates[0] - 'a') + 8 * (coordinates[1] - '1');
  const int to = (coordinates[2] - 'a') + 8 * (coordinates[3] - '1');
  int promotion = 0;
  if (coordinates.size() > 4) promotion = int(std::string(" pnbrq").find(coordinates[4]));
  for (Move m : GenerateLegalMoveList(board))
    if (MoveFrom(m) == from && MoveTo(m) == to && PromotionPiece(m) == promotion) return m;
  return INVALID;
}

}  // namespace board_test
