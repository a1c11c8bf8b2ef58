// The flag set that the transposition table keeps with an entry.
#pragma once

#include <cstdint>
#include <string>

#include "board/board.h"

namespace ZoraxSearch {
namespace Zorax3Search {

// One byte, four bits used.
struct SearchFlags {
  enum : std::uint8_t {
    OnlyOnePossibleMove = 1,
    MateThreat = 2,
    QueenAttackedTrue = 4,
    QueenAttackedFalse = 8
  };

  // "SearchFlags{" the names of the set bits joined by "|" "}"; bits 4-7 are
  // not shown.
  static std::string ToString(unsigned flags);
  // false when both queen flags are set.
  static bool IsValid(unsigned flags);
  // Checks stored flags against a position; MateThreat is not checked.
  static bool IsConsistent(unsigned flags, const BOARD& board);
};

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
