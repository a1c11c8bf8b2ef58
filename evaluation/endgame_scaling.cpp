/*
 * Scales a white-view endgame score toward a draw and provides the material tests the endgame
 * evaluators use. EndgameScaling takes the score's absolute value for the side ahead and shrinks
 * it by that side's pawn count. It then shrinks it further for opposite-coloured bishops or for a
 * lone bishop whose rook pawns promote on a corner of the other colour, and optionally for rook
 * against minor pieces, restoring the sign at the end. RookVsMinorDispatch finds the side that is
 * one major unit up for three minor units and returns its RookVsMinorFor value, in white's view,
 * with a drawish flag. WrongRookPawnBishopTest, MaterialImbalanceTerm and HasMatingMaterial are
 * standalone material tests.
 */
#include "evaluation/endgame_scaling.h"

#include <algorithm>
#include <cstdlib>

#include "evaluation/relative_view.h"

namespace ZoraxEvaluation {

using ZoraxBasic::LowestSquare;
using ZoraxBasic::MoreThanOne;
using ZoraxBasic::PopCount;

namespace {

// Eighths by the stronger side's pawns 0..8.
constexpr int PAWN_COUNT_FACTOR[9] = {2, 4, 5, 6, 7, 8, 9, 9, 9};
// Eighths by the defender's pawns on the stronger bishop's colour 0..8.
constexpr int BISHOP_COLOUR_PAWN_FACTOR[9] = {2, 4, 5, 6, 6, 6, 6, 6, 6};
// Eighths by the spread of the stronger side's passers 0..7.
constexpr int PASSER_SPREAD_FACTOR[8] = {6, 7, 8, 9, 10, 10, 10, 10};
// Rook side base by its files without a pawn 0..7.
constexpr int ROOK_SIDE_BASE[8] = {30, 30, 30, 30, 30, 28, 15, -25};

constexpr SquareSet A1_H8_DIAGONAL = 0x8040201008040201ull;
constexpr SquareSet H1_A8_DIAGONAL = 0x0102040810204080ull;

inline int Capped(int n, int max) {
  return n < max ? n : max;
}

inline int Distance(int a, int b) {
  return board_tables.distance[a][b];
}

// The draw of one colour's rook pawns (relative to the pawn side, seen as
// white): corner, diagonal of that corner, and the defending king and bishops.
bool CornerDraw(const BOARD& board, int pawn_colour, int corner, SquareSet diagonal) {
  const SideSet& defender = board.sides[pawn_colour ^ 1];
  const int king = defender.king_square;
  // A defending king on the corner or next to it draws outright; otherwise the draw needs exactly
  // one pawn, the king off the diagonal and a defending bishop on it.
  if (Distance(king, corner) <= 1) return true;
  return PopCount(board.sides[pawn_colour].pawns) == 1 && !(diagonal & Bit(king)) &&
         (defender.bishops & diagonal);
}

// Step 3 of RookVsMinorTerm, with R seen as white (relative squares).
template <int R>
std::pair<int, bool> RookVsMinorFor(const EvaluationWorkArea& work, const BOARD& board,
                                    const PieceAttackTable& attacks) {
  constexpr int M = R ^ 1;
  const SideSet& rook_side = board.sides[R];
  const SideSet& minor_side = board.sides[M];
  // 1.
  if (!rook_side.pawns) return {0, true};
  // 2.
  int v = work.pawns[R].passed_pawns ? 50 : ROOK_SIDE_BASE[Capped(work.pawnless_file_count[R], 7)];
  bool drawish = false;
  const bool one_pawn = !MoreThanOne(rook_side.pawns);
  const int p = LowestSquare(rook_side.pawns);
  const int rp = RelSquare<R>(p);
  const int rook_king = rook_side.king_square, minor_king = minor_side.king_square;
  // 3. A single bishop of the minor side.
  if (minor_side.bishops && !MoreThanOne(minor_side.bishops)) {
    const int bishop = LowestSquare(minor_side.bishops);
    const SquareSet colour = (Bit(bishop) & DARK_SQUARES) ? DARK_SQUARES : LIGHT_SQUARES;
    v += 12 * PopCount(minor_side.pawns & colour);
    if (!(minor_side.pawns & colour) && one_pawn) {
      // t is the file distance from the minor king to the pawn; from 2 files it adds 8 per file,
      // so t = 3 adds 24.
      const int t = std::abs((minor_king & 7) - (p & 7));
      if (t >= 2) v += 8 * t;
      if (work.stacked_or_rammed & Bit(p)) {
        // q is the square directly ahead of the blocked pawn, converted back to an absolute
        // square. The minor king guarding it costs 4; otherwise the rook king guarding it adds 12,
        // and neither king guarding it adds 4.
        const int q = RelSquare<R>(rp + 8);
        if (board_tables.king_attacks[minor_king] & Bit(q))
          v -= 4;
        else
          v += (board_tables.king_attacks[rook_king] & Bit(q)) ? 12 : 4;
        const int file = p & 7;
        if (file != 0 && file != 7) {
          // A bishop attacking the pawn from a square the pawn cannot capture costs 50.
          if ((attacks[bishop] & Bit(p)) && !(board_tables.pawn_attacks[R][p] & Bit(bishop)))
            v -= 50;
          if ((Bit(p) & colour) && (!(board_tables.king_attacks[rook_king] & Bit(q)) ||
                                    (board_tables.king_attacks[minor_king] & Bit(q)))) {
            v -= 35;
            drawish = true;
          } else {
            v += 35;
          }
        } else {
          // The square diagonally ahead of q towards the centre.
          const int x = RelSquare<R>(rp + 8 + (file == 0 ? 9 : 7));
          if (board_tables.diagonal_lines[x] & minor_side.bishops) {
            v -= 35;
            drawish = true;
          } else {
            v += 35;
          }
        }
      }
    }
  }
  // 4. Knights against a single pawn that is not passed.
  if (minor_side.knights && one_pawn && !work.pawns[R].passed_pawns &&
      (work.pawnless_files[WHITE] & work.pawnless_files[BLACK])) {
    const SquareSet region = FilesSet(1, 6) & RanksSet(1, 4);
    const int ahead = rp + 8;
    // When no minor-side pawn in the region stands directly ahead of the pawn, a lone minor-side
    // pawn costs 50; otherwise the knight and king blockade test below is tried.
    if (!((RelSet<R>(minor_side.pawns) & region) & Bit(ahead))) {
      if (PopCount(minor_side.pawns) == 1) v -= 50;
    } else if (rp + 16 < 64) {
      // y two ranks ahead of p; the squares beside y and beside the square beyond it.
      SquareSet beside = 0;
      for (int rel = rp + 16; rel <= rp + 24 && rel < 64; rel += 8) {
        const int sq = RelSquare<R>(rel);
        if ((sq & 7) > 0) beside |= Bit(sq - 1);
        if ((sq & 7) < 7) beside |= Bit(sq + 1);
      }
      SquareSet knight_reach = minor_side.knights;
      for (SquareSet n = minor_side.knights; n;)
        knight_reach |= board_tables.knight_attacks[ZoraxBasic::PopLowestSquare(n)];
      // The minor king within one step of the square two ranks ahead, with a knight on or
      // attacking a square beside the two squares ahead, makes the position drawish.
      if (Distance(minor_king, RelSquare<R>(rp + 16)) <= 1 && (knight_reach & beside)) {
        v -= 50;
        drawish = true;
      }
    }
  }
  // 5. More material than the rook and the minor piece.
  if (board.material_signature != 8) {
    // Any signature other than 8 quarters v (50 becomes 12) and clears the drawish flag.
    v /= 4;
    if (work.pieces[M].bishop_pair && minor_side.rooks && !work.pieces[R].bishop_pair) v += 8;
    drawish = false;
  }
  return {v, drawish};
}

}  // namespace

int EndgameScaling(int s, const BOARD& board, const EvaluationWorkArea& work, bool opposite_bishops,
                   bool rook_vs_minor, int passer_race) {
  const int strong = s >= 0 ? WHITE : BLACK;
  const SideSet& stronger = board.sides[strong];
  const SideSet& defender = board.sides[strong ^ 1];
  int e = std::abs(s);
  // 1. The stronger side's pawns.
  e = std::max(e * PAWN_COUNT_FACTOR[Capped(PopCount(stronger.pawns), 8)] / 8, e - 50);
  if (opposite_bishops) {
    // 2. Opposite-coloured bishops.
    int f = e * 6 / 8;
    if (board.material_signature == 6) {
      const SquareSet colour = (stronger.bishops & DARK_SQUARES) ? DARK_SQUARES : LIGHT_SQUARES;
      const int m = Capped(PopCount(defender.pawns & colour), 8);
      const SquareSet passers = work.pawns[strong].passer_squares;
      int spread = 0;
      if (passers) {
        int lo = 7, hi = 0;
        for (int file = 0; file < 8; ++file) {
          if (!(passers & FileSet(file))) continue;
          lo = std::min(lo, file);
          hi = std::max(hi, file);
        }
        spread = hi - lo;
      }
      // Integer division after each factor, so rounding builds up; spread is the file span of the
      // stronger side's passers.
      f = f * BISHOP_COLOUR_PAWN_FACTOR[m] / 8 * PASSER_SPREAD_FACTOR[spread] / 8;
    }
    // Opposite bishops remove at most 250: e = 600 gives f = 450 and keeps 450, while e = 1200
    // gives max(900, 950) = 950.
    e = std::max(f, e - 250);
  } else if (board.material_signature == 3 && stronger.bishops && stronger.pawns &&
             passer_race == 0) {
    // 3. A single bishop with rook pawns of the wrong colour.
    const bool dark_bishop = (stronger.bishops & DARK_SQUARES) != 0;
    int corner = -1;
    // All the stronger pawns stand on the h-file; corner is set only when the bishop's colour
    // differs from the promotion square's colour.
    if (!(stronger.pawns & ~FILE_H_SET)) {
      // The h-file promotes on h8 (dark) for white, on h1 (light) for black.
      if (strong == WHITE ? !dark_bishop : dark_bishop) corner = strong == WHITE ? H8 : H1;
    } else if (!(stronger.pawns & ~FILE_A_SET)) {
      if (strong == WHITE ? dark_bishop : !dark_bishop) corner = strong == WHITE ? A8 : A1;
    }
    if (corner >= 0) {
      const int k = Distance(corner, defender.king_square);
      // A defending king on the corner or next to it makes the score 0. Otherwise the score is
      // divided by 32 when the stronger king is nearer the corner, and by 64 when it is not.
      if (k < 2) return 0;
      e = Distance(corner, stronger.king_square) < k ? e / 32 : e / 64;
    }
  }
  // 4.
  s = strong == WHITE ? e : -e;
  // 5. Rook against minor piece.
  if (rook_vs_minor) s = s >= 0 ? std::max(s / 4, s - 125) : std::min(s / 4, s + 125);
  return s;
}

bool WrongRookPawnBishopTest(const BOARD& board) {
  const SideSet& white = board.sides[WHITE];
  const SideSet& black = board.sides[BLACK];
  // Only positions where at most one colour has pawns are tested; with pawns on both sides the
  // test returns false.
  if (!black.pawns) {
    if (white.pawns & ~FILE_A_SET) {
      // 1. h-pawns need a dark-squared bishop.
      if (!(white.pawns & ~FILE_H_SET) && !(white.bishops & DARK_SQUARES))
        return CornerDraw(board, WHITE, H8, A1_H8_DIAGONAL);
      return false;
    }
    // 2. a-pawns (or none) need a light-squared bishop.
    if (!(white.bishops & LIGHT_SQUARES)) return CornerDraw(board, WHITE, A8, H1_A8_DIAGONAL);
    return false;
  }
  if (white.pawns) return false;
  // 3. Black's pawns, mirrored.
  if (!(black.pawns & ~FILE_H_SET))
    return !(black.bishops & LIGHT_SQUARES) && CornerDraw(board, BLACK, H1, H1_A8_DIAGONAL);
  if (!(black.pawns & ~FILE_A_SET))
    return !(black.bishops & DARK_SQUARES) && CornerDraw(board, BLACK, A1, A1_H8_DIAGONAL);
  return false;
}

std::pair<int, bool> RookVsMinorTerm(const EvaluationWorkArea& work, const BOARD& board,
                                     int rook_colour, const PieceAttackTable& attacks) {
  return rook_colour == WHITE ? RookVsMinorFor<WHITE>(work, board, attacks)
                              : RookVsMinorFor<BLACK>(work, board, attacks);
}

std::pair<int, bool> RookVsMinorDispatch(const EvaluationWorkArea& work, const BOARD& board,
                                         const PieceAttackTable& attacks) {
  const SideSet& white = board.sides[WHITE];
  const SideSet& black = board.sides[BLACK];
  const int minor = white.minor_units - black.minor_units;
  const int major = white.major_units - black.major_units;
  // White, down three minor units and up one major unit, is the rook side; for black the value is
  // negated and the flag kept.
  if (minor == -3 && major == 1) return RookVsMinorTerm(work, board, WHITE, attacks);
  if (minor == 3 && major == -1) {
    const std::pair<int, bool> term = RookVsMinorTerm(work, board, BLACK, attacks);
    return {-term.first, term.second};
  }
  return {0, false};
}

int MaterialImbalanceTerm(const BOARD& board) {
  const SideSet& white = board.sides[WHITE];
  const SideSet& black = board.sides[BLACK];
  const int d = white.minor_units - black.minor_units;
  const int big = white.major_units - black.major_units;
  // 1.
  if (5 * big + d > 3) return 400;
  if (5 * big + d < -3) return -400;
  // 2.
  if (d == 3 && big == 0) return white.pawns ? 160 : -120;
  if (d == -3 && big == 0) return black.pawns ? -160 : 120;
  if (d == 6 && big == -1) return 130;
  if (d == -6 && big == 1) return -130;
  if (d == 9 && big == -2) return 50;
  if (d == -9 && big == 2) return -50;
  return 0;
}

bool HasMatingMaterial(const SideSet& side) {
  // Any pawn, rook or queen is enough; otherwise more than 6 minor units, or exactly 6 including a
  // bishop, count as mating material.
  if (side.pawns || side.rooks || side.queens) return true;
  if (side.minor_units > 6) return true;
  return side.minor_units == 6 && side.bishops != 0;
}

}  // namespace ZoraxEvaluation
