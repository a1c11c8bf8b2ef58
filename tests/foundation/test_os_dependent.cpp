#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/time.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <iostream>

#include "foundation/logfile.h"
#include "foundation/os_dependent.h"
#include "foundation_test_support.h"

using FoundationTest::ReadFile;
using FoundationTest::TempDirectory;

namespace {

// A failed check inside a child process.
struct ChildCheckFailed {};

// Checks inside a child process: report on standard error and end the child
// (through ExitWithStatusOf) with status 1.
#define CHILD_CHECK(condition)                                      \
  do {                                                              \
    if (!(condition)) {                                             \
      std::fprintf(stderr, "child check failed: %s\n", #condition); \
      std::fflush(stderr);                                          \
      throw ChildCheckFailed{};                                     \
    }                                                               \
  } while (false)

// Runs the body of a death-test child and ends the child with its status (1
// after a failed check) once the body's locals, temporary directories
// included, are destroyed: std::exit does not unwind the stack.
template <typename Body>
[[noreturn]] void ExitWithStatusOf(Body body) {
  int status = 1;
  try {
    status = body();
  } catch (const ChildCheckFailed&) {
  }
  std::exit(status);
}

// Replaces standard input by a pipe that holds the given text; the write end
// stays open unless close_input is set, so that no end of input is seen.
void StdinFromPipe(const std::string& text, bool close_input) {
  int fds[2];
  CHILD_CHECK(pipe(fds) == 0);
  CHILD_CHECK(write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()));
  if (close_input) close(fds[1]);
  if (fds[0] != 0) {
    CHILD_CHECK(dup2(fds[0], 0) == 0);
    close(fds[0]);
  }
  ResetInput();
}

std::string GlobalLogText(const std::string& path) {
  {
    std::lock_guard<std::recursive_mutex> lock(logfile.output_mutex);
    logfile.FlushFile();
  }
  const std::string text = ReadFile(path);
  return text.substr(text.find('\n') + 1);
}

// CI may start the tests with standard input closed; descriptor 0 is then
// filled before anything else opens a file, so that no file or pipe of the
// tests (or of the death-test machinery) becomes descriptor 0 by chance.
const bool stdin_descriptor_filled = [] {
  if (fcntl(0, F_GETFD) == -1) open("/dev/null", O_RDONLY);
  return true;
}();

}  // namespace

TEST(OsDependent, SquareOperationsPassTheSelfTest) {
  SelfTestBitTwiddling();
}

TEST(CheckedAssert, ReportsTheFailureAndAborts) {
  EXPECT_EXIT(
      {
        dup2(2, 1);  // the report goes to standard output
        const int limit = 3;
        CHECKED_ASSERT(limit == 4, "limit is " + std::to_string(limit));
      },
      ::testing::KilledBySignal(SIGABRT),
      "^CHECKED_ASSERT failed:\nlimit == 4\nfile: .*test_os_dependent\\.cpp, line: [0-9]+\nlimit "
      "is 3\n\n$");
}

TEST(CheckedAssert, EvaluatesTheConditionOnceAndTheMessageOnlyOnFailure) {
  int evaluations = 0;
  int messages = 0;
  auto message = [&] {
    ++messages;
    return std::string("never");
  };
  CHECKED_ASSERT(++evaluations == 1, message());
  EXPECT_EQ(evaluations, 1);
  EXPECT_EQ(messages, 0);
}

TEST(TimePoint, MillisecondsBetweenTruncatesTowardZero) {
  const struct {
    std::int64_t earlier;
    std::int64_t later;
    std::int64_t ms;
  } cases[] = {{0, 1999999, 1},        {1999999, 0, -1}, {5, 5, 0},
               {0, 999999, 0},         {1000000, 0, -1}, {-3000000, 3000000, 6},
               {100, 2000000100, 2000}};
  for (const auto& c : cases) {
    EXPECT_EQ(MillisecondsBetween(TimePoint{c.earlier, false}, TimePoint{c.later, true}), c.ms);
  }
  const TimePoint first = TimePoint::Now();
  TimePoint second;
  EXPECT_FALSE(second.set);
  second.SetToNow();
  EXPECT_TRUE(first.set && second.set);
  EXPECT_GE(second.nanoseconds, first.nanoseconds);
}

TEST(OsDependent, TerminalSizeFallsBackWithoutATerminal) {
  FoundationTest::StdoutCapture redirected;
  const int rows = GetTerminalRows();
  const int columns = GetTerminalColumns();
  redirected.Restore();
  EXPECT_EQ(rows, 24);
  EXPECT_EQ(columns, 79);
}

TEST(OsDependent, FileExistsAndProcessId) {
  TempDirectory directory;
  FoundationTest::WriteFile(directory.File("present"), "x");
  EXPECT_TRUE(FileExists(directory.File("present")));
  EXPECT_FALSE(FileExists(directory.File("absent")));
  EXPECT_FALSE(FileExists(""));
  EXPECT_EQ(GetProcessIdText(), std::to_string(getpid()));
}

TEST(ExecutableDirectory, DirectoryPartOfTheProgramPath) {
  char real[PATH_MAX];
  ASSERT_NE(realpath(ZORAX_BINARY_DIR "/tests", real), nullptr);
  const struct {
    const char* program;
    std::string directory;
  } cases[] = {{"engine", real},      {"./engine", "."},
               {"/engine", "/"},      {"/opt/chess/bin/engine", "/opt/chess/bin"},
               {"bin/engine", "bin"}, {"../x/engine", "../x"}};
  for (const auto& c : cases)
    EXPECT_EQ(ComputeExecutableDirectory(c.program), c.directory) << c.program;
}

TEST(ExecutableDirectory, FirstCallFixesTheDirectory) {
  EXPECT_EXIT(ExitWithStatusOf(([] {
                CHILD_CHECK(GetExecutableDirectory("/opt/chess/bin/engine") == "/opt/chess/bin");
                CHILD_CHECK(GetExecutableDirectory("/other/place/engine") == "/opt/chess/bin");
                return 0;
              })),
              ::testing::ExitedWithCode(0), "");
}

TEST(InputLines, ReadsLinesEchoesThemAndReadsQuitAtTheEnd) {
  EXPECT_EXIT(ExitWithStatusOf(([] {
                TempDirectory directory;
                FoundationTest::OpenFreshGlobalLog(directory.File("input.log"));
                StdinFromPipe("new\r\nusermove e2e4\nlast", true);
                CHILD_CHECK(ReadInputLine() == "new\r");
                CHILD_CHECK(ReadInputLine() == "usermove e2e4");
                CHILD_CHECK(ReadInputLine() == "last");
                CHILD_CHECK(ReadInputLine() == "quit");
                CHILD_CHECK(ReadInputLine() == "quit");
                CHILD_CHECK(GlobalLogText(directory.File("input.log")) ==
                            "Zorax received input: new\r\n"
                            "Zorax received input: usermove e2e4\n"
                            "Zorax received input: last\n");
                return 0;
              })),
              ::testing::ExitedWithCode(0), "");
}

TEST(InputLines, TwoCommandsInOneWriteAreBothSeenWithoutBlocking) {
  EXPECT_EXIT(ExitWithStatusOf(([] {
                StdinFromPipe("force\ngo\n", false);
                std::string line = "unchanged";
                CHILD_CHECK(IsInputAvailable());
                CHILD_CHECK(TryReadInputLine(line) && line == "force");
                // The second line now waits in the reader's buffer, not in the pipe.
                CHILD_CHECK(IsInputAvailable());
                CHILD_CHECK(TryReadInputLine(line) && line == "go");
                CHILD_CHECK(!IsInputAvailable());
                CHILD_CHECK(!TryReadInputLine(line) && line == "go");
                return 0;
              })),
              ::testing::ExitedWithCode(0), "");
}

TEST(InputLines, RawModeIsSwitchedOnceAndLoggedOnce) {
  EXPECT_EXIT(
      ExitWithStatusOf(([] {
        TempDirectory directory;
        FoundationTest::OpenFreshGlobalLog(directory.File("raw.log"));
        StdinFromPipe("ping 1\nping 2\n", false);
        FoundationTest::StdoutCapture out;
        SetStdinRawMode();
        SetStdinRawMode();
        // Unbuffered input still reads line by line without losing the second line.
        std::string line;
        CHILD_CHECK(TryReadInputLine(line) && line == "ping 1");
        CHILD_CHECK(TryReadInputLine(line) && line == "ping 2");
        CHILD_CHECK(!IsInputAvailable());
        CHILD_CHECK(out.Text().empty());
        CHILD_CHECK(GlobalLogText(directory.File("raw.log")) ==
                    "Stdin has been set to raw mode (OS: Unix compatible). (not sent to xboard)\n"
                    "Zorax received input: ping 1\n"
                    "Zorax received input: ping 2\n");
        return 0;
      })),
      ::testing::ExitedWithCode(0), "");
}

TEST(InputLines, RawModeKeepsLinesThatTheStreamAlreadyHolds) {
  EXPECT_EXIT(ExitWithStatusOf(([] {
                StdinFromPipe("xboard\nprotover 2\naccepted san\n", true);
                CHILD_CHECK(ReadInputLine() == "xboard");
                SetStdinRawMode();
                CHILD_CHECK(ReadInputLine() == "protover 2");
                CHILD_CHECK(ReadInputLine() == "accepted san");
                CHILD_CHECK(ReadInputLine() == "quit");
                return 0;
              })),
              ::testing::ExitedWithCode(0), "");
}

// A one-shot timer of the monotonic clock, armed on construction. A sleep of
// the same length started after it must not end before the timer has fired:
// the test compares two kernel timers, it asserts no duration.
class ArmedTimer {
 public:
  explicit ArmedTimer(int milliseconds) : fd(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK)) {
    itimerspec once{};
    once.it_value.tv_sec = milliseconds / 1000;
    once.it_value.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    armed = fd >= 0 && timerfd_settime(fd, 0, &once, nullptr) == 0;
  }
  ~ArmedTimer() {
    if (fd >= 0) close(fd);
  }
  ArmedTimer(const ArmedTimer&) = delete;
  ArmedTimer& operator=(const ArmedTimer&) = delete;
  bool Armed() const { return armed; }
  bool Fired() const {
    std::uint64_t expirations = 0;
    return read(fd, &expirations, sizeof expirations) == ssize_t{sizeof expirations} &&
           expirations > 0;
  }

 private:
  int fd;
  bool armed = false;
};

// Zero and negative counts return; otherwise whole seconds and the rest both
// count (1020 is one second and 20 ms).
TEST(OsDependent, SleepOutlastsATimerOfTheSameLength) {
  SleepMilliseconds(0);
  SleepMilliseconds(-5);
  for (int milliseconds : {30, 1020}) {
    const ArmedTimer timer(milliseconds);
    ASSERT_TRUE(timer.Armed());
    SleepMilliseconds(milliseconds);
    EXPECT_TRUE(timer.Fired()) << milliseconds;
  }
}

volatile std::sig_atomic_t alarms = 0;
void CountAlarm(int) {
  alarms = alarms + 1;
}

// Signals that interrupt the sleep every 5 ms do not shorten it.
TEST(OsDependent, SleepResumesAfterSignals) {
  EXPECT_EXIT(ExitWithStatusOf(([] {
                struct sigaction action {};
                action.sa_handler = CountAlarm;
                sigemptyset(&action.sa_mask);
                action.sa_flags = 0;  // no SA_RESTART: nanosleep fails with EINTR
                CHILD_CHECK(sigaction(SIGALRM, &action, nullptr) == 0);
                itimerval every_5ms{{0, 5000}, {0, 5000}};
                CHILD_CHECK(setitimer(ITIMER_REAL, &every_5ms, nullptr) == 0);
                const ArmedTimer timer(80);
                CHILD_CHECK(timer.Armed());
                SleepMilliseconds(80);
                const bool fired = timer.Fired();
                itimerval off{};
                setitimer(ITIMER_REAL, &off, nullptr);
                CHILD_CHECK(alarms > 0);  // the sleep was interrupted
                CHILD_CHECK(fired);
                return 0;
              })),
              ::testing::ExitedWithCode(0), "");
}
