// The thin layer over the tablebase access code: opens the tablebase
// directory, owns the cache buffer, and turns a BOARD into the access code's
// arguments and its value into an engine score.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/exceptions.h"

class BOARD;

namespace NalimovTablebases {

class NalimovException : public ZoraxException {
 public:
  using ZoraxException::ZoraxException;
};

// Opens the directory and gives the access code a new cache of cache_size
// bytes (none for 0). Returns the result of setting the cache.
int Initialize(const std::string& path, std::int32_t cache_size);

// True with the score (side to move's view) when a table answers.
bool Probe(const BOARD& board, std::int32_t& score);

// Engine score of an access-code value: 0 stays 0, v > 0 gives 2v - 32767,
// v < 0 gives 2v + 32765.
inline std::int32_t ScoreFromValue(int v) {
  if (v > 0) return 2 * v - 32767;
  if (v < 0) return 2 * v + 32765;
  return 0;
}

// Allocation of the cache buffer; null reports a failed allocation. Tests put
// a failing one in place; null restores the default.
using CacheAllocator = unsigned char* (*)(std::size_t bytes);
void SetCacheAllocator(CacheAllocator allocator);

}  // namespace NalimovTablebases
