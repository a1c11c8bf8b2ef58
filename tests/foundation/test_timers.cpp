/*
 * Tests the timing helpers and thread naming: Stopwatch is checked only against TimePoint readings
 * taken around it, ScopedActivityTimer's messages are captured both from stdout and from a fresh
 * global log opened by the fixture, and thread names are compared across threads. The fixture
 * opens the log before each test, flushes and reads it back on request and closes it afterwards,
 * holding the log's output mutex whenever it touches the file.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "foundation/logfile.h"
#include "foundation/thread_names.h"
#include "foundation/timers.h"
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
  // Flushes under the log's mutex so every buffered message is in the file, then drops the first
  // line, so tests compare only the messages they caused.
  std::string Logged() {
    {
      std::lock_guard<std::recursive_mutex> lock(logfile.output_mutex);
      logfile.FlushFile();
    }
    const std::string text = ReadFile(path);
    return text.substr(text.find('\n') + 1);
  }

  // directory is declared before path, so it already exists when path is initialized from it.
  TempDirectory directory;
  std::string path = directory.File("timer.log");
};

}  // namespace

// The stopwatch reads the steady clock of TimePoint: its mark and each reading
// lie between readings of that clock taken just before and just after them.
// Only this order is checked, no duration.
TEST(Stopwatch, MeasuresFromItsStartMarkAndRestarts) {
  const TimePoint before = TimePoint::Now();
  Stopwatch watch;
  const TimePoint after = TimePoint::Now();
  EXPECT_TRUE(watch.StartTime().set);
  EXPECT_GE(watch.StartTime().nanoseconds, before.nanoseconds);
  EXPECT_LE(watch.StartTime().nanoseconds, after.nanoseconds);

  // Waiting until the clock has moved on makes the lower bracket more than
  // zero, so that a watch that reads 0 or counts in other units fails.
  while (MillisecondsBetween(after, TimePoint::Now()) < 20) SleepMilliseconds(5);
  const TimePoint read_before = TimePoint::Now();
  const std::int64_t elapsed = watch.ElapsedMilliseconds();
  const TimePoint read_after = TimePoint::Now();
  EXPECT_GE(elapsed, MillisecondsBetween(after, read_before));
  EXPECT_LE(elapsed, MillisecondsBetween(before, read_after));

  // A restart moves the mark to the present; copies keep their mark.
  const Stopwatch copy = watch;
  const std::int64_t first_mark = watch.StartTime().nanoseconds;
  const TimePoint restart_before = TimePoint::Now();
  watch.Restart();
  const TimePoint restart_after = TimePoint::Now();
  EXPECT_GE(watch.StartTime().nanoseconds, restart_before.nanoseconds);
  EXPECT_LE(watch.StartTime().nanoseconds, restart_after.nanoseconds);
  // Right after a restart the reading cannot exceed the time since just before the restart.
  EXPECT_LE(watch.ElapsedMilliseconds(), MillisecondsBetween(restart_before, TimePoint::Now()));
  EXPECT_EQ(copy.StartTime().nanoseconds, first_mark);
  const TimePoint copy_read = TimePoint::Now();
  // The copy still measures from the old mark, so its reading is at least the time waited earlier.
  EXPECT_GE(copy.ElapsedMilliseconds(), MillisecondsBetween(after, copy_read));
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
  // 500 and 1000 ns print only nanoseconds; longer times add the short form, 2000000 ns as 2ms and
  // 1234567 ns as 1.2ms.
  EXPECT_EQ(Logged(),
            "Starting: 'load'\n"
            "Finished: 'load' (took 500 ns)\n"
            "Finished: 'load' (took 1000 ns)\n"
            "Finished: 'load' (took 2000000 ns, which is equivalent to 2ms)\n"
            "Finished: 'load' (took 1234567 ns, which is equivalent to 1.2ms)\n");
  // The false flag only kept these messages off the console; the log's own stdout setting is still
  // on.
  EXPECT_TRUE(logfile.PrintToStdout());
}

TEST_F(TimerOutputTest, ScopedTimerAnnouncesAndReportsOnBothDestinations) {
  StdoutCapture out;
  { ScopedActivityTimer timer("build tables", true); }
  const std::string console = out.Text();
  out.Restore();
  const std::string start = "Starting: 'build tables'\nFinished: 'build tables' (took ";
  // The elapsed time is unknown, so only the shape is checked: a non-empty run of digits, then
  // either a plain ns) or the equivalent text with at least one character before the closing )\n.
  ASSERT_EQ(console.compare(0, start.size(), start), 0) << console;
  const std::size_t digits_end = console.find_first_not_of("0123456789", start.size());
  ASSERT_GT(digits_end, start.size()) << console;
  const std::string rest = console.substr(digits_end);
  const std::string equivalent = " ns, which is equivalent to ";
  EXPECT_TRUE(rest == " ns)\n" ||
              (rest.compare(0, equivalent.size(), equivalent) == 0 &&
               rest.size() > equivalent.size() + 2 && rest.compare(rest.size() - 2, 2, ")\n") == 0))
      << console;
  // The log receives exactly the console text.
  EXPECT_EQ(Logged(), console);
  EXPECT_TRUE(logfile.PrintToStdout());
}

TEST(ThreadNames, EachThreadKeepsItsOwnNumberedName) {
  const std::string& mine = CurrentThreadName();
  // Every call from one thread returns the same reference, so the name is made once per thread.
  EXPECT_EQ(&CurrentThreadName(), &mine);
  EXPECT_EQ(CurrentThreadName(std::this_thread::get_id()), mine);
  ASSERT_EQ(mine.compare(0, 8, "thread #"), 0) << mine;
  // A name reads thread # followed by a number of at least 1.
  EXPECT_GE(std::stoi(mine.substr(8)), 1) << mine;

  std::vector<std::string> names(4);
  std::vector<std::thread> threads;
  for (auto& name : names) {
    threads.emplace_back([&name] { name = CurrentThreadName(); });
  }
  for (auto& t : threads) t.join();
  std::set<std::string> distinct(names.begin(), names.end());
  distinct.insert(mine);
  // The four new threads and this one all have different names.
  EXPECT_EQ(distinct.size(), 5u);
  // A thread that asks after mine gets a higher number.
  const int my_number = std::stoi(mine.substr(8));
  for (const auto& name : names) EXPECT_GT(std::stoi(name.substr(8)), my_number) << name;
}
