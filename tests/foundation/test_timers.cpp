#include "foundation/timers.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <thread>
#include <vector>

#include "foundation/logfile.h"
#include "foundation/thread_names.h"
#include "foundation_test_support.h"

using FoundationTest::ReadFile;
using FoundationTest::StdoutCapture;
using FoundationTest::TempDirectory;

namespace {

class TimerOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { FoundationTest::OpenFreshGlobalLog(path); }
  void TearDown() override {
    std::lock_guard<std::recursive_mutex> lock(logfile.output_mutex);
    logfile.Close();
  }
  std::string Logged() {
    {
      std::lock_guard<std::recursive_mutex> lock(logfile.output_mutex);
      logfile.FlushFile();
    }
    const std::string text = ReadFile(path);
    return text.substr(text.find('\n') + 1);
  }

  TempDirectory directory;
  std::string path = directory.File("timer.log");
};

}  // namespace

TEST(Stopwatch, StartsAtTheCurrentTimeAndRestarts) {
  Stopwatch watch;
  EXPECT_TRUE(watch.StartTime().set);
  EXPECT_GE(watch.ElapsedMilliseconds(), 0);
  const TimePoint first = watch.StartTime();
  watch.Restart();
  EXPECT_GE(watch.StartTime().nanoseconds, first.nanoseconds);
  EXPECT_GE(watch.ElapsedMilliseconds(), 0);
  // Copies keep the start mark.
  const Stopwatch copy = watch;
  EXPECT_EQ(copy.StartTime().nanoseconds, watch.StartTime().nanoseconds);
}

TEST_F(TimerOutputTest, MessagesGoToTheLogOnlyWithoutConsoleFlag) {
  StdoutCapture out;
  ScopedActivityTimer::PrintStarted("load", false);
  ScopedActivityTimer::PrintFinished("load", 500, false);
  ScopedActivityTimer::PrintFinished("load", 1000, false);
  ScopedActivityTimer::PrintFinished("load", 2000000, false);
  ScopedActivityTimer::PrintFinished("load", 1234567, false);
  const std::string console = out.Text();
  out.Restore();
  EXPECT_EQ(console, "");
  EXPECT_EQ(Logged(),
            "Starting: 'load'\n"
            "Finished: 'load' (took 500 ns)\n"
            "Finished: 'load' (took 1000 ns)\n"
            "Finished: 'load' (took 2000000 ns, which is equivalent to 2ms)\n"
            "Finished: 'load' (took 1234567 ns, which is equivalent to 1.2ms)\n");
  EXPECT_TRUE(logfile.PrintToStdout());
}

TEST_F(TimerOutputTest, ScopedTimerAnnouncesAndReportsOnBothDestinations) {
  StdoutCapture out;
  { ScopedActivityTimer timer("build tables", true); }
  const std::string console = out.Text();
  out.Restore();
  const std::regex messages(
      "Starting: 'build tables'\nFinished: 'build tables' \\(took [0-9]+ ns(, which is equivalent to "
      "[^)]+)?\\)\n");
  EXPECT_TRUE(std::regex_match(console, messages)) << console;
  EXPECT_EQ(Logged(), console);
  EXPECT_TRUE(logfile.PrintToStdout());
}

TEST(ThreadNames, EachThreadKeepsItsOwnNumberedName) {
  const std::string& mine = CurrentThreadName();
  EXPECT_EQ(&CurrentThreadName(), &mine);
  EXPECT_EQ(CurrentThreadName(std::this_thread::get_id()), mine);
  const std::regex form("thread #[1-9][0-9]*");
  EXPECT_TRUE(std::regex_match(mine, form)) << mine;

  std::vector<std::string> names(4);
  std::vector<std::thread> threads;
  for (auto& name : names) {
    threads.emplace_back([&name] { name = CurrentThreadName(); });
  }
  for (auto& t : threads) t.join();
  std::set<std::string> distinct(names.begin(), names.end());
  distinct.insert(mine);
  EXPECT_EQ(distinct.size(), 5u);
  // A thread that asks after mine gets a higher number.
  const int my_number = std::stoi(mine.substr(8));
  for (const auto& name : names) EXPECT_GT(std::stoi(name.substr(8)), my_number) << name;
}
