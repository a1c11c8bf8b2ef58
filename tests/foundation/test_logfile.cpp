/*
 * Tests Logfile and the global logging helpers. Text written before a file opens is buffered and
 * lands after a timestamped header once Open succeeds. Reopening closes the old file, and failed
 * opens keep either the buffer or the file already open. A file held by another process is refused
 * and left untouched. The fork-based tests coordinate through two pipes: the child opens the log,
 * reports a status byte, then blocks until the parent sends a byte back, so the child holds the
 * file for exactly the parent's checks. The fixture's TearDown restores buffering and both print
 * switches, so each global-log test starts from the same settings.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/format.hpp>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "foundation/logfile.h"
#include "foundation_test_support.h"

using FoundationTest::ReadFile;
using FoundationTest::StdoutCapture;
using FoundationTest::TempDirectory;

namespace {

// The prefix every header line is expected to begin with; the rest of that line must be date-time
// text.
const std::string HEADER_START = "Zorax logfile created at: ";

// The file's text after its header line; fails the test when the header is missing.
std::string AfterHeader(const std::string& text) {
  // compare returns 0 only when the first HEADER_START.size() characters equal the prefix; the
  // streamed text shows the whole file when they don't.
  EXPECT_EQ(text.compare(0, HEADER_START.size(), HEADER_START), 0) << text;
  const std::size_t end = text.find('\n');
  EXPECT_NE(end, std::string::npos);
  // Without the guard, npos + 1 wraps to 0 and substr would return the whole text, header
  // included, so a missing newline gives an empty string instead.
  return end == std::string::npos ? "" : text.substr(end + 1);
}

// Routes the global Logfile to a fresh file and restores its state afterwards.
class GlobalLogfileTest : public ::testing::Test {
 protected:
  void SetUp() override { FoundationTest::OpenFreshGlobalLog(path); }
  void TearDown() override {
    // Switches are changed under output_mutex, as the tests do; resetting them to true keeps a
    // test that turned one off from leaking that into later tests.
    std::lock_guard<std::recursive_mutex> lock(logfile.output_mutex);
    logfile.Close();
    logfile.SetBuffering(true);
    logfile.SetPrintToStdout(true);
    logfile.SetPrintToLogfile(true);
  }
  std::string Logged() {
    {
      std::lock_guard<std::recursive_mutex> lock(logfile.output_mutex);
      // The flush pushes text still held in memory to disk before ReadFile looks at the file.
      logfile.FlushFile();
    }
    return AfterHeader(ReadFile(path));
  }

  TempDirectory directory;
  // Declared after directory so that directory is constructed before File() is called on it.
  std::string path = directory.File("global.log");
};

}  // namespace

TEST(Logfile, BufferedTextFollowsTheHeaderWhenTheFileOpens) {
  TempDirectory directory;
  // With true, text written before Open is held and written after the header once a file opens.
  Logfile log(true);
  log << "first " << 42 << '\n';
  log << std::string("second") << "\n";
  log.Open(directory.File("a.log"));
  log << "third\n";
  log.Close();
  const std::string text = ReadFile(directory.File("a.log"));
  EXPECT_EQ(AfterHeader(text), "first 42\nsecond\nthird\n");
  const std::string header = text.substr(0, text.find('\n'));
  // The header's remainder after the prefix must be a classic date-time text.
  EXPECT_TRUE(FoundationTest::IsClassicDateTimeText(header.substr(HEADER_START.size()))) << header;
}

TEST(Logfile, WritesValuesAsAStandardStreamDoes) {
  TempDirectory directory;
  Logfile log(false);
  log.Open(directory.File("values.log"));
  // The expected text shows the stream defaults: 1.0 / 3 prints with six significant digits as
  // 0.333333, the duration prints as its bare count -1500 without a unit, and the boost::format
  // rounds 12.345 to 12.35 while %% yields a literal percent sign.
  log << 'c' << ' ' << short{-3} << ' ' << -7 << ' ' << 4000000000u << ' ' << 18000000000000000000ul
      << ' ' << 1.0 / 3 << ' ' << 2.5 << ' ' << std::chrono::nanoseconds(-1500) << ' '
      << boost::format("%|0.2f|%%") % 12.345;
  log.Close();
  EXPECT_EQ(AfterHeader(ReadFile(directory.File("values.log"))),
            "c -3 -7 4000000000 18000000000000000000 0.333333 2.5 -1500 12.35%");
}

TEST(Logfile, OpenWhileOpenClosesTheOldFileAndStartsAFreshHeader) {
  TempDirectory directory;
  Logfile log(true);
  log << "early ";
  log.Open(directory.File("one.log"));
  log << "in one";
  // This Open closes one.log, which keeps the buffered "early " and "in one"; two.log starts with
  // a fresh header and only the later text.
  log.Open(directory.File("two.log"));
  log << "in two";
  log.Close();
  EXPECT_EQ(AfterHeader(ReadFile(directory.File("one.log"))), "early in one");
  EXPECT_EQ(AfterHeader(ReadFile(directory.File("two.log"))), "in two");
}

TEST(Logfile, OpenEmptiesAnExistingUnlockedFile) {
  TempDirectory directory;
  // The old content is longer than what follows, so a mere overwrite would leave a tail and only
  // truncation passes.
  FoundationTest::WriteFile(directory.File("old.log"), "old content that is much longer\n");
  Logfile log(false);
  log.Open(directory.File("old.log"));
  log << "new";
  log.Close();
  EXPECT_EQ(AfterHeader(ReadFile(directory.File("old.log"))), "new");
}

TEST(Logfile, CloseDisableAndBufferingSwitch) {
  TempDirectory directory;
  Logfile log(true);
  log.Open(directory.File("a.log"));
  log << "a";
  log.Close();
  EXPECT_FALSE(log.IsOpen());
  // Buffering is still on after Close, so this text waits and goes into b.log.
  log << "held after close";
  log.Open(directory.File("b.log"));
  // Disable turns buffering off, so "dropped" is written nowhere even though no file is open.
  log.Disable();
  EXPECT_FALSE(log.BufferUntilOpen());
  log << "dropped";
  log.Open(directory.File("c.log"));
  log << "c";
  log.SetBuffering(true);
  log.Close();
  // Buffered after the close, then lost: switching buffering off and on again empties the buffer,
  // so only "kept" reaches d.log.
  log << "discarded by the switch";
  log.SetBuffering(false);
  log.SetBuffering(true);
  log << "kept";
  log.Open(directory.File("d.log"));
  log.Close();

  EXPECT_EQ(AfterHeader(ReadFile(directory.File("a.log"))), "a");
  EXPECT_EQ(AfterHeader(ReadFile(directory.File("b.log"))), "held after close");
  EXPECT_EQ(AfterHeader(ReadFile(directory.File("c.log"))), "c");
  EXPECT_EQ(AfterHeader(ReadFile(directory.File("d.log"))), "kept");
}

TEST(Logfile, FailedOpenKeepsTheBuffer) {
  TempDirectory directory;
  Logfile log(true);
  log << "kept";
  // The parent directories don't exist, so the file cannot be created.
  const std::string bad = directory.File("missing/dir/x.log");
  try {
    log.Open(bad);
    FAIL() << "no exception";
  } catch (const Logfile::CouldNotOpenFileException& e) {
    EXPECT_EQ(e.message(), "Could not open '" + bad + "'");
    // A non-null cast shows CouldNotOpenFileException is a LogfileIOException.
    EXPECT_NE(dynamic_cast<const Logfile::LogfileIOException*>(&e), nullptr);
  }
  EXPECT_FALSE(log.IsOpen());
  log.Open(directory.File("good.log"));
  log.Close();
  EXPECT_EQ(AfterHeader(ReadFile(directory.File("good.log"))), "kept");
}

TEST(Logfile, FailedHeaderWriteLeavesTheFileInstalled) {
  Logfile log(false);
  try {
    // /dev/full opens but every write fails, so the header write throws while the file stays
    // installed; later writes and Flush fail without an exception.
    log.Open("/dev/full");
    FAIL() << "no exception";
  } catch (const Logfile::CouldNotWriteHeaderException& e) {
    EXPECT_EQ(e.message(), "Could not write to file '/dev/full'");
  }
  EXPECT_TRUE(log.IsOpen());
  log << "lost without an error";
  log.Flush();
}

TEST(Logfile, FileHeldByAnotherProcessIsRefusedAndLeftUntouched) {
  TempDirectory directory;
  const std::string path = directory.File("shared.log");
  int to_parent[2];
  int to_child[2];
  ASSERT_EQ(pipe(to_parent), 0);
  ASSERT_EQ(pipe(to_child), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other process: holds the file until the parent is done.
    int status = 1;
    {
      Logfile other(false);
      try {
        other.Open(path);
        other << "owned by the child\n";
        other.FlushFile();
        status = 0;
      } catch (...) {
      }
      // Status byte 0 tells the parent the child opened and wrote its log.
      char c = static_cast<char>(status);
      if (write(to_parent[1], &c, 1) != 1) status = 1;
      if (read(to_child[0], &c, 1) != 1) status = 1;
    }
    // _exit ends the forked copy without running the test framework's exit handling again; the
    // Logfile was destroyed at the end of the block above.
    _exit(status);
  }
  char ready = 1;
  ASSERT_EQ(read(to_parent[0], &ready, 1), 1);
  ASSERT_EQ(ready, 0) << "the child could not open the log";
  const std::string before = ReadFile(path);

  Logfile log(true);
  log << "held by the parent";
  try {
    log.Open(path);
    ADD_FAILURE() << "no exception";
  } catch (const Logfile::FileLockedException& e) {
    EXPECT_EQ(e.message(),
              "Could not lock '" + path + "'. It is already locked by another Zorax process.");
  }
  EXPECT_FALSE(log.IsOpen());
  // The refused Open neither truncated the file nor wrote a header.
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(AfterHeader(before), "owned by the child\n");

  char done = 0;
  ASSERT_EQ(write(to_child[1], &done, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {to_parent[0], to_parent[1], to_child[0], to_child[1]}) close(fd);

  // Released: the buffer that survived the refusal goes into the file.
  log.Open(path);
  log.Close();
  // The buffer survived the refusal and now follows a fresh header.
  EXPECT_EQ(AfterHeader(ReadFile(path)), "held by the parent");
}

TEST(Logfile, FailedOpenKeepsTheOpenLog) {
  TempDirectory directory;
  Logfile log(false);
  log.Open(directory.File("kept.log"));
  log << "before ";
  // A failed Open of another path leaves kept.log open and writable.
  EXPECT_THROW(log.Open(directory.File("missing/dir/x.log")), Logfile::CouldNotOpenFileException);
  ASSERT_TRUE(log.IsOpen());
  log << "after";
  log.Close();
  EXPECT_EQ(AfterHeader(ReadFile(directory.File("kept.log"))), "before after");
}

TEST(Logfile, OpeningTheOpenFileAgainChangesNothing) {
  TempDirectory directory;
  Logfile log(false);
  log.Open(directory.File("same.log"));
  log << "one ";
  log.FlushFile();
  // The same file under another name as well.
  ASSERT_EQ(link(directory.File("same.log").c_str(), directory.File("other.log").c_str()), 0);
  // Reopening the same path, and below the same file through a hard link, truncates nothing and
  // writes no second header, so "one two" follows a single header.
  log.Open(directory.File("same.log"));
  log.Open(directory.File("other.log"));
  log << "two";
  log.Close();
  EXPECT_EQ(AfterHeader(ReadFile(directory.File("same.log"))), "one two");
}

// The owner opens and closes the file through other descriptors while holding its log; the test
// checks that this does not release the owner's claim, so the intruder is still refused.
TEST(Logfile, LockHoldsWhileTheOwnerOpensAndClosesTheFileAgain) {
  TempDirectory directory;
  const std::string path = directory.File("live.log");
  int to_parent[2];
  int to_child[2];
  ASSERT_EQ(pipe(to_parent), 0);
  ASSERT_EQ(pipe(to_child), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The owner: opens its log, then opens and closes the same file once
    // more (as an existence test does), and keeps writing.
    int status = 1;
    {
      Logfile owner(false);
      try {
        owner.Open(path);
        owner << "owned\n";
        owner.FlushFile();
        { std::ifstream again(path); }
        close(open(path.c_str(), O_RDONLY));
        status = 0;
      } catch (...) {
      }
      char c = static_cast<char>(status);
      if (write(to_parent[1], &c, 1) != 1) status = 1;
      if (read(to_child[0], &c, 1) != 1) status = 1;
      owner << "still owned\n";
      owner.FlushFile();
    }
    _exit(status);
  }
  char ready = 1;
  ASSERT_EQ(read(to_parent[0], &ready, 1), 1);
  ASSERT_EQ(ready, 0) << "the owner could not open the log";

  Logfile intruder(false);
  EXPECT_THROW(intruder.Open(path), Logfile::FileLockedException);
  EXPECT_FALSE(intruder.IsOpen());

  char done = 0;
  ASSERT_EQ(write(to_child[1], &done, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {to_parent[0], to_parent[1], to_child[0], to_child[1]}) close(fd);
  EXPECT_EQ(AfterHeader(ReadFile(path)), "owned\nstill owned\n");
}

TEST(Logfile, PrintSwitchesReturnTheirPreviousValue) {
  Logfile log(true);
  // Each setter returns the value before the call: true from the default, then false as just set.
  EXPECT_TRUE(log.SetPrintToStdout(false));
  EXPECT_FALSE(log.SetPrintToStdout(true));
  EXPECT_TRUE(log.PrintToStdout());
  EXPECT_TRUE(log.SetPrintToLogfile(false));
  // Returns false because the previous line already set it to false.
  EXPECT_FALSE(log.SetPrintToLogfile(false));
  EXPECT_FALSE(log.PrintToLogfile());
}

// Only all-lowercase or all-uppercase names parse; mixed case, empty, longer words, leading spaces
// and digits throw.
TEST(LogLevel, ParsesLowerAndUpperCaseOnly) {
  const struct {
    const char* text;
    LogLevel level;
    const char* name;
  } cases[] = {{"trace", LogLevel::TRACE, "TRACE"}, {"DEBUG", LogLevel::DEBUG, "DEBUG"},
               {"info", LogLevel::INFO, "INFO"},    {"warn", LogLevel::WARN, "WARN"},
               {"WARN", LogLevel::WARN, "WARN"},    {"error", LogLevel::ERROR, "ERROR"},
               {"FATAL", LogLevel::FATAL, "FATAL"}, {"off", LogLevel::OFF, "OFF"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ParseLogLevel(c.text), c.level) << c.text;
    EXPECT_STREQ(LogLevelName(ParseLogLevel(c.text)), c.name);
  }
  // OFF comes seventh and has the underlying value 6.
  EXPECT_EQ(static_cast<int>(LogLevel::OFF), 6);
  for (const char* text : {"Warn", "", "warning", " info", "0"}) {
    try {
      ParseLogLevel(text);
      ADD_FAILURE() << text;
    } catch (const std::invalid_argument& e) {
      // The message wraps the input in angle brackets, so empty input gives "<>".
      EXPECT_EQ(std::string(e.what()), std::string("Failed to parse loglevel: <") + text + ">");
    }
  }
}

TEST_F(GlobalLogfileTest, PrintSendsEachPieceToBothDestinations) {
  StdoutCapture out;
  // Print goes to both stdout and the log, the log-only helper goes to the file alone, and the
  // console-only helper to stdout alone.
  Print("move ", 42, '\n');
  PrintLogOnlyMessage("log ", "only\n");
  PrintConsoleOnlyMessage("console only\n");
  const std::string console = out.Text();
  out.Restore();
  EXPECT_EQ(console, "move 42\nconsole only\n");
  EXPECT_EQ(Logged(), "move 42\nlog only\n");
  // The helpers switch destinations only for their own call and leave both switches on afterwards.
  EXPECT_TRUE(logfile.PrintToStdout());
  EXPECT_TRUE(logfile.PrintToLogfile());
}

TEST_F(GlobalLogfileTest, LogOnlyAddsItsRemarkAndRespectsTheLogSwitch) {
  StdoutCapture out;
  // LogOnly appends a fixed remark and a newline in the file and prints nothing to stdout.
  LogOnly("Engine rejects draw offer");
  {
    std::lock_guard<std::recursive_mutex> lock(logfile.output_mutex);
    logfile.SetPrintToLogfile(false);
  }
  // With the log switch off, LogOnly writes nothing anywhere.
  LogOnly("not written");
  {
    std::lock_guard<std::recursive_mutex> lock(logfile.output_mutex);
    logfile.SetPrintToLogfile(true);
  }
  const std::string console = out.Text();
  out.Restore();
  EXPECT_EQ(console, "");
  EXPECT_EQ(Logged(), "Engine rejects draw offer (not sent to xboard)\n");
  EXPECT_TRUE(logfile.PrintToStdout());
}

TEST_F(GlobalLogfileTest, FlushLeavesTheFileAloneWhileLoggingIsOff) {
  std::lock_guard<std::recursive_mutex> lock(logfile.output_mutex);
  const std::string header_only = ReadFile(path);
  logfile << "pending";
  logfile.SetPrintToLogfile(false);
  // While logging is off, Flush leaves "pending" in memory; it reaches the file once the switch is
  // back on.
  logfile.Flush();
  EXPECT_EQ(ReadFile(path), header_only);
  logfile.SetPrintToLogfile(true);
  logfile.Flush();
  EXPECT_EQ(ReadFile(path), header_only + "pending");
}

TEST_F(GlobalLogfileTest, ExceptionInsideAMessageRestoresTheSwitchAndReleasesTheLock) {
  struct Throwing {};
  try {
    // Both guards are undone by stack unwinding when the exception leaves the block.
    OutputLock lock;
    PrintSwitchOverride log_only(PrintSwitchOverride::STDOUT, false);
    PrintPiece("partial ");
    throw Throwing();
  } catch (const Throwing&) {
  }
  EXPECT_TRUE(logfile.PrintToStdout());
  // Another thread can take the lock, so it was released.
  bool locked = false;
  // The try_lock runs on another thread because the recursive mutex would also succeed in a thread
  // that still held it.
  std::thread other([&] {
    locked = logfile.output_mutex.try_lock();
    if (locked) logfile.output_mutex.unlock();
  });
  other.join();
  EXPECT_TRUE(locked);
  // The piece written before the throw still reached the log.
  EXPECT_EQ(Logged(), "partial ");
}
