// Colour-relative view of squares and square sets for the evaluation terms
// that are written once for white and mirrored for black.
//
// For black every square is mirrored vertically (square ^ 56) and every set
// byte-swapped, so "ahead" is always towards rank 8 and rank 1 is the
// colour's own back rank. Board lookups (slider attacks, piece array) take
// real squares: convert with RelSquare, which is its own inverse.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "evaluation/packed_score.h"
#include "foundation/basic.h"

namespace ZoraxEvaluation {

template <int C>
constexpr int RelSquare(int sq) {
  return C == WHITE ? sq : sq ^ 56;
}

template <int C>
inline SquareSet RelSet(SquareSet s) {
  return C == WHITE ? s : __builtin_bswap64(s);
}

constexpr SquareSet FILE_A_SET = 0x0101010101010101ull;
constexpr SquareSet FILE_H_SET = FILE_A_SET << 7;
constexpr SquareSet RANK_1_SET = 0xffull;

constexpr SquareSet FileSet(int file) {
  return FILE_A_SET << file;
}
constexpr SquareSet RankSet(int rank) {
  return RANK_1_SET << (8 * rank);
}
// Files first..last (indices), all ranks.
constexpr SquareSet FilesSet(int first, int last) {
  return first > last ? 0 : FileSet(first) | FilesSet(first + 1, last);
}
// Ranks first..last (indices), all files.
constexpr SquareSet RanksSet(int first, int last) {
  return first > last ? 0 : RankSet(first) | RanksSet(first + 1, last);
}
constexpr SquareSet Bit(int sq) {
  return SquareSet{1} << sq;
}

constexpr SquareSet DARK_SQUARES = 0xaa55aa55aa55aa55ull;
constexpr SquareSet LIGHT_SQUARES = ~DARK_SQUARES;
static_assert((DARK_SQUARES & 1) != 0, "a1 is a dark square");

// Squares attacked by the pawns of a set, seen as white pawns.
inline SquareSet UpAttacks(SquareSet pawns) {
  return ((pawns << 7) & ~FILE_H_SET) | ((pawns << 9) & ~FILE_A_SET);
}
// The squares from which white pawns would attack the squares of a set.
inline SquareSet DownAttacks(SquareSet squares) {
  return ((squares >> 9) & ~FILE_H_SET) | ((squares >> 7) & ~FILE_A_SET);
}

// Adds the pair (mg, eg) to a packed score.
inline void AddPair(PackedScore& score, int mg, int eg) {
  score += PackedDelta(mg, eg);
}

// Calls visit(file, higher, lower) for each pair of passers on neighbouring
// files (file and file - 1), with the relative ranks of the lead passer of
// each file; pairs are taken left to right and do not overlap.
template <typename Visit>
inline void ForEachConnectedPasserPair(SquareSet passers, Visit visit) {
  int rank_of[8];
  for (int f = 0; f < 8; ++f) {
    const SquareSet passer = passers & FileSet(f);
    rank_of[f] = passer ? ZoraxBasic::LowestSquare(passer) >> 3 : 0;
  }
  for (int f = 1; f < 8;) {
    if (!rank_of[f]) {
      f += 2;
      continue;
    }
    if (!rank_of[f - 1]) {
      f += 1;
      continue;
    }
    const int hi = rank_of[f] > rank_of[f - 1] ? rank_of[f] : rank_of[f - 1];
    visit(f, hi, rank_of[f] + rank_of[f - 1] - hi);
    f += 2;
  }
}

}  // namespace ZoraxEvaluation
