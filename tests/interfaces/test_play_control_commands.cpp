// The play-control commands run on a game context: their effect on the mode,
// the players, the clock and the game, their refusals, and how they stop a
// running search and run again after it.
#include <gtest/gtest.h>

#include "interfaces/commands/play_control_commands.h"
#include "interfaces/protocols/xboard_protocol.h"
#include "play_test_support.h"

using namespace ZoraxInterfaces;
using PlayTest::ParseMove;
using PlayTest::RunCommand;

namespace {

using InterfacesTest::START_FEN;
const std::string MATED_FEN = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";

// Builds a context on XBoard protocol 2. Tests that call MakeContext() with no protocol see a
// different reaction: the plain "Command ignored" text instead of an XBoard request.
std::unique_ptr<GameContext> XBoardContext() {
  return InterfacesTest::MakeContext(std::make_unique<XBoardProtocol_2>());
}

// Who moves for the engine: "white", "black", "both" or "none".
std::string EngineSides(const GameContext& context) {
  const bool white = context.white_player.engine_moves;
  const bool black = context.black_player.engine_moves;
  // "both" is tested first, so a context where both sides are engine-moved never reads as "white".
  return white && black ? "both" : white ? "white" : black ? "black" : "none";
}

// Maps each command word to its Command subclass and passes the word to the constructor. An
// unknown word records a non-fatal failure and returns nullptr. Callers dereference the result, so
// every word used in a table must appear here.
std::unique_ptr<Command> Make(const std::string& word) {
  if (word == "new") return std::make_unique<Command_New>(word);
  if (word == "force") return std::make_unique<Command_Force>(word);
  if (word == "go") return std::make_unique<Command_Go>(word);
  if (word == "playother") return std::make_unique<Command_Playother>(word);
  if (word == "white") return std::make_unique<Command_White>(word);
  if (word == "black") return std::make_unique<Command_Black>(word);
  if (word == "analyze") return std::make_unique<Command_Analyze>(word);
  if (word == "exit") return std::make_unique<Command_Exit>(word);
  // "?" is the move-now command.
  if (word == "?") return std::make_unique<Command_MoveNow>(word);
  if (word == "hard") return std::make_unique<Command_Hard>(word);
  if (word == "easy") return std::make_unique<Command_Easy>(word);
  if (word == "quit") return std::make_unique<Command_Quit>(word);
  if (word == "computer") return std::make_unique<Command_Computer>(word);
  if (word == "post") return std::make_unique<Command_Post>(word);
  if (word == "nopost") return std::make_unique<Command_Nopost>(word);
  ADD_FAILURE() << word;
  return nullptr;
}

}  // namespace

// Without a search each command finishes at once; the table gives what it
// throws and what it leaves behind.
TEST(PlayControl, ModePlayersClockAndSearchOfEachCommand) {
  // outcome is RunCommand's summary: "request <kind>" when a search was asked for, then "done"
  // when the command finished. mode is the expected mode afterwards, engine the expected
  // EngineSides string, and clock_running whether the clock still runs.
  struct Case {
    std::string word;
    std::string outcome;
    int mode;
    std::string engine;
    bool clock_running;
  };
  // Start state for every row: the engine plays White, Black is to move, and the clock runs. "go"
  // hands the engine the side to move (Black) and keeps the clock running. "playother" gives it
  // the other side (White). "white" and "black" stop the clock and make the engine play the side
  // not named.
  const Case cases[] = {
      {"new", "done", PLAY, "black", false},
      {"force", "done", FORCE, "none", false},
      {"go", "request normal, done", PLAY, "black", true},
      {"playother", "done", PLAY, "white", true},
      {"white", "done", PLAY, "black", false},
      {"black", "done", PLAY, "white", false},
      {"analyze", "request analyze, done", ANALYZE, "none", false},
  };
  // Each row gets a fresh context, so no row sees another row's changes.
  for (const Case& c : cases) {
    // A game in progress: 1. Nf3, Black to move, the clock running.
    auto context = XBoardContext();
    context->board.ParseAndMakeMove("Nf3");
    // Start and then SwitchSide, so the running clock belongs to Black, who is to move after Nf3.
    context->clock.Start();
    context->clock.SwitchSide();
    // The engine plays White here, so any change to "black" or "none" in the table comes from the
    // command itself.
    context->white_player = MakeEnginePlayer(true);
    context->black_player = MakeOpponentPlayer();
    std::unique_ptr<Command> command = Make(c.word);
    const PlayTest::Outcome outcome = RunCommand(*command, *context);
    EXPECT_EQ(outcome.what, c.outcome) << c.word;
    EXPECT_EQ(context->mode, c.mode) << c.word;
    EXPECT_EQ(EngineSides(*context), c.engine) << c.word;
    EXPECT_EQ(context->clock.IsRunning(), c.clock_running) << c.word;
    // A prefix test on "request". Only requested searches carry a game, and that game must be the
    // context's current position.
    if (outcome.what.rfind("request", 0) == 0) {
      EXPECT_EQ(outcome.game.GetFEN(), context->board.GetFEN()) << c.word;
    }
  }
}

TEST(PlayControl, NewStartsAfreshButKeepsTheTimeControlsAndThePuzzleTime) {
  auto context = XBoardContext();
  context->board.ParseAndMakeMove("e4");
  // One time-control period: 60000 ms remaining and 1000 ms increment. "new" must keep both, while
  // it resets the clock's side to 0.
  context->clock = GameClock(SideClock({TimeControlPeriod{-1, 60000, 1000, -1}}), 1);
  context->clock.Start();
  context->clock.SwitchSide();
  // 1234 is just a non-default value, so a reset to NO_PREDICTED_MOVE shows.
  context->predicted_move = 1234;
  context->move_time_limit = 2000;
  context->depth_limit = 5;
  // fixed_time must survive "new", unlike move_time_limit and depth_limit, which drop to 0.
  context->fixed_time = 500;
  context->GetDrawResignAdvisor().draw_offer_pending = true;
  context->GetDrawResignAdvisor().opponent_is_computer = true;
  Command_New command("new");
  EXPECT_EQ(RunCommand(command, *context).what, "done");
  EXPECT_EQ(context->board.GetFEN(), START_FEN);
  EXPECT_TRUE(context->board.NextMoves().empty());
  EXPECT_EQ(context->clock.Side(), 0);
  EXPECT_EQ(context->clock.Clock(1).remaining_ms, 60000);
  EXPECT_EQ(context->clock.Clock(1).CurrentPeriod().increment_ms, 1000);
  EXPECT_EQ(context->predicted_move, NO_PREDICTED_MOVE);
  EXPECT_EQ(context->move_time_limit, 0);
  EXPECT_EQ(context->depth_limit, 0);
  EXPECT_EQ(context->fixed_time, 500);
  EXPECT_FALSE(context->GetDrawResignAdvisor().draw_offer_pending);
  EXPECT_TRUE(context->GetDrawResignAdvisor().opponent_is_computer);
  // After "new", White's player name is back to "Incognito" and Black is played by the engine.
  EXPECT_EQ(context->white_player.name, "Incognito");
  EXPECT_TRUE(context->black_player.played_by_engine);
}

// A command that must not act during a search stops it (result dropped) and
// does its work only when it runs again after the search.
TEST(PlayControl, CommandsThatNeedTheMainThreadAbortTheSearchAndRunAgain) {
  // search is the search running when the command arrives. again is the outcome when the same
  // command object runs after that search has ended.
  struct Case {
    std::string word;
    ActiveSearch search;
    std::string again;
  };
  // "playother" with ponder on and no predicted move runs again as a puzzle search. "quit" runs
  // again as "quit, done".
  const Case cases[] = {
      {"new", NORMAL_SEARCH, "done"},
      {"force", NORMAL_SEARCH, "done"},
      {"force", PONDER_SEARCH, "done"},
      {"go", PONDER_SEARCH, "request normal, done"},
      {"playother", PONDER_SEARCH, "request puzzle, done"},
      {"white", NORMAL_SEARCH, "done"},
      {"analyze", ANALYZE_SEARCH, "request analyze, done"},
      {"exit", ANALYZE_SEARCH, "done"},
      {"easy", PONDER_SEARCH, "done"},
      {"quit", NORMAL_SEARCH, "quit, done"},
  };
  for (const Case& c : cases) {
    auto context = XBoardContext();
    context->board.ParseAndMakeMove("Nf3");
    // Pondering is on, so the rerun of "playother" asks for a search on the opponent's time.
    context->ponder = true;
    context->active_search = c.search;
    std::unique_ptr<Command> command = Make(c.word);
    // The first run only asks for the search to be aborted, and the board and mode must stay as
    // they were.
    EXPECT_EQ(RunCommand(*command, *context).what, "abort") << c.word;
    // Nothing changed yet.
    EXPECT_EQ(context->board.PlayedMoves().size(), 1u) << c.word;
    EXPECT_EQ(context->mode, PLAY) << c.word;
    // Stands in for the search thread having finished, so the rerun does the command's real work.
    context->active_search = NO_SEARCH;
    EXPECT_EQ(RunCommand(*command, *context).what, c.again) << c.word;
  }
}

TEST(PlayControl, RefusalsLeaveARunningSearchAlone) {
  struct Case {
    std::string fen;
    std::string word;
    ActiveSearch search;
    std::string reply;
  };
  // Each row is refused whatever search runs. None of these rows may touch the board, the mode or
  // the sides.
  const Case cases[] = {
      {START_FEN, "go", NORMAL_SEARCH, "Error (command not legal now): go"},
      {START_FEN, "go", ANALYZE_SEARCH, "Error (command not legal now): go"},
      {MATED_FEN, "playother", NO_SEARCH, "Error (game over): playother"},
      {START_FEN, "exit", NO_SEARCH, "Error (must be in analyze mode): exit"},
      {START_FEN, "exit", PONDER_SEARCH, "Error (must be in analyze mode): exit"},
      // Black in check: White to move is no legal position.
      {"4k3/8/8/8/8/8/8/4RK2 b - - 0 1", "white", PONDER_SEARCH,
       "Error (cannot change sides): white"},
      // An en-passant square: the position with the other side to move is refused.
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "white", NO_SEARCH,
       "Error (cannot change sides): white"},
  };
  for (const Case& c : cases) {
    auto context = XBoardContext();
    context->board.SetFEN(c.fen);
    context->active_search = c.search;
    std::unique_ptr<Command> command = Make(c.word);
    EXPECT_EQ(RunCommand(*command, *context).what, c.reply) << c.word;
    // The FEN after the refusal must equal the input exactly: no move made and no side changed.
    EXPECT_EQ(context->board.GetFEN(), c.fen);
    EXPECT_EQ(context->mode, PLAY);
    // A fresh XBoard context has the engine playing Black, and a refusal keeps it that way.
    EXPECT_EQ(EngineSides(*context), "black");
  }
  // "exit" in analyze mode without an analysis running is refused as well.
  auto context = XBoardContext();
  // The mode alone is not enough: "exit" also needs an analysis search to be running.
  context->mode = ANALYZE;
  Command_Exit exit("exit");
  EXPECT_EQ(RunCommand(exit, *context).what, "Error (must be in analyze mode): exit");
}

TEST(PlayControl, ChangingTheSideToMoveStartsANewGameAtThePosition) {
  auto context = XBoardContext();
  // Three moves, then one undone: two played moves, with Nc3 kept as the next move to redo.
  context->board.ParseAndMakeMove("Nf3");
  context->board.ParseAndMakeMove("Nf6");
  context->board.ParseAndMakeMove("Nc3");
  context->board.UndoMove();
  context->predicted_move = 1234;
  // White is to move already: the game keeps its moves.
  Command_White white("white");
  // White is already to move, so "white" changes only the sides. The history, the redo move and
  // the prediction all stay.
  EXPECT_EQ(RunCommand(white, *context).what, "done");
  EXPECT_EQ(context->board.PlayedMoves().size(), 2u);
  EXPECT_EQ(context->board.NextMoves().size(), 1u);
  EXPECT_EQ(context->predicted_move, 1234u);
  EXPECT_EQ(EngineSides(*context), "black");
  // Black to move instead: the moves are gone.
  Command_Black black("black");
  EXPECT_EQ(RunCommand(black, *context).what, "done");
  // Side 1 is Black. Flipping the side to move starts a new game from this position, which drops
  // both move lists.
  EXPECT_EQ(context->board.SideToMove(), 1);
  EXPECT_TRUE(context->board.PlayedMoves().empty());
  EXPECT_TRUE(context->board.NextMoves().empty());
  const std::string position = "rnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - ";
  // Only the prefix up to the en-passant field is compared, so the move counters after it are left
  // unchecked.
  EXPECT_EQ(context->board.GetFEN().substr(0, position.size()), position);
  EXPECT_EQ(context->predicted_move, NO_PREDICTED_MOVE);
  EXPECT_EQ(EngineSides(*context), "white");
  EXPECT_EQ(context->mode, PLAY);
}

TEST(PlayControl, PlayotherPondersWhenAskedTo) {
  auto context = XBoardContext();
  context->ponder = true;
  // No reply predicted: a puzzle search finds one.
  Command_Playother first("playother");
  // An empty board and no predicted move: the engine takes Black, and a puzzle search is requested
  // with max_time_limit 1000.
  const PlayTest::Outcome puzzle = RunCommand(first, *context);
  EXPECT_EQ(puzzle.what, "request puzzle, done");
  EXPECT_EQ(puzzle.request.max_time_limit, 1000);
  EXPECT_EQ(EngineSides(*context), "black");
  // A predicted reply: pondering on it.
  context->predicted_move = ParseMove(context->board, "d4");
  Command_Playother second("playother");
  const PlayTest::Outcome ponder = RunCommand(second, *context);
  EXPECT_EQ(ponder.what, "request pondering, done");
  EXPECT_EQ(ponder.game.PlayedMoves().size(), 1u);
  // A hint search pending: nothing.
  context->predicted_move = HINT_SEARCH_PENDING;
  Command_Playother third("playother");
  EXPECT_EQ(RunCommand(third, *context).what, "done");
}

TEST(PlayControl, AnalyzeOnAFinishedGame) {
  {
    // The capture only covers this block, where the default protocol prints the ignore text and
    // stays in PLAY.
    InterfacesTest::StdoutCapture out;
    auto context = InterfacesTest::MakeContext();
    context->board.SetFEN(MATED_FEN);
    Command_Analyze command("analyze");
    EXPECT_EQ(RunCommand(command, *context).what, "done");
    EXPECT_EQ(context->mode, PLAY);
    EXPECT_EQ(out.Text(), "Command ignored (game over)\n");
  }
  auto context = XBoardContext();
  context->board.SetFEN(MATED_FEN);
  Command_Analyze command("analyze");
  // Under XBoard protocol 2 the analysis runs even on a mated position, and the mode switches to
  // ANALYZE.
  const PlayTest::Outcome outcome = RunCommand(command, *context);
  EXPECT_EQ(outcome.what, "request analyze, done");
  EXPECT_TRUE(outcome.game.IsGameOver());
  EXPECT_EQ(context->mode, ANALYZE);
}

TEST(PlayControl, ExitStopsTheAnalysisAndLeavesForceModeOnTheCurrentPosition) {
  auto context = XBoardContext();
  context->board.ParseAndMakeMove("e4");
  context->mode = ANALYZE;
  context->active_search = ANALYZE_SEARCH;
  Command_Exit command("exit");
  // While the analysis runs, every call returns "abort"; the work is done only once no search
  // remains.
  EXPECT_EQ(RunCommand(command, *context).what, "abort");
  // Still unwinding: the signal again.
  EXPECT_EQ(RunCommand(command, *context).what, "abort");
  context->active_search = NO_SEARCH;
  EXPECT_EQ(RunCommand(command, *context).what, "done");
  // "exit" leaves for FORCE and keeps the move already played.
  EXPECT_EQ(context->mode, FORCE);
  EXPECT_EQ(context->board.PlayedMoves().size(), 1u);
}

TEST(PlayControl, MoveNowEndsOnlyTheEnginesOwnSearch) {
  // None of these searches is the engine's own move search, so "?" only prints the ignore text.
  for (ActiveSearch search : {NO_SEARCH, PONDER_SEARCH, ANALYZE_SEARCH}) {
    InterfacesTest::StdoutCapture out;
    auto context = InterfacesTest::MakeContext();
    context->active_search = search;
    Command_MoveNow command("?");
    EXPECT_EQ(RunCommand(command, *context).what, "done");
    EXPECT_EQ(out.Text(), "Command ignored (no search running)\n");
  }
  auto context = InterfacesTest::MakeContext();
  context->active_search = NORMAL_SEARCH;
  Command_MoveNow command("?");
  // Stopped with the result kept, and not run again.
  EXPECT_EQ(RunCommand(command, *context).what, "stop, done");
}

TEST(PlayControl, FlagsChangeWithoutDisturbingASearch) {
  auto context = XBoardContext();
  context->active_search = NORMAL_SEARCH;
  // "hard" turns pondering on, then "easy" turns it off again. Each flag change completes at once,
  // even with a normal search running.
  for (const char* word : {"hard", "easy", "post", "computer"})
    EXPECT_EQ(RunCommand(*Make(word), *context).what, "done") << word;
  EXPECT_FALSE(context->ponder);
  EXPECT_TRUE(context->GetProtocol().Post());
  EXPECT_TRUE(context->GetDrawResignAdvisor().opponent_is_computer);
  EXPECT_EQ(RunCommand(*Make("nopost"), *context).what, "done");
  EXPECT_FALSE(context->GetProtocol().Post());
  // Turning pondering off while it is off stops no ponder search.
  context->active_search = PONDER_SEARCH;
  // Ponder is already false, so "easy" does not abort the running ponder search. "hard" then just
  // sets ponder back to true.
  EXPECT_EQ(RunCommand(*Make("easy"), *context).what, "done");
  EXPECT_EQ(RunCommand(*Make("hard"), *context).what, "done");
  EXPECT_TRUE(context->ponder);
}

TEST(PlayControl, NewDuringAnalysisAnalysesTheStartPosition) {
  auto context = XBoardContext();
  context->board.ParseAndMakeMove("e4");
  context->mode = ANALYZE;
  // In analyze mode the engine moves for neither side.
  context->white_player.engine_moves = false;
  context->black_player.engine_moves = false;
  context->active_search = ANALYZE_SEARCH;
  Command_New command("new");
  EXPECT_EQ(RunCommand(command, *context).what, "abort");
  context->active_search = NO_SEARCH;
  // After the abort, "new" resets to the start position and restarts the analysis there. Black is
  // marked played_by_engine, but neither side is engine-moved.
  const PlayTest::Outcome outcome = RunCommand(command, *context);
  EXPECT_EQ(outcome.what, "request analyze, done");
  EXPECT_EQ(outcome.game.GetFEN(), START_FEN);
  EXPECT_EQ(context->mode, ANALYZE);
  EXPECT_TRUE(context->black_player.played_by_engine);
  EXPECT_EQ(EngineSides(*context), "none");
}
