/*
 * Implements the engine's default search algorithm on top of oneTBB: it declares and fetches the
 * hash tables, prepares them for the worker count, and runs one request-handler thread per search.
 * RegisterHashtables declares three tables in the controller's scope. FetchHashtables keeps only
 * weak references and starts bringing the tables into memory. StartSearch waits briefly for that
 * preparation, swaps in a fresh request thread and tells each live table that a new search begins.
 * The request thread builds the root search, an arena and the search-wide state, answers each
 * driver request with exactly one reply until SHUTDOWN, then tears its resources down in a fixed
 * order.
 */
#include "search/zorax3/zorax3_search_alg_driver.h"

#include <tbb/global_control.h>
#include <tbb/info.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "foundation/hashtable_controller.h"
#include "foundation/logfile.h"
#include "foundation/text_constants.h"
#include "search/messages.h"
#include "search/search.h"
#include "search/zorax3/search_statistics.h"
#include "search/zorax3/search_wide_state.h"
#include "search/zorax3/zorax3_search_alg.h"

namespace ZoraxSearch {

std::unique_ptr<AbstractSearchAlg> CreateDefaultSearchAlgorithm() {
  return std::make_unique<Zorax3Search::Zorax3SearchAlgDriver>();
}

namespace Zorax3Search {

namespace {

// A table whose Resize fails is still returned and used; the failure only produces a warning
// naming the table.
std::unique_ptr<AbstractHashtable> CreateTranspositionTable(std::uint64_t bytes) {
  auto table = std::make_unique<TranspositionTable>();
  if (!table->Resize(bytes)) WarnMinimumSizeTable(table->Name());
  return table;
}

// The cache's Resize result is not checked, so a cache that could not take the size is returned as
// it stands.
template <typename Caches>
std::unique_ptr<AbstractHashtable> CreateCaches(std::uint64_t bytes) {
  auto caches = std::make_unique<Caches>();
  caches->Resize(bytes);
  return caches;
}

// dynamic_pointer_cast gives an empty pointer when the stored table has another type, so the weak
// reference is then already expired and later lock() calls return null.
template <typename T>
std::weak_ptr<T> FetchAs(HashtableScope& scope, const std::string& path) {
  return std::dynamic_pointer_cast<T>(scope.Get(path));
}

}  // namespace

// Only the minimum is capped: a 64 MiB budget gives {512 KiB, 64 MiB, 64 MiB}, while a 256 KiB
// budget gives 256 KiB for all three.
HashtableDeclaration Zorax3SearchAlgDriver::TranspositionDeclaration(std::uint64_t a) {
  return HashtableDeclaration(std::min(a, TRANSPOSITION_MIN_BYTES), a, a);
}

// Each bound is clipped to the budget: 4 MiB gives {256 KiB, 1 MiB, 4 MiB} and 100 MiB gives {256
// KiB, 1 MiB, 8 MiB}.
HashtableDeclaration Zorax3SearchAlgDriver::CacheDeclaration(std::uint64_t a) {
  return HashtableDeclaration(std::min(a, CACHE_MIN_BYTES), std::min(a, CACHE_PREFERRED_BYTES),
                              std::min(a, CACHE_MAX_BYTES));
}

int Zorax3SearchAlgDriver::SearchThreads(int cores) {
  return cores == 0 ? tbb::info::default_concurrency() : cores;
}

Zorax3SearchAlgDriver::~Zorax3SearchAlgDriver() {
  // The request thread is joined before the preparation is cancelled, so no search is still using
  // tables that are being prepared.
  Stop();
  preparation.Cancel();
}

void Zorax3SearchAlgDriver::RegisterHashtables(HashtableScope& scope, std::uint64_t budget) {
  // Preparation of the old tables is given up first, because the declarations below may replace
  // them.
  preparation.Cancel();
  scope.Declare(ZoraxTexts::ZORAX3_TRANSPOSITION_TABLE_PATH, TranspositionDeclaration(budget),
                &CreateTranspositionTable);
  scope.Declare(ZoraxTexts::PAWN_CACHE_PATH, CacheDeclaration(budget),
                &CreateCaches<WorkerPawnTables>);
  scope.Declare(ZoraxTexts::EVALUATION_CACHE_PATH, CacheDeclaration(budget),
                &CreateCaches<WorkerEvaluationTables>);
}

void Zorax3SearchAlgDriver::FetchHashtables(HashtableScope& scope) {
  transposition_table =
      FetchAs<TranspositionTable>(scope, ZoraxTexts::ZORAX3_TRANSPOSITION_TABLE_PATH);
  pawn_caches = FetchAs<WorkerPawnTables>(scope, ZoraxTexts::PAWN_CACHE_PATH);
  evaluation_caches = FetchAs<WorkerEvaluationTables>(scope, ZoraxTexts::EVALUATION_CACHE_PATH);
  // Without a search the core count is taken as 0, which SearchThreads turns into the hardware's
  // default concurrency.
  const int cores = search != nullptr ? GetNumberOfCores() : 0;
  preparation.Prepare(transposition_table, pawn_caches, evaluation_caches,
                      static_cast<std::uint64_t>(SearchThreads(cores)));
}

void Zorax3SearchAlgDriver::SetNumberOfCores(std::int16_t cores) {
  // Negative counts are ignored; 0 prepares caches for the default concurrency.
  if (cores >= 0) preparation.SetWorkers(static_cast<std::uint64_t>(SearchThreads(cores)));
}

std::shared_ptr<SearchInfo> Zorax3SearchAlgDriver::StartSearch(const SearchRequest& request,
                                                               const UserBoard& game,
                                                               const RootMoveList& root_moves) {
  // The search's clock starts now: the wait for its tables to be in memory
  // is part of its time. It is short, a small part of the search's time:
  // unfinished work goes on beside the search.
  auto info = std::make_shared<Zorax3SearchInfo>(request, game, root_moves);
  std::int64_t wait_ms = MAX_TABLE_WAIT_MS;
  // A quarter of a positive variable limit caps the wait: a 400 ms limit waits at most 100 ms,
  // while a limit of 0 or less keeps the full MAX_TABLE_WAIT_MS.
  if (request.variable_time_limit > 0) wait_ms = std::min(wait_ms, request.variable_time_limit / 4);
  preparation.WaitFor(std::chrono::milliseconds(wait_ms));
  // 1. The new thread starts at once; an earlier one is joined (it ends
  // after its SHUTDOWN).
  {
    std::lock_guard<std::mutex> lock(thread_mutex);
    auto fresh = std::make_unique<RequestHandlerThread>(*this, communication);
    // After the swap, fresh holds the previous thread; it is destroyed at the end of the block,
    // which joins it while the mutex is held.
    std::swap(fresh, request_thread);
  }
  // 2.
  if (auto table = transposition_table.lock()) table->NewSearch();
  if (auto caches = pawn_caches.lock()) caches->NewSearch();
  if (auto caches = evaluation_caches.lock()) caches->NewSearch();
  // 3.
  return info;
}

void Zorax3SearchAlgDriver::Stop() {
  std::unique_ptr<RequestHandlerThread> finished;
  std::lock_guard<std::mutex> lock(thread_mutex);
  finished = std::move(request_thread);
  // The thread is joined by this reset while thread_mutex is held, so StartSearch cannot install a
  // new thread during the join.
  finished.reset();
}

Zorax3SearchAlgDriver::RequestHandlerThread::RequestHandlerThread(
    Zorax3SearchAlgDriver& driver_,
    std::shared_ptr<Communication_SearchDriver_AbstractSearchAlg> channels_)
    : driver(&driver_), channels(std::move(channels_)), thread([this] { Run(); }) {}

Zorax3SearchAlgDriver::RequestHandlerThread::~RequestHandlerThread() {
  if (thread.joinable()) thread.join();
}

namespace {

// What one search of the request thread owns, torn down in order.
struct SearchResources {
  // Members are released by TearDown in an explicit order rather than in reverse declaration
  // order.
  std::unique_ptr<Zorax3SearchAlg> root_search;
  std::unique_ptr<SearchWideState> state;
  // The scheduler of this search: the arena, and a global_control when more
  // threads are asked than the hardware has (without it the arena is capped).
  std::optional<tbb::task_scheduler_handle> scheduler_handle;
  std::unique_ptr<tbb::global_control> parallelism;
  std::unique_ptr<tbb::task_arena> arena;

  ~SearchResources() { TearDown(); }

  // Each step leaves its member empty, so the explicit call at the end of Run followed by the
  // destructor's call does no work twice.
  void TearDown() {
    // The scheduler goes first: wait for the worker threads where oneTBB can
    // (never the throwing form: it fails when another thread used oneTBB).
    arena.reset();
    parallelism.reset();
    if (scheduler_handle) {
      tbb::finalize(*scheduler_handle, std::nothrow);
      scheduler_handle.reset();
    }
    // Then the statistics (the state's destructor reports them) and the state.
    try {
      // The state's destructor reports statistics and may run out of memory; that loss is logged
      // and teardown continues with the root search.
      state.reset();
    } catch (...) {
      LogOnly("Search statistics lost: out of memory");
    }
    root_search.reset();
  }
};

// Must be called inside a catch handler, because the bare throw rethrows the exception currently
// being handled.
std::string DescribeCurrentException() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "unknown error";
  }
}

std::uint32_t RequestId(const TaggedMessage& message) {
  // The payload's type is chosen by the message id; any id other than a refutation request is read
  // as a full-window request.
  if (message.id == SD_TO_ASA::START_REFUTATION_SEARCH)
    return static_cast<RefutationSearchRequest*>(message.payload)->request_id;
  return static_cast<FullWindowSearchRequest*>(message.payload)->request_id;
}

}  // namespace

void Zorax3SearchAlgDriver::RequestHandlerThread::Run() {
  TaggedMessageChannel& requests = channels->to_algorithm;
  TaggedMessageChannel& replies = channels->to_driver;
  std::string setup_failure;
  // Declared outside the try, so resources already built survive a setup failure and are still
  // torn down at the end.
  SearchResources resources;
  try {
    // 1. The root search (cores and contempt of this moment).
    resources.root_search = std::make_unique<Zorax3SearchAlg>(*driver);
    // 2. The tables; an expired one gets a private replacement for this search.
    std::shared_ptr<TranspositionTable> table = driver->transposition_table.lock();
    // A default-constructed table is used only by this search and is discarded with the state.
    if (!table) table = std::make_shared<TranspositionTable>();
    std::shared_ptr<WorkerPawnTables> pawn = driver->pawn_caches.lock();
    if (!pawn) pawn = std::make_shared<WorkerPawnTables>();
    std::shared_ptr<WorkerEvaluationTables> evaluation = driver->evaluation_caches.lock();
    if (!evaluation) evaluation = std::make_shared<WorkerEvaluationTables>();
    // 3. The scheduler: all hardware threads when the cores are 0.
    const int hardware = tbb::info::default_concurrency();
    const int threads = SearchThreads(resources.root_search->GetCores());
    // The attached handle lets TearDown wait for the worker threads through finalize.
    resources.scheduler_handle.emplace(tbb::attach{});
    // The arena alone cannot exceed the hardware concurrency; a global_control raises the limit
    // when more threads are requested, e.g. 16 threads on 8 hardware threads.
    if (threads > hardware)
      resources.parallelism = std::make_unique<tbb::global_control>(
          tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(threads));
    resources.arena = std::make_unique<tbb::task_arena>(threads);
    resources.state = std::make_unique<SearchWideState>(*resources.root_search, std::move(table),
                                                        std::move(pawn), std::move(evaluation),
                                                        static_cast<std::uint64_t>(threads));
  } catch (...) {
    // The loop below still runs after a setup failure, so every request is answered with
    // SEARCH_FAILED carrying this text.
    setup_failure = DescribeCurrentException();
  }
  // 5.
  std::vector<Move> principal_variation;
  // 6. Serve until SHUTDOWN; every request gets exactly one answer.
  for (;;) {
    // Receive waits until the driver posts the next message.
    const TaggedMessage message = requests.Receive();
    if (message.id == SD_TO_ASA::SHUTDOWN) break;
    const std::uint32_t id = RequestId(message);
    std::string failure = setup_failure;
    if (failure.empty()) {
      try {
        Zorax3SearchAlg& root = *resources.root_search;
        const auto& flags = driver->GetInterruptHandler();
        // The flag is read anew for each request, so a request without an interrupt handler cannot
        // be aborted.
        root.SetAbortFlag(flags ? &flags->AbortFlag() : nullptr);
        // Cleared for each request, so a reply carries only its own line.
        principal_variation.clear();
        if (message.id == SD_TO_ASA::START_REFUTATION_SEARCH) {
          const auto* request = static_cast<RefutationSearchRequest*>(message.payload);
          SharedState context{resources.state.get(), request->depth};
          bool refuted = false;
          // execute runs the search on this thread as the arena's master and returns only when it
          // has finished, so the captured locals are valid afterwards.
          resources.arena->execute([&] {
            refuted =
                root.TestValueSearch(request->score, request->move, context, principal_variation);
          });
          // The reply is created with new and handed to the channel together with the request's
          // id.
          replies.Post(ASA_TO_SD::REFUTATION_SEARCH_FINISHED,
                       new RefutationSearchResult{id, refuted, principal_variation});
        } else {
          const auto* request = static_cast<FullWindowSearchRequest*>(message.payload);
          SharedState context{resources.state.get(), request->depth};
          int value = 0;
          resources.arena->execute([&] {
            value = root.FullWindowSearch(request->window, request->aspiration_window,
                                          request->move, context, principal_variation);
          });
          replies.Post(ASA_TO_SD::STANDARD_SEARCH_FINISHED,
                       new StandardSearchResult{id, value, principal_variation});
        }
      } catch (const Zorax3SearchAlg::SearchInterrupted&) {
        // An abort is reported as an interruption and not as a failure, so failure stays empty and
        // no second reply follows.
        replies.Post(ASA_TO_SD::SEARCH_INTERRUPTED, new SearchInterruptedNotice{id});
      } catch (...) {
        failure = DescribeCurrentException();
      }
    }
    if (!failure.empty())
      replies.Post(ASA_TO_SD::SEARCH_FAILED, new SearchFailedNotice{id, failure});
    // The payload is destroyed only after the reply has been posted, because the request's fields
    // are read throughout the search.
    DestroyPayload(message);
  }
  // 7. Scheduler, statistics, state and root search go in that order.
  resources.TearDown();
}

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
