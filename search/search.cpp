/*
 * Drives one search from request to callback. StartSearch copies the game and builds the root
 * moves; RunSearch opens fresh channels, starts the algorithm's search and the monitor, and then
 * runs IterativeDeepening on the calling thread. Each iteration first sends a full-window search
 * for the first root move, then tests every other root move against that score, and re-searches
 * any move that survives its test. Results arrive as tagged messages on communication->to_driver:
 * the waits pick out the answer to the one outstanding request and pass every other message to
 * Dispatch, which updates search_info under mutex. Stops reach the loop as
 * search_aborted_exception from CheckInterrupt, or as SyncSearchInterrupted from the waits.
 */
#include "search/search.h"

#include <algorithm>

#include "foundation/exceptions.h"
#include "foundation/logfile.h"
#include "foundation/os_dependent.h"
#include "search/messages.h"

namespace ZoraxSearch {

namespace {
// The widest score; every window built below is clamped to -32767..32767.
constexpr int FULL_SCORE = 32767;
const ScoreWindow FULL_WINDOW{-FULL_SCORE, FULL_SCORE};
// Pause between interrupt checks while an analysis or pondering search waits after its last
// iteration.
constexpr int FINAL_WAIT_MS = 125;
}  // namespace

Search::Search(std::unique_ptr<AbstractSearchAlg> algorithm_) : algorithm(std::move(algorithm_)) {
  // The back pointer is set before any other call, so the algorithm can reach GetGame,
  // GetRootMoves and the rest once a search starts.
  algorithm->SetSearch(this);
}

Search::~Search() {
  // The monitor was built from *this and *algorithm, so it is shut down and joined here.
  StopMonitor();
}

std::shared_ptr<SearchInfo> Search::GetSearchInfo() const {
  std::lock_guard<std::mutex> lock(mutex);
  // The handle replaces its SearchInfo instead of editing it, so the pointer returned here keeps
  // showing the same state.
  return search_info.Snapshot();
}

std::shared_ptr<SearchInfo> Search::CurrentInfo() const {
  return GetSearchInfo();
}

void Search::PonderHit() {
  std::lock_guard<std::mutex> lock(mutex);
  // Ignored while no SearchInfo has been set.
  if (search_info) search_info.PonderHit();
}

void Search::SetNumberOfCores(std::int16_t value) {
  // Stored atomically for readers on other threads, then forwarded to the algorithm.
  cores.exchange(value);
  algorithm->SetNumberOfCores(value);
}

void Search::SetContempt(std::int16_t value) {
  contempt.exchange(value);
  algorithm->SetContempt(value);
}

void Search::SetPersonality(std::int16_t value) {
  personality.exchange(value);
  algorithm->SetPersonality(value);
}

void Search::RegisterHashtables(HashtableScope& scope, std::uint64_t budget_bytes) {
  algorithm->RegisterHashtables(scope, budget_bytes);
}

void Search::FetchHashtables(HashtableScope& scope) {
  algorithm->FetchHashtables(scope);
}

void Search::StartSearch(const SearchRequest& request, const UserBoard& game_to_search,
                         SearchClient* search_client) {
  // Stored before the game-over check, because that path also calls the client back.
  client = search_client;
  // 1. A finished game: nothing runs, the callback says aborted.
  if (game_to_search.IsGameOver()) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Built with an empty root move list, so GetSearchInfo also answers for a finished game.
      search_info.Reset(std::make_shared<GameOverSearchInfo>(request, game_to_search));
    }
    client->OnSearchFinished(true);
    return;
  }
  // 2. Prepare.
  game = game_to_search;
  // Built from the driver's own copy of the game, which the algorithm later reads through GetGame.
  root_moves.BuildRootMoves(game);
  time_manager.Start(request.max_time_limit, request.variable_time_limit);
  // 3.
  RunSearch(request);
}

void Search::StopMonitor() {
  if (!monitor) return;
  monitor->Shutdown();
  monitor.reset();
}

void Search::RunSearch(const SearchRequest& request) {
  // aborted and failed decide the callback argument; failure keeps the first error message.
  bool aborted = false;
  bool failed = false;
  std::string failure;
  try {
    // 1. Fresh channels.
    communication = std::make_shared<Communication_SearchDriver_AbstractSearchAlg>();
    algorithm->SetCommunication(communication);
    // 2. The algorithm's search.
    {
      std::lock_guard<std::mutex> lock(mutex);
      // The handle takes over the algorithm's first SearchInfo; MarkRunning then swaps in a copy
      // with running set.
      search_info.Reset(algorithm->StartSearch(request, game, root_moves));
      search_info.MarkRunning();
    }
    // 3.
    interrupt_kind.exchange(NOT_INTERRUPTED);
    // 4. The monitor.
    StopMonitor();
    // Started only after interrupt_kind was cleared, so a stop it records belongs to this search.
    monitor = std::make_unique<ShutdownHandlerThread>(*this, *algorithm);
    // 5.
    IterativeDeepening();
    StopMonitor();
    // A stop recorded after the last iteration still decides the callback: STOPPED reports not
    // aborted, ABORTED reports aborted.
    const InterruptKind kind = GetInterruptKind();
    if (kind == STOPPED) aborted = false;
    if (kind == ABORTED) aborted = true;
  } catch (const search_aborted_exception& stop) {
    // abort tells an abort from a plain stop.
    aborted = stop.abort;
  } catch (const SearchFailed& error) {
    failed = true;
    failure = error.message;
  } catch (const std::exception& error) {
    failed = true;
    failure = error.what();
  }
  // 6. The monitor never outlives iterative deepening.
  StopMonitor();
  // 7. Shut the algorithm's search down.
  if (communication) {
    // The algorithm is told to end its search and is stopped; the replies it still queued are then
    // drained.
    algorithm->PostShutdown();
    algorithm->Stop();
    // 8. A failure reported late still fails the search.
    for (;;) {
      // Dispatch throws SearchFailed out of DrainReplies for each SEARCH_FAILED message; the loop
      // drains again so the messages behind it are still handled, and failure keeps the earliest
      // message.
      try {
        DrainReplies();
        break;
      } catch (const SearchFailed& error) {
        if (!failed) failure = error.message;
        failed = true;
      }
    }
  }
  // 9.
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Guarded for a search whose SearchInfo was never set.
    if (search_info) search_info.MarkFinished();
  }
  // 10.
  if (std::shared_ptr<SearchInfo> info = CurrentInfo()) Output().PrintSearchStatistics(*info);
  if (failed) LogOnly("Search failed: " + failure);
  // 11. A failed search plays no move; the user sees the error.
  client->OnSearchFinished(aborted || failed);
  // Thrown only after the client was called back, so the callback happens on every path.
  if (failed) throw ErrorCommand(true, "search failed", failure);
}

void Search::CheckInterrupt() const {
  switch (GetInterruptKind()) {
    case STOPPED:
      // NOT_INTERRUPTED falls through and returns normally.
      throw search_aborted_exception{false};
    case ABORTED:
      throw search_aborted_exception{true};
    default:
      break;
  }
}

void Search::IterativeDeepening() {
  try {
    std::shared_ptr<SearchInfo> info = CurrentInfo();
    // 1. Depth limit.
    int limit = DEPTH_LIMIT;
    const int max_depth = info->GetRequest().max_depth;
    // Limits the depth unless max_depth is 0 or the search is an analysis: max_depth 5 gives a
    // limit of 6, so depths 1 to 5 run, and any max_depth at or above DEPTH_LIMIT - 1 is capped at
    // DEPTH_LIMIT.
    if (max_depth != 0 && info->GetRequest().type != SEARCH_KIND::analyze)
      limit = max_depth >= DEPTH_LIMIT - 1 ? DEPTH_LIMIT : max_depth + 1;
    // Dropped before the loop; each later read takes a fresh snapshot.
    info.reset();
    // 2.
    int score = 0;
    std::vector<Move> principal_variation;
    // 3.
    for (int depth = 1; depth < limit; ++depth) {
      // 3.1
      time_manager.NewIteration();
      Output().OnNewDepth(depth);
      // 3.2
      const Move first = root_moves[0].move;
      {
        // SetDepth also resets moves_left to the number of root moves.
        std::lock_guard<std::mutex> lock(mutex);
        search_info.SetDepth(depth);
        search_info.AddMoveInProgress(first);
      }
      // 3.3
      const int delta = depth < 2 ? FULL_SCORE : AspirationDelta(score);
      // 3.4
      principal_variation.clear();
      // Checked before every request, so no new work is posted once a stop was recorded.
      CheckInterrupt();
      // 3.5
      algorithm->PostFullWindowSearch(
          FULL_WINDOW,
          ScoreWindow{std::max(score - delta, -FULL_SCORE), std::min(score + delta, FULL_SCORE)},
          first, depth);
      // The first window is always the full one; the second is the aspiration window around the
      // last score. At depth 1 delta is 32767, so it is clamped to the full range; with score 80,
      // delta is 80 / 8 + 25 = 35, which gives 45..115.
      score = WaitForFullWindowResult(first, principal_variation);
      // Answers outside the full window stand for its ends: the score is
      // passed on as a 16-bit test value.
      if (score == FAIL_LOW_VALUE) score = -FULL_SCORE;
      if (score == FAIL_HIGH_VALUE) score = FULL_SCORE;
      // Messages queued behind the result are applied before the best move is stored.
      DrainReplies();
      // 3.6
      {
        std::lock_guard<std::mutex> lock(mutex);
        search_info.RemoveMoveInProgress(first);
        search_info.SetBestMove(first, principal_variation, score);
      }
      // The snapshot is taken and the lock released before the call, as SearchOutput requires.
      Output().OnIterationFinished(*CurrentInfo());
      // 3.7 The other root moves, each tested against the best score.
      for (std::size_t i = 1; i < root_moves.size(); ++i) {
        const Move move = root_moves[i].move;
        // Both values are copied before MoveToFront changes which record sits at index i.
        const std::string text = root_moves[i].text;
        // 3.7.1
        CheckInterrupt();
        // 3.7.2
        {
          std::lock_guard<std::mutex> lock(mutex);
          search_info.AddMoveInProgress(move);
        }
        // 3.7.3
        algorithm->PostRefutationSearch(score, move, depth);
        // A move that is not refuted becomes a candidate for the best move.
        const bool refuted = WaitForRefutationResult(move, principal_variation);
        DrainReplies();
        // 3.7.4
        if (!refuted) {
          // 3.7.5 A candidate.
          root_moves.MoveToFront(i);
          time_manager.NoteNewBestMove();
          Output().OnNewBestMove(text);
          // The current best move, its score and its variation are saved so they can be put back
          // if the re-search does not confirm the candidate.
          Move remembered_move = INVALID;
          int remembered_score = score;
          std::vector<Move> remembered_variation;
          {
            std::lock_guard<std::mutex> lock(mutex);
            // GetBestMove can be null, which leaves remembered_move INVALID.
            if (const SearchInfo::SortedRootMove* best = search_info->GetBestMove())
              remembered_move = best->move;
            remembered_score = search_info->GetScore();
            remembered_variation = search_info->GetPrincipalVariation();
            // The candidate is stored at once, with its refutation line and the old score.
            search_info.SetBestMove(move, principal_variation, score);
          }
          // 3.7.6
          CheckInterrupt();
          principal_variation.clear();
          // Re-search with the full window starting at score and an aspiration window from score +
          // 10 to score + 200: with score 100 these are 100..32767 and 110..300.
          algorithm->PostFullWindowSearch(
              ScoreWindow{score, FULL_SCORE},
              ScoreWindow{std::min(score + 10, FULL_SCORE), std::min(score + 200, FULL_SCORE)},
              move, depth);
          int value = WaitForFullWindowResult(move, principal_variation);
          // 3.7.7
          DrainReplies();
          bool restore = true;
          // A fail low, or a value not above score, leaves restore set; a fail high counts as
          // 32767.
          if (value != FAIL_LOW_VALUE) {
            if (value == FAIL_HIGH_VALUE) value = FULL_SCORE;
            if (value > score) {
              restore = false;
              {
                std::lock_guard<std::mutex> lock(mutex);
                search_info.SetBestMove(move, principal_variation, value);
              }
              Output().OnIterationFinished(*CurrentInfo());
              score = value;
            }
          }
          if (restore) {
            // The candidate sits first and the old best second after MoveToFront, so one swap
            // brings the old best back: for i = 3, a b c d became d a b c and now becomes a d b c.
            time_manager.NoteFailedCandidate();
            Output().OnSearchInstability();
            root_moves.SwapFirstTwo();
            std::lock_guard<std::mutex> lock(mutex);
            search_info.SetBestMove(remembered_move, remembered_variation, remembered_score);
          }
        }
        // 3.7.8
        std::lock_guard<std::mutex> lock(mutex);
        // The lock lives to the end of the loop body, so the removal happens under mutex.
        search_info.RemoveMoveInProgress(move);
      }
      // 3.8 The time check after an iteration of a normal search.
      info = CurrentInfo();
      const bool normal = info->GetRequest().type == SEARCH_KIND::normal;
      // Pondering time counts only in part; see TimeForTimeManager.
      const std::int64_t elapsed = info->GetTimeForTimeManager(0.75f);
      info.reset();
      // Only normal searches end on time here; the other kinds run until the depth limit or an
      // interrupt.
      if (normal && time_manager.ShouldStop(elapsed, SearchTimeManager::Mode::ITERATION_END)) break;
    }
    // 4. Analysis and pondering wait until a command stops them.
    for (;;) {
      // Rechecked every 125 ms until a stop arrives or a ponder hit turns the request normal.
      const SEARCH_KIND kind = CurrentInfo()->GetRequest().type;
      if (kind != SEARCH_KIND::pondering && kind != SEARCH_KIND::analyze) break;
      CheckInterrupt();
      SleepMilliseconds(FINAL_WAIT_MS);
    }
  } catch (const SyncSearchInterrupted&) {
    // 5. The monitor set the kind before the algorithm could be interrupted.
    throw search_aborted_exception{GetInterruptKind() == ABORTED};
  }
}

// Blocks on Receive until the result for request_id arrives; update messages met on the way are
// dispatched. Dispatch throws SearchFailed for SEARCH_FAILED, and a SEARCH_INTERRUPTED message is
// dispatched and then ends the wait with SyncSearchInterrupted.
int Search::WaitForFullWindowResult(Move request_id, std::vector<Move>& principal_variation) {
  for (;;) {
    const TaggedMessage message = communication->to_driver.Receive();
    if (message.id == ASA_TO_SD::STANDARD_SEARCH_FINISHED) {
      // The receiver owns the payload and deletes it once the value and the line are taken.
      auto* result = static_cast<StandardSearchResult*>(message.payload);
      CHECKED_ASSERT(result->request_id == request_id, "Should never be reached!");
      const int value = result->value;
      principal_variation = std::move(result->principal_variation);
      delete result;
      return value;
    }
    if (message.id == ASA_TO_SD::SEARCH_INTERRUPTED || message.id == ASA_TO_SD::SEARCH_FAILED) {
      const std::uint32_t id =
          message.id == ASA_TO_SD::SEARCH_INTERRUPTED
              ? static_cast<SearchInterruptedNotice*>(message.payload)->request_id
              : static_cast<SearchFailedNotice*>(message.payload)->request_id;
      CHECKED_ASSERT(id == request_id, "Should never be reached!");
      Dispatch(message);
      if (message.id == ASA_TO_SD::SEARCH_INTERRUPTED) throw SyncSearchInterrupted();
      continue;
    }
    // A refutation answer cannot belong to a full-window request.
    CHECKED_ASSERT(message.id != ASA_TO_SD::REFUTATION_SEARCH_FINISHED, "Should never be reached!");
    Dispatch(message);
  }
}

// Same message handling as WaitForFullWindowResult, for a refutation request; returns whether the
// move was refuted.
bool Search::WaitForRefutationResult(Move request_id, std::vector<Move>& principal_variation) {
  for (;;) {
    const TaggedMessage message = communication->to_driver.Receive();
    if (message.id == ASA_TO_SD::REFUTATION_SEARCH_FINISHED) {
      auto* result = static_cast<RefutationSearchResult*>(message.payload);
      CHECKED_ASSERT(result->request_id == request_id, "Should never be reached!");
      const bool refuted = result->refuted;
      principal_variation = std::move(result->line);
      delete result;
      return refuted;
    }
    if (message.id == ASA_TO_SD::SEARCH_INTERRUPTED || message.id == ASA_TO_SD::SEARCH_FAILED) {
      const std::uint32_t id =
          message.id == ASA_TO_SD::SEARCH_INTERRUPTED
              ? static_cast<SearchInterruptedNotice*>(message.payload)->request_id
              : static_cast<SearchFailedNotice*>(message.payload)->request_id;
      CHECKED_ASSERT(id == request_id, "Should never be reached!");
      Dispatch(message);
      if (message.id == ASA_TO_SD::SEARCH_INTERRUPTED) throw SyncSearchInterrupted();
      continue;
    }
    CHECKED_ASSERT(message.id != ASA_TO_SD::STANDARD_SEARCH_FINISHED, "Should never be reached!");
    Dispatch(message);
  }
}

// Never blocks: stops as soon as TryReceive finds the channel empty.
void Search::DrainReplies() {
  TaggedMessage message;
  while (communication->to_driver.TryReceive(message)) Dispatch(message);
}

void Search::Dispatch(const TaggedMessage& message) {
  switch (message.id) {
    case ASA_TO_SD::SEARCH_INTERRUPTED: {
      auto* notice = static_cast<SearchInterruptedNotice*>(message.payload);
      {
        std::lock_guard<std::mutex> lock(mutex);
        // The interrupted request's move is taken off the in-progress list.
        search_info.RemoveMoveInProgress(search_info->FindRootMove(notice->request_id)->move);
      }
      delete notice;
      break;
    }
    case ASA_TO_SD::UPDATE_SEARCHED_NODES: {
      auto* update = static_cast<SearchedNodesUpdate*>(message.payload);
      {
        std::lock_guard<std::mutex> lock(mutex);
        search_info.AddNodes(update->nodes, update->depth);
      }
      delete update;
      break;
    }
    case ASA_TO_SD::EXTENDED_SEARCH_INFO_UPDATE: {
      auto* update = static_cast<ASA_TO_SD::ExtendedSearchInfoUpdate*>(message.payload);
      {
        std::lock_guard<std::mutex> lock(mutex);
        search_info.Apply(*update);
      }
      delete update;
      break;
    }
    case ASA_TO_SD::SEARCH_FAILED: {
      // The algorithm could not answer; the search ends as failed.
      auto* notice = static_cast<SearchFailedNotice*>(message.payload);
      // The text is copied out before the notice is deleted.
      SearchFailed failure{notice->message};
      delete notice;
      throw failure;
    }
    default:
      CHECKED_ASSERT(false, "Not implemented");
  }
}

}  // namespace ZoraxSearch
