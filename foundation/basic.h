// Bit operations on 64-bit square sets and the square transformations.
//
// A square set holds bit s for square s (a1 = bit 0, h8 = bit 63); a square
// is rank * 8 + file.
#pragma once

#include <cstdint>

namespace ZoraxBasic {

using SquareSet = std::uint64_t;

// Number of set bits: the popcnt instruction in builds with -mpopcnt;
// otherwise the parallel bit sum, inline (the compiler's fallback is a call
// into libgcc on every count).
inline int PopCount(SquareSet s) {
#ifdef __POPCNT__
  return __builtin_popcountll(s);
#else
  s = s - ((s >> 1) & 0x5555555555555555ull);
  s = (s & 0x3333333333333333ull) + ((s >> 2) & 0x3333333333333333ull);
  s = (s + (s >> 4)) & 0x0f0f0f0f0f0f0f0full;
  return static_cast<int>((s * 0x0101010101010101ull) >> 56);
#endif
}

// Index of the lowest set bit; s must not be 0.
inline int LowestSquare(SquareSet s) { return __builtin_ctzll(s); }

// Index of the highest set bit; s must not be 0.
inline int HighestSquare(SquareSet s) { return 63 - __builtin_clzll(s); }

// Removes the lowest set bit of s and returns its index; s must not be 0.
inline int PopLowestSquare(SquareSet& s) {
  const int sq = LowestSquare(s);
  s &= s - 1;
  return sq;
}

// True when more than one bit is set.
inline bool MoreThanOne(SquareSet s) { return (s & (s - 1)) != 0; }

inline constexpr SquareSet SquareBit(int sq) { return SquareSet{1} << sq; }

inline constexpr int Rank(int sq) { return sq >> 3; }
inline constexpr int File(int sq) { return sq & 7; }
inline constexpr int MakeSquare(int file, int rank) { return rank * 8 + file; }

// Top to bottom: file f, rank r -> file f, rank 7 - r.
inline constexpr int FlipVertical(int sq) { return sq ^ 56; }
// Left to right: file f, rank r -> file 7 - f, rank r.
inline constexpr int MirrorHorizontal(int sq) { return sq ^ 7; }
// Rotation by 180 degrees.
inline constexpr int Rotate180(int sq) { return sq ^ 63; }
// Swaps file and rank (reflection on the a1-h8 diagonal).
inline constexpr int Transpose(int sq) { return (sq >> 3) + 8 * (sq & 7); }
// Reflection on the a8-h1 diagonal: file f, rank r -> file 7 - r, rank 7 - f.
inline constexpr int ReflectAntiDiagonal(int sq) { return Transpose(sq) ^ 63; }
// Quarter turn: file f, rank r -> file r, rank 7 - f.
inline constexpr int RotateQuarter(int sq) { return Transpose(sq) ^ 56; }

}  // namespace ZoraxBasic
