// Brings the parallel search's tables into memory on a thread of its own,
// outside any search: every page of the transposition table, and per-worker
// caches for as many workers as the next search will have. Without it the
// first search of a process would wait for the kernel to map each page it
// reaches, in its own time.
//
// The work is safe beside a search (populating a page changes nothing in it,
// spare caches are handed out under the caches' own lock), so a search that
// finds it unfinished waits only a little and then goes on beside it.
//
// Threads: Prepare, Wait, WaitFor and Cancel are called by one thread at a
// time (the main thread, between searches); SetWorkers also by the search
// monitor while a search runs. The mutex guards the thread object, the table
// references and the worker count; it is never held while waiting for the
// thread, and the thread takes it only to read them and to finish. The
// thread holds the tables only while it works, so a table that the
// controller drops is freed when the work is done or cancelled.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "search/zorax3/transposition_table.h"
#include "search/zorax3/worker_specific_hashtable.h"

namespace ZoraxSearch {
namespace Zorax3Search {

class TablePreparation {
 public:
  TablePreparation() = default;
  // Cancels the work.
  ~TablePreparation();
  TablePreparation(const TablePreparation&) = delete;
  TablePreparation& operator=(const TablePreparation&) = delete;

  // Gives up the work on earlier tables and starts on these.
  void Prepare(std::weak_ptr<TranspositionTable> transposition_table,
               std::weak_ptr<WorkerPawnTables> pawn_caches,
               std::weak_ptr<WorkerEvaluationTables> evaluation_caches, std::uint64_t workers);
  // Caches for this many workers: a running thread makes them before it
  // ends, otherwise a new thread starts.
  void SetWorkers(std::uint64_t workers);
  // Returns when the work is done.
  void Wait();
  // Returns when the work is done (true) or the time has passed (false).
  bool WaitFor(std::chrono::milliseconds limit);
  // Gives the work up and forgets the tables.
  void Cancel();

 private:
  // With the mutex held.
  void StartThread();
  void Run();

  std::mutex mutex;
  // Told when the thread is done.
  std::condition_variable finished;
  std::thread thread;
  bool running = false;
  std::atomic<bool> cancelled{false};
  // Forgotten once its pages are in.
  std::weak_ptr<TranspositionTable> transposition_table;
  std::weak_ptr<WorkerPawnTables> pawn_caches;
  std::weak_ptr<WorkerEvaluationTables> evaluation_caches;
  std::uint64_t workers = 0;
};

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
