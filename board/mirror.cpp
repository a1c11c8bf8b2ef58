// The colour-mirrored copy of a position.
#include "board/board.h"

void BOARD::FlipColours(BOARD& target) const {
  // 1. Ranks mirrored, files kept, colours exchanged.
  std::int8_t mirrored[64];
  for (int s = 0; s < 64; ++s) mirrored[s] = std::int8_t(-squares[s ^ 56]);
  // 2. A valid position stays valid when mirrored, so the result is not needed.
  // Read before SetUp: the target may be this board.
  const PlyRecord current = plies[ply];
  const int rights = current.castling;
  const int en_passant = current.en_passant_square ? current.en_passant_square ^ 56 : 0;
  target.SetUp(mirrored, side_to_move ^ 1, en_passant, ((rights * 4) & 15) | (rights / 4));
  // 3. The clock with filler keys; the real history is not carried over.
  target.SetHalfMoveClock(current.half_move_clock);
}
