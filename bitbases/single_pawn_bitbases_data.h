// The compiled-in king and pawn against king table. Layout: word
// [s * 4096 + p * 64 + K], bit k (bit 0 the least significant), set when the
// position is a draw. s: 0 the pawn side to move, 1 the lone king to move;
// p: the pawn, K: its king, k: the lone king, all seen from the pawn side
// (the pawn moves towards rank 8; Black's squares are mirrored top to
// bottom). Positions that cannot occur are clear. 38,368 bits are set for
// s = 0 and 70,420 for s = 1.
#pragma once

#include <cstdint>

#include "bitbases/single_pawn_rules.h"

namespace ZoraxBitbases {

extern const std::uint64_t single_pawn_bitbases_data[SINGLE_PAWN_WORDS];

}  // namespace ZoraxBitbases
