// The driver's list of root moves in search order: the current best move
// first, then the others.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/move.h"

class UserBoard;

namespace ZoraxSearch {

struct RootMove {
  Move move = INVALID;
  // The move in the default notation on the root position.
  std::string text;
};

class RootMoveList {
 public:
  // One record per legal move of the game's current position, in generation order.
  void BuildRootMoves(const UserBoard& game);
  // The record at i goes to the front; those before it move one place back.
  void MoveToFront(std::size_t i);
  // Exchanges the first two records.
  void SwapFirstTwo();

  std::size_t size() const { return moves.size(); }
  bool empty() const { return moves.empty(); }
  const RootMove& operator[](std::size_t i) const { return *moves[i]; }
  void Clear() { moves.clear(); }

 private:
  std::vector<std::unique_ptr<RootMove>> moves;
};

}  // namespace ZoraxSearch
