// The search driver with a scripted algorithm: iterative deepening,
// candidates and their restore, the order of the callbacks, interruptions,
// finished games, depth limits and failures.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/exceptions.h"
#include "tests/search/scripted_search_alg.h"

namespace {

using namespace ZoraxTest;

struct DriverFixture : ::testing::Test {
  DriverFixture() {
    auto scripted = std::make_unique<ScriptedSearchAlg>();
    algorithm = scripted.get();
    driver = std::make_unique<Search>(std::move(scripted));
  }

  SearchRequest Request(SEARCH_KIND kind, int max_depth, std::int64_t hard = 0,
                        std::int64_t soft = 0) {
    SearchRequest request;
    request.type = kind;
    request.max_depth = static_cast<std::int16_t>(max_depth);
    request.max_time_limit = hard;
    request.variable_time_limit = soft;
    return request;
  }

  std::vector<std::string> DepthEvents() {
    std::vector<std::string> depths;
    for (const std::string& event : client.Events())
      if (event.rfind("depth ", 0) == 0) depths.push_back(event);
    return depths;
  }

  UserBoard game;
  ScriptedSearchAlg* algorithm;
  std::unique_ptr<Search> driver;
  RecordingClient client;
};

TEST_F(DriverFixture, DepthLimits) {
  struct Case {
    SEARCH_KIND kind;
    int max_depth;
    int iterations;
  };
  // 0 and 79 or more allow depths 1..79; negative runs none.
  const Case cases[] = {{SEARCH_KIND::normal, 1, 1},      {SEARCH_KIND::normal, 3, 3},
                        {SEARCH_KIND::normal, 0, 79},     {SEARCH_KIND::normal, 79, 79},
                        {SEARCH_KIND::normal, 500, 79},   {SEARCH_KIND::normal, -1, 0},
                        {SEARCH_KIND::normal, -32768, 0}, {SEARCH_KIND::puzzle, 2, 2}};
  for (const Case& c : cases) {
    RecordingClient fresh;
    driver->StartSearch(Request(c.kind, c.max_depth), game, &fresh);
    int depths = 0, deepest = 0;
    for (const std::string& event : fresh.Events())
      if (event.rfind("depth ", 0) == 0) {
        ++depths;
        deepest = std::max(deepest, std::stoi(event.substr(6)));
      }
    EXPECT_EQ(depths, c.iterations) << c.max_depth;
    EXPECT_EQ(deepest, c.iterations) << c.max_depth;
    EXPECT_EQ(fresh.finished_calls, 1);
    EXPECT_FALSE(fresh.last_aborted);
    EXPECT_EQ(fresh.Events().back(), "finished normal");
  }
  // A negative depth finishes at once with no best move and score -32767.
  RecordingClient none;
  driver->StartSearch(Request(SEARCH_KIND::normal, -5), game, &none);
  EXPECT_EQ(driver->GetSearchInfo()->GetBestMove(), nullptr);
  EXPECT_EQ(driver->GetSearchInfo()->GetScore(), -32767);
}

TEST_F(DriverFixture, AnalyzeIgnoresTheDepthLimitAndWaitsForACommand) {
  // Analysis runs to depth 79 and then waits until a command stops it.
  std::atomic<int> polls_after_depth{0};
  client.on_poll = [&] {
    auto info = driver->GetSearchInfo();
    if (info->GetDepth() == 79 && info->GetMovesLeft() == 0 && ++polls_after_depth == 2)
      throw search_aborted_exception{false};
  };
  driver->StartSearch(Request(SEARCH_KIND::analyze, 2), game, &client);
  EXPECT_EQ(DepthEvents().size(), 79u);
  EXPECT_FALSE(client.last_aborted);
  EXPECT_EQ(polls_after_depth, 2);
}

TEST_F(DriverFixture, CandidateBecomesBestAndCallbacksComeInOrder) {
  const Move e4 = MoveOf(game, "e4"), d4 = MoveOf(game, "d4");
  // The first root move scores 10; d4 scores 30 at every depth.
  algorithm->value = [&](Move m, int) { return m == d4 ? 30 : 10; };
  driver->StartSearch(Request(SEARCH_KIND::normal, 2), game, &client);

  auto info = driver->GetSearchInfo();
  ASSERT_NE(info->GetBestMove(), nullptr);
  EXPECT_EQ(info->GetBestMove()->move, d4);
  EXPECT_EQ(info->GetScore(), 30);
  EXPECT_FALSE(info->IsRunning());

  const auto events = client.Events();
  const std::string first =
      game.MoveToText(GenerateLegalMoveList(game.CurrentBoard())[0], DefaultNotationStyle());
  // Depth 1: first move 10, then d4 is a candidate and confirmed at 30.
  std::vector<std::string> expected = {
      "depth 1", "iteration " + first + " 10", "candidate d4", "iteration d4 30",
      // Depth 2: d4 is searched first and stays best.
      "depth 2", "iteration d4 30", "statistics 0", "finished normal"};
  EXPECT_EQ(events, expected);
  // d4 leads the root moves from depth 2 on; the other moves are tested
  // against the best score with refutation searches.
  const auto requests = algorithm->Requests();
  int depth2_full = 0;
  for (const auto& r : requests) {
    if (r.depth == 2 && !r.refutation) {
      ++depth2_full;
      EXPECT_EQ(r.move, d4);
    }
    if (r.refutation && r.depth == 2) {
      EXPECT_EQ(r.score, 30);
    }
  }
  EXPECT_EQ(depth2_full, 1);
  EXPECT_NE(e4, d4);
}

TEST_F(DriverFixture, FailedCandidateIsRestored) {
  const Move d4 = MoveOf(game, "d4"), nf3 = MoveOf(game, "Nf3");
  // d4 passes its refutation test, but its re-search answers below the window.
  algorithm->value = [&](Move m, int) { return m == d4 ? 50 : 10; };
  algorithm->research_value = [&](Move m, int) { return m == d4 ? 5 : 10; };
  driver->StartSearch(Request(SEARCH_KIND::normal, 1), game, &client);

  auto info = driver->GetSearchInfo();
  const Move first = GenerateLegalMoveList(game.CurrentBoard())[0];
  EXPECT_EQ(info->GetBestMove()->move, first);
  EXPECT_EQ(info->GetScore(), 10);
  ASSERT_EQ(info->GetPrincipalVariation().size(), 1u);
  EXPECT_EQ(info->GetPrincipalVariation()[0], first);
  // The failed candidate stays second in the root moves.
  EXPECT_EQ(driver->GetRootMoves()[0].move, first);
  EXPECT_EQ(driver->GetRootMoves()[1].move, d4);
  const auto events = client.Events();
  EXPECT_NE(std::find(events.begin(), events.end(), "candidate d4"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "instability"), events.end());
  EXPECT_EQ(std::count(events.begin(), events.end(), "instability"), 1);
  EXPECT_NE(nf3, d4);
}

TEST_F(DriverFixture, CandidateFailingHighBecomesBestWithTopScore) {
  const Move e4 = MoveOf(game, "e4");
  algorithm->value = [&](Move m, int) { return m == e4 ? 40000 : 0; };
  driver->StartSearch(Request(SEARCH_KIND::normal, 1), game, &client);
  auto info = driver->GetSearchInfo();
  EXPECT_EQ(info->GetBestMove()->move, e4);
  EXPECT_EQ(info->GetScore(), 32767);
}

TEST_F(DriverFixture, FirstMoveOutsideTheFullWindowScoresItsEnd) {
  algorithm->value = [](Move, int) { return -40000; };
  driver->StartSearch(Request(SEARCH_KIND::normal, 1), game, &client);
  EXPECT_EQ(driver->GetSearchInfo()->GetScore(), -32767);
  for (const auto& r : algorithm->Requests()) {
    if (r.refutation) {
      EXPECT_EQ(r.score, -32767);
    }
  }
}

TEST_F(DriverFixture, SingleLegalMoveSearchesOnlyThatMove) {
  UserBoard check("4k3/8/8/8/8/8/6q1/7K w - - 0 1");
  driver->StartSearch(Request(SEARCH_KIND::normal, 3), check, &client);
  for (const auto& r : algorithm->Requests()) EXPECT_FALSE(r.refutation);
  EXPECT_EQ(algorithm->Requests().size(), 3u);
  EXPECT_EQ(driver->GetSearchInfo()->GetBestMove()->text, "Kxg2");
}

TEST_F(DriverFixture, FinishedGameStartsNothing) {
  const char* finished[] = {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1",       // mate
                            "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",       // stalemate
                            "8/8/4k3/8/8/3K4/8/8 w - - 0 1",        // insufficient material
                            "4k3/8/8/8/8/8/4P3/4K3 w - - 100 80"};  // fifty-move rule
  for (const char* fen : finished) {
    RecordingClient fresh;
    UserBoard over(fen);
    ASSERT_TRUE(over.IsGameOver()) << fen;
    driver->StartSearch(Request(SEARCH_KIND::normal, 0), over, &fresh);
    EXPECT_EQ(fresh.Events(), std::vector<std::string>{"finished aborted"}) << fen;
    EXPECT_EQ(algorithm->searches_started, 0);
    auto info = driver->GetSearchInfo();
    EXPECT_EQ(info->GetNumberOfRootMoves(), 0);
    EXPECT_FALSE(info->IsRunning());
    EXPECT_EQ(info->GetBestMove(), nullptr);
  }
  // A result recorded by a command counts as well.
  UserBoard resigned;
  resigned.CurrentState().result = 1;
  resigned.CurrentState().reason = 1;
  RecordingClient fresh;
  driver->StartSearch(Request(SEARCH_KIND::analyze, 0), resigned, &fresh);
  EXPECT_TRUE(fresh.last_aborted);
}

TEST_F(DriverFixture, CommandAbortDiscardsTheResult) {
  // From depth 2 on, a root move takes far longer than the two polls, so the
  // abort always finds the algorithm thinking; the second poll aborts.
  algorithm->delay_ms = [](int depth) { return depth >= 2 ? 60000 : 0; };
  std::atomic<int> polls{0};
  client.on_poll = [&] {
    if (++polls == 2) throw search_aborted_exception{true};
  };
  driver->StartSearch(Request(SEARCH_KIND::normal, 0), game, &client);
  EXPECT_TRUE(client.last_aborted);
  EXPECT_EQ(client.finished_calls, 1);
  EXPECT_TRUE(algorithm->saw_abort_flag);
  EXPECT_FALSE(algorithm->ThreadRunning());
  EXPECT_FALSE(driver->GetSearchInfo()->IsRunning());
  // The interrupted root move is no longer in progress.
  EXPECT_TRUE(driver->GetSearchInfo()->GetMovesInProgress().empty());
}

TEST_F(DriverFixture, StopKeepsTheResult) {
  const Move d4 = MoveOf(game, "d4");
  algorithm->value = [&](Move m, int) { return m == d4 ? 30 : 10; };
  algorithm->delay_ms = [](int depth) { return depth >= 3 ? 40 : 0; };
  client.on_poll = [&] {
    if (driver->GetSearchInfo()->GetDepth() >= 3) throw search_aborted_exception{false};
  };
  driver->StartSearch(Request(SEARCH_KIND::normal, 0), game, &client);
  EXPECT_FALSE(client.last_aborted);
  EXPECT_EQ(driver->GetSearchInfo()->GetBestMove()->move, d4);
}

TEST_F(DriverFixture, TimeLimitStopsANormalSearchButNeverTheFirstIteration) {
  // The first iteration outlasts the hard limit: nothing stops it. The
  // second never ends by itself; the monitor stops it on time.
  algorithm->delay_ms = [](int depth) { return depth == 1 ? 10 : 1000000; };
  driver->StartSearch(Request(SEARCH_KIND::normal, 0, 100, 0), game, &client);
  EXPECT_FALSE(client.last_aborted);
  EXPECT_EQ(DepthEvents().size(), 2u);
  ASSERT_NE(driver->GetSearchInfo()->GetBestMove(), nullptr);
  EXPECT_EQ(driver->GetSearchInfo()->GetDepth(), 2);
}

TEST_F(DriverFixture, PonderingNeverStopsOnTimeAndPonderHitMakesItNormal) {
  algorithm->delay_ms = [](int depth) { return depth >= 3 ? 30 : 0; };
  std::atomic<bool> hit{false};
  client.on_poll = [&] {
    auto info = driver->GetSearchInfo();
    // Well past the hard limit: still pondering.
    if (!hit && info->GetElapsedMilliseconds() > 400) {
      EXPECT_EQ(info->GetRequest().type, SEARCH_KIND::pondering);
      driver->PonderHit();
      hit = true;
    }
  };
  driver->StartSearch(Request(SEARCH_KIND::pondering, 0, 50, 10), game, &client);
  EXPECT_TRUE(hit);
  EXPECT_FALSE(client.last_aborted);
  auto info = driver->GetSearchInfo();
  EXPECT_EQ(info->GetRequest().type, SEARCH_KIND::normal);
  EXPECT_TRUE(info->GetPonderHitTime().set);
}

TEST_F(DriverFixture, PonderingAtTheDepthLimitWaitsForACommand) {
  std::atomic<int> waits{0};
  client.on_poll = [&] {
    auto info = driver->GetSearchInfo();
    if (info->GetDepth() == 2 && info->GetMovesLeft() == 0 && ++waits == 3)
      throw search_aborted_exception{true};
  };
  driver->StartSearch(Request(SEARCH_KIND::pondering, 2), game, &client);
  EXPECT_EQ(waits, 3);
  EXPECT_TRUE(client.last_aborted);
  EXPECT_EQ(DepthEvents().size(), 2u);
}

TEST_F(DriverFixture, NodeCountsAndTotalsReachTheSearchInfo) {
  algorithm->nodes_per_request = 7;
  driver->StartSearch(Request(SEARCH_KIND::normal, 2), game, &client);
  auto info = driver->GetSearchInfo();
  // 20 root moves: one full-window search and 19 refutation tests per depth.
  const auto& counts = info->GetNodeCounts();
  ASSERT_GE(counts.size(), 3u);
  EXPECT_EQ(counts[1], 20u * 7);
  EXPECT_EQ(counts[2], 20u * 7 + 1);  // the totals update arrives at depth 2
  EXPECT_EQ(counts[0], counts[1] + counts[2]);
  EXPECT_EQ(client.Events()[client.Events().size() - 2], "statistics 281");
}

TEST_F(DriverFixture, AlgorithmFailureIsAnErrorNotAMoveAndTheNextSearchWorks) {
  algorithm->fail_at_depth = 2;
  try {
    driver->StartSearch(Request(SEARCH_KIND::normal, 0), game, &client);
    FAIL() << "no error";
  } catch (const ErrorCommand& error) {
    EXPECT_EQ(std::string(error.what()), "Error (search failed): worker ran out of memory");
  }
  EXPECT_TRUE(client.last_aborted);
  EXPECT_EQ(client.finished_calls, 1);
  EXPECT_FALSE(algorithm->ThreadRunning());

  algorithm->fail_at_depth = 0;
  RecordingClient next;
  driver->StartSearch(Request(SEARCH_KIND::normal, 2), game, &next);
  EXPECT_FALSE(next.last_aborted);
  EXPECT_EQ(next.finished_calls, 1);

  // An algorithm that cannot start its search fails the same way.
  algorithm->throw_on_start = true;
  RecordingClient failing;
  EXPECT_THROW(driver->StartSearch(Request(SEARCH_KIND::normal, 2), game, &failing), ErrorCommand);
  EXPECT_TRUE(failing.last_aborted);
  algorithm->throw_on_start = false;
  RecordingClient after;
  driver->StartSearch(Request(SEARCH_KIND::normal, 1), game, &after);
  EXPECT_FALSE(after.last_aborted);
}

TEST_F(DriverFixture, SettingsAreStoredForTheAlgorithm) {
  driver->SetNumberOfCores(-1);
  driver->SetContempt(-25);
  driver->SetPersonality(7);
  EXPECT_EQ(algorithm->GetNumberOfCores(), 65535);
  EXPECT_EQ(algorithm->GetContempt(), -25);
  EXPECT_EQ(driver->GetPersonality(), 7);
  // The contempt seen from the side not to move is negated.
  driver->StartSearch(Request(SEARCH_KIND::normal, 1), game, &client);
  EXPECT_EQ(algorithm->GetContemptFor(0), -25);
  EXPECT_EQ(algorithm->GetContemptFor(1), 25);
}

}  // namespace
