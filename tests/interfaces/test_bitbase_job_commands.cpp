// "generate" and "verify" on a game context: the job lists, every refusal
// (all before the first job runs), and verification runs. Generation runs
// write beside the program, so they are tested end to end on a copy of the
// program (test_database_commands_end_to_end.cpp).
#include <gtest/gtest.h>

#include <string>

#include "bitbases/zorax_tablebases.h"
#include "foundation/exceptions.h"
#include "interfaces/commands/bitbase_job_commands.h"
#include "interfaces/commands/tablebase_commands.h"
#include "interfaces_test_support.h"
#include "king_pawn_tables.h"

using namespace ZoraxInterfaces;
using InterfacesTest::KingPawnTables;
using InterfacesTest::LogCapture;
using InterfacesTest::StdoutCapture;

namespace {

// Members are destroyed in reverse order, so the context goes first and `closed` then drops the
// active tablebase access and clears the loaded flag, leaving no tables open for the next test.
class BitbaseJobCommandTest : public ::testing::Test {
 protected:
  // Any word other than "generate" gives a verify command. The line gets no trailing blank when
  // the arguments are empty, so ("verify", "all") gives "verify all", the text that error replies
  // end with.
  std::unique_ptr<Command> Make(const std::string& word, const std::string& arguments) {
    const std::string line = arguments.empty() ? word : word + " " + arguments;
    if (word == "generate") return std::make_unique<Command_Generate>(line, arguments);
    return std::make_unique<Command_Verify>(line, arguments);
  }
  // Runs the command; returns what it printed and the error reply, if any.
  std::pair<std::string, std::string> Run(Command& command) {
    // The capture starts before Execute and is read after it, so only what the command itself
    // printed is returned.
    StdoutCapture out;
    std::string reply;
    try {
      command.Execute(*context);
      // Success must leave the command done and a refusal must leave it not done; exceptions other
      // than ErrorCommand are not caught and reach the test.
      EXPECT_TRUE(command.IsDone());
    } catch (const ErrorCommand& e) {
      EXPECT_FALSE(command.IsDone());
      reply = e.message();
    }
    return {out.Text(), reply};
  }

  InterfacesTest::TablebasesClosedAfterwards closed;
  std::unique_ptr<GameContext> context = InterfacesTest::MakeContext();
};

}  // namespace

TEST_F(BitbaseJobCommandTest, WithoutJobNamesBothListTheirJobsInAnyMode) {
  // A fresh LogCapture in each pass, so the log compared below holds only that mode's two
  // listings.
  for (std::int32_t mode : {PLAY, FORCE, ANALYZE}) {
    context->mode = mode;
    LogCapture log;
    auto generate = Make("generate", "");
    EXPECT_EQ(Run(*generate), std::make_pair(std::string("List of available generation jobs:\n"
                                                         "two_pawns rammed_pawn\n"),
                                             std::string()));
    auto verify = Make("verify", "");
    EXPECT_EQ(Run(*verify), std::make_pair(std::string("List of available verification jobs:\n"
                                                       "single_pawn two_pawns rammed_pawn\n"),
                                           std::string()));
    // The log receives the same listings, with the same text as standard output.
    EXPECT_EQ(log.Text(),
              "List of available generation jobs:\ntwo_pawns rammed_pawn\n"
              "List of available verification jobs:\nsingle_pawn two_pawns rammed_pawn\n");
  }
}

TEST_F(BitbaseJobCommandTest, EveryWordIsCheckedBeforeAnyJobRuns) {
  const struct {
    const char* word;
    const char* arguments;
    std::int32_t mode;
    const char* reason;
  } cases[] = {
      {"generate", "two_pawns", PLAY, "must be in force mode"},
      {"verify", "all", ANALYZE, "must be in force mode"},
      {"generate", "single_pawn", FORCE, "Support for single pawn bitbase generation disabled"},
      {"generate", "two_pawns rammed_pawn single_pawn", FORCE,
       "Support for single pawn bitbase generation disabled"},
      {"generate", "generic", FORCE, "Support for generic bitbase generation disabled"},
      {"generate", "two_pawns generic_kqk", FORCE,
       "Support for generic bitbase generation disabled"},
      {"generate", "two_pawns foo", FORCE, "Could not parse generation job description 'foo'"},
      {"generate", "All", FORCE, "Could not parse generation job description 'All'"},
      {"generate", "all two_pawns", FORCE, "Could not parse generation job description 'all'"},
      // Square brackets stay in the word; braces and quotes group words.
      {"generate", "[two_pawns]", FORCE,
       "Could not parse generation job description '[two_pawns]'"},
      {"generate", "{two_pawns rammed_pawn}", FORCE,
       "Could not parse generation job description 'two_pawns rammed_pawn'"},
      {"generate", "two_pawns \"rammed_pawn", FORCE, "could not tokenize the input string"},
      {"verify", "generic", FORCE, "Generic bitbases verification not supported"},
      {"verify", "single_pawn genericx", FORCE, "Generic bitbases verification not supported"},
      {"verify", "single_pawn bar", FORCE, "Could not parse verify job description 'bar'"},
      {"verify", "'single_pawn two_pawns'", FORCE,
       "Could not parse verify job description 'single_pawn two_pawns'"},
  };
  // Every case expects empty output, so even when a valid job precedes the bad word (as "two_pawns
  // foo" does), nothing runs before the refusal.
  for (const auto& c : cases) {
    context->mode = c.mode;
    auto command = Make(c.word, c.arguments);
    // The reply has the form "Error (<reason>): <line>", with the line as Make built it.
    EXPECT_EQ(Run(*command), std::make_pair(std::string(), "Error (" + std::string(c.reason) +
                                                               "): " + command->Name()))
        << command->Name();
  }
}

TEST_F(BitbaseJobCommandTest, VerifyRunsItsJobsInOrderAndStopsAtTheFirstFailure) {
  context->mode = FORCE;
  // Without tablebases nothing can be verified.
  auto unloaded = Make("verify", "single_pawn");
  EXPECT_EQ(Run(*unloaded),
            std::make_pair(std::string("Verifying bitbase 'single_pawn'...failed\n"),
                           std::string("Error (tablebases not loaded): verify single_pawn")));

  // The tables are built only once per test program, and their directory name holds blanks; the
  // path goes to the tb command as a separate argument.
  const std::string& path = KingPawnTables::Get().Directory();
  Command_InitTablebases tb("tb nalimov 1M " + path, "nalimov", "1M", path);
  tb.Execute(*context);
  ASSERT_TRUE(tb.IsDone());

  // The king and pawn tables confirm the built-in bitbase; the tables of
  // two pawns are missing, and the rammed-pawn job is never reached.
  LogCapture log;
  auto all = Make("verify", "all");
  // Structured bindings split the captured output from the error reply.
  const auto [printed, reply] = Run(*all);
  const std::string passed = "Verifying bitbase 'single_pawn'...passed (";
  // The output must start with the passed prefix; the position count runs from the end of the
  // prefix up to " positions)".
  ASSERT_EQ(printed.rfind(passed, 0), 0u) << printed;
  const std::size_t count_end = printed.find(" positions)\n");
  ASSERT_NE(count_end, std::string::npos) << printed;
  // Over 100000 positions checked shows that real tables were read, not an empty set.
  EXPECT_GT(std::stoll(printed.substr(passed.size(), count_end - passed.size())), 100000);
  // After single_pawn, the two_pawns job fails and ends the run, so rammed_pawn leaves no line at
  // all.
  EXPECT_EQ(printed.substr(count_end), " positions)\nVerifying bitbase 'two_pawns'...failed\n");
  EXPECT_EQ(reply, "Error (endgame king+pawn vs king+pawn not available): verify all");
  // The failed run's whole output also appears verbatim in the log, but no finish note is logged.
  EXPECT_NE(log.Text().find(printed), std::string::npos) << log.Text();
  EXPECT_EQ(log.Text().find("Verification finished"), std::string::npos);

  // A run that passes reports its time to the log only.
  LogCapture finished;
  // A repeated job name runs twice: the second passed line is searched from position 1 onward.
  auto single = Make("verify", "single_pawn single_pawn");
  const auto [twice, none] = Run(*single);
  EXPECT_EQ(none, "");
  EXPECT_EQ(twice.find(passed), 0u);
  EXPECT_NE(twice.find(passed, 1), std::string::npos) << twice;
  EXPECT_EQ(twice.find("Verification finished"), std::string::npos);
  const std::string text = finished.Text();
  const std::size_t note = text.find("Verification finished (");
  ASSERT_NE(note, std::string::npos) << text;
  // The finish note ends the log; its last 11 characters are exactly "ms total).\n".
  EXPECT_EQ(text.substr(text.size() - 11), "ms total).\n");
}
