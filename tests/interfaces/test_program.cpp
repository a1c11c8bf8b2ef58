// The zorax programs end to end, driven through pipes as a front end drives
// them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>

#include <filesystem>

#include "engine_process.h"
#include "interfaces_test_support.h"

using InterfacesTest::CopyProgram;
using InterfacesTest::EngineProcess;
using InterfacesTest::ReadFile;
using InterfacesTest::TempDirectory;
using InterfacesTest::WaitUntil;

namespace {

const char* const FEATURES =
    "feature analyze=1\n"
    "feature colors=0\n"
    "feature draw=1\n"
    "feature ics=0\n"
    "feature myname=\"Zorax\"\n"
    "feature name=1\n"
    "feature pause=0\n"
    "feature ping=1\n"
    "feature playother=1\n"
    "feature resume=0\n"
    "feature reuse=1\n"
    "feature san=1\n"
    "feature setboard=1\n"
    "feature sigint=0\n"
    "feature sigterm=0\n"
    "feature smp=1\n"
    "feature time=0\n"
    "feature usermove=1\n"
    "feature variants=\"normal\"\n"
    "feature done=1\n";

// Both programs, each run from a copy in a directory of its own.
class ProgramTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(InterfacesTest::BuiltProgram(GetParam())))
        << GetParam() << " is not built";
    program = CopyProgram(GetParam(), directory);
  }

  TempDirectory directory;
  std::string program;
};

}  // namespace

TEST_P(ProgramTest, XBoardHandshakeInOneWriteThenPingAndEndOfInput) {
  EngineProcess engine(program, directory.Path());
  engine.Send("xboard\nprotover 2\n");
  ASSERT_TRUE(engine.WaitForOutput("feature done=1\n"));
  engine.Send("ping 7\n");
  ASSERT_TRUE(engine.WaitForOutput("pong 7\n"));
  engine.CloseInput();
  EXPECT_EQ(engine.Wait(), 0);
  // The console prompt printed before "xboard" arrived has its line ended,
  // so the first feature line starts a line of its own.
  EXPECT_EQ(engine.Output(), std::string(" \rWhite 1> \n") + FEATURES + "pong 7\n");
  EXPECT_EQ(engine.Errors(), "");
}

TEST_P(ProgramTest, ConsoleAcknowledgesAnEmptyLineAndQuits) {
  EngineProcess engine(program, directory.Path());
  engine.Send("\n");
  ASSERT_TRUE(engine.WaitForOutput("OK.\n"));
  engine.Send("ping x\nquit\n");
  EXPECT_EQ(engine.Wait(), 0);
  EXPECT_EQ(engine.Output(), " \rWhite 1> OK.\n \rWhite 1> pong x\n \rWhite 1> ");
}

TEST_P(ProgramTest, RefusedAndUnknownWordsGetErrorRepliesAndTheSessionGoesOn) {
  EngineProcess engine(program, directory.Path());
  engine.Send("xboard\nlevel 40 5\nbk\nfoo bar\nname \"unterminated\nping 3\n");
  ASSERT_TRUE(engine.WaitForOutput("pong 3\n"));
  engine.CloseInput();
  EXPECT_EQ(engine.Wait(), 0);
  EXPECT_EQ(engine.Output(),
            " \rWhite 1> \n"
            "Error (wrong number of arguments): level 40 5\n"
            "Error (command is not supported): bk\n"
            "Error (unrecognized command): foo bar\n"
            "Error (could not tokenize the input string): name \"unterminated\n"
            "pong 3\n");
}

TEST_P(ProgramTest, LogOnlyLinesReachTheLogButNotStandardOutput) {
  EngineProcess engine(program, directory.Path());
  engine.Send("logfile session.log\nxboard\nloglevel debug\nprotover 1\nping 1\n");
  ASSERT_TRUE(engine.WaitForOutput("pong 1\n"));
  engine.CloseInput();
  EXPECT_EQ(engine.Wait(), 0);
  const std::string log = ReadFile(directory.File("session.log"));
  for (const char* line :
       {"Zorax logfile created at: ", "Zorax received input: xboard\n",
        "Stdin has been set to raw mode (OS: Unix compatible). (not sent to xboard)\n",
        "Trying to set logging level to DEBUG but Logging of parallel actions is disabled. "
        "Command will be ignored.\n",
        "Unexpected xboard protocol version. Executing command \"xboard\" instead (not sent to "
        "xboard)\n",
        "pong 1\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  const std::string out = engine.Output();
  for (const char* hidden : {"Stdin has been set", "Trying to set", "Unexpected", "received"})
    EXPECT_EQ(out.find(hidden), std::string::npos) << hidden << "\n" << out;
}

TEST_P(ProgramTest, StartUpReportsWaitInMemoryForTheStartUpLog) {
  EngineProcess engine(program, directory.Path(), -1, {"-logfile", "start.log"});
  engine.Send("quit\n");
  EXPECT_EQ(engine.Wait(), 0);
  EXPECT_EQ(engine.Output(), " \rWhite 1> ");
  const std::string log = ReadFile(directory.File("start.log"));
  // In this order, behind the header of the file opened last of all; the
  // bitbases are looked for beside the program, and the search's tables are
  // declared under the engine's path.
  std::size_t at = 0;
  for (const std::string& piece :
       {std::string("Zorax logfile created at: "),
        std::string("\nLogging of parallel actions is disabled\n (not sent to xboard)\n"
                    "Bitboard algorithms\n- popcount:         GCC __builtin_popcountll\n"),
        std::string("- rotation:         fallback\n\nVerifying assumptions about the CPU:\n"),
        "Loading bitbases (executables directory='" + directory.Path() + "'):\n",
        std::string("table allocated (path: \"/engine#1/zorax#3/search/trans\", size_in_bytes: "
                    "268435456)\n"),
        std::string("table allocated (path: \"/engine#1/zorax#2/eval/pawn\""),
        std::string("table allocated (path: \"/engine#1/zorax#2/eval/cache\""),
        std::string("Executing startup command: logfile start.log (not sent to xboard)\n"),
        std::string("Zorax received input: quit\n")}) {
    at = log.find(piece, at);
    ASSERT_NE(at, std::string::npos) << piece << "\n" << log;
  }
  EXPECT_EQ(log.rfind("Zorax logfile created at: ", 0), 0u) << log;
}

TEST_P(ProgramTest, AutomaticLogNamesSkipTakenFilesAndALiveLogSurvivesASecondInstance) {
  InterfacesTest::WriteFile(directory.File("logfile.000"), "an old log\n");
  EngineProcess first(program, directory.Path());
  first.Send("logfile auto\nping first\n");
  ASSERT_TRUE(first.WaitForOutput("pong first\n"));
  EngineProcess second(program, directory.Path());
  second.Send("logfile auto\nping second\n");
  ASSERT_TRUE(second.WaitForOutput("pong second\n"));
  // The second instance took the next free number; the first's file is held.
  EXPECT_NE(ReadFile(directory.File("logfile.002")).find("pong second\n"), std::string::npos);
  second.Send("logfile logfile.001\n");
  ASSERT_TRUE(second.WaitForOutput(
      "Error (Could not lock 'logfile.001'. It is already locked by another Zorax process.): "
      "logfile logfile.001\n"));
  // The first instance opens its own log's name again; its lock must hold.
  first.Send("logfile logfile.001\nping again\n");
  ASSERT_TRUE(first.WaitForOutput("pong again\n"));
  second.Send("logfile logfile.001\nping last\n");
  ASSERT_TRUE(second.WaitForOutput("pong last\n"));
  first.CloseInput();
  second.CloseInput();
  EXPECT_EQ(first.Wait(), 0);
  EXPECT_EQ(second.Wait(), 0);
  const std::string live = ReadFile(directory.File("logfile.001"));
  EXPECT_NE(live.find("Zorax received input: ping first\npong first\n"), std::string::npos) << live;
  EXPECT_NE(live.find("pong again\n"), std::string::npos) << live;
  EXPECT_EQ(live.find("second"), std::string::npos) << live;
  EXPECT_EQ(ReadFile(directory.File("logfile.000")), "an old log\n");
  // The second attempt on the live log was refused as well.
  const std::string out = second.Output();
  const std::size_t refusal = out.find("Could not lock");
  ASSERT_NE(refusal, std::string::npos);
  EXPECT_NE(out.find("Could not lock", refusal + 1), std::string::npos) << out;
}

TEST_P(ProgramTest, InterruptSignalIsIgnoredUnderXBoard) {
  EngineProcess engine(program, directory.Path());
  engine.Send("xboard\nping 1\n");
  ASSERT_TRUE(engine.WaitForOutput("pong 1\n"));
  ASSERT_EQ(kill(engine.Pid(), SIGINT), 0);
  ASSERT_EQ(kill(engine.Pid(), SIGTERM), 0);
  engine.Send("ping 2\n");
  ASSERT_TRUE(engine.WaitForOutput("pong 2\n"));
  engine.Send("quit\n");
  EXPECT_EQ(engine.Wait(), 0);
}

TEST_P(ProgramTest, TerminalIsRestoredAfterRawMode) {
  // The session ends with "quit", or with the end of input: a terminal that
  // returns at once from a read without waiting input (no minimum count, no
  // timer) reads as ended once canonical mode is off.
  for (const bool end_of_input : {false, true}) {
    SCOPED_TRACE(end_of_input ? "end of input" : "quit");
    const InterfacesTest::PseudoTerminal pty;
    ASSERT_GE(pty.terminal, 0);
    const int master = pty.master;
    const int terminal = pty.terminal;
    termios before{};
    ASSERT_EQ(tcgetattr(terminal, &before), 0);
    ASSERT_NE(before.c_lflag & ICANON, 0u);
    if (end_of_input) {
      before.c_cc[VMIN] = 0;
      before.c_cc[VTIME] = 0;
      ASSERT_EQ(tcsetattr(terminal, TCSANOW, &before), 0);
      // All input is there before the program starts; it ends after "ping 1".
      ASSERT_EQ(write(master, "xboard\nping 1\n", 14), 14);
    }
    {
      EngineProcess engine(program, directory.Path(), terminal);
      if (end_of_input) {
        EXPECT_EQ(engine.Wait(), 0);
        EXPECT_EQ(engine.Output(), " \rWhite 1> \npong 1\n");
      } else {
        ASSERT_EQ(write(master, "xboard\nping 1\n", 14), 14);
        ASSERT_TRUE(engine.WaitForOutput("pong 1\n"));
        termios raw{};
        ASSERT_EQ(tcgetattr(terminal, &raw), 0);
        EXPECT_EQ(raw.c_lflag & ICANON, 0u);
        // Without canonical mode the line needs no further editing characters.
        ASSERT_EQ(write(master, "quit\n", 5), 5);
        EXPECT_EQ(engine.Wait(), 0);
      }
    }
    termios after{};
    ASSERT_EQ(tcgetattr(terminal, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramTest, ::testing::Values("zorax", "zorax-popcnt"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "zorax" ? "Zorax" : "ZoraxPopcnt";
                         });
