// The two move-list sort entry points of the board's move-ordering scores.
// They live beside the search's move picker, which does the work, so that
// the board library never depends on the search.
#pragma once

#include <vector>

#include "board/board.h"
#include "board/move.h"

// Orders the moves of [first, last), legal moves of the position, for the
// search (tactical moves by key, then quiet moves); the words keep no key
// bits. Returns the number of moves.
int SortMoves(Move* first, Move* last, const BOARD& board);
// The same for a whole move list.
int SortMoves(std::vector<Move>& moves, const BOARD& board);
