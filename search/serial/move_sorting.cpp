/*
 * Forwards both move-list sort entry points to MovePicker::SortMoves; the vector form passes its
 * whole data range.
 */
#include "search/serial/move_sorting.h"

#include "search/serial/move_picker.h"

int SortMoves(Move* first, Move* last, const BOARD& board) {
  return ZoraxSearch::MovePicker::SortMoves(first, last, board);
}

int SortMoves(std::vector<Move>& moves, const BOARD& board) {
  return ZoraxSearch::MovePicker::SortMoves(moves.data(), moves.data() + moves.size(), board);
}
