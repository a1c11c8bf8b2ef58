/*
 * Maps worker ids to WorkerStates through three tiers of atomic slots. The first is a fixed array
 * for ids below 32. The second is an array sized once in the constructor from the expected thread
 * count. The third is a map under a mutex for any id beyond that. A slot is filled the first time
 * its worker asks for it, using that worker's pawn and evaluation tables. CollectStatistics walks
 * every tier, and the destructor posts the totals before deleting each state.
 */
#include "search/zorax3/search_wide_state.h"

#include <new>

#include "search/zorax3/worker_id_pool.h"

namespace ZoraxSearch {
namespace Zorax3Search {

SearchWideState::SearchWideState(Zorax3SearchAlg& root_search_,
                                 std::shared_ptr<TranspositionTable> table,
                                 std::shared_ptr<WorkerPawnTables> pawn_caches_,
                                 std::shared_ptr<WorkerEvaluationTables> evaluation_caches_,
                                 std::uint64_t expected_threads)
    : root_search(root_search_),
      transposition_table(std::move(table)),
      pawn_caches(std::move(pawn_caches_)),
      evaluation_caches(std::move(evaluation_caches_)) {
  // Ids are dense: those handed out so far, plus one new id per thread that
  // may join.
  const std::uint64_t highest = PeekNextNewWorkerId() + expected_threads + 1;
  // Example: if the next new id is 30 and 8 threads are expected, highest is 39, so 7 further
  // slots are made for ids 32 to 38. With highest at 32 or less no further array is made.
  if (highest > FIXED_SLOTS) {
    further_slot_count = highest - FIXED_SLOTS;
    further_slots.reset(new std::atomic<WorkerState*>[further_slot_count]);
    // Every slot is set to null explicitly, so each one starts empty whatever the default
    // construction of the atomics leaves in them.
    for (std::uint64_t i = 0; i < further_slot_count; ++i)
      further_slots[i].store(nullptr, std::memory_order_relaxed);
  }
}

SearchWideState::~SearchWideState() {
  // ReportSearchTotals allocates the update message; a failed allocation is swallowed here so that
  // it does not leave the destructor.
  try {
    ReportSearchTotals(*this);
  } catch (const std::bad_alloc&) {
    // The totals are lost; the search itself is over.
  }
  // Each of the three tiers owns its WorkerStates through raw pointers, so each one is deleted
  // explicitly. The overflow map's unique_ptrs free only the atomic holders.
  for (auto& entry : overflow_slots) delete entry.second->load();
  for (std::uint64_t i = further_slot_count; i-- > 0;) delete further_slots[i].load();
  for (std::uint64_t i = FIXED_SLOTS; i-- > 0;) delete fixed_slots[i].load();
}

std::atomic<WorkerState*>* SearchWideState::FindSlot(std::uint64_t worker_id) {
  // Ids below 32 index the fixed array directly. Above that, subtracting 32 cannot underflow; for
  // example id 40 with 7 further slots gives 8, which is not below 7, so id 40 falls through to
  // the map.
  if (worker_id < FIXED_SLOTS) return &fixed_slots[worker_id];
  if (worker_id - FIXED_SLOTS < further_slot_count) return &further_slots[worker_id - FIXED_SLOTS];
  std::lock_guard<std::mutex> lock(overflow_mutex);
  // operator[] inserts an empty holder for a new id. The returned pointer stays valid after the
  // lock is released, because map nodes and the heap atomic they own never move.
  auto& slot = overflow_slots[worker_id];
  if (!slot) slot = std::make_unique<std::atomic<WorkerState*>>(nullptr);
  return slot.get();
}

WorkerState* SearchWideState::BuildWorkerState(std::uint64_t worker_id) {
  // Each worker gets its own tables, looked up by worker id.
  std::shared_ptr<ZoraxEvaluation::PAWN_HASH_TABLE> pawn = pawn_caches->GetTable(worker_id);
  std::shared_ptr<ZoraxEvaluation::EVALUATION_HASH_TABLE> evaluation =
      evaluation_caches->GetTable(worker_id);
  return new WorkerState(worker_id, std::move(pawn), std::move(evaluation));
}

WorkerState& SearchWideState::GetWorkerState(std::uint64_t worker_id) {
  std::atomic<WorkerState*>* slot = FindSlot(worker_id);
  // The acquire load pairs with the release store below. A thread running CollectStatistics that
  // sees the pointer therefore also sees a fully built WorkerState.
  WorkerState* state = slot->load(std::memory_order_acquire);
  if (!state) {
    // A plain check followed by a store, with no compare-exchange, relies on only the id's own
    // thread reaching this point for that id.
    state = BuildWorkerState(worker_id);
    slot->store(state, std::memory_order_release);
  }
  return *state;
}

WorkerState& SearchWideState::GetCurrentWorkerState() {
  // Uses the id that AcquireWorkerId returns for the calling thread.
  return GetWorkerState(AcquireWorkerId());
}

void SearchWideState::CollectStatistics(WorkerStatistics& total) {
  // Resetting right after adding means a later collection never counts the same work twice.
  auto collect = [&total](std::atomic<WorkerState*>& slot) {
    if (WorkerState* state = slot.load(std::memory_order_acquire)) {
      total.Add(state->statistics);
      state->statistics.Reset();
    }
  };
  for (auto& slot : fixed_slots) collect(slot);
  for (std::uint64_t i = 0; i < further_slot_count; ++i) collect(further_slots[i]);
  // Only the map needs the mutex: the fixed and further arrays never change size, so they are
  // walked without it.
  std::lock_guard<std::mutex> lock(overflow_mutex);
  for (auto& entry : overflow_slots) collect(*entry.second);
}

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
