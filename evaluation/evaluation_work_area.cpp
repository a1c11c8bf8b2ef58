/*
 * Fills the scratch record of one evaluation with pawn and piece facts computed by shifting the
 * board's square sets, where +8 is one rank up and +1 one file right. ComputeKingWings assigns
 * attacked_squares while ComputePawnMaps ORs pawn attacks into it, so the king step has to come
 * first or the pawn attacks are lost. Pawn sets the pawn cache can supply are built only when
 * pawn_entry_hit is false.
 */
#include "evaluation/evaluation_work_area.h"

#include <cstring>
#include <type_traits>

#include "evaluation/pawn_sets.h"

namespace ZoraxEvaluation {

namespace {

using ZoraxBasic::PopCount;

constexpr SquareSet FILE_A = 0x0101010101010101ull;
constexpr SquareSet FILE_H = 0x8080808080808080ull;
constexpr SquareSet LIGHT_SQUARES = 0x55aa55aa55aa55aaull;

constexpr SquareSet FileMask(int file) {
  return FILE_A << file;
}

}  // namespace

// Clear's memset is only defined for trivially copyable types, so a member that breaks this would
// break the clearing.
static_assert(std::is_trivially_copyable<EvaluationWorkArea>::value,
              "the work area is cleared with one fill");

void EvaluationWorkArea::Clear() {
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
  // Set after the fill, so pawn_score starts at PACKED_ZERO whatever its bit pattern.
  pawn_score = PACKED_ZERO;
}

void ComputePawnMaps(EvaluationWorkArea& work, const BOARD& board) {
  const SquareSet p = board.sides[WHITE].pawns;
  const SquareSet q = board.sides[BLACK].pawns;
  const SquareSet occupied = board.occupancy;
  PawnFields& white = work.pawns[WHITE];
  PawnFields& black = work.pawns[BLACK];

  // 1. Pawn attacks, once and twice.
  const SquareSet white_left = (p << 7) & ~FILE_H;
  // Shifts of 7 and 9 move each pawn one rank up and one file sideways; a pawn on a2 (square 8)
  // plus 7 lands on h2, which the file-h mask removes, as the file-a mask does for the wrap of the
  // 9 shift.
  const SquareSet white_right = (p << 9) & ~FILE_A;
  white.pawn_attacks = white_left | white_right;
  white.pawn_attacks_twice = white_left & white_right;
  white.pawn_attacks_once = white_left ^ white_right;
  const SquareSet black_left = (q >> 9) & ~FILE_H;
  const SquareSet black_right = (q >> 7) & ~FILE_A;
  black.pawn_attacks = black_left | black_right;
  black.pawn_attacks_twice = black_left & black_right;
  black.pawn_attacks_once = black_left ^ black_right;

  // 2. Control.
  white.pawn_controlled = (white.pawn_attacks & ~black.pawn_attacks) |
                          (white.pawn_attacks_twice & black.pawn_attacks_once);
  black.pawn_controlled = (black.pawn_attacks & ~white.pawn_attacks) |
                          (black.pawn_attacks_twice & white.pawn_attacks_once);

  // 3. Pawns defended by own pawns.
  white.defended_pawns = p & white.pawn_attacks;
  black.defended_pawns = q & black.pawn_attacks;

  // 4. Blocked pawns.
  white.blocked_pawns = p & (occupied >> 8);
  black.blocked_pawns = q & (occupied << 8);

  // 5. Pawns with a pawn directly ahead, and rammed pairs.
  const SquareSet rammed = p & (q >> 8);
  // rammed marks the white member of each rammed pair and rammed << 8 the black pawn in front of
  // it.
  work.stacked_or_rammed = (q & (q << 8)) | (p & (p >> 8)) | rammed | (rammed << 8);

  // 6. Stopped pawns.
  white.stopped_pawns = white.blocked_pawns | (p & (black.pawn_attacks >> 8));
  black.stopped_pawns = black.blocked_pawns | (q & (white.pawn_attacks << 8));

  // 7. Phalanx pawns.
  const SquareSet white_pairs = p & (p >> 1) & ~FILE_H;
  // pairs marks pawns with a friend one file to the right, the h-file mask dropping the wrap onto
  // the next rank's a-file; the shift back adds that right-hand friend.
  white.phalanx_pawns = white_pairs | (white_pairs << 1);
  const SquareSet black_pairs = q & (q >> 1) & ~FILE_H;
  black.phalanx_pawns = black_pairs | (black_pairs << 1);

  // 8. Attacked squares.
  work.pieces[WHITE].attacked_squares |= white.pawn_attacks;
  work.pieces[BLACK].attacked_squares |= black.pawn_attacks;

  // 9. File counts and doubled pawns.
  CountPawnFiles(board, work);

  // 10. The cached pawn sets, unless the pawn cache supplied them.
  if (work.pawn_entry_hit) return;
  BuildAdvanceSpans(board, work);
  BuildSpanAttacks(board, work);
  BuildIsolatedPawns(board, work);
  BuildBackwardPawns(board, work);
  BuildWingMajorities(board, work);
  ComputeClosedness(board, work);
}

void ComputeFileFlags(EvaluationWorkArea& work, const BOARD& board) {
  const SquareSet white_pawns = board.sides[WHITE].pawns;
  const SquareSet black_pawns = board.sides[BLACK].pawns;
  work.pawnless_files[WHITE] = work.pawnless_files[BLACK] = 0;
  work.pawnless_file_count[WHITE] = work.pawnless_file_count[BLACK] = 0;
  int empty_files = 0;
  int last_empty_file = 0;
  for (int file = 0; file < 8; ++file) {
    const SquareSet mask = FileMask(file);
    const bool white_empty = (white_pawns & mask) == 0;
    const bool black_empty = (black_pawns & mask) == 0;
    if (white_empty) {
      work.pawnless_files[WHITE] |= static_cast<std::uint8_t>(1u << file);
      ++work.pawnless_file_count[WHITE];
    }
    if (black_empty) {
      work.pawnless_files[BLACK] |= static_cast<std::uint8_t>(1u << file);
      ++work.pawnless_file_count[BLACK];
    }
    if (white_empty && black_empty) {
      ++empty_files;
      last_empty_file = file;
    }
  }
  // Two or more fully empty files give 255, as none does.
  work.open_file = empty_files == 1 ? static_cast<std::uint8_t>(last_empty_file) : 255;
}

void ComputeKingWings(EvaluationWorkArea& work, const BOARD& board) {
  for (int colour = WHITE; colour <= BLACK; ++colour) {
    const int king = board.sides[colour].king_square;
    work.pieces[colour].king_wing = KING_WING_OF_FILE[ZoraxBasic::File(king)];
    work.pieces[colour].attacked_squares = board_tables.king_attacks[king];
  }
}

void ComputeBishopPairs(EvaluationWorkArea& work, const BOARD& board) {
  for (int colour = WHITE; colour <= BLACK; ++colour) {
    const SquareSet bishops = board.sides[colour].bishops;
    // One bishop cannot lie both inside and outside the mask, so the pair needs two bishops on
    // opposite sides of it.
    work.pieces[colour].bishop_pair = (bishops & LIGHT_SQUARES) && (bishops & ~LIGHT_SQUARES);
  }
}

}  // namespace ZoraxEvaluation
