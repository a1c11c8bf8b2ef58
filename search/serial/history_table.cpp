/*
 * Implements stamp-based history counters. Clear and NewGeneration invalidate entries by changing
 * bucket stamps instead of rewriting them. Update writes to the ply's bucket and the one below it,
 * and Value reads them back. UpdatePrincipalVariation builds a line by putting a move in front of
 * the row one ply deeper.
 */
#include "search/serial/history_table.h"

#include <algorithm>
#include <cstring>

namespace ZoraxSearch {
namespace Zorax2 {

void HistoryTable::Clear() {
  std::memset(entries, 0, sizeof(entries));
  // Zeroed entries carry stamp 0, so a bucket stamp of 1 makes them all read as 0.
  for (int b = 0; b < 10; ++b) Stamp(b) = 1;
}

void HistoryTable::NewGeneration() {
  for (int b = 0; b < 10; ++b) AdvanceBucket(b);
}

void HistoryTable::AdvanceBucket(int bucket) {
  Stamp(bucket) = std::uint16_t(Stamp(bucket) + 1);
}

void HistoryTable::Add(int bucket, int side, Move move, int bonus) {
  Entry& e = At(bucket, side, move);
  // An entry with an old stamp starts again from the bonus instead of adding to stale counts.
  if (e.stamp == Stamp(bucket)) {
    e.counter = std::uint16_t(std::min(e.counter + bonus, MAX_COUNT));
  } else {
    e.stamp = Stamp(bucket);
    e.counter = std::uint16_t(std::min(bonus, MAX_COUNT));
  }
}

void HistoryTable::Update(Move move, int side, int depth, int ply) {
  const int plies = depth / 64;
  // Example: depth 200 gives plies 3 and bonus 10; any depth below 128 gives 1 or 2.
  const int bonus = depth < 64 ? 1 : plies * plies + 1;
  const int bucket = BucketOfPly(ply);
  Add(bucket, side, move, bonus);
  // Example: ply 20 writes buckets 2 and 1; ply 3 writes buckets 1 and 0.
  Add(bucket - 1, side, move, bonus);
}

int HistoryTable::Value(Move move, int side, int ply) const {
  const int bucket = BucketOfPly(ply);
  int sum = Counter(bucket - 1, side, move);
  // Below ply 8 only bucket 0 is read, and only updates from plies below 16 reach it.
  if (ply >= 8) sum += Counter(bucket, side, move);
  return std::min(sum, MAX_COUNT);
}

void UpdatePrincipalVariation(PrincipalVariationArray& rows, Move move, int ply) {
  Move* row = rows[ply];
  const Move* next = rows[ply + 1];
  row[0] = move;
  int i = 0;
  // The next row is always ended by a 0 before its last place.
  while (i + 1 < PV_ROWS - 1 && next[i] != 0) {
    row[i + 1] = next[i];
    ++i;
  }
  row[i + 1] = 0;
}

}  // namespace Zorax2
}  // namespace ZoraxSearch
