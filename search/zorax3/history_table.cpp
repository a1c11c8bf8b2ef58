/*
 * Keeps per-side, per-piece counters of quiet moves that failed high, in buckets of ply ranges. A
 * counter is valid only while its stamp equals its bucket's stamp, so renewing a bucket means
 * bumping one word. Update writes two adjacent buckets and Value reads them back.
 * UpdatePrincipalVariation rebuilds a line from the row below it.
 */
#include "search/zorax3/history_table.h"

#include <algorithm>
#include <cstring>

namespace ZoraxSearch {
namespace Zorax3Search {

void HistoryTable::Clear() {
  std::memset(entries, 0, sizeof(entries));
  for (int bucket = 0; bucket <= 9; ++bucket) Stamp(bucket) = 1;
}

void HistoryTable::NewGeneration() {
  for (int bucket = 0; bucket <= 9; ++bucket) ++Stamp(bucket);
}

void HistoryTable::Update(Move move, int side, int depth, int ply) {
  // Depth 192 gives 3 * 3 + 1 = 10; any depth below 64 gives 1.
  const int bonus = depth < 64 ? 1 : (depth / 64) * (depth / 64) + 1;
  const int high = BucketOfPly(ply);
  for (int bucket : {high, high - 1}) {
    Entry& entry = entries[bucket][side][MovingPiece(move) - 1][move & 4095];
    const std::uint16_t stamp = Stamp(bucket);
    if (entry.stamp == stamp) {
      entry.counter = static_cast<std::uint16_t>(std::min(entry.counter + bonus, 65535));
    } else {
      entry.stamp = stamp;
      entry.counter = static_cast<std::uint16_t>(std::min(bonus, 65535));
    }
  }
}

int HistoryTable::Value(Move move, int side, int ply) const {
  const int high = BucketOfPly(ply);
  int sum = Counter(high - 1, move, side);
  if (ply >= 8) sum += Counter(high, move, side);
  return std::min(sum, 65535);
}

void UpdatePrincipalVariation(PrincipalVariationArray& array, Move move, int ply) {
  Move* row = array.rows[ply];
  const Move* next = array.rows[ply + 1];
  row[0] = move;
  int i = 0;
  // The terminator is copied too, and no write goes past row[79].
  do {
    row[i + 1] = next[i];
  } while (next[i++] != INVALID && i + 1 < 80);
}

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
