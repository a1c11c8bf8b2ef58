/*
 * Connects the engine to the active tablebase access object. Initialize opens the directory and
 * swaps in a freshly allocated cache buffer, which is owned here. Probe turns a board into
 * material counts and per-side square lists, classifies the material, orients the sides and reads
 * one value, which it converts to an engine score.
 */
#include "bitbases/nalimov_tablebases.h"

#include <memory>
#include <new>

#include "bitbases/tablebase_access.h"
#include "bitbases/tablebase_file_format.h"
#include "board/board.h"
#include "foundation/basic.h"
#include "foundation/logfile.h"

namespace NalimovTablebases {

namespace {

unsigned char* DefaultAllocator(std::size_t bytes) {
  return new (std::nothrow) unsigned char[bytes];
}

// Can be replaced through SetCacheAllocator. cache_buffer frees the returned memory with delete[],
// so a replacement allocator must return memory that delete[] can free.
CacheAllocator cache_allocator = DefaultAllocator;

// The cache buffer given to the access code; freed at process exit.
std::unique_ptr<unsigned char[]> cache_buffer;

}  // namespace

void SetCacheAllocator(CacheAllocator allocator) {
  cache_allocator = allocator ? allocator : DefaultAllocator;
}

int Initialize(const std::string& path, std::int32_t cache_size) {
  ZoraxTablebaseAccess::TablebaseAccess& access = ZoraxTablebaseAccess::ActiveAccess();
  // 1. Announce.
  LogOnly("Initializing Nalimov tablebases... '" + path + "')");
  // 2. Open the directory.
  if (access.OpenDirectory(path.c_str()) == 0) {
    LogOnly("Error! Could not initialize tablebases!\nIs the path correct?");
    throw NalimovException("Could not open tablebases. Is the path correct?");
  }
  // 3. A new cache buffer in place of the old one.
  cache_buffer.reset();
  if (cache_size >= 1) {
    cache_buffer.reset(cache_allocator(static_cast<std::size_t>(cache_size)));
    if (!cache_buffer) {
      LogOnly("Error! Could not initialize tablebases!\nCould not allocate the cache.");
      throw NalimovException("Could not allocate " + std::to_string(cache_size) +
                             " bytes for the tablebase cache.");
    }
  }
  // 4. Hand it over.
  const std::uint64_t size = cache_size >= 1 ? static_cast<std::uint64_t>(cache_size) : 0;
  const int r = access.SetCache(cache_buffer.get(), size);
  // With a zero size, r is returned unchanged; with a nonzero cache, a SetCache answer of 0 means
  // the cache was too small, which throws.
  if (size == 0 || r != 0) return r;
  // 5. Too small.
  LogOnly("Error! Could not initialize tablebases!\nIncrease the cache size.");
  throw NalimovException("Increase the cache size, because it is too small.");
}

bool Probe(const BOARD& board, std::int32_t& score) {
  using ZoraxBasic::PopCount;
  // 1. Counts first: a side with more than three men of one type has no
  // room in the square lists and no table.
  int counts[10];
  for (int colour = 0; colour < 2; ++colour) {
    const SideSet& side = board.sides[colour];
    const SquareSet sets[5] = {side.pawns, side.knights, side.bishops, side.rooks, side.queens};
    for (int kind = 0; kind < 5; ++kind) {
      counts[colour * 5 + kind] = PopCount(sets[kind]);
      if (counts[colour * 5 + kind] > 3) return false;
    }
  }
  // Each side's list has three slots per kind, starting at 3 * kind (pawns 0-2 up to queens
  // 12-14), with the king at 15; unused slots stay 0. The count check above keeps every kind
  // within its three slots.
  int lists[2][16] = {};
  for (int colour = 0; colour < 2; ++colour) {
    const SideSet& side = board.sides[colour];
    SquareSet sets[5] = {side.pawns, side.knights, side.bishops, side.rooks, side.queens};
    for (int kind = 0; kind < 5; ++kind) {
      for (int slot = kind * 3; sets[kind]; ++slot) {
        lists[colour][slot] = ZoraxBasic::PopLowestSquare(sets[kind]);
      }
    }
    lists[colour][15] = side.king_square;
  }

  // 2. Classify.
  ZoraxTablebaseAccess::TablebaseAccess& access = ZoraxTablebaseAccess::ActiveAccess();
  int table = access.ClassifyMaterial(counts);
  if (table == 0) return false;

  // 3. Orientation.
  const int* first = lists[0];
  const int* second = lists[1];
  int side = board.side_to_move == 0 ? 0 : 1;
  int exchange = 0;
  // A negative class means the table stores the position with colours swapped: the lists trade
  // places, the side to move flips, and exchange tells the indexer.
  if (table < 0) {
    table = -table;
    first = lists[1];
    second = lists[0];
    side ^= 1;
    exchange = 1;
  }

  // 4. A file for this side to move.
  if (!access.IsRegistered(table, side)) return false;

  // 5. Index, 6. value.
  const ZoraxTablebaseAccess::PositionIndexer* indexer = access.IndexFunction(table, side);
  if (indexer == nullptr) return false;
  const std::uint64_t index = (*indexer)(first, second, 64, exchange);
  const int v = access.Value(table, side, index);
  // This value counts as no answer and leaves score untouched. Otherwise, for example, a value of
  // 3 becomes 2 * 3 - 32767 = -32761.
  if (v == ZoraxTablebaseAccess::TB_NOT_AVAILABLE) return false;
  score = ScoreFromValue(v);
  return true;
}

}  // namespace NalimovTablebases
