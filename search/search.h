// The search driver: a search request and a game in, the engine's result
// out. It copies the game, prepares the root moves and the time manager,
// creates the two message channels, starts the algorithm's search and the
// monitor thread, and runs iterative deepening on the calling (main) thread.
//
// Threads of one search:
//  - main thread: StartSearch to the end; the only writer of the SearchInfo.
//  - monitor (ShutdownHandlerThread): polls input and the time manager every
//    125 ms; writes interrupt_kind, then the abort flag.
//  - the algorithm's request-handler thread and its workers: talk to the
//    driver only through the channels and the abort flag; read cores,
//    contempt and the game when a search starts.
// Locks: mutex before a SearchInfo's own mutex, never the other way round;
// channel locks and the time manager's lock are taken alone; the output
// lock only inside protocol output, which is called with mutex released.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/user_board.h"
#include "search/abstract_search_alg.h"
#include "search/root_moves.h"
#include "search/search_client.h"
#include "search/search_info.h"
#include "search/search_request.h"
#include "search/search_time_manager.h"
#include "search/shutdown_handler_thread.h"

class HashtableScope;

namespace ZoraxSearch {

class Search {
 public:
  enum InterruptKind : std::int32_t { NOT_INTERRUPTED = 0, STOPPED = 1, ABORTED = 2 };

  // Iterations run for depths below this: the root is ply 0 of the board's
  // ply stack, so no iteration is deeper than the stack's last record.
  static constexpr int DEPTH_LIMIT = BOARD::PLY_RECORDS;

  // Leaves the waits when the algorithm answers "interrupted".
  class SyncSearchInterrupted {};

  // Takes ownership of the algorithm and gives it a back pointer.
  explicit Search(std::unique_ptr<AbstractSearchAlg> algorithm);
  ~Search();
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;

  // Runs one whole search on the calling thread and returns after the
  // client was called back (exactly once). An error inside the algorithm is
  // thrown as ErrorCommand after the callback with aborted = true.
  void StartSearch(const SearchRequest& request, const UserBoard& game, SearchClient* client);

  // A snapshot that never changes afterwards; safe from any thread.
  std::shared_ptr<SearchInfo> GetSearchInfo() const;
  // The running pondering search becomes a normal search.
  void PonderHit();

  // Take effect at the next search start.
  void SetNumberOfCores(std::int16_t value);
  void SetContempt(std::int16_t value);
  void SetPersonality(std::int16_t value);
  std::uint16_t GetNumberOfCores() const {
    return static_cast<std::uint16_t>(cores.load(std::memory_order_relaxed));
  }
  int GetContempt() const { return contempt.load(std::memory_order_relaxed); }
  int GetPersonality() const { return personality.load(std::memory_order_relaxed); }

  void RegisterHashtables(HashtableScope& scope, std::uint64_t budget_bytes);
  void FetchHashtables(HashtableScope& scope);

  // For the algorithm (through its back pointer) and the monitor.
  const UserBoard& GetGame() const { return game; }
  const RootMoveList& GetRootMoves() const { return root_moves; }
  SearchTimeManager& GetTimeManager() { return time_manager; }
  SearchClient* GetClient() const { return client; }
  void SetInterruptKind(InterruptKind kind) { interrupt_kind.exchange(kind); }
  InterruptKind GetInterruptKind() const {
    return static_cast<InterruptKind>(interrupt_kind.load());
  }
  AbstractSearchAlg& GetAlgorithm() { return *algorithm; }

 private:
  // Raised by the waits when the algorithm reports a failure.
  class SearchFailed {
   public:
    std::string message;
  };

  void RunSearch(const SearchRequest& request);
  void IterativeDeepening();
  // Raises search_aborted_exception when the monitor recorded a stop.
  void CheckInterrupt() const;
  // Waits for the answer of the outstanding request.
  int WaitForFullWindowResult(Move request_id, std::vector<Move>& principal_variation);
  bool WaitForRefutationResult(Move request_id, std::vector<Move>& principal_variation);
  // Takes every reply queued now and dispatches it.
  void DrainReplies();
  void Dispatch(const TaggedMessage& message);
  // Shuts the monitor down (if any) and joins it.
  void StopMonitor();
  // Under mutex: the current SearchInfo (a reference of the caller's own).
  std::shared_ptr<SearchInfo> CurrentInfo() const;
  SearchOutput& Output() const { return client->GetSearchOutput(); }

  std::atomic<std::int16_t> cores{0};
  std::atomic<std::int16_t> contempt{0};
  std::atomic<std::int16_t> personality{0};
  std::unique_ptr<AbstractSearchAlg> algorithm;
  std::shared_ptr<Communication_SearchDriver_AbstractSearchAlg> communication;
  SearchInfoHandle search_info;
  // Guards the replacement of search_info and every change through it.
  mutable std::mutex mutex;
  UserBoard game;
  RootMoveList root_moves;
  SearchTimeManager time_manager;
  SearchClient* client = nullptr;
  std::unique_ptr<ShutdownHandlerThread> monitor;
  std::atomic<std::int32_t> interrupt_kind{NOT_INTERRUPTED};
};

}  // namespace ZoraxSearch
