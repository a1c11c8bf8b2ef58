// What the whole of one search shares: the root search object and the three
// tables, and the map from worker ids to the WorkerStates of that search.
// Built by the request-handler thread when a search starts, destroyed (with
// every WorkerState) when it shuts down.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "search/zorax3/transposition_table.h"
#include "search/zorax3/worker_specific_hashtable.h"
#include "search/zorax3/worker_state.h"

namespace ZoraxSearch {
namespace Zorax3Search {

class Zorax3SearchAlg;

class SearchWideState {
 public:
  static constexpr std::uint64_t FIXED_SLOTS = 32;

  // expected_threads: the number of threads that may join the search, used
  // to pre-size the slots of worker ids 32 and above.
  SearchWideState(Zorax3SearchAlg& root_search, std::shared_ptr<TranspositionTable> table,
                  std::shared_ptr<WorkerPawnTables> pawn_caches,
                  std::shared_ptr<WorkerEvaluationTables> evaluation_caches,
                  std::uint64_t expected_threads = 0);
  // Reports the search's totals first, then frees every WorkerState.
  ~SearchWideState();
  SearchWideState(const SearchWideState&) = delete;
  SearchWideState& operator=(const SearchWideState&) = delete;

  // The worker's state, built on its first request in this search. Only the
  // thread holding the id calls this for it, so two threads never build the
  // same state.
  WorkerState& GetWorkerState(std::uint64_t worker_id);
  // The calling thread's worker state (acquiring an id when it has none).
  WorkerState& GetCurrentWorkerState();
  // Adds every worker's record into total and resets the records.
  void CollectStatistics(WorkerStatistics& total);

  Zorax3SearchAlg& GetRootSearch() const { return root_search; }
  TranspositionTable& GetTranspositionTable() const { return *transposition_table; }

 private:
  WorkerState* BuildWorkerState(std::uint64_t worker_id);
  std::atomic<WorkerState*>* FindSlot(std::uint64_t worker_id);

  Zorax3SearchAlg& root_search;
  std::shared_ptr<TranspositionTable> transposition_table;
  std::shared_ptr<WorkerPawnTables> pawn_caches;
  std::shared_ptr<WorkerEvaluationTables> evaluation_caches;
  std::atomic<WorkerState*> fixed_slots[FIXED_SLOTS] = {};
  // Ids 32 and above, pre-sized when the search starts (so no slot is ever
  // constructed while another thread uses the array).
  std::unique_ptr<std::atomic<WorkerState*>[]> further_slots;
  std::uint64_t further_slot_count = 0;
  // Ids beyond the pre-sized range (more threads than expected): guarded by
  // overflow_mutex, which is taken alone and never on the common path.
  std::mutex overflow_mutex;
  std::map<std::uint64_t, std::unique_ptr<std::atomic<WorkerState*>>> overflow_slots;
};

// The record every node receives: the search and the iteration depth (plies).
struct SharedState {
  SearchWideState* search_wide_state;
  int depth;
};

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
