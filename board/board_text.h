// The exceptions of the position's FEN and move-text operations (BOARD::GetFEN,
// BOARD::SetFEN, BOARD::SetStartPosition, BOARD::ParseMove in board_text.cpp).
#pragma once

#include <string>

#include "board/board.h"
#include "foundation/exceptions.h"

// A FEN that is malformed ("malformed FEN string: <fen>") or describes no legal position
// ("invalid position: <fen>").
class BOARD::invalid_position : public ZoraxException {
 public:
  using ZoraxException::ZoraxException;
};

// A move text that names no legal move; the message is the text unchanged.
class BOARD::invalid_move : public ZoraxException {
 public:
  using ZoraxException::ZoraxException;
};
