// Helpers of the serial search tests: a search client that records what the
// driver reports, and one whole search through the real driver.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/move.h"
#include "board/move_notation.h"
#include "board/user_board.h"
#include "foundation/hashtable_controller.h"
#include "search/search.h"
#include "search/search_client.h"
#include "search/search_info.h"
#include "search/serial/minimax_search_alg.h"
#include "search/serial/pure_search_alg_wrapper.h"
#include "search/serial/serial_search.h"

namespace serial_test {

using namespace ZoraxSearch;

// Keeps everything the driver reports so a test can inspect it after the search returns: each
// depth in the order it was announced, each new best-move text, and counts of finished iterations,
// instabilities and statistics prints.
class RecordingOutput : public SearchOutput {
 public:
  void OnNewDepth(int depth) override { depths.push_back(depth); }
  void OnIterationFinished(const SearchInfo&) override { ++iterations; }
  void OnNewBestMove(const std::string& text) override { new_best_moves.push_back(text); }
  void OnSearchInstability() override { ++instabilities; }
  void PrintSearchStatistics(const SearchInfo&) override { ++statistics; }

  std::vector<int> depths;
  int iterations = 0;
  std::vector<std::string> new_best_moves;
  int instabilities = 0;
  int statistics = 0;
};

// Counts OnSearchFinished calls and keeps only the latest abort flag; the mate tests expect
// exactly one call with no abort. PollInput injects nothing, so no client command ever stops a
// search run through this client.
class RecordingClient : public SearchClient {
 public:
  void OnSearchFinished(bool was_aborted) override {
    ++finished;
    aborted = was_aborted;
  }
  void PollInput() override {}
  SearchOutput& GetSearchOutput() override { return output; }

  int finished = 0;
  bool aborted = false;
  RecordingOutput output;
};

// A bisection search over the minimax null-window test.
class MinimaxBisection : public PureMTDSearchAlg {
 public:
  // No tables are registered here, and neither call is forwarded to the inner minimax search.
  void RegisterHashtables(HashtableScope&, std::uint64_t) override {}
  void FetchHashtables(HashtableScope&) override {}
  // Gives the inner minimax this object's wrapper before delegating, and returns the inner
  // search's info as its own.
  std::shared_ptr<SearchInfo> StartSearch(const SearchRequest& request, const UserBoard& game,
                                          const RootMoveList& root_moves) override {
    inner.SetWrapper(GetWrapper());
    return inner.StartSearch(request, game, root_moves);
  }
  // Every null-window test passes through here before reaching the inner search. The mate test
  // requires the count to be positive for the bisection family.
  std::int32_t SearchNullWindow(int bound, Move move, int depth,
                                std::vector<Move>& principal_variation) override {
    ++null_window_searches;
    return inner.SearchNullWindow(bound, move, depth, principal_variation);
  }

  MinimaxSearchAlg inner;
  int null_window_searches = 0;
};

enum class Family { SERIAL_ALPHA_BETA, MINIMAX, BISECTION };

// BISECTION falls into the default branch, as would any other value.
inline std::unique_ptr<PureSearchAlg> MakeAlgorithm(Family family) {
  switch (family) {
    case Family::SERIAL_ALPHA_BETA:
      return std::make_unique<SEARCH>();
    case Family::MINIMAX:
      return std::make_unique<MinimaxSearchAlg>();
    default:
      return std::make_unique<MinimaxBisection>();
  }
}

// A driver over a wrapped serial algorithm with its tables in a controller
// of its own.
struct SerialEngine {
  // The raw pointer is taken before the wrapper moves into the driver; it stays valid while the
  // driver owns the wrapper. Tables are declared under one scope, then allocated all at once, and
  // only then fetched. The default budget is 1 << 20, which is 1048576 bytes.
  explicit SerialEngine(std::unique_ptr<PureSearchAlg> algorithm, std::uint64_t budget = 1 << 20) {
    auto wrapper = std::make_unique<PureSearchAlgWrapper>(std::move(algorithm));
    wrapped = wrapper.get();
    driver = std::make_unique<Search>(std::move(wrapper));
    HashtableScope scope(controller, "/serialtest#1");
    driver->RegisterHashtables(scope, budget);
    controller.AllocateAll();
    driver->FetchHashtables(scope);
  }

  // One search of the position to the depth; the driver's final state.
  std::shared_ptr<SearchInfo> Run(const std::string& fen, int depth) {
    // Each call builds a fresh board and request. Tests read the client's counters right after Run
    // returns, so they rely on StartSearch having run the whole search by then.
    UserBoard game;
    game.SetFEN(fen);
    SearchRequest request;
    request.type = SEARCH_KIND::normal;
    request.max_depth = static_cast<std::int16_t>(depth);
    driver->StartSearch(request, game, &client);
    return driver->GetSearchInfo();
  }

  HashtableController controller;
  // Non-owning; it lets a test reach the algorithm inside the driver, as the bisection counter
  // check does.
  PureSearchAlgWrapper* wrapped = nullptr;
  std::unique_ptr<Search> driver;
  RecordingClient client;
};

// Gives an empty string when the search produced no best move.
inline std::string BestMoveText(const SearchInfo& info) {
  return info.GetBestMove() == nullptr ? std::string() : info.GetBestMove()->text;
}

}  // namespace serial_test
