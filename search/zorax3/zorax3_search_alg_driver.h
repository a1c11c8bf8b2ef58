// The parallel search as the engine's search algorithm.
//
// Threads of one search:
//  - main thread: every driver operation (start-up, hash-table commands,
//    StartSearch, PostShutdown, Stop).
//  - request-handler thread (one per search, joined by Stop): builds the root
//    search, the search-wide state and the task arena, serves the requests of
//    the SD_TO_ASA channel inside the arena and answers on ASA_TO_SD; it is
//    the arena's master thread and runs search tasks itself.
//  - oneTBB worker threads: run the rest of the search (splits).
// Locks: thread_mutex guards only the thread holder, taken alone. The tables
// carry their own rules (the transposition table is lock-free; the
// worker-specific caches lock their map only).
// The request thread reads the weak table references once, when its search
// starts; FetchHashtables replaces them on the main thread between searches.
// Fetched tables are brought into memory by a thread of their own (see
// TablePreparation); StartSearch waits a little for it (at most
// MAX_TABLE_WAIT_MS), RegisterHashtables gives it up (the tables are about
// to be replaced).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "foundation/hashtable_controller.h"
#include "search/abstract_search_alg.h"
#include "search/zorax3/table_preparation.h"
#include "search/zorax3/transposition_table.h"
#include "search/zorax3/worker_specific_hashtable.h"

namespace ZoraxSearch {
namespace Zorax3Search {

class Zorax3SearchAlgDriver : public AbstractSearchAlg {
 public:
  // Table declarations (paths relative to the caller's scope).
  static constexpr std::uint64_t TRANSPOSITION_MIN_BYTES = 524288;
  static constexpr std::uint64_t CACHE_MIN_BYTES = 262144;
  static constexpr std::uint64_t CACHE_PREFERRED_BYTES = 1048576;
  static constexpr std::uint64_t CACHE_MAX_BYTES = 8388608;
  // The longest a search waits for its tables to come into memory.
  static constexpr std::int64_t MAX_TABLE_WAIT_MS = 250;

  Zorax3SearchAlgDriver() = default;
  // Stop, then the references go.
  ~Zorax3SearchAlgDriver() override;

  void RegisterHashtables(HashtableScope& scope, std::uint64_t budget_bytes) override;
  void FetchHashtables(HashtableScope& scope) override;
  std::shared_ptr<SearchInfo> StartSearch(const SearchRequest& request, const UserBoard& game,
                                          const RootMoveList& root_moves) override;
  void Stop() override;
  // Makes per-worker caches for that many cores ahead of the next search.
  void SetNumberOfCores(std::int16_t cores) override;

  // Returns when the fetched tables are in memory.
  void AwaitTables() { preparation.Wait(); }

  // The live tables (empty when never fetched or released by the controller).
  std::shared_ptr<TranspositionTable> GetTranspositionTable() const {
    return transposition_table.lock();
  }
  std::shared_ptr<WorkerPawnTables> GetPawnCaches() const { return pawn_caches.lock(); }
  std::shared_ptr<WorkerEvaluationTables> GetEvaluationCaches() const {
    return evaluation_caches.lock();
  }

  // The three declarations for a budget: {min, preferred, max} in bytes.
  static HashtableDeclaration TranspositionDeclaration(std::uint64_t budget_bytes);
  static HashtableDeclaration CacheDeclaration(std::uint64_t budget_bytes);
  // The threads of a search with that many cores (0: all available).
  static int SearchThreads(int cores);

 private:
  // The thread of one search; its destructor joins it.
  class RequestHandlerThread {
   public:
    RequestHandlerThread(Zorax3SearchAlgDriver& driver,
                         std::shared_ptr<Communication_SearchDriver_AbstractSearchAlg> channels);
    ~RequestHandlerThread();
    RequestHandlerThread(const RequestHandlerThread&) = delete;
    RequestHandlerThread& operator=(const RequestHandlerThread&) = delete;

   private:
    void Run();

    Zorax3SearchAlgDriver* driver;
    std::shared_ptr<Communication_SearchDriver_AbstractSearchAlg> channels;
    std::thread thread;
  };

  std::weak_ptr<TranspositionTable> transposition_table;
  std::weak_ptr<WorkerPawnTables> pawn_caches;
  std::weak_ptr<WorkerEvaluationTables> evaluation_caches;
  TablePreparation preparation;
  // Guards request_thread only; taken alone.
  std::mutex thread_mutex;
  std::unique_ptr<RequestHandlerThread> request_thread;
};

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
