// The history heuristic of one worker: for quiet moves that caused a fail
// high, how much they were worth recently, kept separately for ranges of the
// ply index and cleared lazily by generation stamps.
#pragma once

#include <cstdint>

#include "board/move.h"

namespace ZoraxSearch {
namespace Zorax3Search {

class HistoryTable {
 public:
  static constexpr int BUCKETS = 11;
  static constexpr int MOVE_INDICES = 4096;  // from square + 64 * to square

  // Every byte 0, then the stamps of buckets 0..9 := 1 (bucket 10 stays 0).
  void Clear();
  // The stamps of buckets 0..9 advance by one: every entry becomes stale.
  void NewGeneration();
  // Advances the stamp of one bucket.
  void AdvanceBucket(int bucket) { ++Stamp(bucket); }
  // A node entered at a ply that is a multiple of 8 renews bucket max(1, ply / 8).
  void OnNodeEntered(int ply) {
    if ((ply & 7) == 0) AdvanceBucket(ply < 8 ? 1 : ply / 8);
  }
  // Adds the bonus of depth (1/64 ply) to the move's counters in buckets
  // d(ply) and d(ply) - 1.
  void Update(Move move, int side, int depth, int ply);
  // The move's history value at a ply (0..65535).
  int Value(Move move, int side, int ply) const;

  // The bucket of a ply index: 1 below 8, else ply / 8.
  static int BucketOfPly(int ply) { return ply < 8 ? 1 : ply / 8; }
  std::uint16_t BucketStamp(int bucket) const { return entries[bucket][0][0][0].stamp; }

 private:
  struct Entry {
    std::uint16_t stamp;
    std::uint16_t counter;
  };
  // The first word of a bucket is its stamp and at the same time the stamp
  // of the entry [white][pawn][a1 to a1], which no move uses.
  std::uint16_t& Stamp(int bucket) { return entries[bucket][0][0][0].stamp; }
  int Counter(int bucket, Move move, int side) const {
    const Entry& entry = entries[bucket][side][MovingPiece(move) - 1][move & 4095];
    return entry.stamp == entries[bucket][0][0][0].stamp ? entry.counter : 0;
  }

  Entry entries[BUCKETS][2][6][MOVE_INDICES];
};

// Principal-variation array of the serial search family: row p holds the
// line found from ply p, terminated by 0.
struct PrincipalVariationArray {
  Move rows[80][80];
};
// Row ply := move followed by row ply + 1 up to its terminator; ply + 1 < 80.
void UpdatePrincipalVariation(PrincipalVariationArray& array, Move move, int ply);

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
