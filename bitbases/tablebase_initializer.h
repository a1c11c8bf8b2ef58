// The interface through which the "tb" command opens tablebases
// (Command_InitTablebases names it as its Initializer).
#pragma once

#include <cstdint>
#include <string>

namespace ZoraxTablebases {

class Initializer {
 public:
  virtual ~Initializer() = default;
  // Opens the tablebases in path with a cache of cache_size bytes; throws
  // TB_Exception on failure.
  virtual int Initialize(const std::string& path, std::uint64_t cache_size) = 0;
};

}  // namespace ZoraxTablebases
