// Test doubles for the search driver: a scripted algorithm whose answers are
// chosen per root move, and a client that records every callback.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/move_generator.h"
#include "board/move_notation.h"
#include "board/user_board.h"
#include "search/abstract_search_alg.h"
#include "search/search.h"
#include "search/search_client.h"
#include "search/search_info.h"

namespace ZoraxTest {

using namespace ZoraxSearch;

// Applies SearchStatistics updates: nodes under the current depth.
class ScriptedSearchInfo : public SearchInfo {
 public:
  using SearchInfo::SearchInfo;
  std::shared_ptr<SearchInfo> Clone() const override {
    return std::shared_ptr<SearchInfo>(new ScriptedSearchInfo(*this));
  }
  void Apply(const ASA_TO_SD::ExtendedSearchInfoUpdate& update) override {
    if (auto* statistics = dynamic_cast<const SearchStatistics*>(&update))
      AddNodeCount(statistics->nodes, GetDepth());
  }

 private:
  ScriptedSearchInfo(const ScriptedSearchInfo& other) = default;
};

// Every request and how it was answered.
struct ScriptedRequest {
  bool refutation;
  Move move;
  int depth;
  int score;  // the refutation test value, or the window's low end
  ScoreWindow window;
};

// Answers each request at once (or after a delay) from the value of its root
// move: a full-window search gives ClassifyAgainstWindow(value), a refutation
// test says refuted when value <= score.
class ScriptedSearchAlg : public AbstractSearchAlg {
 public:
  // Value of a root move at a depth; default 0.
  std::function<int(Move, int)> value = [](Move, int) { return 0; };
  // When set, the answer of the re-search of a candidate (window low end > -32767).
  std::function<int(Move, int)> research_value;
  // Milliseconds each answer takes at a depth; the wait ends early when the
  // abort flag is raised, which is answered with SEARCH_INTERRUPTED.
  std::function<int(int)> delay_ms = [](int) { return 0; };
  // Requests at this depth fail with SEARCH_FAILED (0: never).
  int fail_at_depth = 0;
  // StartSearch throws.
  bool throw_on_start = false;
  // Nodes reported before each answer.
  std::uint64_t nodes_per_request = 0;

  ~ScriptedSearchAlg() override { Stop(); }

  void RegisterHashtables(HashtableScope&, std::uint64_t) override {}
  void FetchHashtables(HashtableScope&) override {}

  std::shared_ptr<SearchInfo> StartSearch(const SearchRequest& request, const UserBoard& game,
                                          const RootMoveList& root_moves) override {
    if (throw_on_start) throw std::runtime_error("cannot start");
    Stop();
    ++searches_started;
    thread = std::thread([this] { Serve(); });
    return std::make_shared<ScriptedSearchInfo>(request, game, root_moves);
  }

  void Stop() override {
    if (thread.joinable()) thread.join();
  }

  std::vector<ScriptedRequest> Requests() {
    std::lock_guard<std::mutex> lock(mutex);
    return requests;
  }
  bool ThreadRunning() const { return thread.joinable(); }
  std::atomic<int> searches_started{0};
  std::atomic<bool> saw_abort_flag{false};

 private:
  // Waits the delay; false when the abort flag ended it.
  bool Think(int depth) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay_ms(depth));
    for (;;) {
      if (interrupt_handler && interrupt_handler->IsAborted()) {
        saw_abort_flag = true;
        return false;
      }
      if (std::chrono::steady_clock::now() >= end) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  void Serve() {
    auto channels = communication;
    for (;;) {
      TaggedMessage message = channels->to_algorithm.Receive();
      if (message.id == SD_TO_ASA::SHUTDOWN) {
        if (nodes_per_request != 0) {
          auto* totals = new SearchStatistics();
          totals->nodes = 1;
          channels->to_driver.Post(ASA_TO_SD::EXTENDED_SEARCH_INFO_UPDATE,
                                   static_cast<ASA_TO_SD::ExtendedSearchInfoUpdate*>(totals));
        }
        return;
      }
      Move move;
      int depth;
      bool refutation = message.id == SD_TO_ASA::START_REFUTATION_SEARCH;
      int score = 0;
      ScoreWindow window{};
      if (refutation) {
        auto* request = static_cast<RefutationSearchRequest*>(message.payload);
        move = request->move;
        depth = request->depth;
        score = request->score;
      } else {
        auto* request = static_cast<FullWindowSearchRequest*>(message.payload);
        move = request->move;
        depth = request->depth;
        window = request->window;
        score = window.low;
      }
      DestroyPayload(message);
      {
        std::lock_guard<std::mutex> lock(mutex);
        requests.push_back({refutation, move, depth, score, window});
      }
      if (nodes_per_request != 0)
        channels->to_driver.Post(
            ASA_TO_SD::UPDATE_SEARCHED_NODES,
            new SearchedNodesUpdate{nodes_per_request, static_cast<std::uint8_t>(depth)});
      if (depth == fail_at_depth) {
        channels->to_driver.Post(ASA_TO_SD::SEARCH_FAILED,
                                 new SearchFailedNotice{move, "worker ran out of memory"});
        continue;
      }
      if (!Think(depth)) {
        channels->to_driver.Post(ASA_TO_SD::SEARCH_INTERRUPTED, new SearchInterruptedNotice{move});
        continue;
      }
      const int v = value(move, depth);
      if (refutation) {
        channels->to_driver.Post(ASA_TO_SD::REFUTATION_SEARCH_FINISHED,
                                 new RefutationSearchResult{move, v <= score, {move}});
      } else {
        int answer = v;
        if (window.low > -32767 && research_value) answer = research_value(move, depth);
        channels->to_driver.Post(
            ASA_TO_SD::STANDARD_SEARCH_FINISHED,
            new StandardSearchResult{move, ClassifyAgainstWindow(answer, window), {move}});
      }
    }
  }

  std::thread thread;
  std::mutex mutex;
  std::vector<ScriptedRequest> requests;
};

// Records every callback of the driver as a line of text.
class RecordingClient : public SearchClient, public SearchOutput {
 public:
  // Called by PollInput on the monitor thread; may throw search_aborted_exception.
  std::function<void()> on_poll = [] {};

  void OnSearchFinished(bool aborted) override {
    Record(std::string("finished ") + (aborted ? "aborted" : "normal"));
    ++finished_calls;
    last_aborted = aborted;
  }
  void PollInput() override {
    ++polls;
    on_poll();
  }
  void BufferInput() override { ++buffered; }
  SearchOutput& GetSearchOutput() override { return *this; }

  void OnNewDepth(int depth) override { Record("depth " + std::to_string(depth)); }
  void OnIterationFinished(const SearchInfo& info) override {
    Record("iteration " + (info.GetBestMove() ? info.GetBestMove()->text : std::string("-")) + " " +
           std::to_string(info.GetScore()));
  }
  void OnNewBestMove(const std::string& text) override { Record("candidate " + text); }
  void OnSearchInstability() override { Record("instability"); }
  void PrintSearchStatistics(const SearchInfo& info) override {
    Record("statistics " + std::to_string(info.GetNodeCounts()[0]));
  }

  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> lock(mutex);
    return events;
  }
  std::atomic<int> finished_calls{0};
  std::atomic<int> polls{0};
  std::atomic<int> buffered{0};
  std::atomic<bool> last_aborted{false};

 private:
  void Record(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back(line);
  }
  std::mutex mutex;
  std::vector<std::string> events;
};

// The move of a SAN text in the game's current position.
inline Move MoveOf(const UserBoard& game, const std::string& text) {
  return game.ParseMove(text);
}

}  // namespace ZoraxTest
