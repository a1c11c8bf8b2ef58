/*
 * Bitboard routines for king safety and pawn endings, reading the precomputed board_tables and a
 * BOARD's per-side piece sets. Pawn attacks and king steps are computed by shifting whole sets,
 * with file masks stopping wrap-around between the a- and h-files. KingAttackers marks attacking
 * pieces from the slider reach around the king's neighbours, storm pawns, knight distance and
 * per-piece tests; its short overload computes the defender's attack sets and passes them on.
 * PawnEndingKingAreas floods the squares each king can claim, the passed-pawn routines test the
 * front pawn of each file, and PrintBitboard draws a set as text.
 */
#include "board/evaluation_attacks.h"

#include <string>

using ZoraxBasic::PopCount;
using ZoraxBasic::PopLowestSquare;
using ZoraxBasic::SquareBit;

namespace {

// Edge-file pawns are dropped before a sideways shift, so their attacks do not wrap onto the
// opposite edge.
constexpr SquareSet FILE_A = 0x0101010101010101ull;
constexpr SquareSet FILE_H = 0x8080808080808080ull;

// Signed index step of each direction code.
constexpr int signed_step[9] = {0, -1, 1, 8, -8, 7, 9, -9, -7};

SquareSet WhitePawnAttacks(SquareSet pawns) {
  // A shift by 7 moves one rank up and one file left, a shift by 9 one rank up and one file right;
  // a pawn on a2 (bit 8) yields only b3 (bit 17).
  return ((pawns & ~FILE_A) << 7) | ((pawns & ~FILE_H) << 9);
}

SquareSet BlackPawnAttacks(SquareSet pawns) {
  return ((pawns & ~FILE_A) >> 9) | ((pawns & ~FILE_H) >> 7);
}

SquareSet PawnAttacksOf(int colour, SquareSet pawns) {
  return colour == WHITE ? WhitePawnAttacks(pawns) : BlackPawnAttacks(pawns);
}

// Walks from c away from n (direction n -> c) to the edge: sliders of the
// line's kind join the reach and are passed, empty squares are passed, any
// other piece ends the walk.
void ExtendReach(const BOARD& board, int n, int c, SquareSet sliders, SquareSet& reach) {
  // The reach also gains c itself when it is such a slider. With n = e2 and c = e4 the direction
  // is north, so the walk covers e5 to e8.
  if (sliders & SquareBit(c)) reach |= SquareBit(c);
  const int d = board_tables.direction[n][c];
  const SquareSet ray = board_tables.ray[d - 1][c];
  // The ray holds exactly the squares of the walk; the bounds test keeps the
  // shift defined when the step leaves the board.
  for (int s = c + signed_step[d]; s >= 0 && s < 64 && (ray & SquareBit(s)); s += signed_step[d]) {
    if (!(board.occupancy & SquareBit(s))) continue;
    if (!(sliders & SquareBit(s))) break;
    reach |= SquareBit(s);
  }
}

}  // namespace

SquareSet KingStepsOf(SquareSet set) {
  // Gives the one-step neighbourhood without the set itself. Vertical shifts need no mask because
  // bits simply leave the 64-bit word; {a1} yields a2, b1 and b2.
  const SquareSet west = set & ~FILE_A, east = set & ~FILE_H;
  return (set << 8) | (set >> 8) | (west >> 1) | (east << 1) | (west << 7) | (east << 9) |
         (west >> 9) | (east >> 7);
}

void BOARD::PawnEndingKingAreas(SquareSet white_pawns, SquareSet black_pawns, SquareSet& white_area,
                                SquareSet& black_area) const {
  const SideSet& w = sides[WHITE];
  const SideSet& b = sides[BLACK];
  SquareSet forbidden[2];
  // 1. The white king may not enter squares that black pawns attack, its own
  // pawns, the black king's neighbourhood, nor leave the square of a black pawn.
  forbidden[WHITE] = BlackPawnAttacks(b.pawns) | w.pawns | board_tables.king_attacks[b.king_square];
  // Only the pawns passed in confine the areas, each through its square for black to move; the
  // sides' full pawn sets drive the attacked and blocked squares.
  for (SquareSet p = black_pawns; p;)
    forbidden[WHITE] |= ~board_tables.pawn_square[3][PopLowestSquare(p)];
  // 2. The same for the black king.
  forbidden[BLACK] = WhitePawnAttacks(w.pawns) | b.pawns | board_tables.king_attacks[w.king_square];
  for (SquareSet p = white_pawns; p;)
    forbidden[BLACK] |= ~board_tables.pawn_square[0][PopLowestSquare(p)];
  // 3. Start areas and reach.
  SquareSet area[2] = {SquareBit(w.king_square), SquareBit(b.king_square)};
  SquareSet reach[2] = {board_tables.king_attacks[w.king_square],
                        board_tables.king_attacks[b.king_square]};
  // Side s moves first in each round.
  const int s = side_to_move, o = side_to_move ^ 1;
  // 4. Both kings walk in turn until neither area grows.
  for (;;) {
    const SquareSet old_area[2] = {area[0], area[1]};
    // Reach is the area plus one king step, so it grows by one ring per round.
    reach[WHITE] |= area[WHITE] | KingStepsOf(area[WHITE]);
    reach[BLACK] |= area[BLACK] | KingStepsOf(area[BLACK]);
    // The mover claims reachable squares first, except pawns of the other side that the other king
    // also reaches. Whatever the mover reaches then becomes forbidden to the other king, and the
    // same happens the other way next.
    area[s] |= reach[s] & ~forbidden[s] & ~(sides[o].pawns & reach[o]);
    forbidden[o] |= reach[s];
    area[o] |= reach[o] & ~forbidden[o];
    forbidden[s] |= reach[o];
    // Areas only grow and hold at most 64 squares, so the loop ends.
    if (area[0] == old_area[0] && area[1] == old_area[1]) break;
  }
  // 5.
  white_area = area[WHITE];
  black_area = area[BLACK];
}

// Picks the colour's pawns, knights, bishops, rooks and queens that lie inside the per-type
// regions kept for that square; the king is not included.
SquareSet SideAttackMask(const BOARD& board, int colour, int square) {
  const SideSet& set = board.sides[colour];
  const SquareSet(&region)[5] = nearby_piece_regions[colour][square];
  return (set.pawns & region[0]) | (set.knights & region[1]) | (set.bishops & region[2]) |
         (set.rooks & region[3]) | (set.queens & region[4]);
}

template <int COLOUR>
SquareSet SideAttacks(const BOARD& board) {
  const SideSet& set = board.sides[COLOUR];
  SquareSet attacks = COLOUR == WHITE ? WhitePawnAttacks(set.pawns) : BlackPawnAttacks(set.pawns);
  for (SquareSet p = set.knights; p;) attacks |= board_tables.knight_attacks[PopLowestSquare(p)];
  for (SquareSet p = set.bishops; p;) attacks |= board.BishopAttacks(PopLowestSquare(p));
  for (SquareSet p = set.rooks; p;) attacks |= board.RookAttacks(PopLowestSquare(p));
  for (SquareSet p = set.queens; p;) attacks |= board.QueenAttacks(PopLowestSquare(p));
  return attacks | board_tables.king_attacks[set.king_square];
}

// Explicit instantiations emit both colours in this unit.
template SquareSet SideAttacks<WHITE>(const BOARD& board);
template SquareSet SideAttacks<BLACK>(const BOARD& board);

SquareSet KingAttackers(const BOARD& board, int attacker, int king_square,
                        SquareSet attacker_near_own_king, SquareSet defender_near_king,
                        SquareSet defender_pawn_attacks, SquareSet defender_minor_attacks,
                        SquareSet defender_attacks) {
  const SideSet& a = board.sides[attacker];
  const SquareSet diagonal_sliders = a.bishops | a.queens;
  const SquareSet straight_sliders = a.rooks | a.queens;
  // The king and its neighbours; ExtendReach is not started from pieces in this zone.
  const SquareSet zone = board_tables.king_attacks[king_square] | SquareBit(king_square);
  SquareSet diagonal_reach = board_tables.king_attacks[king_square];
  SquareSet straight_reach = board_tables.king_attacks[king_square];
  SquareSet result = 0;

  // 1. Through every neighbour of the king.
  for (int d = 1; d <= 8; ++d) {
    // An empty ray means there is no neighbour in that direction (a king on the edge), so n would
    // fall off the board.
    if (!(board_tables.ray[d - 1][king_square])) continue;
    const int n = king_square + signed_step[d];
    const SquareSet bishop_attacks = board.BishopAttacks(n);
    const SquareSet rook_attacks = board.RookAttacks(n);
    // Sliders that already attack the neighbour count, as do attacker pawns next to it.
    result |= (rook_attacks & straight_sliders) | (bishop_attacks & diagonal_sliders) |
              (board_tables.king_attacks[n] & a.pawns);
    diagonal_reach |= bishop_attacks;
    straight_reach |= rook_attacks;
    // From an occupied neighbour only the attacker's own pieces are looked through, from an empty
    // one any piece. Zone squares and attacker pawns are left out, and ExtendReach then adds
    // sliders lined up behind each candidate.
    const SquareSet candidates =
        ((board.occupancy & SquareBit(n)) ? a.all : board.occupancy) & ~zone & ~a.pawns;
    for (SquareSet c = candidates & bishop_attacks; c;)
      ExtendReach(board, n, PopLowestSquare(c), diagonal_sliders, diagonal_reach);
    for (SquareSet c = candidates & rook_attacks; c;)
      ExtendReach(board, n, PopLowestSquare(c), straight_sliders, straight_reach);
  }

  // 2. Sliders that reach the king's surroundings.
  result |= (diagonal_sliders & diagonal_reach) | (straight_sliders & straight_reach);

  // 3. Storm pawns: attack a defender's piece near its king now or after one step.
  SquareSet storm;
  // For a black attacker, the squares from which black pawns hit the targets are the white-pawn
  // attacks of those targets: f3 and h3 for a target on g2. The shift then adds the square one
  // step back, f4 and h4, when f3 and h3 are empty.
  if (attacker == BLACK) {
    storm = WhitePawnAttacks(defender_near_king);
    storm |= (storm & ~board.occupancy) << 8;
  } else {
    storm = BlackPawnAttacks(defender_near_king);
    storm |= (storm & ~board.occupancy) >> 8;
  }
  // Pawns that shelter the attacker's own king are not counted.
  result |= a.pawns & storm & ~attacker_near_own_king;

  // 4. Knights within three king steps.
  for (SquareSet p = a.knights; p;) {
    const int sq = PopLowestSquare(p);
    if (board_tables.distance[king_square][sq] <= 3) result |= SquareBit(sq);
  }

  const SquareSet empty = ~board.occupancy;
  // 5. Queens.
  for (SquareSet p = a.queens & ~result; p;) {
    const int sq = PopLowestSquare(p);
    if (board.QueenAttacks(sq) &
        (defender_near_king | ((diagonal_reach | straight_reach) & empty & ~defender_attacks)))
      result |= SquareBit(sq);
  }
  // 6. Bishops.
  for (SquareSet p = a.bishops & ~result; p;) {
    const int sq = PopLowestSquare(p);
    // Bishops need empty diagonal-reach squares that no defender pawn attacks.
    if (board.BishopAttacks(sq) &
        (defender_near_king | (diagonal_reach & empty & ~defender_pawn_attacks)))
      result |= SquareBit(sq);
  }
  // 7. Rooks.
  for (SquareSet p = a.rooks & ~result; p;) {
    const int sq = PopLowestSquare(p);
    // Rooks must also avoid squares that defender knights or bishops attack.
    if (board.RookAttacks(sq) &
        (defender_near_king |
         (straight_reach & empty & ~defender_pawn_attacks & ~defender_minor_attacks)))
      result |= SquareBit(sq);
  }
  // 8.
  return result;
}

// Builds the long overload's arguments: the region masks around both kings, the defender's pawn
// attacks, its knight and bishop attacks, and all of its attacks.
SquareSet KingAttackers(const BOARD& board, int attacker, int king_square) {
  const int defender = attacker ^ 1;
  const SideSet& d = board.sides[defender];
  SquareSet minor_attacks = 0;
  for (SquareSet p = d.knights; p;)
    minor_attacks |= board_tables.knight_attacks[PopLowestSquare(p)];
  for (SquareSet p = d.bishops; p;) minor_attacks |= board.BishopAttacks(PopLowestSquare(p));
  return KingAttackers(board, attacker, king_square,
                       SideAttackMask(board, attacker, board.sides[attacker].king_square),
                       SideAttackMask(board, defender, king_square),
                       PawnAttacksOf(defender, d.pawns), minor_attacks,
                       SideAttacks(board, defender));
}

// Counts rounds until the region meets set, so set must not be empty. The start square joins only
// in round two: king e1 with set {e3} gives 2, and set {e1} also gives 2.
int KingStepDistance(int square, SquareSet set) {
  int steps = 1;
  SquareSet region = board_tables.king_attacks[square];
  while (!(region & set)) {
    region |= KingStepsOf(region);
    ++steps;
  }
  return steps;
}

std::string PrintBitboard(SquareSet set) {
  static const char* const separator = "    +---+---+---+---+---+---+---+---+\n";
  std::string text;
  for (int rank = 7; rank >= 0; --rank) {
    text += separator;
    text += "  ";
    text += char('1' + rank);
    text += " |";
    for (int file = 0; file < 8; ++file) {
      text += (set & SquareBit(rank * 8 + file)) ? "###" : "   ";
      text += "|";
    }
    text += "\n";
  }
  text += separator;
  text += "      a   b   c   d   e   f   g   h\n";
  // The count follows the last line with no newline.
  text += "bit counter: " + std::to_string(PopCount(set));
  return text;
}

SquareSet BOARD::WhitePassedPawns() const {
  SquareSet result = 0;
  for (SquareSet p = sides[WHITE].pawns; p;) {
    // For white the highest pawn is the front one. Clearing its whole file leaves the pawns behind
    // it untested, so with e2 and e4 only e4 is checked.
    const int sq = ZoraxBasic::HighestSquare(p);
    // FILE_A shifted by the file number is that file's mask.
    p &= ~(FILE_A << (sq & 7));
    if (!(board_tables.passed_pawn_mask[WHITE][sq] & sides[BLACK].pawns)) result |= SquareBit(sq);
  }
  return result;
}

SquareSet BOARD::BlackPassedPawns() const {
  SquareSet result = 0;
  for (SquareSet p = sides[BLACK].pawns; p;) {
    // For black the lowest pawn is the front one.
    const int sq = ZoraxBasic::LowestSquare(p);
    p &= ~(FILE_A << (sq & 7));
    if (!(board_tables.passed_pawn_mask[BLACK][sq] & sides[WHITE].pawns)) result |= SquareBit(sq);
  }
  return result;
}
