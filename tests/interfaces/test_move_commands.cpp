// The opponent's move commands, run on a game context as the main loop and
// the search monitor run them.
#include <gtest/gtest.h>

#include "interfaces/commands/move_commands.h"
#include "interfaces/protocols/xboard_protocol.h"
#include "play_test_support.h"

using namespace ZoraxInterfaces;
using PlayTest::ParseMove;
using PlayTest::RunCommand;
using ZoraxSearch::SEARCH_KIND;

namespace {

using InterfacesTest::START_FEN;
using PlayTest::BEFORE_FOOLS_MATE;

// Builds a context on `XBoardProtocol_2`. Tests that call `MakeContext()` with no argument get its
// default protocol instead, which prints differently (a board on the console, and "game over:"
// lines).
std::unique_ptr<GameContext> XBoardContext() {
  return InterfacesTest::MakeContext(std::make_unique<XBoardProtocol_2>());
}

}  // namespace

TEST(MoveCommand, InPlayModeTheMoveIsMadeTheClockStartsAndTheEngineSearches) {
  InterfacesTest::StdoutCapture out;
  InterfacesTest::LogCapture log;
  auto context = InterfacesTest::MakeContext();
  Command_UsermoveOldStyle command("e4", "e4");
  // The outcome text lists a request for a normal search followed by "done". The position sent
  // with the request equals the board after the move.
  const PlayTest::Outcome outcome = RunCommand(command, *context);
  EXPECT_EQ(outcome.what, "request normal, done");
  EXPECT_EQ(outcome.game.GetFEN(), context->board.GetFEN());
  EXPECT_EQ(context->board.PlayedMoves().size(), 1u);
  EXPECT_TRUE(context->clock.IsRunning());
  // Side 0 is White and side 1 is Black, so after 1.e4 the clock runs for Black, the engine's
  // side.
  EXPECT_EQ(context->clock.Side(), 1);
  // The engine's budget: 40 moves in five minutes.
  EXPECT_EQ(outcome.request.variable_time_limit, 4983);
  EXPECT_NE(log.Text().find("e4 (not sent to xboard)\n"), std::string::npos);
  // The console shows the board after the move: the pawn on e4.
  EXPECT_NE(out.Text().find("  4 |   |   |   |   | *P|   |   |   |\n"), std::string::npos)
      << out.Text();
}

TEST(MoveCommand, BothFormsAcceptTheNotationsOfTheBoard) {
  // The same move in coordinate, short algebraic and long algebraic form, each on a fresh context
  // in force mode.
  for (const char* text : {"e2e4", "e4", "Pe2-e4"}) {
    auto context = XBoardContext();
    context->mode = FORCE;
    Command_UsermoveNewStyle command(std::string("usermove ") + text, text);
    EXPECT_TRUE(command.IsNewStyle());
    EXPECT_EQ(RunCommand(command, *context).what, "done") << text;
    EXPECT_EQ(context->board.PlayedMoves().size(), 1u) << text;
  }
  // The old-style form takes the bare move text with no "usermove" word.
  Command_UsermoveOldStyle old_style("Nf3", "Nf3");
  EXPECT_FALSE(old_style.IsNewStyle());
}

TEST(MoveCommand, InForceModeTheMoveIsOnlyRecorded) {
  auto context = XBoardContext();
  context->mode = FORCE;
  Command_UsermoveNewStyle command("usermove e4", "e4");
  EXPECT_EQ(RunCommand(command, *context).what, "done");
  EXPECT_EQ(context->board.PlayedMoves().size(), 1u);
  // In force mode nothing starts the clock, and no search is requested.
  EXPECT_FALSE(context->clock.IsRunning());
}

TEST(MoveCommand, RefusedMovesChangeNothing) {
  struct Case {
    std::string fen;
    ActiveSearch search;
    std::string line;
    std::string move;
    std::string reply;
  };
  const Case cases[] = {
      {START_FEN, NO_SEARCH, "usermove e5", "e5", "Illegal move: usermove e5"},
      {START_FEN, NO_SEARCH, "xyzzy", "xyzzy", "Illegal move: xyzzy"},
      {START_FEN, NO_SEARCH, "usermove e2e5", "e2e5", "Illegal move: usermove e2e5"},
      // Once the game is over no text is a move.
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", NO_SEARCH, "usermove a3",
       "a3", "Illegal move: usermove a3"},
      // The engine thinks about its own move; a wrong move is still illegal.
      {START_FEN, NORMAL_SEARCH, "usermove e4", "e4",
       "Error (it is not your turn now): usermove e4"},
      {START_FEN, NORMAL_SEARCH, "usermove e5", "e5", "Illegal move: usermove e5"},
  };
  // For every case, the board, the prediction marker, the clock side and the active search must
  // come through unchanged.
  for (const Case& c : cases) {
    auto context = XBoardContext();
    context->board.SetFEN(c.fen);
    context->active_search = c.search;
    // A marker value; if it is still there afterwards, the refused move did not clear the
    // prediction.
    context->predicted_move = 77;
    Command_UsermoveNewStyle command(c.line, c.move);
    EXPECT_EQ(RunCommand(command, *context).what, c.reply);
    EXPECT_EQ(context->board.GetFEN(), c.fen);
    EXPECT_EQ(context->predicted_move, 77u);
    EXPECT_EQ(context->clock.Side(), 0);
    EXPECT_EQ(context->active_search, c.search);
  }
}

TEST(MoveCommand, ThePredictedMoveTurnsPonderingIntoTheEnginesSearch) {
  InterfacesTest::StdoutCapture out;
  auto context = InterfacesTest::MakeContext();
  context->active_search = PONDER_SEARCH;
  // The predicted move is parsed from "e4" and the command gives "e2e4", so a match is made by
  // move, not by text.
  context->predicted_move = ParseMove(context->board, "e4");
  Command_UsermoveOldStyle command("e2e4", "e2e4");
  EXPECT_EQ(RunCommand(command, *context).what, "done");
  // A matching prediction needs no abort: the pondering search simply becomes the engine's normal
  // search.
  EXPECT_EQ(context->active_search, NORMAL_SEARCH);
  EXPECT_EQ(context->predicted_move, NO_PREDICTED_MOVE);
  EXPECT_EQ(context->board.PlayedMoves().size(), 1u);
  EXPECT_NE(out.Text().find("Predicted move made (e2e4)\n"), std::string::npos) << out.Text();
}

TEST(MoveCommand, AnotherMoveStopsPonderingAndTheEngineSearchesAfterwards) {
  auto context = XBoardContext();
  context->active_search = PONDER_SEARCH;
  context->predicted_move = ParseMove(context->board, "d4");
  Command_UsermoveNewStyle command("usermove e4", "e4");
  // A move that differs from the prediction makes the command abort the pondering search. The move
  // itself is already on the board.
  EXPECT_EQ(RunCommand(command, *context).what, "abort");
  EXPECT_EQ(context->board.PlayedMoves().size(), 1u);
  // Once the search has unwound the command runs again and asks for the
  // engine's search; the move is not made twice.
  context->active_search = NO_SEARCH;
  // With the search unwound, the second run only requests the normal search, and the move count
  // stays at one.
  const PlayTest::Outcome again = RunCommand(command, *context);
  EXPECT_EQ(again.what, "request normal, done");
  EXPECT_EQ(context->board.PlayedMoves().size(), 1u);
  EXPECT_EQ(again.game.GetFEN(), context->board.GetFEN());
}

TEST(MoveCommand, TheClocksSwitchWhenTheMoveWasReadNotWhenItRuns) {
  // The engine ponders; the opponent's time runs from a known moment. The
  // move was read 700 ms into it and runs later (after the search that had
  // to stop, or behind other commands).
  for (const bool predicted : {true, false}) {
    SCOPED_TRACE(predicted ? "predicted" : "not predicted");
    auto context = XBoardContext();
    context->active_search = PONDER_SEARCH;
    context->predicted_move = ParseMove(context->board, predicted ? "e4" : "d4");
    const TimePoint started = TimePoint::Now();
    context->clock.Start(started);
    TimePoint read = started;
    // 700 ms written in nanoseconds: 700 × 1,000,000.
    read.nanoseconds += 700 * 1000000LL;
    Command_UsermoveNewStyle command("usermove e4", "e4");
    command.SetReceived(read);
    RunCommand(command, *context);
    // White was charged up to the reading; Black's time runs from then.
    EXPECT_EQ(context->clock.Clock(0).remaining_ms, 300000 - 700);
    TimePoint later = read;
    later.nanoseconds += 250 * 1000000LL;
    // Black's elapsed time is measured from the read stamp, so 250 ms after it the clock shows
    // 250.
    EXPECT_EQ(context->clock.Elapsed(later), 250);
  }
  // Unstamped (a command of the command line) counts from now; a stamp from
  // before the running side's time began charges it nothing.
  auto context = XBoardContext();
  context->clock.Start();
  Command_UsermoveNewStyle unstamped("usermove e4", "e4");
  RunCommand(unstamped, *context);
  // With no stamp, White is charged the real time up to now, which stays under one second here.
  EXPECT_GT(context->clock.Clock(0).remaining_ms, 300000 - 1000);
  Command_UsermoveNewStyle early("usermove e5", "e5");
  early.SetReceived(TimePoint{1, true});
  RunCommand(early, *context);
  // The early stamp lies before Black's time began, so Black keeps the full 300000 ms.
  EXPECT_EQ(context->clock.Clock(1).remaining_ms, 300000);
  EXPECT_EQ(context->board.PlayedMoves().size(), 2u);
}

TEST(MoveCommand, DuringAnalysisTheMoveStopsItAndANewAnalysisStarts) {
  // Both kinds of analysis search are aborted first. The rerun then asks for a new analysis on the
  // position after the move, with `max_time_limit` set to 0.
  for (ActiveSearch running : {ANALYZE_SEARCH, PUZZLE_SEARCH}) {
    auto context = XBoardContext();
    context->mode = ANALYZE;
    context->active_search = running;
    Command_UsermoveNewStyle command("usermove e4", "e4");
    EXPECT_EQ(RunCommand(command, *context).what, "abort");
    context->active_search = NO_SEARCH;
    const PlayTest::Outcome again = RunCommand(command, *context);
    EXPECT_EQ(again.what, "request analyze, done");
    EXPECT_EQ(again.game.PlayedMoves().size(), 1u);
    EXPECT_EQ(again.request.max_time_limit, 0);
  }
}

TEST(MoveCommand, AMateReportsTheResultStopsTheClockAndLeavesForceMode) {
  InterfacesTest::StdoutCapture out;
  auto context = XBoardContext();
  context->board.SetFEN(BEFORE_FOOLS_MATE);
  // The opponent plays White and the engine plays Black, so the mate comes from the engine's side.
  context->SetPlayers(MakeOpponentPlayer(), MakeEnginePlayer(true), false);
  Command_UsermoveNewStyle command("usermove Qh4", "Qh4");
  EXPECT_EQ(RunCommand(command, *context).what, "done");
  EXPECT_EQ(out.Text(), "0-1 {Black mates}\n");
  EXPECT_FALSE(context->clock.IsRunning());
  EXPECT_EQ(context->mode, FORCE);
  EXPECT_FALSE(context->white_player.engine_moves);
  // After a result, neither side is marked as moved by the engine, and the mode is force.
  EXPECT_FALSE(context->black_player.engine_moves);
}

TEST(MoveCommand, AMateDuringASearchIsReportedAfterTheSearch) {
  InterfacesTest::StdoutCapture out;
  auto context = XBoardContext();
  context->board.SetFEN(BEFORE_FOOLS_MATE);
  context->active_search = PONDER_SEARCH;
  context->predicted_move = ParseMove(context->board, "Qh4");
  Command_UsermoveNewStyle command("usermove Qh4", "Qh4");
  // Even the predicted move: the game is over, pondering ends.
  EXPECT_EQ(RunCommand(command, *context).what, "abort");
  EXPECT_EQ(out.Text(), "");
  context->active_search = NO_SEARCH;
  EXPECT_EQ(RunCommand(command, *context).what, "done");
  EXPECT_EQ(out.Text(), "0-1 {Black mates}\n");
  EXPECT_EQ(context->mode, FORCE);
}

TEST(MoveCommand, AMateInAnalyzeModeAnalysesOnUnderXBoardOnly) {
  {
    InterfacesTest::StdoutCapture out;
    auto context = XBoardContext();
    context->board.SetFEN(BEFORE_FOOLS_MATE);
    context->mode = ANALYZE;
    Command_UsermoveNewStyle command("usermove Qh4", "Qh4");
    const PlayTest::Outcome outcome = RunCommand(command, *context);
    // Under XBoard the game-over board is still analysed, and the mode stays analyze.
    EXPECT_EQ(outcome.what, "request analyze, done");
    EXPECT_TRUE(outcome.game.IsGameOver());
    EXPECT_EQ(context->mode, ANALYZE);
    // XBoard hears no result in analyze mode.
    EXPECT_EQ(out.Text(), "");
  }
  InterfacesTest::StdoutCapture out;
  auto context = InterfacesTest::MakeContext();
  context->board.SetFEN(BEFORE_FOOLS_MATE);
  context->mode = ANALYZE;
  Command_UsermoveOldStyle command("Qh4", "Qh4");
  // Under the default protocol a mate ends analysis: the mode drops to force and a "game over:"
  // line is printed.
  EXPECT_EQ(RunCommand(command, *context).what, "done");
  EXPECT_EQ(context->mode, FORCE);
  EXPECT_NE(out.Text().find("game over: 0-1 (Black mates)\n"), std::string::npos) << out.Text();
}
