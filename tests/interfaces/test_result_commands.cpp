// "result" and "draw" on a game context: the reason read from the comment of
// a result line, force mode, a game that is already over, and the draw offer
// that waits for the engine's next search.
#include <gtest/gtest.h>

#include "board/game_state.h"
#include "interfaces/commands/result_commands.h"
#include "interfaces/protocols/console_protocol.h"
#include "interfaces/protocols/xboard_protocol.h"
#include "play_test_support.h"

using namespace ZoraxInterfaces;
using PlayTest::RunCommand;

namespace {

const std::string MATED_FEN = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";

std::unique_ptr<GameContext> XBoardContext() {
  return InterfacesTest::MakeContext(std::make_unique<XBoardProtocol_2>());
}

}  // namespace

TEST(Result, TheCommentOfTheLineGivesTheReason) {
  const std::string long_gap(598, 'x');
  const std::string fill_508(508, 'x');
  struct Case {
    std::string line;
    std::string word;
    int result;
    int reason;
  };
  const Case cases[] = {
      {"result 1-0 {Black resigns}", "1-0", grWhiteWins, rrResignation},
      {"result 0-1 {White lost on time}", "0-1", grBlackWins, rrLostOnTime},
      {"result 1/2-1/2 {Draw agreed}", "1/2-1/2", grDraw, rrMutualAgreement},
      {"result 1/2-1/2 {mutal consent}", "1/2-1/2", grDraw, rrMutualAgreement},
      {"result 1/2-1/2 {Mutual draw}", "1/2-1/2", grDraw, rrUnknown},
      {"result 1/2-1/2 {Draw by repetition}", "1/2-1/2", grDraw, rrUnknown},
      // Agreement counts for draws only.
      {"result 1-0 {Black resigns as agreed}", "1-0", grWhiteWins, rrResignation},
      // Time before resignation; capitals are lowered first.
      {"result 0-1 {WHITE RESIGNS IN TIME TROUBLE}", "0-1", grBlackWins, rrLostOnTime},
      {"result 1-0 {White mates}", "1-0", grWhiteWins, rrUnknown},
      {"result * {Black resigns}", "*", grUndecided, rrAborted},
      {"result 1-0", "1-0", grWhiteWins, rrUnknown},
      // Only the first comment is read; a brace without its partner is none.
      {"result 1-0 {adjudication} {Black resigns}", "1-0", grWhiteWins, rrUnknown},
      {"result 0-1 {White resigns", "0-1", grBlackWins, rrUnknown},
      {"result 0-1 White resigns}", "0-1", grBlackWins, rrUnknown},
      // The closing brace 600 characters after the opening one, 512 or 511
      // characters between the braces: not read; 510 between them: read.
      {"result 0-1 {" + long_gap + " time}", "0-1", grBlackWins, rrUnknown},
      {"result 0-1 {" + fill_508 + "time}", "0-1", grBlackWins, rrUnknown},
      {"result 0-1 {" + fill_508.substr(1) + "time}", "0-1", grBlackWins, rrUnknown},
      {"result 0-1 {" + fill_508.substr(2) + "time}", "0-1", grBlackWins, rrLostOnTime},
  };
  for (const Case& c : cases) {
    auto context = XBoardContext();
    context->board.ParseAndMakeMove("e4");
    context->clock.Start();
    Command_Result command(c.line, c.word);
    EXPECT_EQ(RunCommand(command, *context).what, "done") << c.line;
    EXPECT_EQ(context->board.CurrentState().result, c.result) << c.line;
    EXPECT_EQ(context->board.CurrentState().reason, c.reason) << c.line;
    EXPECT_EQ(context->mode, FORCE);
    EXPECT_FALSE(context->clock.IsRunning());
    EXPECT_FALSE(context->black_player.engine_moves);
    EXPECT_FALSE(context->white_player.engine_moves);
  }
}

// A word that names no result is refused before a running search is
// touched; a valid one ends the search first and records afterwards.
TEST(Result, RefusesOtherWordsAndEndsARunningSearchBeforeRecording) {
  for (const std::string word : {"white", "1-1", "1/2", "0-1 ", "draw"}) {
    auto context = XBoardContext();
    context->active_search = NORMAL_SEARCH;
    Command_Result command("result " + word, word);
    EXPECT_EQ(RunCommand(command, *context).what, "Error (invalid argument(s)): result " + word);
    EXPECT_EQ(context->mode, PLAY);
    EXPECT_FALSE(context->board.IsGameOver());
  }
  auto context = XBoardContext();
  context->active_search = PONDER_SEARCH;
  Command_Result command("result 0-1 {White resigns}", "0-1");
  EXPECT_EQ(RunCommand(command, *context).what, "abort");
  EXPECT_FALSE(context->board.IsGameOver());
  EXPECT_EQ(context->mode, PLAY);
  context->active_search = NO_SEARCH;
  EXPECT_EQ(RunCommand(command, *context).what, "done");
  EXPECT_EQ(context->board.CurrentState().result, grBlackWins);
  EXPECT_EQ(context->board.CurrentState().reason, rrResignation);
}

// A game the rules have ended keeps its result; the console says so, and
// force mode is entered all the same.
TEST(Result, AGameAlreadyOverKeepsItsResult) {
  auto context = InterfacesTest::MakeContext(std::make_unique<ConsoleProtocol>());
  context->board.SetFEN(MATED_FEN);
  InterfacesTest::StdoutCapture out;
  Command_Result command("result 1-0 {White wins}", "1-0");
  EXPECT_EQ(RunCommand(command, *context).what, "done");
  EXPECT_EQ(context->board.CurrentState().result, grBlackWins);
  EXPECT_EQ(context->board.CurrentState().reason, rrMate);
  EXPECT_EQ(context->mode, FORCE);
  EXPECT_EQ(out.Text(), "Command ignored (game over)\n");
}

TEST(Draw, RegistersTheOfferOnlyInPlayWithoutStoppingTheSearch) {
  struct Case {
    std::string fen;
    int mode;
    bool computer;
    std::string outcome;
    std::string output;
  };
  const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  const Case cases[] = {
      {start, PLAY, false, "done",
       "telluser Zorax is thinking about the draw offer and will decide after the next move.\n"},
      {start, PLAY, true, "done", ""},
      {start, FORCE, false, "Error (command not legal now): draw", ""},
      {start, ANALYZE, false, "Error (command not legal now): draw", ""},
      {MATED_FEN, PLAY, false, "Error (game over): draw", ""},
  };
  for (const Case& c : cases) {
    auto context = XBoardContext();
    context->board.SetFEN(c.fen);
    context->mode = c.mode;
    context->active_search = NORMAL_SEARCH;
    context->GetDrawResignAdvisor().opponent_is_computer = c.computer;
    InterfacesTest::StdoutCapture out;
    Command_Draw command("draw");
    EXPECT_EQ(RunCommand(command, *context).what, c.outcome) << c.outcome;
    EXPECT_EQ(out.Text(), c.output);
    EXPECT_EQ(context->GetDrawResignAdvisor().draw_offer_pending, c.outcome == "done");
    EXPECT_EQ(context->active_search, NORMAL_SEARCH);
  }
}

// The main loop: an offer made while the opponent is to move is answered
// when the engine's next search ends, by the score of that search; the
// engine moves either way and the offer is cleared.
TEST(Draw, AnsweredAfterTheEnginesNextSearch) {
  struct Case {
    int score;
    std::string answer;
  };
  const Case cases[] = {
      {-900, "offer draw\n"},
      {50, "telluser Zorax rejects the draw offer and wants to play on.\n"},
  };
  for (const Case& c : cases) {
    PlayTest::MainLoop loop(std::make_unique<XBoardProtocol_2>());
    loop.algorithm->SetScript({"e5", "", c.score, false});
    loop.Send("draw\nusermove e4\n");
    ASSERT_TRUE(loop.Shows("move e5\n"));
    loop.Send("ping 1\n");
    ASSERT_TRUE(loop.Shows("pong 1\n"));
    GameContext& context = loop.Finish();
    EXPECT_EQ(loop.out.Text(),
              "telluser Zorax is thinking about the draw offer and will decide after the next "
              "move.\n" +
                  c.answer + "move e5\npong 1\n");
    EXPECT_FALSE(context.GetDrawResignAdvisor().draw_offer_pending);
    EXPECT_FALSE(context.board.IsGameOver());
  }
}
