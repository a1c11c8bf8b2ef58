// A search client for end-to-end tests of the parallel search through the
// real driver: records the callback and every output call; polls nothing.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "board/user_board.h"
#include "search/search.h"
#include "search/search_client.h"
#include "search/search_info.h"
#include "search/zorax3/search_statistics.h"
#include "search/zorax3/zorax3_search_alg_driver.h"

namespace ZoraxTest {

class RecordingSearchOutput : public ZoraxSearch::SearchOutput {
 public:
  void OnNewDepth(int depth) override { depths.push_back(depth); }
  void OnIterationFinished(const ZoraxSearch::SearchInfo& info) override {
    ++iterations_finished;
    // Only the score of the latest finished iteration is kept.
    last_score = info.GetScore();
  }
  void OnNewBestMove(const std::string& text) override { new_best_moves.push_back(text); }
  void OnSearchInstability() override { ++instabilities; }
  void PrintSearchStatistics(const ZoraxSearch::SearchInfo&) override { ++statistics_printed; }

  std::vector<int> depths;
  int iterations_finished = 0;
  int last_score = 0;
  std::vector<std::string> new_best_moves;
  int instabilities = 0;
  int statistics_printed = 0;
};

class RecordingSearchClient : public ZoraxSearch::SearchClient {
 public:
  // Counts the calls and keeps the abort flag of the last one.
  void OnSearchFinished(bool was_aborted) override {
    ++finished_calls;
    aborted = was_aborted;
  }
  // Polls nothing, so no input can stop a search before it reaches its depth.
  void PollInput() override {}
  ZoraxSearch::SearchOutput& GetSearchOutput() override { return output; }

  int finished_calls = 0;
  bool aborted = false;
  RecordingSearchOutput output;
};

// What a finished search found.
struct SearchOutcome {
  bool aborted = false;
  int depth = 0;
  int score = 0;
  std::string best_move;
  std::vector<Move> principal_variation;
  std::string principal_variation_text;
  // The node counts as the search info gives them: the total first, then one per depth.
  std::vector<std::uint64_t> node_counts;
  std::uint32_t stolen_tasks = 0;
};

// This is a static_cast, so the caller must pass a search whose algorithm really is a
// Zorax3SearchAlgDriver.
inline ZoraxSearch::Zorax3Search::Zorax3SearchAlgDriver& DriverOf(ZoraxSearch::Search& search) {
  return static_cast<ZoraxSearch::Zorax3Search::Zorax3SearchAlgDriver&>(search.GetAlgorithm());
}

// Runs one normal search of the position to a fixed depth with the cores.
inline SearchOutcome SearchToDepth(ZoraxSearch::Search& search, const std::string& fen, int depth,
                                   int cores) {
  search.SetNumberOfCores(static_cast<std::int16_t>(cores));
  ZoraxSearch::SearchRequest request;
  request.type = ZoraxSearch::SEARCH_KIND::normal;
  request.max_depth = static_cast<std::int16_t>(depth);
  RecordingSearchClient client;
  // The outcome is read right after StartSearch, from a client destroyed on return, so this relies
  // on StartSearch returning only once the search has finished.
  search.StartSearch(request, UserBoard(fen), &client);
  SearchOutcome outcome;
  outcome.aborted = client.aborted;
  std::shared_ptr<ZoraxSearch::SearchInfo> info = search.GetSearchInfo();
  outcome.depth = info->GetDepth();
  outcome.score = info->GetScore();
  // With no best move, the text stays empty.
  if (info->GetBestMove()) outcome.best_move = info->GetBestMove()->text;
  outcome.principal_variation = info->GetPrincipalVariation();
  outcome.principal_variation_text = info->GetPrincipalVariationText();
  outcome.node_counts = info->GetNodeCounts();
  // Only the parallel search's info carries stolen tasks; any other info leaves the count at 0.
  if (auto* parallel = dynamic_cast<ZoraxSearch::Zorax3Search::Zorax3SearchInfo*>(info.get()))
    outcome.stolen_tasks = parallel->GetStolenTasks();
  return outcome;
}

}  // namespace ZoraxTest
