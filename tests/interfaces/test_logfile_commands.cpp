/*
 * Checks the logfile, no_logfile and loglevel commands, and the numbered names that "auto" picks,
 * against the single global `logfile`. Each test runs inside its own temporary directory, because
 * relative names and auto numbering resolve against the working directory. `SetUp` closes any open
 * log and turns buffering off. `TearDown` closes the log, turns buffering back on and returns to
 * the saved directory. Every direct call on `logfile` is made under its recursive `output_mutex`.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/exceptions.h"
#include "interfaces/commands/logfile_commands.h"
#include "interfaces_test_support.h"

using namespace ZoraxInterfaces;
using InterfacesTest::ReadFile;

namespace {

// Every newly opened log starts with this text, and the tests check it as a prefix.
const std::string HEADER = "Zorax logfile created at: ";

// Runs in a fresh working directory with no log open, and leaves the
// global log as the other tests expect it.
class LogfileCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[4096];
    // `getcwd` fills the 4096-byte buffer with the current directory. Saving it lets `TearDown`
    // return there, so later tests do not run inside a deleted temporary directory.
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    previous = here;
    ASSERT_EQ(chdir(directory.Path().c_str()), 0);
    std::lock_guard<std::recursive_mutex> lock(logfile.output_mutex);
    logfile.Close();
    logfile.SetBuffering(false);
  }
  void TearDown() override {
    {
      std::lock_guard<std::recursive_mutex> lock(logfile.output_mutex);
      logfile.Close();
      // Buffering is switched on again because that is the state the other tests start from.
      logfile.SetBuffering(true);
    }
    EXPECT_EQ(chdir(previous.c_str()), 0);
  }
  // Executes the command; its error reply, or "" when it is done.
  std::string Execute(Command&& command) {
    // The message of an `ErrorCommand` becomes the return value, so a failure skips the `IsDone`
    // check.
    try {
      command.Execute(*context);
    } catch (const ErrorCommand& e) {
      return e.message();
    }
    EXPECT_TRUE(command.IsDone());
    return "";
  }
  std::string Logged(const std::string& name) {
    {
      std::lock_guard<std::recursive_mutex> lock(logfile.output_mutex);
      // The file is flushed under the lock before reading, so text that was printed but not yet
      // written still shows up in the file.
      logfile.FlushFile();
    }
    return ReadFile(directory.File(name));
  }

  InterfacesTest::TempDirectory directory;
  std::string previous;
  std::unique_ptr<GameContext> context = InterfacesTest::MakeContext();
};

}  // namespace

// Numbers are zero-padded to three digits up to 999. From 1000 on they are written plainly, so 7
// gives "logfile.007" and 1000 gives "logfile.1000".
TEST(LogfileNames, ThreeDigitsThenPlainDecimal) {
  EXPECT_EQ(NumberedLogfileName(0), "logfile.000");
  EXPECT_EQ(NumberedLogfileName(7), "logfile.007");
  EXPECT_EQ(NumberedLogfileName(999), "logfile.999");
  EXPECT_EQ(NumberedLogfileName(1000), "logfile.1000");
  EXPECT_EQ(NumberedLogfileName(99999), "logfile.99999");
}

TEST_F(LogfileCommandTest, NamedLogReceivesWhatFollows) {
  EXPECT_EQ(Execute(Command_SetLogfile("logfile game.log", "game.log")), "");
  Print("hello\n");
  const std::string text = Logged("game.log");
  EXPECT_EQ(text.rfind(HEADER, 0), 0u);
  EXPECT_NE(text.find("\nhello\n"), std::string::npos);
}

TEST_F(LogfileCommandTest, AutoTakesTheFirstNumberThatDoesNotExist) {
  InterfacesTest::WriteFile(directory.File("logfile.000"), "kept");
  InterfacesTest::WriteFile(directory.File("logfile.002"), "kept too");
  // Number 000 exists, so auto takes 001 even though 002 exists further on. Existing files are
  // left untouched.
  EXPECT_EQ(Execute(Command_SetLogfile("logfile auto", "auto")), "");
  EXPECT_EQ(Logged("logfile.001").rfind(HEADER, 0), 0u);
  EXPECT_EQ(ReadFile(directory.File("logfile.000")), "kept");
  // Again: 001 is taken now, so is 002.
  EXPECT_EQ(Execute(Command_SetLogfile("logfile auto", "auto")), "");
  EXPECT_EQ(Logged("logfile.003").rfind(HEADER, 0), 0u);
  EXPECT_EQ(ReadFile(directory.File("logfile.002")), "kept too");
  // The word is compared exactly.
  EXPECT_EQ(Execute(Command_SetLogfile("logfile AUTO", "AUTO")), "");
  EXPECT_EQ(Logged("AUTO").rfind(HEADER, 0), 0u);
}

TEST_F(LogfileCommandTest, AutoFallsBackToTheMaxNameWhenEveryNumberExists) {
  // Creates empty files for every number from 0 to 99999, which is 100000 files, so no numbered
  // name is free.
  for (int i = 0; i <= 99999; ++i) close(creat(NumberedLogfileName(i).c_str(), 0644));
  InterfacesTest::WriteFile(directory.File("logfile.max"), "old content\n");
  EXPECT_EQ(Execute(Command_SetLogfile("logfile auto", "auto")), "");
  Print("new\n");
  const std::string text = Logged("logfile.max");
  EXPECT_EQ(text.rfind(HEADER, 0), 0u);
  // The old content is gone, so `logfile.max` was truncated rather than appended to.
  // `logfile.99999` also stays empty.
  EXPECT_EQ(text.find("old content"), std::string::npos);
  EXPECT_EQ(ReadFile(directory.File("logfile.99999")), "");
}

TEST_F(LogfileCommandTest, FailedLogfileKeepsTheOpenLogAndReplies) {
  ASSERT_EQ(Execute(Command_SetLogfile("logfile first.log", "first.log")), "");
  EXPECT_EQ(Execute(Command_SetLogfile("logfile no/such/dir", "no/such/dir")),
            "Error (Could not open 'no/such/dir'): logfile no/such/dir");
  Print("still here\n");
  EXPECT_NE(Logged("first.log").find("still here\n"), std::string::npos);
  // Opening the open log once more changes nothing.
  EXPECT_EQ(Execute(Command_SetLogfile("logfile first.log", "first.log")), "");
  Print("and here\n");
  const std::string text = Logged("first.log");
  EXPECT_NE(text.find("still here\nand here\n"), std::string::npos) << text;
  // Searching from position 1 finds no second header. So reopening the open log neither truncated
  // it nor wrote its header again.
  EXPECT_EQ(text.find(HEADER, 1), std::string::npos);
}

TEST_F(LogfileCommandTest, UnwritableHeaderIsAnErrorReply) {
  // `/dev/full` can be opened, but every write to it fails. So the error comes from writing the
  // header, not from opening the file.
  EXPECT_EQ(Execute(Command_SetLogfile("logfile /dev/full", "/dev/full")),
            "Error (Could not write to file '/dev/full'): logfile /dev/full");
}

TEST_F(LogfileCommandTest, NoLogfileClosesTheLogAndDropsHeldText) {
  ASSERT_EQ(Execute(Command_SetLogfile("logfile a.log", "a.log")), "");
  EXPECT_EQ(Execute(Command_DisableLogfile("no_logfile")), "");
  Print("not logged\n");
  EXPECT_EQ(Logged("a.log").find("not logged"), std::string::npos);
  // Held text is dropped even with no file open.
  {
    std::lock_guard<std::recursive_mutex> lock(logfile.output_mutex);
    // With buffering on, the next `Print` is held back instead of being written.
    logfile.SetBuffering(true);
  }
  Print("held\n");
  EXPECT_EQ(Execute(Command_DisableLogfile("no_logfile")), "");
  ASSERT_EQ(Execute(Command_SetLogfile("logfile b.log", "b.log")), "");
  const std::string text = Logged("b.log");
  EXPECT_EQ(text.rfind(HEADER, 0), 0u);
  // The held "held" text was dropped by no_logfile and never reached the log opened afterwards.
  EXPECT_EQ(text.find("held"), std::string::npos);
}

TEST_F(LogfileCommandTest, LoglevelIsAcceptedButHasNoEffect) {
  ASSERT_EQ(Execute(Command_SetLogfile("logfile levels.log", "levels.log")), "");
  {
    InterfacesTest::StdoutCapture out;
    EXPECT_EQ(Execute(Command_SetLoglevel("loglevel debug", "debug")), "");
    EXPECT_EQ(Execute(Command_SetLoglevel("loglevel FATAL", "FATAL")), "");
    EXPECT_EQ(out.Text(), "");
  }
  const std::string text = Logged("levels.log");
  // The level is echoed in upper case inside the log notice, whatever case was typed.
  EXPECT_NE(text.find("Trying to set logging level to DEBUG but Logging of parallel actions is "
                      "disabled. Command will be ignored.\nTrying to set logging level to FATAL"),
            std::string::npos)
      << text;
  // Only the exact lower-case words are accepted, so "Debug" and the empty word are refused just
  // like "verbose".
  for (const char* word : {"verbose", "Debug", ""}) {
    EXPECT_EQ(Execute(Command_SetLoglevel(std::string("loglevel ") + word, word)),
              std::string("Error (Could not parse logging level. Must be one of: \"trace\", "
                          "\"debug\", \"info\", \"warn\", \"error\", \"fatal\", \"off\"): "
                          "loglevel ") +
                  word);
  }
}
