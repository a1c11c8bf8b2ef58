// "undo", "next" and "remove" on a game context: how far they move in the
// game record, their notices and refusals, and how they end a running search
// and continue (analysis, pondering) once it has unwound.
#include <gtest/gtest.h>

#include "interfaces/command_factory.h"
#include "interfaces/commands/take_back_commands.h"
#include "interfaces/protocols/xboard_protocol.h"
#include "play_test_support.h"

using namespace ZoraxInterfaces;
using PlayTest::RunCommand;

namespace {

using InterfacesTest::START_FEN;

std::unique_ptr<GameContext> ForceModeGame(const std::vector<std::string>& moves) {
  auto context = InterfacesTest::MakeContext(std::make_unique<XBoardProtocol_2>());
  for (const std::string& move : moves) context->board.ParseAndMakeMove(move);
  context->mode = FORCE;
  context->white_player.engine_moves = false;
  context->black_player.engine_moves = false;
  return context;
}

std::unique_ptr<Command> Make(const std::string& word, int count) {
  if (word == "undo") return std::make_unique<Command_Undo>(word, count);
  if (word == "next") return std::make_unique<Command_Next>(word, count);
  return std::make_unique<Command_Remove>(word);
}

}  // namespace

// From a game of three moves with one move kept for "next" (1. e4 e5 2. Nf3,
// 2... Nc6 taken back): the moves played and kept afterwards and the notice.
TEST(TakeBack, UndoAndNextMoveAsFarAsAskedOrAsTheRecordAllows) {
  struct Case {
    std::string word;
    int count;
    std::size_t played;
    std::size_t kept;
    std::string notice;
  };
  const Case cases[] = {
      {"undo", 1, 2, 2, ""},
      {"undo", 3, 0, 4, ""},
      {"undo", 5, 0, 4,
       "telluser could not undo 2 move(s), because start position has been reached\n"},
      {"undo", ALL_MOVES, 0, 4, ""},
      {"next", 1, 4, 0, ""},
      {"next", 3, 4, 0,
       "telluser 2 move(s) could not be made, because next move buffer is empty\n"},
      {"next", ALL_MOVES, 4, 0, ""},
  };
  for (const Case& c : cases) {
    auto context = ForceModeGame({"e4", "e5", "Nf3", "Nc6"});
    context->board.UndoMove();
    context->predicted_move = 1234;
    const std::string fen_before = context->board.GetFEN();
    InterfacesTest::StdoutCapture out;
    std::unique_ptr<Command> command = Make(c.word, c.count);
    EXPECT_EQ(RunCommand(*command, *context).what, "done") << c.word << " " << c.count;
    EXPECT_EQ(context->board.PlayedMoves().size(), c.played) << c.word << " " << c.count;
    EXPECT_EQ(context->board.NextMoves().size(), c.kept) << c.word << " " << c.count;
    EXPECT_EQ(out.Text(), c.notice) << c.word << " " << c.count;
    // "undo" forgets the predicted move, "next" keeps it.
    EXPECT_EQ(context->predicted_move, c.word == "undo" ? NO_PREDICTED_MOVE : 1234u) << c.word;
    EXPECT_EQ(context->mode, FORCE);
    EXPECT_NE(context->board.GetFEN(), fen_before);
  }
  // Back and forth again reaches the same game.
  auto context = ForceModeGame({"e4", "e5", "Nf3", "Nc6"});
  const std::string fen = context->board.GetFEN();
  Command_Undo undo_all("undo all", ALL_MOVES);
  EXPECT_EQ(RunCommand(undo_all, *context).what, "done");
  EXPECT_EQ(context->board.GetFEN(), START_FEN);
  Command_Next next_all("next all", ALL_MOVES);
  EXPECT_EQ(RunCommand(next_all, *context).what, "done");
  EXPECT_EQ(context->board.GetFEN(), fen);
}

// Refusals come in a fixed order and change nothing, not even a running
// search.
TEST(TakeBack, RefusalsInTheirOrderLeaveGameAndSearchAlone) {
  struct Case {
    std::vector<std::string> moves;
    bool keep_one;  // take the last move back first, for "next"
    int mode;
    ActiveSearch search;
    std::string word;
    int count;
    std::string reply;
  };
  const Case cases[] = {
      {{}, false, FORCE, NO_SEARCH, "undo", 0, "Error (no move to undo): undo"},
      {{"e4"}, false, FORCE, NO_SEARCH, "undo", 0, "Error (argument out of bounds): undo"},
      {{"e4"}, false, FORCE, NO_SEARCH, "undo", -3, "Error (argument out of bounds): undo"},
      {{"e4"}, false, PLAY, NORMAL_SEARCH, "undo", 1, "Error (must be in force mode): undo"},
      {{"e4"}, false, PLAY, PONDER_SEARCH, "undo", 1, "Error (must be in force mode): undo"},
      {{"e4"}, false, FORCE, NO_SEARCH, "next", 1, "Error (next move buffer is empty): next"},
      {{"e4"}, true, FORCE, NO_SEARCH, "next", -1, "Error (argument out of bounds): next"},
      {{"e4"}, true, PLAY, NORMAL_SEARCH, "next", 1, "Error (must be in force mode): next"},
      // White to move and White is the engine's side.
      {{"e4", "e5"},
       false,
       PLAY,
       NORMAL_SEARCH,
       "remove",
       0,
       "Error (command not legal now): remove"},
      {{"e4", "e5"},
       false,
       ANALYZE,
       ANALYZE_SEARCH,
       "remove",
       0,
       "Error (command not legal now): remove"},
      {{"e4"}, false, FORCE, NO_SEARCH, "remove", 0, "Error (no moves to remove): remove"},
  };
  for (const Case& c : cases) {
    auto context = ForceModeGame(c.moves);
    if (c.keep_one) context->board.UndoMove();
    context->mode = c.mode;
    context->white_player = MakeEnginePlayer(c.mode == PLAY);
    context->black_player = MakeOpponentPlayer();
    context->active_search = c.search;
    const std::size_t played = context->board.PlayedMoves().size();
    const std::size_t kept = context->board.NextMoves().size();
    std::unique_ptr<Command> command = Make(c.word, c.count);
    EXPECT_EQ(RunCommand(*command, *context).what, c.reply) << c.reply;
    EXPECT_EQ(context->board.PlayedMoves().size(), played) << c.reply;
    EXPECT_EQ(context->board.NextMoves().size(), kept) << c.reply;
    EXPECT_EQ(context->mode, c.mode) << c.reply;
  }
}

// During analysis "undo" and "next" end the analysis, move, and request the
// analysis of the new position; "next" that replays the mate instead leaves
// analysis for force mode.
TEST(TakeBack, AnalysisGoesOnInTheNewPositionUntilTheGameEnds) {
  struct Case {
    std::string word;
    int count;
    std::string second_run;
    int mode;
    std::size_t played;
  };
  const Case cases[] = {
      {"undo", 2, "request analyze, done", ANALYZE, 1},
      {"next", 1, "done", FORCE, 4},
  };
  for (const Case& c : cases) {
    // Fool's mate, the mating move kept for "next".
    auto context = ForceModeGame({"f3", "e5", "g4", "Qh4#"});
    context->board.UndoMove();
    context->mode = ANALYZE;
    context->active_search = ANALYZE_SEARCH;
    std::unique_ptr<Command> command = Make(c.word, c.count);
    EXPECT_EQ(RunCommand(*command, *context).what, "abort") << c.word;
    EXPECT_EQ(context->board.PlayedMoves().size(), 3u) << c.word;
    context->active_search = NO_SEARCH;
    const PlayTest::Outcome outcome = RunCommand(*command, *context);
    EXPECT_EQ(outcome.what, c.second_run) << c.word;
    EXPECT_EQ(context->mode, c.mode) << c.word;
    EXPECT_EQ(context->board.PlayedMoves().size(), c.played) << c.word;
    if (outcome.what != "done") {
      EXPECT_EQ(outcome.game.GetFEN(), context->board.GetFEN());
    }
  }
}

// "remove" while the engine ponders takes the moves back before it ends the
// ponder search; after the search it asks for the short search that finds
// the reply to ponder on.
TEST(TakeBack, RemoveDuringPonderingTakesTwoMovesBackAndPondersAgain) {
  auto context = InterfacesTest::MakeContext(std::make_unique<XBoardProtocol_2>());
  for (const std::string move : {"e4", "e5", "Nf3"}) context->board.ParseAndMakeMove(move);
  // The engine plays White and has moved; Black, the opponent, is to move.
  context->white_player = MakeEnginePlayer(true);
  context->black_player = MakeOpponentPlayer();
  context->ponder = true;
  context->predicted_move = PlayTest::ParseMove(context->board, "Nc6");
  context->active_search = PONDER_SEARCH;
  Command_Remove remove("remove");
  EXPECT_EQ(RunCommand(remove, *context).what, "abort");
  EXPECT_EQ(context->board.PlayedMoves().size(), 1u);
  EXPECT_EQ(context->board.NextMoves().size(), 2u);
  EXPECT_EQ(context->predicted_move, NO_PREDICTED_MOVE);
  context->active_search = NO_SEARCH;
  const PlayTest::Outcome outcome = RunCommand(remove, *context);
  EXPECT_EQ(outcome.what, "request puzzle, done");
  EXPECT_EQ(outcome.game.GetFEN(), context->board.GetFEN());
  EXPECT_EQ(context->board.PlayedMoves().size(), 1u);

  // Without pondering nothing follows; in force mode either side may remove.
  auto quiet = ForceModeGame({"e4", "e5", "Nf3"});
  Command_Remove in_force("remove");
  EXPECT_EQ(RunCommand(in_force, *quiet).what, "done");
  EXPECT_EQ(quiet->board.PlayedMoves().size(), 1u);
}

// A move other than the kept one ends the kept line.
TEST(TakeBack, ADifferentMoveAfterUndoEmptiesTheNextMoves) {
  auto context = ForceModeGame({"e4", "e5"});
  Command_Undo undo("undo", 1);
  EXPECT_EQ(RunCommand(undo, *context).what, "done");
  context->board.ParseAndMakeMove("c5");
  Command_Next next("next", 1);
  EXPECT_EQ(RunCommand(next, *context).what, "Error (next move buffer is empty): next");
}

// The main loop: "remove" while the engine ponders takes back the engine's
// move and the opponent's, and the engine finds the reply to ponder on anew;
// "undo" there is refused and the ponder search goes on.
TEST(TakeBack, RemoveAndUndoWhileTheEnginePondersInTheMainLoop) {
  using ZoraxSearch::SEARCH_KIND;
  PlayTest::MainLoop loop(std::make_unique<XBoardProtocol_2>());
  loop.algorithm->SetScripts(
      {{"e5", "Nf3", 50, false}, {"", "", 50, true}, {"d4", "", 50, false}, {"", "", 50, true}});
  loop.Send("hard\nusermove e4\n");
  ASSERT_TRUE(loop.Shows("move e5\n"));
  ASSERT_TRUE(loop.Searches(2));
  loop.Send("undo\nremove\n");
  ASSERT_TRUE(loop.Searches(4));
  loop.Send("ping 1\n");
  ASSERT_TRUE(loop.Shows("pong 1\n"));
  GameContext& context = loop.Finish();
  EXPECT_EQ(loop.out.Text(), "move e5\nError (must be in force mode): undo\npong 1\n");
  EXPECT_EQ(loop.algorithm->Kinds(),
            (std::vector<SEARCH_KIND>{SEARCH_KIND::normal, SEARCH_KIND::pondering,
                                      SEARCH_KIND::puzzle, SEARCH_KIND::pondering}));
  // The puzzle search ran on the start position and found d4; the engine
  // ponders on it.
  const std::vector<std::string> games = loop.algorithm->Games();
  EXPECT_EQ(games[2], START_FEN);
  EXPECT_EQ(games[3], "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1");
  EXPECT_TRUE(context.board.PlayedMoves().empty());
  EXPECT_EQ(context.board.NextMoves().size(), 2u);
}

// The main loop: "undo" during analysis restarts the analysis in the earlier
// position; "next" brings it back.
TEST(TakeBack, UndoAndNextDuringAnalysisInTheMainLoop) {
  using ZoraxSearch::SEARCH_KIND;
  PlayTest::MainLoop loop(std::make_unique<XBoardProtocol_2>());
  loop.algorithm->SetScript({"", "", 0, true});
  loop.Send("force\nusermove e4\nusermove e5\nanalyze\n");
  ASSERT_TRUE(loop.Searches(1));
  loop.Send("undo 2\n");
  ASSERT_TRUE(loop.Searches(2));
  loop.Send("next\n");
  ASSERT_TRUE(loop.Searches(3));
  loop.Send("exit\nping 1\n");
  ASSERT_TRUE(loop.Shows("pong 1\n"));
  GameContext& context = loop.Finish();
  EXPECT_EQ(loop.out.Text(), "pong 1\n");
  const std::vector<std::string> games = loop.algorithm->Games();
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[1], START_FEN);
  EXPECT_EQ(games[2], "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  EXPECT_EQ(context.mode, FORCE);
  EXPECT_EQ(context.board.PlayedMoves().size(), 1u);
}
