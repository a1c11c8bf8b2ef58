// Shared types of the position: squares, piece types, colours, castling
// rights and the material values of the pieces.
#pragma once

#include <cstdint>

#include "foundation/basic.h"

using ZoraxBasic::SquareSet;

// 0..63 = rank * 8 + file (a1 = 0, h8 = 63); 0 also means "no square" where a
// square is optional (the en-passant square).
using Square = int;

// clang-format off
enum SquareName : int {
  A1, B1, C1, D1, E1, F1, G1, H1,
  A2, B2, C2, D2, E2, F2, G2, H2,
  A3, B3, C3, D3, E3, F3, G3, H3,
  A4, B4, C4, D4, E4, F4, G4, H4,
  A5, B5, C5, D5, E5, F5, G5, H5,
  A6, B6, C6, D6, E6, F6, G6, H6,
  A7, B7, C7, D7, E7, F7, G7, H7,
  A8, B8, C8, D8, E8, F8, G8, H8
};
// clang-format on

// In the piece array a white piece is +type, a black piece -type, empty 0.
enum PieceType : int {
  NO_PIECE = 0,
  PAWN = 1,
  KNIGHT = 2,
  BISHOP = 3,
  ROOK = 4,
  QUEEN = 5,
  KING = 6
};

enum Colour : int { WHITE = 0, BLACK = 1 };

enum CastlingRights : int {
  NO_CASTLING = 0,
  WHITE_KING_SIDE = 1,
  WHITE_QUEEN_SIDE = 2,
  BLACK_KING_SIDE = 4,
  BLACK_QUEEN_SIDE = 8,
  ALL_CASTLING = 15
};

// Material of a piece type (PlyRecord::material): pawn 100 .. queen 1020.
inline constexpr int material_value[7] = {0, 100, 305, 315, 500, 1020, 0};

// Units of a piece type in the material signature.
inline constexpr int piece_units[7] = {0, 0, 3, 3, 5, 9, 0};

// Piece code of a type for a colour: +type for white, -type for black.
inline constexpr int PieceCode(int colour, int type) {
  return colour == WHITE ? type : -type;
}
