// The nodes of the parallel search. Every node is a null-window test of its
// record's bound b: it answers exactly b (the value reaches b) or b - 1 (it
// does not), with the move that decided it.
//
// Which node searches a child of depth d: the serial node's children go to
// the quiescence node when d <= 0, else to the serial node; the parallel
// node's children and every null-move child go to the quiescence node when
// d <= 0, to the serial node when d < 320, else to the parallel node.
#pragma once

#include "board/board.h"
#include "search/zorax3/move_ordering.h"
#include "search/zorax3/search_state.h"
#include "search/zorax3/search_wide_state.h"
#include "search/zorax3/worker_state.h"

namespace ZoraxSearch {
namespace Zorax3Search {

// Depth (1/64 ply) from which the parallel node takes over.
inline constexpr int PARALLEL_DEPTH = 320;
// Nodes at this ply index or deeper answer at once: the ply stack ends at 79.
inline constexpr int LAST_NODE_PLY = 78;

// SearchPosition<false, false> is the serial node, <false, true> the
// parallel node that may split its moves among the scheduler's threads.
template <bool Quiescence, bool Parallel>
Result SearchPosition(SearchState& node, BOARD& board, WorkerState& worker, SharedState& context);

// Before a move is made: starts loading the child's table bucket and
// evaluation-cache slot, so that their memory arrives while the move is made
// and the child starts.
inline void PrefetchChild(const BOARD& board, Move move, const TranspositionTable& table,
                          const WorkerState& worker) {
  const std::uint64_t key = board.KeyAfterMove(move);
  table.Prefetch(key);
  worker.evaluation_table->Prefetch(key);
}

// In a node's move loop, before the current move is searched: puts the next
// move of [next, end) in place (the highest key first when the moves are
// selected) and starts loading its child, so that the memory arrives while
// the current move's subtree runs. The list does not change meanwhile.
inline void PrepareNextMove(Move* next, Move* end, bool select, const BOARD& board,
                            const TranspositionTable& table, const WorkerState& worker) {
  if (next == end) return;
  if (select) SelectHighest(next, end);
  PrefetchChild(board, *next & MOVE_BITS, table, worker);
}

Result SerialNode(SearchState& node, BOARD& board, WorkerState& worker, SharedState& context);
Result ParallelNode(SearchState& node, BOARD& board, WorkerState& worker, SharedState& context);
Result QuiescenceNode(SearchState& node, BOARD& board, WorkerState& worker, SharedState& context);

// The node function for a child of a parallel node (and for null-move children).
Result SearchByParallelRule(SearchState& node, BOARD& board, WorkerState& worker,
                            SharedState& context);

// The draw score rule: b when the draw value d reaches b, else b - 1.
inline int ContemptRule(int draw_value, int bound) {
  return draw_value >= bound ? bound : bound - 1;
}

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
