/*
 * Builds the leaper attack sets once, when endgame_attacks is statically initialised, by trying
 * each step from every square and keeping the steps that stay on the board. Slider attacks are
 * computed on demand by walking rays until the first occupied square.
 */
#include "bitbases/endgame_move_rules.h"

#include <cstdlib>

namespace ZoraxTablebaseBuilder {

namespace {

// A step is kept only when both file and rank stay within 0..7, so a king in a corner gets 3
// squares and a knight in a corner gets 2.
SquareSet Steps(int sq, const int (*steps)[2], int count) {
  SquareSet set = 0;
  const int file = ZoraxBasic::File(sq), rank = ZoraxBasic::Rank(sq);
  for (int i = 0; i < count; ++i) {
    const int f = file + steps[i][0], r = rank + steps[i][1];
    if (f >= 0 && f < 8 && r >= 0 && r < 8)
      set |= ZoraxBasic::SquareBit(ZoraxBasic::MakeSquare(f, r));
  }
  return set;
}

SquareSet Rays(int sq, SquareSet occupied, const int (*directions)[2]) {
  SquareSet set = 0;
  for (int d = 0; d < 4; ++d) {
    int f = ZoraxBasic::File(sq) + directions[d][0], r = ZoraxBasic::Rank(sq) + directions[d][1];
    while (f >= 0 && f < 8 && r >= 0 && r < 8) {
      const SquareSet bit = ZoraxBasic::SquareBit(ZoraxBasic::MakeSquare(f, r));
      set |= bit;
      // The first occupied square on a ray is included and ends the ray, so a blocker's square
      // counts as attacked whatever its colour.
      if (occupied & bit) break;
      f += directions[d][0];
      r += directions[d][1];
    }
  }
  return set;
}

const int KING_STEPS[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
const int KNIGHT_STEPS[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
const int WHITE_PAWN_STEPS[2][2] = {{-1, 1}, {1, 1}};
const int BLACK_PAWN_STEPS[2][2] = {{-1, -1}, {1, -1}};
const int ROOK_DIRECTIONS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
const int BISHOP_DIRECTIONS[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

}  // namespace

EndgameAttackTables::EndgameAttackTables() {
  for (int sq = 0; sq < 64; ++sq) {
    king[sq] = Steps(sq, KING_STEPS, 8);
    knight[sq] = Steps(sq, KNIGHT_STEPS, 8);
    pawn[0][sq] = Steps(sq, WHITE_PAWN_STEPS, 2);
    pawn[1][sq] = Steps(sq, BLACK_PAWN_STEPS, 2);
  }
}

const EndgameAttackTables endgame_attacks;

SquareSet RookAttacks(int sq, SquareSet occupied) {
  return Rays(sq, occupied, ROOK_DIRECTIONS);
}

SquareSet BishopAttacks(int sq, SquareSet occupied) {
  return Rays(sq, occupied, BISHOP_DIRECTIONS);
}

}  // namespace ZoraxTablebaseBuilder
