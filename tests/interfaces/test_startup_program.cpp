// The real program's command line: options, their parameters and "=" forms,
// the warnings, the deferred log file and the exit statuses; the fixed move
// time, the depth limit and a clock over several periods as the log and the
// thinking output show them; protocol switches during an analysis.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine_process.h"
#include "interfaces/commands/resource_commands.h"
#include "interfaces_test_support.h"

using InterfacesTest::CopyProgram;
using InterfacesTest::EngineProcess;
using InterfacesTest::ReadFile;
using InterfacesTest::TempDirectory;

namespace {

const std::string STOPPED = "Error while parsing startup commands (stopped at \"";
const std::string WARNING = "Warning: Expecting '-' before option \"";

class StartupProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(InterfacesTest::BuiltProgram("zorax")));
    program = CopyProgram("zorax", directory);
  }

  std::unique_ptr<EngineProcess> Start(const std::vector<std::string>& arguments) {
    return std::make_unique<EngineProcess>(program, directory.Path(), -1, arguments);
  }

  std::string Log(const std::string& name) {
    const std::string path = directory.File(name);
    return std::filesystem::exists(path) ? ReadFile(path) : "";
  }

  TempDirectory directory;
  std::string program;
};

}  // namespace

TEST_F(StartupProgram, OptionsEndTheStartWithTheirStatus) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    // In standard output: the error's stop text, or for status 0 a text
    // that must appear ("" for none).
    std::string output;
    // The warning's argument on standard error, "" for none.
    std::string warned;
  };
  const std::vector<Case> cases = {
      {{"-frobnicate"}, 1, STOPPED + "frobnicate\")", ""},
      {{"--frobnicate=3"}, 1, STOPPED + "frobnicate\")", ""},
      {{"-"}, 1, STOPPED + "-\")", ""},
      {{"--"}, 1, STOPPED + "--\")", ""},
      {{"-sd", "3", "-", "-quit"}, 1, STOPPED + "-\")", ""},
      // An empty argument is left out.
      {{"", "-quit"}, 0, "", ""},
      // "=" is not looked for in a name of two characters.
      {{"-s="}, 1, STOPPED + "s=\")", ""},
      {{"-s=3"}, 1, STOPPED + "s\")", ""},
      {{"-=3"}, 1, STOPPED + "=3\")", ""},
      // A negative number after a dash is the next option: the command
      // before it has no value.
      {{"-contempt", "-5"}, 1, STOPPED + "Error (wrong number of arguments): contempt\")", ""},
      // A quote left open inside the time control splits only when "tc" runs.
      {{"-tc", "'0 5 \"0'"},
       1,
       STOPPED + "Error (could not tokenize the input string): tc '0 5 \"0'\")",
       ""},
      {{"-sd", "-5"}, 1, STOPPED + "Error (wrong number of arguments): sd\")", ""},
      {{"-version"}, 0, "Zorax", ""},
      {{"--version", "-frobnicate"}, 0, "Zorax", ""},
      {{"-quit"}, 0, "", ""},
      {{"-sd", "3", "-quit", "-frobnicate"}, 0, "", ""},
      {{"quit"}, 0, "", "quit"},
      {{"sd", "4", "-quit"}, 0, "", "sd"},
      {{"frobnicate", "quit"}, 1, STOPPED + "frobnicate\")", "frobnicate"},
      // Factory and command errors carry their whole message.
      {{"-sd=x"}, 1, STOPPED + "Error (integer argument expected): sd x\")", ""},
      {{"-sd", "-quit"}, 1, STOPPED + "Error (wrong number of arguments): sd\")", ""},
      {{"-level", "0", "0:0", "0"},
       1,
       STOPPED + "Error (argument out of bounds): level 0 0:0 0\")",
       ""},
      {{"-tc", "40", "5", "0", "-quit"},
       1,
       STOPPED + "Error (last time control must not terminate): tc 40 5 0\")",
       ""},
      {{"-st=-1"}, 1, STOPPED + "Error (argument out of bounds): st -1\")", ""},
      {{"--sd=5", "-level=0", "5", "0.1", "-tc", "0", "1", "0", "/", "0", "2", "0", "-quit"},
       0,
       "",
       ""},
  };
  std::vector<std::unique_ptr<EngineProcess>> engines;
  for (const Case& c : cases) engines.push_back(Start(c.arguments));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    std::string trace;
    for (const std::string& a : c.arguments) trace += "[" + a + "] ";
    SCOPED_TRACE(trace);
    EngineProcess& engine = *engines[i];
    ASSERT_EQ(engine.Wait(), c.status) << engine.Output() << engine.Errors();
    const std::string expected = c.status == 1 ? c.output + "\n" : c.output;
    EXPECT_NE(engine.Output().find(expected), std::string::npos) << engine.Output();
    if (c.status == 0) {
      EXPECT_EQ(engine.Output().find("Error"), std::string::npos) << engine.Output();
    }
    const std::string warning = c.warned.empty() ? "" : WARNING + c.warned + "\"! Continuing...\n";
    EXPECT_EQ(engine.Errors(), warning);
  }
}

TEST_F(StartupProgram, CoresAboveTheBoundStartWithTheBound) {
  const unsigned hardware = std::thread::hardware_concurrency();
  const std::string threads =
      hardware > 0 ? "The hardware supports " + std::to_string(hardware) + " threads. " : "";
  const int most = ZoraxInterfaces::MaximumCores(hardware);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-cores", "64"}, std::vector<std::string>{"-cores=100000"}}) {
    SCOPED_TRACE(arguments.front());
    const int used = arguments.size() == 2 ? std::min(64, most) : most;
    auto engine = Start(arguments);
    engine->Send("cores\nquit\n");
    ASSERT_EQ(engine->Wait(), 0) << engine->Output();
    EXPECT_EQ(engine->Output(), "Search will use up to " + std::to_string(used) +
                                    " cores\n \rWhite 1> " + threads + "The search will use " +
                                    std::to_string(used) + " cores.\n \rWhite 1> ");
    EXPECT_EQ(engine->Errors(), "");
  }
}

TEST_F(StartupProgram, TheLastLogfileOptionIsOpenedAfterTheOtherCommands) {
  {
    auto engine = Start({"-logfile=first.log", "-sd", "5", "-st=2", "--logfile", "second.log",
                         "-level", "0", "0:10", "0.1", "-quit"});
    ASSERT_EQ(engine->Wait(), 0) << engine->Output();
  }
  EXPECT_FALSE(std::filesystem::exists(directory.File("first.log")));
  const std::string log = Log("second.log");
  // The whole start-up, the "=" and the separate forms alike.
  std::size_t at = 0;
  for (const char* line :
       {"logfile first.log", "sd 5", "st 2", "logfile second.log", "level 0 0:10 0.1", "quit"}) {
    at =
        log.find(std::string("Executing startup command: ") + line + " (not sent to xboard)\n", at);
    EXPECT_NE(at, std::string::npos) << line << "\n" << log;
  }
  // A failing start still opens the log, and the log holds the failure.
  {
    auto engine = Start({"-logfile", "failed.log", "-sd", "3", "-frobnicate", "-st", "1"});
    ASSERT_EQ(engine->Wait(), 1);
  }
  const std::string failed = Log("failed.log");
  EXPECT_NE(failed.find("Executing startup command: sd 3"), std::string::npos) << failed;
  EXPECT_EQ(failed.find("Executing startup command: st 1"), std::string::npos) << failed;
  // "no_logfile" last: nothing is written.
  {
    auto engine = Start({"-logfile", "none.log", "-no_logfile", "-quit"});
    ASSERT_EQ(engine->Wait(), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(directory.File("none.log")));
}

TEST_F(StartupProgram, FixedMoveTimeAndDepthLimitReachTheSearch) {
  auto engine = Start({"-logfile", "limits.log", "-st=3", "-sd", "4"});
  // The start-up limits hold until "new", which clears them.
  engine->Send("xboard\nprotover 2\npost\ngo\n");
  ASSERT_TRUE(engine->WaitForOutput("move ")) << engine->Output();
  engine->Send("force\nnew\nsd 2\nst 1000\nst 0\npost\ngo\n");
  const auto second_move = [&] {
    const std::string out = engine->Output();
    return out.find("move ", out.find("move ") + 1);
  };
  ASSERT_TRUE(InterfacesTest::WaitUntil([&] { return second_move() != std::string::npos; }))
      << engine->Output();
  engine->Send("quit\n");
  ASSERT_EQ(engine->Wait(), 0);
  const std::string out = engine->Output();
  const std::size_t first = out.find("move ");
  const std::size_t second = second_move();
  // Thinking lines begin with the depth; none is deeper than its search's limit.
  int deepest[2] = {0, 0};
  std::size_t start = 0;
  while (start < second) {
    const std::size_t end = out.find('\n', start);
    const std::string line = out.substr(start, end - start);
    const std::vector<std::string> words = InterfacesTest::Words(line);
    if (words.size() > 4 && line[0] != ' ' && InterfacesTest::IsInteger(words[0]) &&
        InterfacesTest::IsInteger(words[1], true) && InterfacesTest::IsInteger(words[2]) &&
        InterfacesTest::IsInteger(words[3])) {
      int& d = deepest[start < first ? 0 : 1];
      d = std::max(d, std::stoi(words[0]));
    }
    start = end + 1;
  }
  EXPECT_GE(deepest[0], 1) << out;
  EXPECT_LE(deepest[0], 4) << out;
  EXPECT_GE(deepest[1], 1) << out;
  EXPECT_LE(deepest[1], 2) << out;
  // The requests as the log shows them: 3 s fixed (the clock allows more),
  // then the clock's own limit with no fixed time.
  const std::string log = Log("limits.log");
  EXPECT_NE(log.find("max_depth=4\nmax_time_limit=3000\n"), std::string::npos) << log;
  const std::size_t second_request = log.find("max_depth=2\nmax_time_limit=");
  ASSERT_NE(second_request, std::string::npos) << log;
  EXPECT_EQ(log.find("max_time_limit=3000\n", second_request), std::string::npos);
}

TEST_F(StartupProgram, ClocksWalkThroughTheirPeriodsAsTheLogShows) {
  auto engine = Start({"-logfile", "clock.log"});
  // Force mode: the clock does not run, so each move is charged nothing and
  // the log's figures are exact. White: 2 moves in 1 minute, then 30 s with
  // 5 s a move; black: 1 minute with 1 s a move for the game.
  engine->Send(
      "force\ntc 2 1 0 0 0:30 5 / 0 1 1\ne4\ne5\nNf3\ntime 6000\nNc6\nBb5\nNf6\n"
      "otim 12345\nping 1\n");
  ASSERT_TRUE(engine->WaitForOutput("pong 1\n")) << engine->Output();
  engine->Send("quit\n");
  ASSERT_EQ(engine->Wait(), 0);
  const std::string log = Log("clock.log");
  const auto status = [](const std::string& active_moves, const std::string& active_ms,
                         const std::string& passive_moves, const std::string& passive_ms) {
    return "time (active side):\nmoves_left: " + active_moves +
           "\nmilliseconds_left: " + active_ms +
           "\nout_of_time: false\ntime (passive side):\nmoves_left: " + passive_moves +
           "\nmilliseconds_left: " + passive_ms + "\nout_of_time: false\n";
  };
  // After e4 e5 Nf3: black to move, its clock set to 60 s by "time" (the
  // engine plays black); white has used its first period's two moves and
  // has its second period's 30 s added.
  EXPECT_NE(log.find(status("-1", "60000", "-1", "90000")), std::string::npos) << log;
  // After Nc6 Bb5 Nf6: white to move with 123.45 s from "otim"; black had
  // 60 s plus two increments.
  EXPECT_NE(log.find(status("-1", "123450", "-1", "62000")), std::string::npos) << log;
}

TEST_F(StartupProgram, ProtocolSwitchesDuringAnAnalysis) {
  auto engine = Start({});
  engine->Send("post\nanalyze\n");
  ASSERT_TRUE(engine->WaitForOutput("\n")) << engine->Output();
  for (int i = 0; i < 30; ++i) engine->Send(i % 2 == 0 ? "xboard\n" : "console\n");
  engine->Send("protover 2\n");
  ASSERT_TRUE(engine->WaitForOutput("feature done=1\n")) << engine->Output();
  engine->Send("exit\nping 3\n");
  ASSERT_TRUE(engine->WaitForOutput("pong 3\n")) << engine->Output();
  engine->Send("quit\n");
  EXPECT_EQ(engine->Wait(), 0);
  EXPECT_EQ(engine->Errors(), "");
}
