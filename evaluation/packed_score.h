// A middle-game and an end-game score packed into one 64-bit word.
//
// Layout of a PackedScore:
//   bits  0-31: middle-game score + 2^31
//   bits 32-63: end-game score + 2^31
// The zero score is 0x8000000080000000. Two packed scores add with one
// integer addition followed by subtracting the zero; a constant pair (m, e)
// is added as e * 2^32 + m. All arithmetic is unsigned and wraps modulo 2^64,
// so intermediate sums may borrow from or carry into the end-game half: both
// halves unpack exactly as long as the final halves lie in the int32 range.
// Material alone can exceed 16 bits in a valid position (dozens of queens on
// one side), which is why each half has 32 bits.
#pragma once

#include <cstdint>

namespace ZoraxEvaluation {

using PackedScore = std::uint64_t;

constexpr std::int64_t PACKED_BIAS = std::int64_t{1} << 31;
constexpr PackedScore PACKED_ZERO = 0x8000000080000000ull;

// The packed form of the pair (mg, eg).
constexpr PackedScore PackScore(int mg, int eg) {
  return (static_cast<PackedScore>(std::int64_t{eg} + PACKED_BIAS) << 32) +
         static_cast<PackedScore>(std::int64_t{mg} + PACKED_BIAS);
}

constexpr int MiddlegameHalf(PackedScore p) {
  return static_cast<int>(static_cast<std::int64_t>(p & 0xffffffffu) - PACKED_BIAS);
}
constexpr int EndgameHalf(PackedScore p) {
  return static_cast<int>(static_cast<std::int64_t>(p >> 32) - PACKED_BIAS);
}

// The delta word of the constant pair (mg, eg): adding it to a packed score
// adds mg to the middle-game half and eg to the end-game half.
constexpr PackedScore PackedDelta(int mg, int eg) {
  return (static_cast<PackedScore>(static_cast<std::int64_t>(eg)) << 32) +
         static_cast<PackedScore>(static_cast<std::int64_t>(mg));
}

// Sum and difference of two packed scores.
constexpr PackedScore PackedAdd(PackedScore a, PackedScore b) {
  return a + b - PACKED_ZERO;
}
constexpr PackedScore PackedSubtract(PackedScore a, PackedScore b) {
  return a - b + PACKED_ZERO;
}

static_assert(sizeof(PackedScore) == 8, "a packed score is one 64-bit word");
static_assert(PackScore(0, 0) == PACKED_ZERO, "the zero pair packs to the zero score");
static_assert(MiddlegameHalf(PackedAdd(PackScore(-40000, 70000), PackScore(-30000, 5))) == -70000 &&
                  EndgameHalf(PackedAdd(PackScore(-40000, 70000), PackScore(-30000, 5))) == 70005,
              "halves beyond 16 bits add exactly");

}  // namespace ZoraxEvaluation
