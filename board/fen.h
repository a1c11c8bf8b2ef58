// FEN: the six-field position text. The game record's FEN members (GetFEN,
// WriteFEN, ReadFEN, SetFEN) are defined with the parser in fen.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "board/board.h"
#include "board/user_board.h"

inline const std::string START_POSITION_FEN =
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Largest full-move number read: its start ply offset (2 n - 1 with black to move) must fit the
// 32-bit ply counter.
inline constexpr std::int32_t MAX_FULL_MOVE_NUMBER = 1073741824;

// The fields of a FEN text as read, before the position is judged.
struct FENFields {
  std::int8_t squares[64] = {};
  int side = WHITE;
  int castling = NO_CASTLING;
  int en_passant = 0;  // 0 for "-"
  int half_move_clock = 0;
  std::int32_t full_move_number = 1;
};

// Reads the words and fields of a FEN of six words (or four) without setting a position up.
// Throws UserBoard::io_error for malformed text and UserBoard::invalid_position for the
// en-passant square a1, which a BOARD cannot hold.
FENFields ParseFENFields(const std::string& text);

// Parses a FEN of six words (or four: clock 0 and move number 1) into a fresh position with its
// state judged by the rules, and the plies played before it. Throws UserBoard::io_error for
// malformed text (an unterminated quote included) and UserBoard::invalid_position for a
// well-formed text that describes no legal position; the outputs are then unchanged.
void ParseFEN(const std::string& text, BoardWithState& position, std::int32_t& start_ply_offset);

// The FEN of a position with the given full-move number.
std::string PositionToFEN(const BOARD& position, std::int64_t full_move_number);
