// Reads a move written as text (coordinate notation, SAN, long algebraic and
// mixtures of them) against the legal moves of a position.
#pragma once

#include <cstdint>
#include <string>

#include "board/board.h"
#include "board/move.h"

// Why a text names no move.
enum MoveParseFailure : std::int32_t {
  mpAmbiguous = 0,     // more than one legal move fits the text
  mpNoMove = 1,        // no legal move fits the text
  mpCannotCastle = 2,  // a castling text, but that castling is not possible
  mpMalformed = 3      // the text is malformed
};

// The legal move of the position that the text describes; INVALID with the
// reason written otherwise (the reason is left alone on success). Only the
// first 16 characters of the text are read.
Move ParseMoveText(const std::string& text, const BOARD& board, std::int32_t& reason);
