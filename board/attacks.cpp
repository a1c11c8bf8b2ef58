/*
 * Attack queries of BOARD, all read from board_tables and from the line lookups over the rotated
 * occupancies. AttackersOf gathers the attackers of both colours on a square, RayAttackers keeps
 * the sliders along one direction, and AttacksFrom gives the set a piece attacks. GetPinnedPieces
 * trims its candidates to the king's lines before FindPinnedPieces tests each line, and
 * IsQueenAttacked reuses AttackersOf.
 */
#include "board/board.h"

using ZoraxBasic::PopLowestSquare;
using ZoraxBasic::SquareBit;

SquareSet BOARD::AttackersOf(int square) const {
  const SideSet& w = sides[WHITE];
  const SideSet& b = sides[BLACK];
  // Pawn attacks are looked up in reverse: the squares a black pawn on this square would attack
  // are the squares from which a white pawn attacks it, and the other way round.
  return (board_tables.pawn_attacks[BLACK][square] & w.pawns) |
         (board_tables.pawn_attacks[WHITE][square] & b.pawns) |
         (board_tables.knight_attacks[square] & (w.knights | b.knights)) |
         (board_tables.king_attacks[square] &
          (SquareBit(w.king_square) | SquareBit(b.king_square))) |
         (BishopAttacks(square) & (w.bishops | w.queens | b.bishops | b.queens)) |
         (RookAttacks(square) & (w.rooks | w.queens | b.rooks | b.queens));
}

SquareSet BOARD::RayAttackers(int square, int direction) const {
  const SideSet& w = sides[WHITE];
  const SideSet& b = sides[BLACK];
  const SquareSet sliders = IsStraightDirection(direction)
                                ? w.rooks | w.queens | b.rooks | b.queens
                                : w.bishops | w.queens | b.bishops | b.queens;
  // LineAttacks reaches both ways along the line, and the ray table of this direction keeps only
  // the half on the requested side.
  return LineAttacks(square, direction) & board_tables.ray[direction - 1][square] & sliders;
}

SquareSet BOARD::AttacksFrom(int square) const {
  switch (squares[square]) {
    case KING:
    case -KING:
      return board_tables.king_attacks[square];
    case QUEEN:
    case -QUEEN:
      return QueenAttacks(square);
    case ROOK:
    case -ROOK:
      return RookAttacks(square);
    case BISHOP:
    case -BISHOP:
      return BishopAttacks(square);
    case KNIGHT:
    case -KNIGHT:
      return board_tables.knight_attacks[square];
    case PAWN:
      return board_tables.pawn_attacks[WHITE][square];
    case -PAWN:
      return board_tables.pawn_attacks[BLACK][square];
    default:
      return 0;
  }
}

SquareSet BOARD::FindPinnedPieces(SquareSet candidates, const SideSet& sliders, int king_square,
                                  SquareSet filter) const {
  // 1. Only the sliders of the block count.
  filter &= ~(SquareBit(sliders.king_square) | sliders.pawns | sliders.knights);
  if (!(filter & sliders.all)) return 0;
  const SquareSet diagonal = (sliders.bishops | sliders.queens) & filter;
  const SquareSet straight = (sliders.rooks | sliders.queens) & filter;
  // 2. A candidate is in the answer when the line from the king through it
  // continues to a slider of the line's kind.
  SquareSet pinned = 0;
  while (candidates) {
    const int s = PopLowestSquare(candidates);
    const int d = board_tables.direction[king_square][s];
    const SquareSet line = LineAttacks(s, d);
    // When candidates come through GetPinnedPieces, nothing stands between the king and the
    // candidate. The part of the line toward the king then ends on the king, so a matching slider
    // in the line stands beyond the candidate.
    if (line & (IsDiagonalDirection(d) ? diagonal : straight)) pinned |= SquareBit(s);
  }
  return pinned;
}

SquareSet BOARD::GetPinnedPieces(int king_square, SquareSet candidates, const SideSet& sliders,
                                 SquareSet filter) const {
  if (!filter) return 0;
  candidates &= QueenAttacks(king_square);
  if (!candidates) return 0;
  return FindPinnedPieces(candidates, sliders, king_square, filter);
}

bool BOARD::IsQueenAttacked() const {
  const SideSet& enemy = Enemy();
  const SquareSet attackers = enemy.pawns | enemy.knights | enemy.bishops | enemy.rooks;
  // AttackersOf returns pieces of both colours and every kind, so the mask keeps only the enemy's
  // pawns, minors and rooks and drops the enemy's queens and king.
  for (SquareSet queens = Own().queens; queens;) {
    if (AttackersOf(PopLowestSquare(queens)) & attackers) return true;
  }
  return false;
}
