// The legal move generator. Every word written is a legal move of the
// position with its two check bits set exactly.
#pragma once

#include <vector>

#include "board/board.h"
#include "board/move.h"

// Move-kind mask bits.
enum MoveKind : unsigned {
  GEN_CAPTURES = 0x01,
  GEN_DIRECT_CHECKS = 0x02,
  GEN_DISCOVERED_CHECKS = 0x04,
  GEN_DOUBLE_CHECKS = 0x08,
  GEN_QUEEN_PROMOTIONS = 0x10,
  GEN_ALL_PROMOTIONS = 0x20,
  GEN_CASTLING = 0x40,
  GEN_ALL = 0x80,
  GEN_CHECKS = 0x0e,
  GEN_EVERYTHING = 0xff
};

// Writes the legal moves of the kinds in mask into buffer (room for
// MAX_MOVES + 1 words) and returns the position behind the last word written.
// Pass 0xff whenever the side to move is in check.
Move* GenerateLegalMoves(Move* buffer, const BOARD& board, unsigned mask);

// The number of legal moves (the count GenerateLegalMoves writes for 0xff).
int CountLegalMoves(const BOARD& board);

// All legal moves in generation order.
std::vector<Move> GenerateLegalMoveList(const BOARD& board);
