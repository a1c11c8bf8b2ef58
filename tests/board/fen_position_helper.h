// Test helper: sets up a BOARD from FEN text through BOARD::SetUp, for tests
// that need positions before the game record's FEN reader is at hand.
#pragma once

#include <cctype>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "board/board.h"
#include "board/move_generator.h"

namespace fen_position_helper {

// false when the text is not a well-formed FEN or SetUp refuses it.
inline bool SetUpFromFen(BOARD& board, const std::string& fen) {
  std::istringstream in(fen);
  std::string placement, side, castling, en_passant;
  int clock = 0;
  if (!(in >> placement >> side >> castling >> en_passant)) return false;
  if (!(in >> clock)) clock = 0;
  std::int8_t squares[64] = {};
  int rank = 7, file = 0;
  for (char c : placement) {
    if (c == '/') {
      --rank;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
    } else {
      static const std::string letters = "pnbrqk";
      const auto pos = letters.find(char(std::tolower(static_cast<unsigned char>(c))));
      if (pos == std::string::npos || rank < 0 || file > 7) return false;
      const int type = int(pos) + 1;
      squares[rank * 8 + file] =
          std::int8_t(std::isupper(static_cast<unsigned char>(c)) ? type : -type);
      ++file;
    }
  }
  int rights = 0;
  for (char c : castling) {
    if (c == 'K') rights |= 1;
    if (c == 'Q') rights |= 2;
    if (c == 'k') rights |= 4;
    if (c == 'q') rights |= 8;
  }
  const int ep = en_passant == "-" ? 0 : (en_passant[0] - 'a') + 8 * (en_passant[1] - '1');
  if (!board.SetUp(squares, side == "b" ? 1 : 0, ep, rights)) return false;
  board.SetHalfMoveClock(clock);
  return true;
}

inline BOARD FromFen(const std::string& fen) {
  BOARD board;
  if (!SetUpFromFen(board, fen)) throw std::runtime_error("bad test FEN: " + fen);
  return board;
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

}  // namespace fen_position_helper
