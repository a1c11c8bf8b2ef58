// Attack sets of the few men of our tablebases, from the rules of chess, for
// the table builder's own move generation on square lists.
#pragma once

#include <cstdint>

#include "foundation/basic.h"

namespace ZoraxTablebaseBuilder {

using ZoraxBasic::SquareSet;

struct EndgameAttackTables {
  SquareSet king[64];
  SquareSet knight[64];
  SquareSet pawn[2][64];  // squares a pawn of the colour attacks
  EndgameAttackTables();
};
extern const EndgameAttackTables endgame_attacks;

// Squares that a slider on sq attacks through occupied, along the rook lines
// (rook set), the diagonals (bishop set) or both.
SquareSet RookAttacks(int sq, SquareSet occupied);
SquareSet BishopAttacks(int sq, SquareSet occupied);

// Attack set of a man of the kind (0 pawn .. 4 queen, 5 king) and colour.
inline SquareSet ManAttacks(int kind, int colour, int sq, SquareSet occupied) {
  switch (kind) {
    case 0:
      return endgame_attacks.pawn[colour][sq];
    case 1:
      return endgame_attacks.knight[sq];
    case 2:
      return BishopAttacks(sq, occupied);
    case 3:
      return RookAttacks(sq, occupied);
    case 4:
      return RookAttacks(sq, occupied) | BishopAttacks(sq, occupied);
    default:
      return endgame_attacks.king[sq];
  }
}

}  // namespace ZoraxTablebaseBuilder
