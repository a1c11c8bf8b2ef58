// The rules that produce the compiled-in king and pawn against king table
// (single_pawn_bitbases_data), for its generator and its tests.
#pragma once

#include <cstdint>

namespace ZoraxBitbases {

constexpr int SINGLE_PAWN_WORDS = 8192;

// Word [s * 4096 + p * 64 + K], bit k: set when the position is a draw; s 0
// with the pawn side (White, pawn on p moving up, king on K) to move, 1 with
// the lone king (on k) to move. Positions that cannot occur stay clear.
void ComputeSinglePawnBitbase(std::uint64_t table[SINGLE_PAWN_WORDS]);

}  // namespace ZoraxBitbases
