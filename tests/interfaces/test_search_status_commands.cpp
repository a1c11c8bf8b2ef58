// "hint" and "." on a game context and in the main loop: the predicted move,
// the puzzle search between the two runs of "hint" (also on a finished game,
// where it starts nothing), and the status line of a running analysis.
#include <gtest/gtest.h>

#include "interfaces/commands/search_status_commands.h"
#include "interfaces/protocols/console_protocol.h"
#include "interfaces/protocols/xboard_protocol.h"
#include "play_test_support.h"

using namespace ZoraxInterfaces;
using PlayTest::RunCommand;
using ZoraxSearch::SEARCH_KIND;

namespace {

const std::string NO_LEGAL_MOVE =
    "Hint request could not be responded, because no legal move was found\n";

}  // namespace

// After 1. e4 e5 2. Nf3 (Black to move): what one run answers for each
// predicted move and search, and the predicted move it leaves.
TEST(Hint, AnswersByThePredictedMove) {
  struct Case {
    std::string predicted;  // a move text, or "0", "1", "2"
    ActiveSearch search;
    std::string outcome;
    std::string output;
    std::string left;
  };
  const Case cases[] = {
      {"Nc6", PONDER_SEARCH, "done", "Zorax suggests Nc6\n", "Nc6"},
      {"Nc6", NO_SEARCH, "done", "Zorax suggests Nc6\n", "Nc6"},
      {"0", NORMAL_SEARCH, "Error (command not legal now): hint", "", "0"},
      {"0", ANALYZE_SEARCH, "Error (command not legal now): hint", "", "0"},
      {"0", NO_SEARCH, "request puzzle", "", "2"},
      {"1", NO_SEARCH, "done", NO_LEGAL_MOVE, "1"},
      // The puzzle search of a finished game stored nothing: no marker stays.
      {"2", NO_SEARCH, "done", NO_LEGAL_MOVE, "0"},
  };
  for (const Case& c : cases) {
    auto context = InterfacesTest::MakeContext(std::make_unique<ConsoleProtocol>());
    for (const std::string move : {"e4", "e5", "Nf3"}) context->board.ParseAndMakeMove(move);
    const auto value = [&](const std::string& text) -> std::uint32_t {
      return text.size() == 1 ? std::stoul(text) : PlayTest::ParseMove(context->board, text);
    };
    context->predicted_move = value(c.predicted);
    context->active_search = c.search;
    InterfacesTest::StdoutCapture out;
    Command_Hint hint("hint");
    const PlayTest::Outcome outcome = RunCommand(hint, *context);
    EXPECT_EQ(outcome.what, c.outcome) << c.predicted;
    EXPECT_EQ(out.Text(), c.output) << c.predicted;
    EXPECT_EQ(context->predicted_move, value(c.left)) << c.predicted;
    EXPECT_EQ(context->active_search, c.search);
    if (c.outcome == "request puzzle") {
      EXPECT_EQ(outcome.request.max_time_limit, context->fixed_time);
      EXPECT_EQ(outcome.game.GetFEN(), context->board.GetFEN());
    }
  }
}

// In force mode the puzzle search runs, "hint" answers with its best move,
// no pondering follows, and a repeated "hint" answers without a search.
TEST(Hint, InTheMainLoopRunsOnePuzzleSearchAndAnswersWithItsMove) {
  PlayTest::MainLoop loop(std::make_unique<XBoardProtocol_2>());
  loop.algorithm->SetScript({"d4", "", 0, false});
  loop.Send("force\nhard\nhint\n");
  ASSERT_TRUE(loop.Shows("Hint: d4\n"));
  loop.Send("hint\nping 1\n");
  ASSERT_TRUE(loop.Shows("pong 1\n"));
  GameContext& context = loop.Finish();
  EXPECT_EQ(loop.out.Text(), "Hint: d4\nHint: d4\npong 1\n");
  EXPECT_EQ(loop.algorithm->Kinds(), std::vector<SEARCH_KIND>{SEARCH_KIND::puzzle});
  EXPECT_EQ(context.predicted_move, PlayTest::ParseMove(context.board, "d4"));
}

// On a finished game the puzzle search starts nothing; "hint" still answers
// and leaves no pending marker, so a second "hint" asks again.
TEST(Hint, AfterTheGameEndedAnswersThatThereIsNoMove) {
  PlayTest::MainLoop loop(std::make_unique<ConsoleProtocol>());
  loop.Send("force\nf3\ne5\ng4\nQh4\nhint\nhint\n");
  loop.Send("ping 1\n");
  ASSERT_TRUE(loop.Shows("pong 1\n"));
  GameContext& context = loop.Finish();
  const std::string out = loop.out.Text();
  const std::size_t first = out.find(NO_LEGAL_MOVE);
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find(NO_LEGAL_MOVE, first + 1), std::string::npos) << out;
  EXPECT_TRUE(loop.algorithm->Kinds().empty());
  EXPECT_EQ(context.predicted_move, NO_PREDICTED_MOVE);
  EXPECT_TRUE(context.board.IsGameOver());
}

TEST(SearchStatus, WithoutARunningSearchTheProtocolsNoSearchAnswer) {
  struct Case {
    bool console;
    std::string fen;
    ActiveSearch search;
    std::string output;
  };
  const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  const std::string mated = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";
  const Case cases[] = {
      {false, start, NO_SEARCH, "stat01: 0 0 0 0 0\n"},
      {true, start, NO_SEARCH, "Command ignored (no search running)\n"},
      // A finished game under analysis: the compatibility wait, no search.
      {false, mated, ANALYZE_SEARCH, "stat01: 0 0 0 0 0\n"},
      // No search has run yet: the driver has no status to give.
      {false, start, ANALYZE_SEARCH, "stat01: 0 0 0 0 0\n"},
  };
  for (const Case& c : cases) {
    auto context = c.console ? InterfacesTest::MakeContext(std::make_unique<ConsoleProtocol>())
                             : InterfacesTest::MakeContext(std::make_unique<XBoardProtocol_2>());
    context->board.SetFEN(c.fen);
    context->active_search = c.search;
    InterfacesTest::StdoutCapture out;
    Command_SendSearchStatus status(".");
    EXPECT_EQ(RunCommand(status, *context).what, "done");
    EXPECT_EQ(out.Text(), c.output);
  }
}

// "." during an analysis answers with the running search's status line and
// the analysis goes on until "exit".
TEST(SearchStatus, DuringAnalysisReportsTheRunningSearch) {
  PlayTest::MainLoop loop(std::make_unique<XBoardProtocol_2>());
  loop.algorithm->SetScript({"", "", 0, true});
  loop.Send("analyze\n");
  ASSERT_TRUE(loop.Searches(1));
  loop.Send(".\n");
  ASSERT_TRUE(loop.Shows("stat01: "));
  loop.Send("exit\n.\nping 1\n");
  ASSERT_TRUE(loop.Shows("pong 1\n"));
  loop.Finish();
  const std::string out = loop.out.Text();
  // Elapsed hundredths, nodes, depth, moves left - 1, 20 root moves, the
  // current move.
  const std::size_t begin = out.find("stat01: ");
  ASSERT_NE(begin, std::string::npos) << out;
  const std::size_t end = out.find('\n', begin);
  ASSERT_NE(end, std::string::npos) << out;
  const std::vector<std::string> words = InterfacesTest::Words(out.substr(begin, end - begin));
  ASSERT_EQ(words.size(), 7u) << out;
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(InterfacesTest::IsInteger(words[i])) << out;
  EXPECT_TRUE(InterfacesTest::IsInteger(words[4], true)) << out;
  EXPECT_EQ(words[5], "20") << out;
  EXPECT_EQ(words[6].find_first_not_of("abcdefghNBRQK12345678x"), std::string::npos) << out;
  EXPECT_NE(std::string("abcdefghNBRQK").find(words[6][0]), std::string::npos) << out;
  EXPECT_EQ(out.substr(end + 1), "stat01: 0 0 0 0 0\npong 1\n");
  EXPECT_EQ(loop.algorithm->Kinds(), std::vector<SEARCH_KIND>{SEARCH_KIND::analyze});
}
