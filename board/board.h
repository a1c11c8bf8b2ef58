// The chess position BOARD: per-colour bitboards, a piece array, occupancy
// with three rotated copies, a stack of ply records and the key history.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "board/board_tables.h"
#include "board/board_types.h"
#include "board/move.h"

// One colour's pieces. 64 bytes.
struct SideSet {
  SquareSet pawns;
  SquareSet knights;
  SquareSet bishops;
  SquareSet rooks;
  SquareSet queens;
  SquareSet all;  // the five sets above plus the king's square
  std::int32_t king_square;
  std::int32_t minor_units;  // 3 per knight or bishop
  std::int32_t major_units;  // 1 per rook, 2 per queen
};
static_assert(sizeof(SideSet) == 64, "SideSet layout");

// The piece set of a type (PAWN..QUEEN) inside a SideSet.
inline constexpr SquareSet SideSet::*side_set_piece[6] = {nullptr,           &SideSet::pawns,
                                                          &SideSet::knights, &SideSet::bishops,
                                                          &SideSet::rooks,   &SideSet::queens};

// The scalar state of one ply. 24 bytes.
struct PlyRecord {
  // White minus black material, from the side to move's view. 32 bits: a
  // valid position may hold dozens of queens on one side, far beyond 16 bits.
  std::int32_t material;
  std::uint16_t half_move_clock;
  std::uint16_t en_passant_square;  // 0 when none
  std::uint8_t castling;            // CastlingRights
  std::uint8_t in_check;            // 1 when the side to move is in check
  std::uint64_t pawn_key;
};
static_assert(sizeof(PlyRecord) == 24, "PlyRecord layout");

// Two consistency tests on a bare piece array (validity rules of the
// en-passant square and of the castling rights).
bool IsEnPassantSquareConsistent(const std::int8_t squares[64], int en_passant_square,
                                 int side_to_move);
bool AreCastlingRightsConsistent(const std::int8_t squares[64], int castling);

// Number of the n entries of the array equal to code.
int CountPieceCode(int code, const std::int8_t* array, int n);

class BOARD {
 public:
  static constexpr int PLY_RECORDS = 80;
  static constexpr int KEY_STORE_SIZE = 180;
  // Entries of key_store that may lie before the key of ply 0.
  static constexpr int MAX_KEY_HISTORY = 100;

  std::uint8_t ply;
  std::uint8_t side_to_move;
  std::int16_t material_signature;
  SquareSet occupancy;
  SquareSet diagonal_occupancy;
  SquareSet file_occupancy;
  SquareSet anti_diagonal_occupancy;
  SideSet sides[2];
  std::int8_t squares[64];
  std::uint64_t* key_history;  // entry of key_store holding the key of ply 0
  PlyRecord plies[PLY_RECORDS];
  std::uint64_t key_store[KEY_STORE_SIZE];

  // An empty board (no pieces, white to move, ply 0); not a valid position.
  BOARD();
  // Copy rule: the copy's key_history points into its own key_store.
  BOARD(const BOARD& other);
  BOARD& operator=(const BOARD& other);

  // --- Set-up and validity ---

  // Sets the position at ply 0 with half-move clock 0. false with the board
  // unchanged when the arguments are malformed; otherwise the position is
  // stored and the result is IsValid().
  bool SetUp(const std::int8_t piece_array[64], int side, int en_passant_square, int castling);
  bool IsValid() const;
  void ComputeKeys(std::uint64_t& key) const;
  void ComputePawnKey(std::uint64_t& key) const;
  // At ply 0 right after SetUp: half-move clock c (0..100) with c filler keys.
  void SetHalfMoveClock(int c);

  // --- Make and unmake ---

  // The move must be legal here with exact check bits; ply below 79.
  void MakeMove(Move move);
  // Takes back the last made move (the same word).
  void UnmakeMove(Move move);
  void MakeNullMove();
  void UnmakeNullMove() {
    --ply;
    side_to_move ^= 1;
  }
  std::uint64_t KeyAfterMove(Move move) const;
  // The current position becomes ply 0.
  void ResetPlyStack();
  // The other side to move as a new ply 0; returns IsValid().
  bool SwitchSideToMove();

  // --- Legality and draw rules ---

  bool IsDrawByRule() const;
  bool IsInsufficientPieceMaterial() const;
  bool IsLegalMove(Move move) const;
  bool IsLegalStoredMove(Move move) const;
  bool CanCaptureKing() const;
  bool IsOpponentKingSafe() const { return !CanCaptureKing(); }
  bool LeavesKingInCheck(Move move) const;
  SquareSet GetCheckers() const;

  // --- Attack queries ---

  SquareSet AttackersOf(int square) const;
  // Knights, king, bishops/queens, rooks/queens of the block; pawns are not tested.
  bool IsSquareAttacked(int square, const SideSet& attackers) const;
  SquareSet RayAttackers(int square, int direction) const;
  SquareSet AttacksFrom(int square) const;
  SquareSet FindPinnedPieces(SquareSet candidates, const SideSet& sliders, int king_square,
                             SquareSet filter) const;
  SquareSet GetPinnedPieces(int king_square, SquareSet candidates, const SideSet& sliders,
                            SquareSet filter) const;
  bool IsQueenAttacked() const;

  // Line attacks from a square with the current occupancy.
  SquareSet RankAttacks(int sq) const {
    return board_tables.rank_attacks[sq][(occupancy >> ((sq >> 3) * 8)) & 255];
  }
  SquareSet FileAttacks(int sq) const {
    return board_tables.file_attacks[sq][(file_occupancy >> ((7 - (sq & 7)) * 8)) & 255];
  }
  SquareSet DiagonalAttacks(int sq) const {
    return board_tables
        .diagonal_attacks[sq][(diagonal_occupancy >> board_tables.diagonal_shift[sq]) &
                              board_tables.diagonal_mask[sq]];
  }
  SquareSet AntiDiagonalAttacks(int sq) const {
    return board_tables.anti_diagonal_attacks[sq][(anti_diagonal_occupancy >>
                                                   board_tables.anti_diagonal_shift[sq]) &
                                                  board_tables.anti_diagonal_mask[sq]];
  }
  SquareSet BishopAttacks(int sq) const { return DiagonalAttacks(sq) | AntiDiagonalAttacks(sq); }
  SquareSet RookAttacks(int sq) const { return RankAttacks(sq) | FileAttacks(sq); }
  SquareSet QueenAttacks(int sq) const { return BishopAttacks(sq) | RookAttacks(sq); }
  // Attacks along the line of a direction code (the rank for 0 and 1, 2).
  SquareSet LineAttacks(int sq, int direction) const {
    switch (direction) {
      case DIR_NORTH:
      case DIR_SOUTH:
        return FileAttacks(sq);
      case DIR_NORTH_WEST:
      case DIR_SOUTH_EAST:
        return AntiDiagonalAttacks(sq);
      case DIR_NORTH_EAST:
      case DIR_SOUTH_WEST:
        return DiagonalAttacks(sq);
      default:
        return RankAttacks(sq);
    }
  }

  // --- Evaluation attack sets, diagram and mirror ---

  void PawnEndingKingAreas(SquareSet white_pawns, SquareSet black_pawns, SquareSet& white_area,
                           SquareSet& black_area) const;
  SquareSet WhitePassedPawns() const;
  SquareSet BlackPassedPawns() const;
  void Print(bool with_details) const;
  const char* CastlingText() const;
  const char* EnPassantText() const;
  void FlipColours(BOARD& target) const;

  // --- FEN and move text (board_text.h defines the two exceptions) ---

  class invalid_position;
  class invalid_move;
  std::string GetFEN() const;
  // Throws invalid_position; the board is unchanged then.
  void SetFEN(const std::string& fen);
  void SetStartPosition();
  // Throws invalid_move carrying the text.
  Move ParseMove(const std::string& text) const;

  // --- Accessors of the current ply ---

  const PlyRecord& Current() const { return plies[ply]; }
  std::uint64_t Key() const { return key_history[ply]; }
  const SideSet& Own() const { return sides[side_to_move]; }
  const SideSet& Enemy() const { return sides[side_to_move ^ 1]; }

 private:
  void CopyFrom(const BOARD& other);
  // The rotated occupancies change together with the occupancy.
  void ToggleRotated(int square) {
    diagonal_occupancy ^= SquareSet{1} << diagonal_index[square];
    file_occupancy ^= SquareSet{1} << file_index[square];
    anti_diagonal_occupancy ^= SquareSet{1} << anti_diagonal_index[square];
  }
  template <int Us>
  void MakeMoveFor(Move move);
  template <int Us>
  void UnmakeMoveFor(Move move);
  // King of the colour attacked by the other colour (pawn test first).
  bool IsKingAttacked(int colour) const;
};

inline bool BOARD::IsSquareAttacked(int square, const SideSet& attackers) const {
  if (board_tables.knight_attacks[square] & attackers.knights) return true;
  if (board_tables.king_attacks[square] & ZoraxBasic::SquareBit(attackers.king_square)) return true;
  if (BishopAttacks(square) & (attackers.bishops | attackers.queens)) return true;
  return (RookAttacks(square) & (attackers.rooks | attackers.queens)) != 0;
}

inline bool BOARD::IsKingAttacked(int colour) const {
  const int king = sides[colour].king_square;
  if (board_tables.pawn_attacks[colour][king] & sides[colour ^ 1].pawns) return true;
  return IsSquareAttacked(king, sides[colour ^ 1]);
}
