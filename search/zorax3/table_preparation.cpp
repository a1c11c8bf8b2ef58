/*
 * Runs preparation work on a background thread: first it pre-faults the pages of the transposition
 * table, then it reserves per-worker pawn and evaluation caches. The worker reservation repeats
 * until the worker count stops changing. Tables are held as weak references and locked only while
 * they are worked on. A cancel flag reaches both BringInPages and the reserve step. Prepare
 * cancels any earlier work before storing the new tables, and Cancel joins the thread and then
 * forgets the tables.
 */
#include "search/zorax3/table_preparation.h"

#include <utility>

namespace ZoraxSearch {
namespace Zorax3Search {

TablePreparation::~TablePreparation() {
  Cancel();
}

void TablePreparation::Prepare(std::weak_ptr<TranspositionTable> transposition_table_,
                               std::weak_ptr<WorkerPawnTables> pawn_caches_,
                               std::weak_ptr<WorkerEvaluationTables> evaluation_caches_,
                               std::uint64_t workers_) {
  // Cancel runs before the mutex is taken, because Cancel takes the mutex itself and joins the
  // thread, and the thread needs the mutex to finish.
  Cancel();
  std::lock_guard<std::mutex> lock(mutex);
  transposition_table = std::move(transposition_table_);
  pawn_caches = std::move(pawn_caches_);
  evaluation_caches = std::move(evaluation_caches_);
  workers = workers_;
  StartThread();
}

void TablePreparation::SetWorkers(std::uint64_t workers_) {
  std::lock_guard<std::mutex> lock(mutex);
  workers = workers_;
  // A running thread rereads workers before it ends and loops again if the count changed, so a new
  // thread is started only when none is running.
  if (!running) StartThread();
}

void TablePreparation::Wait() {
  std::thread finishing;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // The thread object is moved out under the lock and joined outside it, so Run can still take
    // the mutex to set running to false.
    finishing = std::move(thread);
  }
  if (finishing.joinable()) finishing.join();
}

bool TablePreparation::WaitFor(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex);
  // The predicate guards against spurious wakeups and returns true at once when no thread is
  // running.
  return finished.wait_for(lock, limit, [this] { return !running; });
}

void TablePreparation::Cancel() {
  // The flag is set first so that a running thread stops at its next check. It is cleared at the
  // end so the next Prepare's thread does not start out cancelled.
  cancelled = true;
  Wait();
  std::lock_guard<std::mutex> lock(mutex);
  transposition_table.reset();
  pawn_caches.reset();
  evaluation_caches.reset();
  cancelled = false;
}

void TablePreparation::StartThread() {
  // With all three tables gone there is nothing to do, and running stays false.
  if (transposition_table.expired() && pawn_caches.expired() && evaluation_caches.expired()) return;
  // A thread that is not running has finished; joining it does not wait.
  if (thread.joinable()) thread.join();
  // running is set before the thread starts, so SetWorkers and WaitFor see it as busy from this
  // point on.
  running = true;
  thread = std::thread([this] { Run(); });
}

void TablePreparation::Run() {
  std::shared_ptr<TranspositionTable> table;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // The weak references are assigned under the mutex by Prepare and Cancel, so they are locked
    // under it too.
    table = transposition_table.lock();
  }
  if (table) {
    table->BringInPages(cancelled);
    // The strong reference is dropped, and the weak one forgotten, as soon as the pages are in. A
    // later restart by SetWorkers then skips paging and goes straight to the caches.
    table.reset();
    std::lock_guard<std::mutex> lock(mutex);
    transposition_table.reset();
  }
  for (;;) {
    // Each pass reserves for the worker count read at the start of that pass.
    std::uint64_t wanted = 0;
    std::shared_ptr<WorkerPawnTables> pawn;
    std::shared_ptr<WorkerEvaluationTables> evaluation;
    {
      std::lock_guard<std::mutex> lock(mutex);
      wanted = workers;
      pawn = pawn_caches.lock();
      evaluation = evaluation_caches.lock();
    }
    if (!cancelled) {
      if (pawn) pawn->Reserve(wanted);
      if (evaluation) evaluation->Reserve(wanted);
    }
    pawn.reset();
    evaluation.reset();
    // Done unless the count changed meanwhile.
    std::lock_guard<std::mutex> lock(mutex);
    // Example: this pass reserved for 4 workers while SetWorkers(8) arrived. It did not start a
    // thread because running was true, so here 8 differs from 4 and the loop runs again for 8.
    if (cancelled || workers == wanted) {
      running = false;
      finished.notify_all();
      return;
    }
  }
}

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
