// A middle-game and an end-game score packed into one 32-bit word.
//
// Layout of a PackedScore:
//   bits  0-15: middle-game score + 0x3fff
//   bits 16-31: end-game score + 0x3fff
// The zero score is 0x3fff3fff. Two packed scores add with one integer
// addition followed by subtracting the zero; a constant pair (m, e) is added
// as e * 65536 + m. Halves stay within -16383..49152, so neither half ever
// borrows from or carries into the other. All arithmetic is unsigned and
// wraps modulo 2^32, which is what the packing relies on.
#pragma once

#include <cstdint>

namespace ZoraxEvaluation {

using PackedScore = std::uint32_t;

constexpr PackedScore PACKED_ZERO = 0x3fff3fffu;
constexpr int PACKED_BIAS = 0x3fff;

// The packed form of the pair (mg, eg).
constexpr PackedScore PackScore(int mg, int eg) {
  return (static_cast<PackedScore>(eg + PACKED_BIAS) << 16) +
         static_cast<PackedScore>(mg + PACKED_BIAS);
}

constexpr int MiddlegameHalf(PackedScore p) {
  return static_cast<int>(p & 0xffffu) - PACKED_BIAS;
}
constexpr int EndgameHalf(PackedScore p) {
  return static_cast<int>(p >> 16) - PACKED_BIAS;
}

// The delta word of the constant pair (mg, eg): adding it to a packed score
// adds mg to the middle-game half and eg to the end-game half.
constexpr PackedScore PackedDelta(int mg, int eg) {
  return static_cast<PackedScore>(eg) * 65536u + static_cast<PackedScore>(mg);
}

// Sum and difference of two packed scores.
constexpr PackedScore PackedAdd(PackedScore a, PackedScore b) {
  return a + b - PACKED_ZERO;
}
constexpr PackedScore PackedSubtract(PackedScore a, PackedScore b) {
  return a - b + PACKED_ZERO;
}

static_assert(sizeof(PackedScore) == 4, "a packed score is one 32-bit word");
static_assert(PackScore(0, 0) == PACKED_ZERO, "the zero pair packs to the zero score");

}  // namespace ZoraxEvaluation
