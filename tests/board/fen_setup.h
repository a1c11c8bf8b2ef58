// Test-only reader of the first four FEN fields into BOARD::SetUp (the game
// record's FEN reader is a separate component). Throws std::runtime_error on
// text it cannot read.
#pragma once

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "board/board.h"

namespace board_test {

struct PieceArrayPosition {
  std::int8_t squares[64] = {};
  int side = 0;
  int en_passant = 0;
  int castling = 0;
};

inline PieceArrayPosition ReadFen(const std::string& fen) {
  PieceArrayPosition p;
  std::istringstream in(fen);
  std::string placement, side, castling, en_passant;
  if (!(in >> placement >> side >> castling >> en_passant)) throw std::runtime_error(fen);
  int rank = 7, file = 0;
  for (char ch : placement) {
    if (ch == '/') {
      --rank;
      file = 0;
    } else if (ch >= '1' && ch <= '8') {
      file += ch - '0';
    } else {
      static const std::string letters = "pnbrqk";
      const char lower = char(ch | 0x20);
      const auto type = letters.find(lower);
      if (type == std::string::npos || rank < 0 || file > 7) throw std::runtime_error(fen);
      p.squares[rank * 8 + file] = std::int8_t(ch == lower ? -int(type + 1) : int(type + 1));
      ++file;
    }
  }
  p.side = side == "b" ? 1 : 0;
  for (char ch : castling) {
    if (ch == 'K') p.castling |= 1;
    if (ch == 'Q') p.castling |= 2;
    if (ch == 'k') p.castling |= 4;
    if (ch == 'q') p.castling |= 8;
  }
  if (en_passant != "-") p.en_passant = (en_passant[1] - '1') * 8 + (en_passant[0] - 'a');
  return p;
}

// Sets the board up from the FEN; returns BOARD::SetUp's result.
inline bool SetUpFen(BOARD& board, const std::string& fen) {
  const PieceArrayPosition p = ReadFen(fen);
  return board.SetUp(p.squares, p.side, p.en_passant, p.castling);
}

inline BOARD BoardFromFen(const std::string& fen) {
  BOARD board;
  if (!SetUpFen(board, fen)) throw std::runtime_error("invalid test position: " + fen);
  return board;
}

inline const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
inline const char* const KIWIPETE_FEN =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

}  // namespace board_test
