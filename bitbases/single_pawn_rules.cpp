/*
 * Builds the king and pawn against king draw table by iterating to a fixed point. A first pass
 * marks every position impossible, open, won (a safe promotion) or drawn (the lone king has no
 * move, or stands next to an unguarded pawn). Open positions are then re-examined until a whole
 * sweep finds no new win. Every possible position that is still not won is written as a draw bit.
 */
#include "bitbases/single_pawn_rules.h"

#include <cstdlib>
#include <vector>

#include "foundation/basic.h"

namespace ZoraxBitbases {

namespace {

using ZoraxBasic::File;
using ZoraxBasic::Rank;

bool Adjacent(int a, int b) {
  return a != b && std::abs(File(a) - File(b)) <= 1 && std::abs(Rank(a) - Rank(b)) <= 1;
}

// Squares the pawn on p attacks.
bool PawnAttacks(int p, int sq) {
  return Rank(sq) == Rank(p) + 1 && std::abs(File(sq) - File(p)) == 1;
}

// Rejects pawns on the first or last rank, kings on the same or neighbouring squares, a king on
// the pawn, and, with the pawn side to move, a lone king the pawn attacks, since the side not to
// move cannot be in check.
bool IsPossible(int s, int p, int K, int k) {
  if (Rank(p) == 0 || Rank(p) == 7) return false;
  if (K == k || Adjacent(K, k) || K == p || k == p) return false;
  return !(s == 0 && PawnAttacks(p, k));
}

// The index s * 262144 + p * 4096 + K * 64 + k is word s * 4096 + p * 64 + K, bit k, of the
// output, so the packing loop can read state in order.
inline int Entry(int s, int p, int K, int k) {
  return ((s * 64 + p) * 64 + K) * 64 + k;
}

// The lone king's moves: to neighbouring squares that neither the king nor
// the pawn attacks (the pawn's own square is attacked only when the king
// guards it).
template <typename Visit>
void ForEachLoneKingMove(int p, int K, int k, Visit visit) {
  for (int to = 0; to < 64; ++to) {
    if (!Adjacent(k, to) || Adjacent(K, to) || PawnAttacks(p, to) || to == K) continue;
    visit(to);
  }
}

}  // namespace

void ComputeSinglePawnBitbase(std::uint64_t table[SINGLE_PAWN_WORDS]) {
  enum : std::uint8_t { IMPOSSIBLE, OPEN, WIN, DRAW };
  std::vector<std::uint8_t> state(2 * 64 * 64 * 64, IMPOSSIBLE);
  for (int s = 0; s < 2; ++s) {
    for (int p = 0; p < 64; ++p) {
      for (int K = 0; K < 64; ++K) {
        for (int k = 0; k < 64; ++k) {
          if (!IsPossible(s, p, K, k)) continue;
          std::uint8_t& st = state[Entry(s, p, K, k)];
          st = OPEN;
          const int queen = p + 8;
          // A pawn on the seventh rank queens at once unless a king stands on p + 8, or the lone
          // king stands next to p + 8 while the pawn's king does not guard it.
          if (s == 0 && Rank(p) == 6 && K != queen && k != queen &&
              (!Adjacent(k, queen) || Adjacent(K, queen))) {
            st = WIN;
          }
          if (s == 1) {
            bool can_move = false;
            ForEachLoneKingMove(p, K, k, [&](int) { can_move = true; });
            // A lone king with no move counts as a draw. So does a lone king next to a pawn its
            // king does not guard, because the pawn can be taken.
            if (!can_move || (Adjacent(k, p) && !Adjacent(K, p))) st = DRAW;
          }
        }
      }
    }
  }
  // Only pawn squares 8..55 can hold possible positions. Impossible, won and drawn entries are
  // skipped, so each sweep only turns open entries into wins.
  for (bool changed = true; changed;) {
    changed = false;
    for (int s = 0; s < 2; ++s) {
      for (int p = 8; p < 56; ++p) {
        for (int K = 0; K < 64; ++K) {
          for (int k = 0; k < 64; ++k) {
            std::uint8_t& st = state[Entry(s, p, K, k)];
            if (st != OPEN) continue;
            bool win;
            if (s == 0) {
              win = false;
              for (int to = 0; to < 64 && !win; ++to) {
                if (Adjacent(K, to) && to != p && !Adjacent(k, to) && to != k) {
                  win = state[Entry(1, p, to, k)] == WIN;
                }
              }
              // The single push needs p + 8 free of both kings, since promotion was settled in the
              // first pass. The double push from the second rank also needs p + 16 free.
              if (!win && Rank(p) < 6 && K != p + 8 && k != p + 8) {
                win = state[Entry(1, p + 8, K, k)] == WIN;
                if (!win && Rank(p) == 1 && K != p + 16 && k != p + 16) {
                  win = state[Entry(1, p + 16, K, k)] == WIN;
                }
              }
            } else {
              // The lone king's side is lost only if every move reaches a won entry. Taking the
              // pawn reaches an entry with k == p, which is impossible and therefore never WIN.
              win = true;
              ForEachLoneKingMove(p, K, k, [&](int to) {
                if (state[Entry(0, p, K, to)] != WIN) win = false;
              });
            }
            if (win) {
              st = WIN;
              changed = true;
            }
          }
        }
      }
    }
  }
  for (int w = 0; w < SINGLE_PAWN_WORDS; ++w) {
    std::uint64_t word = 0;
    for (int k = 0; k < 64; ++k) {
      const std::uint8_t st = state[w * 64 + k];
      // Impossible and won entries stay clear. Open entries left at the fixed point cannot be
      // forced and are stored as draws.
      if (st == OPEN || st == DRAW) word |= std::uint64_t{1} << k;
    }
    table[w] = word;
  }
}

}  // namespace ZoraxBitbases
