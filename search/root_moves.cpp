/*
 * Builds the driver's root move records from the legal moves of the game's position and reorders
 * them as the search finds better moves; the vector owns its records, so reordering moves pointers
 * only.
 */
#include "search/root_moves.h"

#include <algorithm>

#include "board/move_generator.h"
#include "board/move_notation.h"
#include "board/user_board.h"

namespace ZoraxSearch {

void RootMoveList::BuildRootMoves(const UserBoard& game) {
  moves.clear();
  for (Move move : GenerateLegalMoveList(game.CurrentBoard())) {
    auto record = std::make_unique<RootMove>();
    record->move = move;
    record->text = game.MoveToText(move, DefaultNotationStyle());
    moves.push_back(std::move(record));
  }
}

void RootMoveList::MoveToFront(std::size_t i) {
  // Rotates the range from 0 to i one step to the right: for i = 2, the order a b c d becomes c a
  // b d.
  std::rotate(moves.begin(), moves.begin() + static_cast<std::ptrdiff_t>(i),
              moves.begin() + static_cast<std::ptrdiff_t>(i) + 1);
}

void RootMoveList::SwapFirstTwo() {
  std::swap(moves[0], moves[1]);
}

}  // namespace ZoraxSearch
