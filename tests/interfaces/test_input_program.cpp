// Half-written input lines through the real program: a line without its line
// end, through a pipe or typed at a terminal in raw mode, neither stalls a
// search nor is lost, split or merged; at the end of input it still counts.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine_process.h"
#include "interfaces_test_support.h"
#include "terminal_engine_process.h"

using InterfacesTest::CopyProgram;
using InterfacesTest::EngineProcess;
using InterfacesTest::ReadFile;
using InterfacesTest::TempDirectory;
using InterfacesTest::TerminalEngineProcess;
using InterfacesTest::WaitUntil;

namespace {

// "st 1" gives the engine a second for its move; it comes within two.
constexpr std::chrono::milliseconds ONE_SECOND_MOVE{2000};

class HalfLine : public ::testing::Test {
 protected:
  TempDirectory directory;
  std::string program = CopyProgram("zorax", directory);
};

}  // namespace

TEST_F(HalfLine, WaitsThroughASearchAndRunsWhenItsLineEnds) {
  EngineProcess engine(program, directory.Path());
  engine.Send("xboard\nprotover 2\nlogfile input.log\nnew\nst 1\nping 1\n");
  ASSERT_TRUE(engine.WaitForOutput("pong 1\n"));
  engine.Send("go\n");
  engine.Send("ping 5");
  // The engine's clock runs on: its move comes while the line is unfinished.
  EXPECT_TRUE(WaitUntil([&] { return engine.Output().find("move ") != std::string::npos; },
                        ONE_SECOND_MOVE))
      << engine.Output();
  EXPECT_EQ(engine.Output().find("pong 5"), std::string::npos);
  // The rest of the line, in two pieces; then a last line without its end.
  engine.Send("0");
  engine.Send("\nping 6\n");
  ASSERT_TRUE(engine.WaitForOutput("pong 6\n"));
  engine.Send("ping 7");
  engine.CloseInput();
  EXPECT_EQ(engine.Wait(), 0);
  const std::string out = engine.Output();
  EXPECT_NE(out.find("pong 50\npong 6\npong 7\n"), std::string::npos) << out;
  // Each line reaches the log once, whole.
  const std::string log = ReadFile(directory.File("input.log"));
  for (const char* line : {"ping 50\n", "ping 6\n", "ping 7\n"})
    EXPECT_EQ(TerminalEngineProcess::Count(log, std::string("Zorax received input: ") + line), 1)
        << line << log;
  EXPECT_EQ(TerminalEngineProcess::Count(log, "Zorax received input: ping 5\n"), 0) << log;
}

TEST_F(HalfLine, AKeyPressedAtATerminalInRawModeDoesNotStallTheSearch) {
  TerminalEngineProcess engine(program, directory.Path(), 24, 79);
  // "xboard" leaves the terminal in raw mode, also after "console".
  engine.Type("xboard\nconsole\nnew\nst 1\ngo\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  engine.Type("p");
  EXPECT_TRUE(WaitUntil([&] { return engine.Output().find("Zorax played: ") != std::string::npos; },
                        ONE_SECOND_MOVE))
      << engine.Output();
  engine.Type("ing 5\n");
  EXPECT_TRUE(engine.WaitForOutput("pong 5\n")) << engine.Output();
  engine.Type("quit\n");
  EXPECT_EQ(engine.Wait(), 0);
}
