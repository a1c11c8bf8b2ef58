/*
 * Starts a root node either inline on the calling thread or as a task in a TBB task_group, where
 * another thread may steal it. SearchTask records which worker id built it. If a different worker
 * runs it, the creator's board is not used: the position is rebuilt on a copy of the root
 * position. Otherwise the task makes the node's move on the shared board, searches, and always
 * unmakes the move, even when an exception passes through.
 */
#include "search/zorax3/search_tasks.h"

#include <tbb/task_group.h>

#include "search/zorax3/search_nodes.h"
#include "search/zorax3/worker_id_pool.h"
#include "search/zorax3/zorax3_search_alg.h"

namespace ZoraxSearch {
namespace Zorax3Search {

namespace {

// The root task: makes the root move, runs the node and writes its result.
class SearchTask {
 public:
  // The creator id is taken on the thread that builds the task, which is the thread that owns
  // board.
  SearchTask(SearchState& node_, BOARD& board_, SharedState& context_, Result& result_)
      : node(node_),
        board(board_),
        context(context_),
        result(result_),
        creator(AcquireWorkerId()) {}

  void operator()() const {
    SearchWideState& wide = *context.search_wide_state;
    WorkerState& worker = wide.GetCurrentWorkerState();
    // 1. Stolen: the board belongs to the creating thread; rebuild the node's
    // position from the root on a copy of this thread's own.
    if (worker.worker_id != creator) {
      // Counted in the running worker's record, not the creator's.
      ++worker.statistics.stolen_tasks_counter;
      BOARD copy = wide.GetRootSearch().RootPosition();
      ReplayPath(&node, copy);
      result = Search(copy, worker);
      return;
    }
    // 2.
    board.MakeMove(node.move);
    // Catching and rethrowing makes sure the move is unmade on every exit path, so the board is
    // back at the root position before the exception reaches RunRootTask.
    try {
      result = Search(board, worker);
    } catch (...) {
      board.UnmakeMove(node.move);
      throw;
    }
    board.UnmakeMove(node.move);
  }

 private:
  // Splits on node.depth: 64 or more goes to ParallelNode, so depth 64 runs in parallel and depth
  // 63 runs serially.
  Result Search(BOARD& position, WorkerState& worker) const {
    return node.depth >= 64 ? ParallelNode(node, position, worker, context)
                            : SerialNode(node, position, worker, context);
  }

  SearchState& node;
  BOARD& board;
  SharedState& context;
  Result& result;
  std::uint64_t creator;
};

}  // namespace

Result RunRootTask(SearchState& node, SharedState& context, BOARD& board) {
  // 1.
  Result result{INVALID, -32767};
  // 2.-3.
  try {
    // The task writes result through a reference. run_and_wait returns only after the task has
    // finished, so the value returned below is the one the task wrote; an exception thrown in the
    // task is rethrown from this call.
    tbb::task_group group;
    group.run_and_wait(SearchTask(node, board, context, result));
  } catch (const SearchTreeBecameIrrelevant&) {
    // 4.
    throw Zorax3SearchAlg::SearchInterrupted();
  }
  return result;
}

// Runs on the calling thread with no task group. A depth of 0 or less calls QuiescenceNode; for
// example depth 1 goes to SerialNode and depth 0 to quiescence.
Result RunRootDirectly(SearchState& node, SharedState& context, BOARD& board) {
  // 1.
  WorkerState& worker = context.search_wide_state->GetCurrentWorkerState();
  // 2.
  board.MakeMove(node.move);
  // The same unmake-on-exception pattern as SearchTask, so the board is restored whether the
  // search returns or throws.
  Result result;
  try {
    result = node.depth > 0 ? SerialNode(node, board, worker, context)
                            : QuiescenceNode(node, board, worker, context);
  } catch (...) {
    board.UnmakeMove(node.move);
    throw;
  }
  board.UnmakeMove(node.move);
  // 3.
  return result;
}

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
