/*
 * Scores one colour's knights, bishops, rooks and queens for the endgame evaluators, each through
 * a template instantiated for white and black behind thin wrappers. Each term walks the colour's
 * piece set from the lowest square upward and scores each piece from that colour's view, using
 * relative squares and tables. It also ORs the piece's attacks into
 * work.pieces[C].attacked_squares, and minor pieces add theirs to minor_attacks too. Bishop terms
 * store each bishop's attack set in the caller's table at the bishop's square, and knight and
 * queen terms enter each piece into the PieceList, so the list must be cleared beforehand. The
 * pawn fields of work (passed, weak, defended and isolated pawns, pawnless file counts, open_file)
 * are only read, so they must already describe the current position.
 */
#include "evaluation/endgame_piece_terms.h"

#include <cstdlib>

#include "evaluation/relative_view.h"

namespace ZoraxEvaluation {

using ZoraxBasic::LowestSquare;
using ZoraxBasic::PopCount;
using ZoraxBasic::PopLowestSquare;

// clang-format off
const std::int16_t kEndgameKnightTable[64] = {
  -55, -24, -22, -20, -20, -22, -24, -55,
  -22,   5,  11,  16,  16,  11,   5, -22,
  -20,  11,  18,  22,  22,  18,  11, -20,
  -15,  16,  22,  28,  28,  22,  16, -15,
  -15,  18,  24,  30,  30,  24,  18, -15,
  -20,  12,  23,  28,  28,  23,  12, -20,
  -35,   5,  16,  20,  20,  16,   5, -35,
  -55, -32, -25, -20, -20, -25, -32, -55};
// clang-format on

namespace {

// clang-format off
// White's view, rank 1 first.
constexpr int BISHOP_SQUARE_VALUE[64] = {
  -12, -3, -3, -2, -2, -3, -3, -12,
   -2,  2,  3,  4,  4,  3,  1,  -2,
    1,  4,  7,  9,  9,  7,  4,   1,
    2,  5,  9, 12, 12,  9,  6,   2,
    2,  5,  9, 12, 12,  9,  5,   2,
    1,  4,  7,  9,  9,  7,  4,   1,
    0,  2,  4,  5,  5,  4,  2,   0,
  -12,  0,  1,  2,  2,  1,  0, -12};
constexpr int QUEEN_SQUARE_VALUE[64] = {
  -8, -3, -2, -2, -2, -2, -3, -8,
  -3, -2,  0,  1,  1,  0, -2, -3,
  -2,  0,  3,  5,  5,  3,  0, -2,
  -2,  1,  5,  7,  7,  5,  1, -2,
  -2,  1,  5,  7,  7,  5,  1, -2,
  -2,  0,  3,  5,  5,  3,  0, -2,
  -3, -2,  0,  1,  1,  0, -2, -3,
  -8, -3, -2, -2, -2, -2, -3, -8};
// clang-format on

constexpr int BISHOP_LOW_MOBILITY[4] = {-45, -32, -18, -10};
// By the number of files without an own pawn, 1..8.
constexpr int ROOK_OPEN_FILE[9] = {0, 18, 14, 12, 10, 9, 8, 7, 7};
// Indexed like ROOK_OPEN_FILE by work.pawnless_file_count, with smaller values for a file that
// still holds enemy pawns.
constexpr int ROOK_HALF_OPEN_FILE[9] = {0, 12, 9, 7, 6, 5, 5, 4, 4};

// Bishop mobility counts only squares inside this file and rank band that hold no pawn of either
// colour.
constexpr SquareSet MOBILITY_FILES_RANKS = FilesSet(1, 6) & RanksSet(1, 6);
constexpr SquareSet CENTRE = Bit(D4) | Bit(E4) | Bit(D5) | Bit(E5);
constexpr SquareSet RING = Bit(C3) | Bit(D3) | Bit(E3) | Bit(F3) | Bit(C4) | Bit(F4) | Bit(C5) |
                           Bit(F5) | Bit(C6) | Bit(D6) | Bit(E6) | Bit(F6);

// The squares of sq's file strictly above it: the A-file set shifted by sq + 8 keeps sq's file,
// and bits pushed past square 63 drop off; for example sq 10 gives 18, 26, …, 58. The guard
// returns 0 on the last rank, where the shift would be 64 or more and undefined.
inline SquareSet Above(int sq) {
  return sq >= 56 ? 0 : FILE_A_SET << (sq + 8);
}

// Average pawns per side, rounded down and capped at 8; for example 5 white and 4 black pawns give
// 9 / 2 = 4.
inline int PawnCountFactor(const BOARD& board) {
  const int n = (PopCount(board.sides[WHITE].pawns) + PopCount(board.sides[BLACK].pawns)) / 2;
  return n < 8 ? n : 8;
}

template <int C>
int BishopTerm(EvaluationWorkArea& work, const BOARD& board, PieceAttackTable& attack_table) {
  const SideSet& enemy = board.sides[C ^ 1];
  const PawnFields& enemy_pawns = work.pawns[C ^ 1];
  const SquareSet enemy_rel_pawns = RelSet<C>(enemy.pawns);
  const SquareSet mobility_area =
      MOBILITY_FILES_RANKS & ~(board.sides[WHITE].pawns | board.sides[BLACK].pawns);
  // Enemy passers that exactly one enemy pawn defends (pawn_attacks_once) and that are not in a
  // phalanx.
  const SquareSet targets =
      enemy_pawns.passed_pawns & enemy_pawns.pawn_attacks_once & ~enemy_pawns.phalanx_pawns;
  int score = 0;
  SquareSet x = 0;
  for (SquareSet bishops = board.sides[C].bishops; bishops;) {
    const int s = PopLowestSquare(bishops);
    const int rs = RelSquare<C>(s);
    // 1. Square value.
    score += BISHOP_SQUARE_VALUE[rs];
    // 2. Attacks.
    const SquareSet a = board.BishopAttacks(s);
    attack_table[s] = a;
    work.pieces[C].attacked_squares |= a;
    work.pieces[C].minor_attacks |= a;
    // 3. Mobility.
    const SquareSet v = (Bit(s) | a) & mobility_area;
    const int m = PopCount(v);
    // m counts the bishop's own square plus the attacked squares in the mobility area. Below 4 it
    // reads the table, and from 4 it switches to 2m - 15, so m = 4 gives -7 and m = 8 gives 1.
    // Central squares add 1 each, and ring squares add 3/4 each, rounded down on the total (3 ring
    // squares add 2).
    score += (m < 4 ? BISHOP_LOW_MOBILITY[m] : 2 * m - 15) + PopCount(v & CENTRE) +
             3 * PopCount(v & RING) / 4;
    // 4. Trapped behind an enemy pawn.
    if (rs == H7 && (enemy_rel_pawns & Bit(G6))) score -= (enemy_rel_pawns & Bit(F7)) ? 180 : 100;
    if (rs == A7 && (enemy_rel_pawns & Bit(B6))) score -= (enemy_rel_pawns & Bit(C7)) ? 180 : 100;
    // 5. Enemy passers with a single pawn defender.
    x |= a & targets;
  }
  // x is a union, so a target seen by two bishops counts once; each target is worth 4 with the
  // bishop pair and 16 without.
  score += PopCount(x) * (work.pieces[C].bishop_pair ? 4 : 16);
  return score;
}

// The seventh-rank step of a rook (relative squares); `exclude` drops the
// pawns next to the enemy king.
template <int C>
int SeventhRankStep(const BOARD& board, SquareSet rel_attacks, bool exclude) {
  const SideSet& enemy = board.sides[C ^ 1];
  const int enemy_king = RelSquare<C>(enemy.king_square);
  // 50 whenever the enemy king stands on relative rank 6 or 7.
  int score = (enemy_king >> 3) >= 6 ? 50 : 0;
  const SquareSet enemy_rooks = RelSet<C>(enemy.rooks);
  // Shifting the enemy rooks down a rank keeps the pawns on relative rank 6 that this rook attacks
  // and that have an enemy rook on the square directly ahead of them; one such pawn adds 30, two
  // or more add 60.
  SquareSet y = RelSet<C>(enemy.pawns) & RankSet(6) & rel_attacks & (enemy_rooks >> 8);
  if (exclude) y &= ~board_tables.king_attacks[enemy_king];
  if (y) score += ZoraxBasic::MoreThanOne(y) ? 60 : 30;
  return score;
}

template <int C>
int RookTerm(EvaluationWorkArea& work, const BOARD& board) {
  const SideSet& own = board.sides[C];
  const SideSet& enemy = board.sides[C ^ 1];
  const SquareSet own_pawns = RelSet<C>(own.pawns);
  const SquareSet enemy_pawns = RelSet<C>(enemy.pawns);
  const SquareSet all_pawns = own.pawns | enemy.pawns;
  const SquareSet enemy_weak = work.pawns[C ^ 1].weak_pawns & enemy.pawns;
  const SquareSet enemy_defended = RelSet<C>(work.pawns[C ^ 1].defended_pawns);
  const int enemy_king_rank = RelSquare<C>(enemy.king_square) >> 3;
  const int n = PawnCountFactor(board);
  const int pawnless = work.pawnless_file_count[C];
  int score = 0;
  for (SquareSet rooks = own.rooks; rooks;) {
    const int s = PopLowestSquare(rooks);
    const int rs = RelSquare<C>(s);
    const int file = s & 7;
    // 1.
    score += 85 - 12 * n;
    // 2.
    const SquareSet a = board.RookAttacks(s);
    work.pieces[C].attacked_squares |= a;
    const SquareSet rel_a = RelSet<C>(a);
    // 3. The rook's file.
    if (own_pawns & FileSet(file)) {
      // The file holds an own pawn, but none above the rook in relative terms, so the rook stands
      // in front of its pawns.
      if (!(Above(rs) & own_pawns)) score += 2;
    } else if (enemy_pawns & FileSet(file)) {
      score += ROOK_HALF_OPEN_FILE[pawnless];
    } else {
      score += ROOK_OPEN_FILE[pawnless];
      // The extra 12 applies only when this file is the one recorded in work.open_file.
      if (work.open_file == file) score += 12;
    }
    // 4. Enemy weak pawns on its lines with no pawn between.
    const SquareSet lines = board_tables.straight_lines[s];
    for (SquareSet weak = enemy_weak & lines; weak;) {
      const int p = PopLowestSquare(weak);
      // Only absolute squares go into between here; each enemy weak pawn that shares a rank or
      // file with the rook, with no pawn of either colour between them, adds 8.
      if (!(board_tables.between[s][p] & all_pawns)) score += 8;
    }
    // 5. The nearest defended enemy pawn ahead on its file.
    const SquareSet defended_ahead = Above(rs) & enemy_defended;
    if (defended_ahead) {
      // The lowest relative square above the rook is the nearest one; RelSquare<C> turns it back
      // into an absolute square so that between can be indexed with the absolute s.
      const int p = RelSquare<C>(LowestSquare(defended_ahead));
      if (!(board_tables.between[s][p] & all_pawns)) score -= 6;
    }
    // 6. Rooks that see each other, and the seventh rank.
    const SquareSet connected = RelSet<C>(a & own.rooks);
    const bool on_seventh = (rs >> 3) == 6;
    // Two rooks connected on relative rank 6 with the enemy king on rank 6 or 7 take 13 plus the
    // seventh-rank step, and that step keeps the pawns next to the enemy king.
    if (on_seventh && (connected & RankSet(6)) && enemy_king_rank >= 6) {
      score += 13 + SeventhRankStep<C>(board, rel_a, false);
    } else {
      // Connected rooks earn 6 when C has no queen and the enemy has a queen but no rooks,
      // otherwise 2.
      if (connected) score += (!own.queens && !enemy.rooks && enemy.queens) ? 6 : 2;
      if (on_seventh) score += SeventhRankStep<C>(board, rel_a, true);
    }
  }
  // 4 per isolated enemy pawn, added once per call and outside the rook loop, so the count of
  // rooks does not change it.
  score += 4 * PopCount(work.pawns[C ^ 1].isolated_pawns & enemy.pawns);
  return score;
}

template <int C>
int QueenTerm(EvaluationWorkArea& work, const BOARD& board, PieceList& list) {
  const SideSet& own = board.sides[C];
  const SideSet& enemy = board.sides[C ^ 1];
  const int own_king = own.king_square, enemy_king = enemy.king_square;
  // The board's material is taken from the mover's view and negated when C is not to move, giving
  // C's view.
  const int material =
      board.side_to_move == C ? board.Current().material : -board.Current().material;
  int score = 0;
  for (SquareSet queens = own.queens; queens;) {
    const int s = PopLowestSquare(queens);
    const int rs = RelSquare<C>(s);
    // 1.
    list.Enter(C, PieceCode(C, QUEEN), s);
    // 2.
    score += QUEEN_SQUARE_VALUE[rs];
    // 3.
    const SquareSet a = board.QueenAttacks(s);
    work.pieces[C].attacked_squares |= a;
    // 4. Safe checks when behind in material.
    if (material <= -90) {
      // Squares the queen reaches from which a queen would check the enemy king, leaving out those
      // next to the king; any square an enemy pawn or enemy man attacks is then dropped, and the
      // rest are counted in i.
      const SquareSet checks =
          a & board.QueenAttacks(enemy_king) & ~board_tables.king_attacks[enemy_king];
      int i = 0;
      for (SquareSet c = checks & ~work.pawns[C ^ 1].pawn_attacks; c;) {
        if (!board.IsSquareAttacked(PopLowestSquare(c), enemy)) ++i;
      }
      if (i > 0) {
        // With C not to move the bonus is 2i + 16; with C to move it rises to 4i + 33 unless
        // CanCaptureKing holds. For example, i = 2 gives 20 or 41.
        if (board.side_to_move != C)
          score += 2 * i + 16;
        else
          score += board.CanCaptureKing() ? 2 * i + 16 : 4 * i + 33;
      }
    }
    // 5. Own men pinned against the queen.
    if (enemy.rooks | enemy.bishops)
      score -=
          30 * PopCount(board.FindPinnedPieces(a & own.all, enemy, s, enemy.rooks | enemy.bishops));
    // 6. Seventh rank and king distances.
    if ((rs >> 3) == 6 && (RelSquare<C>(enemy_king) >> 3) >= 6) score += 55;
    // Twice the Manhattan distance to each king is subtracted, so a queen near both kings loses
    // the least.
    score -= 2 * board_tables.manhattan_distance[s][own_king] +
             2 * board_tables.manhattan_distance[s][enemy_king];
  }
  return score;
}

template <int C>
int KnightTerm(EvaluationWorkArea& work, const BOARD& board, PieceList& list) {
  const int n = PawnCountFactor(board);
  int score = 0;
  for (SquareSet knights = board.sides[C].knights; knights;) {
    const int s = PopLowestSquare(knights);
    list.Enter(C, PieceCode(C, KNIGHT), s);
    // The pawn factor runs from -30 with no pawns to 18 at n = 8, added to the table value for the
    // relative square.
    score += 6 * n - 30 + kEndgameKnightTable[RelSquare<C>(s)];
    const SquareSet a = board_tables.knight_attacks[s];
    work.pieces[C].attacked_squares |= a;
    work.pieces[C].minor_attacks |= a;
  }
  return score;
}

}  // namespace

void PieceList::Enter(int colour, int code, int square) {
  // The first four pieces of a colour fill squares; from the fifth on they go to the shared pair
  // list. count keeps rising in both cases, so it can exceed 4.
  if (count[colour] >= 4)
    AppendPiecePair(*this, code, square);
  else
    squares[colour][count[colour]] = static_cast<std::uint8_t>(square);
  ++count[colour];
}

void AppendPiecePair(PieceList& list, int code, int square) {
  int i = 0;
  while (list.pairs[i][0] != 0) ++i;
  list.pairs[i][0] = static_cast<std::int8_t>(code);
  list.pairs[i][1] = static_cast<std::int8_t>(square);
  list.pairs[i + 1][0] = list.pairs[i + 1][1] = 0;
}

int FindPiecePair(const PieceList& list, int code, int n) {
  for (int i = 0; list.pairs[i][0] != 0; ++i) {
    // The post-decrement skips n matches, so n = 0 returns the first match; -1 is returned when
    // the terminator comes first.
    if (list.pairs[i][0] == code && n-- == 0) return list.pairs[i][1];
  }
  return -1;
}

int WhiteBishopTerm(EvaluationWorkArea& work, const BOARD& board, PieceAttackTable& attacks) {
  return BishopTerm<WHITE>(work, board, attacks);
}
int BlackBishopTerm(EvaluationWorkArea& work, const BOARD& board, PieceAttackTable& attacks) {
  return BishopTerm<BLACK>(work, board, attacks);
}

std::pair<int, bool> BishopTermsBothSides(EvaluationWorkArea& work, const BOARD& board,
                                          PieceAttackTable& attacks) {
  const SquareSet white = board.sides[WHITE].bishops, black = board.sides[BLACK].bishops;
  int score = 0;
  if (white) score += WhiteBishopTerm(work, board, attacks);
  if (black) score -= BlackBishopTerm(work, board, attacks);
  // bishop_pair is read from work and not set by the bishop terms. The colour test compares
  // whether each side has any bishop on a light square.
  const bool opposite = white && black && !work.pieces[WHITE].bishop_pair &&
                        !work.pieces[BLACK].bishop_pair &&
                        (((white & LIGHT_SQUARES) != 0) != ((black & LIGHT_SQUARES) != 0));
  return {score, opposite};
}

int WhiteRookTerm(EvaluationWorkArea& work, const BOARD& board) {
  return RookTerm<WHITE>(work, board);
}
int BlackRookTerm(EvaluationWorkArea& work, const BOARD& board) {
  return RookTerm<BLACK>(work, board);
}
int WhiteQueenTerm(EvaluationWorkArea& work, const BOARD& board, PieceList& list) {
  return QueenTerm<WHITE>(work, board, list);
}
int BlackQueenTerm(EvaluationWorkArea& work, const BOARD& board, PieceList& list) {
  return QueenTerm<BLACK>(work, board, list);
}
int WhiteKnightTerm(EvaluationWorkArea& work, const BOARD& board, PieceList& list) {
  return KnightTerm<WHITE>(work, board, list);
}
int BlackKnightTerm(EvaluationWorkArea& work, const BOARD& board, PieceList& list) {
  return KnightTerm<BLACK>(work, board, list);
}

}  // namespace ZoraxEvaluation
