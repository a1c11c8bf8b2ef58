// The monitor thread through the real driver: the puzzle cap, a hard limit
// shorter than the poll interval, input during a search, the wake-up at
// shutdown, and the broken invariant of a monitor destroyed without a
// shutdown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "search/shutdown_handler_thread.h"
#include "tests/search/scripted_search_alg.h"

namespace {

using namespace ZoraxTest;

SearchRequest Request(SEARCH_KIND kind, int depth = 0, std::int64_t hard = 0,
                      std::int64_t soft = 0) {
  SearchRequest request;
  request.type = kind;
  request.max_depth = static_cast<std::int16_t>(depth);
  request.max_time_limit = hard;
  request.variable_time_limit = soft;
  return request;
}

TEST(SearchMonitor, PuzzleSearchIsCappedAndReadsNoInput) {
  auto scripted = std::make_unique<ScriptedSearchAlg>();
  ScriptedSearchAlg* algorithm = scripted.get();
  Search driver(std::move(scripted));
  // The second iteration never ends by itself and no time limit is set.
  algorithm->delay_ms = [](int depth) { return depth >= 2 ? 1000000 : 0; };
  RecordingClient client;
  UserBoard game;
  driver.StartSearch(Request(SEARCH_KIND::puzzle), game, &client);
  EXPECT_FALSE(client.last_aborted);  // stopped, result kept
  EXPECT_EQ(client.polls, 0);
  // What arrives is taken in without being executed.
  EXPECT_GT(client.buffered, 0);
  EXPECT_GT(driver.GetSearchInfo()->GetElapsedMilliseconds(), 3000);
  EXPECT_NE(driver.GetSearchInfo()->GetBestMove(), nullptr);
}

TEST(SearchMonitor, AShortHardLimitIsNotRoundedUpToThePollInterval) {
  // A hard limit far below the poll interval: the check that stops the
  // search comes at the limit, not at the next regular poll. The bound is
  // generous (the poll interval itself); a loaded machine may delay a
  // thread now and then, so one run of three within it is enough.
  auto scripted = std::make_unique<ScriptedSearchAlg>();
  ScriptedSearchAlg* algorithm = scripted.get();
  Search driver(std::move(scripted));
  algorithm->delay_ms = [](int depth) { return depth >= 2 ? 1000000 : 0; };
  UserBoard game;
  const std::int64_t limit = 20;
  std::vector<std::int64_t> stops;
  for (int run = 0; run < 3; ++run) {
    RecordingClient client;
    driver.StartSearch(Request(SEARCH_KIND::normal, 0, limit, 0), game, &client);
    EXPECT_FALSE(client.last_aborted);  // stopped, result kept
    EXPECT_TRUE(algorithm->saw_abort_flag);
    const std::int64_t elapsed = driver.GetSearchInfo()->GetElapsedMilliseconds();
    EXPECT_GE(elapsed, limit);
    stops.push_back(elapsed);
    if (elapsed < ShutdownHandlerThread::POLL_INTERVAL_MS) break;
  }
  EXPECT_LT(*std::min_element(stops.begin(), stops.end()), ShutdownHandlerThread::POLL_INTERVAL_MS)
      << "stops at " << ::testing::PrintToString(stops) << " ms for a limit of " << limit;
}

TEST(SearchMonitor, CommandsRunDuringTheSearchAndTheShutdownWakesTheMonitor) {
  auto scripted = std::make_unique<ScriptedSearchAlg>();
  ScriptedSearchAlg* algorithm = scripted.get();
  Search driver(std::move(scripted));
  UserBoard game;
  // A search that lasts a few polls: input is executed on the monitor thread.
  algorithm->delay_ms = [](int depth) { return depth >= 2 ? 20 : 0; };
  RecordingClient client;
  std::thread::id poll_thread;
  client.on_poll = [&] { poll_thread = std::this_thread::get_id(); };
  driver.StartSearch(Request(SEARCH_KIND::normal, 3), game, &client);
  EXPECT_GT(client.polls, 1);
  EXPECT_NE(poll_thread, std::this_thread::get_id());

  // A search that ends before the first poll: the shutdown ends the wait and
  // the monitor is joined.
  algorithm->delay_ms = [](int) { return 0; };
  RecordingClient quick;
  driver.StartSearch(Request(SEARCH_KIND::normal, 1), game, &quick);
  EXPECT_EQ(quick.finished_calls, 1);
  EXPECT_LE(quick.polls, 1);
}

TEST(SearchMonitor, TheWaitEndsAtAWakeUpOrWhenInputArrives) {
  TimedWaitEvent event;
  // Nothing happens: the wait runs to its deadline.
  EXPECT_FALSE(event.WaitFor(1));
  // A wake-up given before the wait is kept, and taken by it.
  event.WakeOne();
  EXPECT_TRUE(event.WaitFor(60000));
  EXPECT_FALSE(event.WaitFor(1));
  // Input waiting on the descriptor ends the wait; it is left unread.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_FALSE(event.WaitFor(1, fds[0]));
  ASSERT_EQ(write(fds[1], "p", 1), 1);
  EXPECT_TRUE(event.WaitFor(60000, fds[0]));
  EXPECT_TRUE(event.WaitFor(60000, fds[0]));
  char byte = 0;
  EXPECT_EQ(read(fds[0], &byte, 1), 1);
  EXPECT_FALSE(event.WaitFor(1, fds[0]));
  close(fds[0]);
  close(fds[1]);
}

TEST(SearchMonitorDeathTest, DestroyedWithoutShutdownIsABrokenInvariant) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_DEATH(
      {
        ::dup2(2, 1);  // the report goes to standard output
        auto scripted = std::make_unique<ScriptedSearchAlg>();
        ScriptedSearchAlg* algorithm = scripted.get();
        Search driver(std::move(scripted));
        ShutdownHandlerThread* monitor = new ShutdownHandlerThread(driver, *algorithm);
        delete monitor;
      },
      "ShutdownHandlerThread has not been called");
}

}  // namespace
