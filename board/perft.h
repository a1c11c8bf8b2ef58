// Perft: the number of leaf nodes of the legal move tree to a depth.
#pragma once

#include <cstdint>

#include "board/board.h"

// Sequential count on a copy of the board. Throws std::invalid_argument for a
// negative depth and for one whose lines would not fit the ply stack (more
// than BOARD::PLY_RECORDS - board.ply).
std::int64_t Perft(const BOARD& board, int depth);

// The same count spread over all hardware threads (oneTBB) above depth 4.
// Throws std::invalid_argument as Perft does.
std::int64_t ParallelPerft(const BOARD& board, int depth);
