// The help screens of the real program: the start-up help option, "help"
// through pipes as a front end or script sends it (written whole, no input
// read), and paged sessions on a pseudo-terminal as a person sees them.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine_process.h"
#include "help_golden.h"
#include "interfaces_test_support.h"
#include "terminal_engine_process.h"

using InterfacesTest::CopyProgram;
using InterfacesTest::EngineProcess;
using InterfacesTest::HELP_PROMPT;
using InterfacesTest::HelpGolden;
using InterfacesTest::HelpPages;
using InterfacesTest::TempDirectory;
using InterfacesTest::TerminalEngineProcess;
using InterfacesTest::WithoutPauses;

namespace {

const std::string PROMPT = " \rWhite 1> ";

class HelpProgramTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(InterfacesTest::BuiltProgram(GetParam())))
        << GetParam() << " is not built";
    program = CopyProgram(GetParam(), directory);
  }

  // Answers each pause of the expected screen as it appears, checking
  // that everything up to it was shown; answers[i] answers pause i (an
  // empty line when there are fewer answers).
  void PageThrough(TerminalEngineProcess& engine, const std::string& before,
                   const std::string& screen, const std::vector<std::string>& answers = {}) {
    const std::vector<std::string> pages = HelpPages(screen);
    std::string expected = before;
    for (std::size_t i = 0; i + 1 < pages.size(); ++i) {
      expected += pages[i];
      ASSERT_TRUE(engine.WaitForOutput(HELP_PROMPT, static_cast<int>(i) + 1)) << engine.Output();
      ASSERT_EQ(engine.Output(), expected) << "screenful " << i;
      engine.Type(i < answers.size() ? answers[i] : "\n");
    }
  }

  TempDirectory directory;
  std::string program;
};

}  // namespace

TEST_P(HelpProgramTest, StartupHelpOptionShowsTheStartupScreenAndEndsWithStatusZero) {
  const std::string screen = WithoutPauses(HelpGolden("startup", 24, 79));
  ASSERT_FALSE(screen.empty());
  struct Case {
    std::vector<std::string> arguments;
    bool shows_help;
  };
  std::vector<Case> cases = {{{"-help"}, true},
                             {{"--help"}, true},
                             {{"-help", "ignored"}, true},
                             {{"--help=all"}, true},
                             {{"-help", "-version"}, true},
                             // Not the help option: the start stops with an error.
                             {{"-helpx"}, false},
                             {{"-help="}, false},
                             {{"---help"}, false}};
  // The forms are read by code both programs share: the second runs the first case only.
  if (std::string(GetParam()) != "zorax") cases.resize(1);
  // All at once: each start allocates the hash tables.
  std::vector<std::unique_ptr<EngineProcess>> engines;
  for (const Case& c : cases)
    engines.push_back(std::make_unique<EngineProcess>(program, directory.Path(), -1, c.arguments));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].arguments.front());
    EngineProcess& engine = *engines[i];
    if (cases[i].shows_help) {
      EXPECT_EQ(engine.Wait(), 0);
      EXPECT_EQ(engine.Output(), screen);
      EXPECT_EQ(engine.Errors(), "");
    } else {
      EXPECT_EQ(engine.Wait(), 1);
      EXPECT_EQ(engine.Output().find("Displays this help screen"), std::string::npos)
          << engine.Output();
    }
  }
}

TEST_P(HelpProgramTest, HelpThroughPipesIsWrittenWholeAndTheNextCommandRuns) {
  const std::string screen = WithoutPauses(HelpGolden("full", 24, 79));
  EngineProcess engine(program, directory.Path());
  engine.Send("help\nping 1\nxboard\nhelp\nping 2\n");
  ASSERT_TRUE(engine.WaitForOutput("pong 2\n"));
  engine.CloseInput();
  EXPECT_EQ(engine.Wait(), 0);
  EXPECT_EQ(engine.Output(),
            PROMPT + screen + PROMPT + "pong 1\n" + PROMPT + "\n" + screen + "pong 2\n");
}

TEST_P(HelpProgramTest, PagedHelpSessionOnATerminal) {
  const std::string screen = HelpGolden("full", 24, 79);
  ASSERT_GE(HelpPages(screen).size(), 3u);
  TerminalEngineProcess engine(program, directory.Path(), 24, 79);
  ASSERT_TRUE(engine.WaitForOutput(PROMPT));
  engine.Type("help\n");
  // The line that answers a pause belongs to the help: it is not executed.
  PageThrough(engine, PROMPT, screen, {"\n", "ping 9\n"});
  ASSERT_TRUE(engine.WaitForOutput(PROMPT, 2));
  engine.Type("ping 1\n");
  ASSERT_TRUE(engine.WaitForOutput("pong 1\n"));
  engine.Type("quit\n");
  EXPECT_EQ(engine.Wait(), 0);
  EXPECT_EQ(engine.Output(), PROMPT + screen + PROMPT + "pong 1\n" + PROMPT);
}

TEST_P(HelpProgramTest, EndOfInputAtAPauseFinishesTheScreenAndEndsTheSession) {
  const std::string screen = HelpGolden("full", 24, 79);
  TerminalEngineProcess engine(program, directory.Path(), 24, 79);
  ASSERT_TRUE(engine.WaitForOutput(PROMPT));
  engine.Type("help\n");
  ASSERT_TRUE(engine.WaitForOutput(HELP_PROMPT));
  // Ctrl-D: the pauses no longer wait, and the main loop then reads the end.
  engine.Type("\x04");
  EXPECT_EQ(engine.Wait(), 0);
  EXPECT_EQ(engine.Output(), PROMPT + screen + PROMPT);
}

TEST_P(HelpProgramTest, StartupHelpPagesOnATerminalOfAnotherSize) {
  const std::string screen = HelpGolden("startup", 16, 60);
  ASSERT_GE(HelpPages(screen).size(), 3u);
  TerminalEngineProcess engine(program, directory.Path(), 16, 60, {"-help"});
  PageThrough(engine, "", screen);
  EXPECT_EQ(engine.Wait(), 0);
  EXPECT_EQ(engine.Output(), screen);
}

INSTANTIATE_TEST_SUITE_P(Programs, HelpProgramTest, ::testing::Values("zorax", "zorax-popcnt"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "zorax" ? "Zorax" : "ZoraxPopcnt";
                         });
