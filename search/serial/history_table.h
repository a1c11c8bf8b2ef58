// The history table of the serial search and its principal-variation rows.
#pragma once

#include <cstdint>

#include "board/move.h"

namespace ZoraxSearch {
namespace Zorax2 {

// Counts, per range of ply indices, how much quiet moves that caused a fail
// high were worth recently. 11 buckets; a bucket is indexed
// [side][moving piece type - 1][from + 64 * to] and holds {stamp, counter}
// per index. The first stamp of a bucket ([white][pawn][a1-a1], a move that
// never occurs) is the bucket's own stamp; an entry counts only while its
// stamp equals it, so advancing a bucket's stamp clears it at once.
// The bucket of ply p is 1 below ply 8, else p / 8; bucket 10 is never used.
class HistoryTable {
 public:
  static constexpr int BUCKETS = 11;
  static constexpr int MAX_COUNT = 65535;

  struct Entry {
    std::uint16_t stamp;
    std::uint16_t counter;
  };

  // Every entry zero; the stamps of buckets 0..9 become 1.
  void Clear();
  // Every bucket stamp 0..9 advances by one (wrapping): all entries stale.
  void NewGeneration();
  // Advances one bucket's stamp.
  void AdvanceBucket(int bucket);
  // Adds the bonus of the depth (1/64 ply) to the move's entries in the
  // ply's bucket and the one below it.
  void Update(Move move, int side, int depth, int ply);
  // The counter below the ply's bucket, plus the ply's own bucket from ply 8
  // on; at most 65535.
  int Value(Move move, int side, int ply) const;

  static int BucketOfPly(int ply) { return ply < 8 ? 1 : ply / 8; }

 private:
  Entry& At(int bucket, int side, Move move) {
    return entries[bucket][side][MovingPiece(move) - 1][move & 4095];
  }
  const Entry& At(int bucket, int side, Move move) const {
    return entries[bucket][side][MovingPiece(move) - 1][move & 4095];
  }
  std::uint16_t& Stamp(int bucket) { return entries[bucket][0][0][0].stamp; }
  std::uint16_t Stamp(int bucket) const { return entries[bucket][0][0][0].stamp; }
  int Counter(int bucket, int side, Move move) const {
    const Entry& e = At(bucket, side, move);
    return e.stamp == Stamp(bucket) ? e.counter : 0;
  }
  void Add(int bucket, int side, Move move, int bonus);

  Entry entries[BUCKETS][2][6][4096];
};

// Principal-variation rows: row p holds the line found from ply p, ended by
// a 0 move.
inline constexpr int PV_ROWS = 80;
using PrincipalVariationArray = Move[PV_ROWS][PV_ROWS];

// Row p := move followed by row p + 1 up to and including its 0.
// Needs p + 1 < 80.
void UpdatePrincipalVariation(PrincipalVariationArray& rows, Move move, int ply);

}  // namespace Zorax2
}  // namespace ZoraxSearch
