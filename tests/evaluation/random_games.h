// Random legal games from a position, for tests and benchmarks that need many
// varied positions: moves drawn uniformly from the legal moves by a seeded
// generator, so the same seed gives the same games.
#pragma once

#include <random>

#include "board/board.h"
#include "board/move_generator.h"

namespace evaluation_test {

// Calls visit(position) for the start and for every position after it, up to
// `plies` positions; stops early when the side to move has no legal move.
template <typename Visit>
void PlayRandomGame(BOARD board, std::mt19937& random, int plies, Visit visit) {
  Move buffer[MAX_MOVES + 1];
  for (int ply = 0; ply < plies; ++ply) {
    visit(board);
    const Move* end = GenerateLegalMoves(buffer, board, GEN_EVERYTHING);
    const int n = int(end - buffer);
    if (n == 0) break;
    board.MakeMove(buffer[random() % n]);
    board.ResetPlyStack();
  }
}

}  // namespace evaluation_test
