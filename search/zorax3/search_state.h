// The node record of the parallel search and a node's answer.
#pragma once

#include <cstdint>

#include "board/move.h"

namespace ZoraxSearch {
namespace Zorax3Search {

// Node options (SearchState::flags).
inline constexpr std::uint16_t NODE_NO_NULL_MOVE = 1;
inline constexpr std::uint16_t NODE_NO_REDUCTION = 64;
inline constexpr std::uint16_t ROOT_NODE_FLAGS = 5;
inline constexpr std::uint16_t NULL_MOVE_CHILD_FLAGS = 0x225;
inline constexpr std::uint16_t VERIFICATION_FLAGS = 0x3b;
// A child's flags: the parent's bits 7-10 become its bits 3-6.
inline constexpr std::uint16_t ChildFlags(std::uint16_t flags) {
  return static_cast<std::uint16_t>((flags >> 4) & 0x78);
}

// One null-window test: does the value of the position reach bound?
struct SearchState {
  // The node this one was opened from; null at the root node.
  const SearchState* parent;
  // The move from the parent's position to this one; 0 for a null move.
  Move move;
  // A move this node must not search; while non-zero the node neither
  // probes nor stores the transposition table.
  Move excluded_move;
  std::int16_t bound;
  // The parent's position type: the hint for classifying this node.
  std::uint16_t position_type;
  // Remaining depth in 1/64 ply.
  std::int16_t depth;
  std::uint16_t flags;
  // 0 on the principal line, then alternating +1 / -1.
  std::int8_t kind;
};

// A node's answer: bits 0-31 the move, bits 32-47 the score (side to move's view).
struct Result {
  Move move = INVALID;
  int score = 0;

  std::uint64_t Packed() const {
    return std::uint64_t{move} | std::uint64_t{static_cast<std::uint16_t>(score)} << 32;
  }
};

// Raised by a node whose split group was cancelled from outside: its result
// no longer matters.
class SearchTreeBecameIrrelevant {};

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
