// The global precomputed chess tables: Zobrist keys, rotated-bitboard line
// attacks, leaper attacks, line geometry, distances and pawn masks.
//
// Built once during static initialisation (before main and before any other
// static object of a translation unit that includes this header), immutable
// afterwards and read by every thread without locking.
#pragma once

#include <cstdint>

#include "board/board_types.h"

// Direction codes of BoardTables::direction.
enum Direction : int {
  DIR_NONE = 0,
  DIR_WEST = 1,
  DIR_EAST = 2,
  DIR_NORTH = 3,
  DIR_SOUTH = 4,
  DIR_NORTH_WEST = 5,  // anti-diagonal
  DIR_NORTH_EAST = 6,  // diagonal
  DIR_SOUTH_WEST = 7,  // diagonal
  DIR_SOUTH_EAST = 8   // anti-diagonal
};

// Absolute index step per direction code.
inline constexpr int direction_step[9] = {0, 1, 1, 8, 8, 7, 9, 9, 7};

inline constexpr bool IsStraightDirection(int d) {
  return d >= 1 && d <= 4;
}
inline constexpr bool IsDiagonalDirection(int d) {
  return d >= 5;
}

namespace board_tables_detail {

constexpr int DiagonalIndex(int sq) {
  // Diagonals of equal file - rank, from h1 (7) down to a8 (-7), each by rising rank.
  const int f = sq & 7, r = sq >> 3, k = f - r;
  int start = 0;
  for (int kk = 7; kk > k; --kk) start += 8 - (kk < 0 ? -kk : kk);
  const int first_rank = k >= 0 ? 0 : -k;
  return start + r - first_rank;
}

constexpr int AntiDiagonalIndex(int sq) {
  // Anti-diagonals of equal file + rank, from a1 (0) up to h8 (14), each by rising file.
  const int f = sq & 7, r = sq >> 3, k = f + r;
  int start = 0;
  for (int kk = 0; kk < k; ++kk) start += kk <= 7 ? kk + 1 : 15 - kk;
  const int first_file = k <= 7 ? 0 : k - 7;
  return start + f - first_file;
}

struct SquareMap {
  std::uint8_t index[64];
};

template <int (*F)(int)>
constexpr SquareMap MakeSquareMap() {
  SquareMap m{};
  for (int s = 0; s < 64; ++s) m.index[s] = std::uint8_t(F(s));
  return m;
}

constexpr int FileIndex(int sq) {
  return (7 - (sq & 7)) * 8 + (sq >> 3);
}

inline constexpr SquareMap diagonal_map = MakeSquareMap<DiagonalIndex>();
inline constexpr SquareMap file_map = MakeSquareMap<FileIndex>();
inline constexpr SquareMap anti_diagonal_map = MakeSquareMap<AntiDiagonalIndex>();

}  // namespace board_tables_detail

// Bit number of each square in the rotated occupancies of a BOARD.
inline constexpr const std::uint8_t (&diagonal_index)[64] = board_tables_detail::diagonal_map.index;
inline constexpr const std::uint8_t (&file_index)[64] = board_tables_detail::file_map.index;
inline constexpr const std::uint8_t (&anti_diagonal_index)[64] =
    board_tables_detail::anti_diagonal_map.index;

// Fixed keys (constants, not drawn).
inline constexpr std::uint64_t zobrist_black_to_move = 0x81dcf975a1cf4147ull;
// Indexed by the right's bit: [1], [2], [4], [8]; other entries are 0.
inline constexpr std::uint64_t zobrist_castling[9] = {
    0, 0x517cc1b727220a94ull, 0x229a1869d1b6232eull, 0, 0x5c6b34adbf4e8e53ull, 0, 0,
    0, 0x11489e10d9ad68f5ull};

// Sum of the keys of every right in a CastlingRights set.
inline constexpr std::uint64_t CastlingKey(int rights) {
  return ((rights & 1) ? zobrist_castling[1] : 0) ^ ((rights & 2) ? zobrist_castling[2] : 0) ^
         ((rights & 4) ? zobrist_castling[4] : 0) ^ ((rights & 8) ? zobrist_castling[8] : 0);
}

struct BoardTables {
  std::uint8_t diagonal_shift[64];
  std::uint8_t anti_diagonal_shift[64];
  std::int16_t diagonal_mask[64];
  std::int16_t anti_diagonal_mask[64];
  SquareSet diagonal_attacks[64][256];
  SquareSet anti_diagonal_attacks[64][256];
  SquareSet rank_attacks[64][256];
  SquareSet file_attacks[64][256];
  SquareSet knight_attacks[64];
  SquareSet king_attacks[64];
  std::uint8_t direction[64][64];
  SquareSet between[64][64];
  std::uint8_t distance[64][64];
  std::uint8_t manhattan_distance[64][64];
  SquareSet ray[8][64];  // [direction code - 1][square]
  SquareSet diagonal_lines[64];
  SquareSet straight_lines[64];
  SquareSet queen_lines[64];
  SquareSet pawn_attacks[2][64];  // [colour][square]
  SquareSet passed_pawn_mask[2][64];
  SquareSet black_attack_span[64];
  SquareSet white_attack_span[64];
  // White pawn with white / black to move, black pawn with white / black to move.
  SquareSet pawn_square[4][64];
  SquareSet white_pawns_out_of_reach[64][2];  // [defending king square][side to move]
  SquareSet black_pawns_out_of_reach[64][2];
  std::uint64_t zobrist_piece_square[64][13];  // [square][piece code + 6]
  // 0-7: en-passant square a3..h3; 8-15: a6..h6.
  std::uint64_t zobrist_en_passant[16];
};

// Written only by the start-up initialisation below; everybody else reads
// through the const reference board_tables.
extern BoardTables board_tables_storage;
inline const BoardTables& board_tables = board_tables_storage;

// Builds the tables on the first construction (one static instance per
// translation unit that includes this header, so the tables are complete
// before any later static object of that unit is initialised).
struct BoardTablesInitializer {
  BoardTablesInitializer();
};
static BoardTablesInitializer board_tables_initializer;

// Key of a piece code (-6..6) on a square.
inline std::uint64_t PieceSquareKey(int square, int code) {
  return board_tables.zobrist_piece_square[square][code + 6];
}

// Pawn-key slot of a pawn of a colour: code -6 for white, -5 for black.
inline std::uint64_t PawnKeySlot(int square, int colour) {
  return board_tables.zobrist_piece_square[square][colour];
}

// En-passant key of an en-passant square (rank 3 or rank 6).
inline std::uint64_t EnPassantKey(int square) {
  return board_tables.zobrist_en_passant[(square >> 3) == 2 ? (square & 7) : 8 + (square & 7)];
}
