/*
 * Tests for the GameContext that InterfacesTest::MakeContext builds, with the console protocol
 * unless another one is passed. They check its starting state and what a user or engine move does
 * to the board, the clock, the predicted move, the log and standard output. They also cover how
 * SetPlayers derives the mode, how SetClocks restarts the clocks, the search requests that
 * StartPondering throws, and what survives ReplaceProtocol. The player defaults are global, so the
 * last test puts them back to their starting values.
 */
#include <gtest/gtest.h>

#include "board/move_notation.h"
#include "interfaces/control_flow.h"
#include "interfaces/player_info.h"
#include "interfaces/protocols/console_protocol.h"
#include "interfaces/protocols/xboard_protocol.h"
#include "interfaces_test_support.h"

using namespace ZoraxInterfaces;
using ZoraxSearch::SEARCH_KIND;

namespace {

Move Parse(const UserBoard& game, const std::string& text) {
  // TryParseMove returns 0 on success and fills in the move. A failure is recorded as a test
  // failure, and the move stays INVALID.
  Move move = INVALID;
  EXPECT_EQ(game.TryParseMove(text, move), 0) << text;
  return move;
}

// The request that the call throws.
search_request_received_exception RequestOf(const std::function<void()>& call) {
  // The call is expected to leave through a search_request_received_exception, which is caught and
  // returned. If nothing is thrown, a failure is recorded and a default-built request is returned.
  // Any other exception passes through.
  try {
    call();
  } catch (const search_request_received_exception& request) {
    return request;
  }
  ADD_FAILURE() << "no request thrown";
  return {};
}

}  // namespace

TEST(GameContext, StartsWithANewGameTheEngineAsBlackAndPlayMode) {
  auto context = InterfacesTest::MakeContext();
  EXPECT_EQ(context->board.GetFEN(), UserBoard().GetFEN());
  EXPECT_EQ(context->board.SideToMove(), 0);
  EXPECT_EQ(context->white_player.name, "Incognito");
  EXPECT_FALSE(context->white_player.played_by_engine);
  EXPECT_FALSE(context->white_player.engine_moves);
  EXPECT_EQ(context->black_player.name, "Zorax");
  EXPECT_TRUE(context->black_player.played_by_engine);
  EXPECT_TRUE(context->black_player.engine_moves);
  EXPECT_EQ(context->mode, PLAY);
  EXPECT_FALSE(context->ponder);
  EXPECT_EQ(context->active_search, NO_SEARCH);
  EXPECT_EQ(context->fixed_time, 1000);
  EXPECT_EQ(context->move_time_limit, 0);
  EXPECT_EQ(context->depth_limit, 0);
  EXPECT_EQ(context->predicted_move, NO_PREDICTED_MOVE);
  EXPECT_EQ(context->clock.Side(), 0);
  EXPECT_FALSE(context->clock.IsRunning());
  // Black's clock starts as the default SideClock, with 300000 ms.
  EXPECT_EQ(context->clock.Clock(1).remaining_ms, 300000);
  EXPECT_TRUE(context->GetProtocol().IsConsole());
}

TEST(GameContext, UserMoveSwitchesTheClockAndLogsTheText) {
  InterfacesTest::LogCapture log;
  InterfacesTest::StdoutCapture out;
  auto context = InterfacesTest::MakeContext();
  // An arbitrary value, so that the test can see MakeUserMove clear it.
  context->predicted_move = 12345;
  context->MakeUserMove(Parse(context->board, "e4"));
  EXPECT_EQ(context->board.PlayedMoves().size(), 1u);
  EXPECT_EQ(context->clock.Side(), 1);
  EXPECT_EQ(context->clock.Clock(0).moves_to_go, 39);
  EXPECT_EQ(context->predicted_move, NO_PREDICTED_MOVE);
  // The console protocol writes the move's text only to the log, with the remark that it was not
  // sent, and prints nothing.
  EXPECT_EQ(log.Text(), "e4 (not sent to xboard)\n");
  EXPECT_EQ(out.Text(), "");
}

TEST(GameContext, MateByTheUserStillSwitchesTheClock) {
  InterfacesTest::LogCapture log;
  auto context = InterfacesTest::MakeContext();
  // f3, e5, g4, Qh4 is the shortest mate, delivered by black on its second move.
  for (const char* move : {"f3", "e5", "g4"}) context->MakeUserMove(Parse(context->board, move));
  context->predicted_move = 7;
  context->MakeUserMove(Parse(context->board, "Qh4"));
  EXPECT_EQ(context->clock.Side(), 0);
  // Both of black's moves were counted, e5 and the mating Qh4, so 40 becomes 38.
  EXPECT_EQ(context->clock.Clock(1).moves_to_go, 38);
  EXPECT_EQ(context->predicted_move, NO_PREDICTED_MOVE);
  EXPECT_EQ(context->board.CurrentState().result, grBlackWins);
  EXPECT_EQ(context->board.CurrentState().reason, rrMate);
  EXPECT_NE(log.Text().find("Qh4# (not sent to xboard)\n"), std::string::npos) << log.Text();
}

TEST(GameContext, AMoveTheGameRefusesChangesNothing) {
  auto context = InterfacesTest::MakeContext();
  const Move e4 = Parse(context->board, "e4");
  // MakeMoveText plays e4, so black is to move and the same move is illegal.
  context->MakeMoveText(e4);
  // The same move again is no move of black.
  EXPECT_THROW(context->MakeUserMove(e4), UserBoard::invalid_move);
  // The refused move leaves the clock side, black's move count and the move list exactly as e4
  // left them.
  EXPECT_EQ(context->clock.Side(), 1);
  EXPECT_EQ(context->clock.Clock(1).moves_to_go, 40);
  EXPECT_EQ(context->board.PlayedMoves().size(), 1u);
}

TEST(GameContext, EngineMoveGoesThroughTheProtocol) {
  InterfacesTest::LogCapture log;
  {
    InterfacesTest::StdoutCapture out;
    auto context = InterfacesTest::MakeContext();
    context->MakeEngineMove(Parse(context->board, "Nf3"));
    // On the console an engine move is announced with the engine's name.
    EXPECT_EQ(out.Text(), "Zorax played: Nf3\n");
    // MakeMoveText only returns the move's text; it adds nothing to standard output.
    EXPECT_EQ(context->MakeMoveText(Parse(context->board, "d5")), "d5");
    EXPECT_EQ(out.Text(), "Zorax played: Nf3\n");
  }
  InterfacesTest::StdoutCapture out;
  // The xboard protocol sends the engine's move as "move" followed by the text.
  auto context = InterfacesTest::MakeContext(std::make_unique<XBoardProtocol_2>());
  context->MakeEngineMove(Parse(context->board, "e4"));
  EXPECT_EQ(out.Text(), "move e4\n");
}

TEST(GameContext, SetPlayersCountsTheSidesTheEngineMovesFor) {
  auto context = InterfacesTest::MakeContext();
  // The mode counts the players whose engine_moves is set, so 1 here and 2 on the next call. With
  // none it is FORCE, and a true third argument gives ANALYZE instead.
  context->SetPlayers(MakeEnginePlayer(true), MakeOpponentPlayer(), false);
  EXPECT_TRUE(context->white_player.played_by_engine);
  EXPECT_EQ(context->mode, 1);
  context->SetPlayers(MakeEnginePlayer(true), MakeEnginePlayer(true), false);
  EXPECT_EQ(context->mode, 2);
  context->SetPlayers(MakeEnginePlayer(false), MakeOpponentPlayer(), false);
  EXPECT_EQ(context->mode, FORCE);
  context->SetPlayers(MakeEnginePlayer(true), MakeOpponentPlayer(), true);
  EXPECT_EQ(context->mode, ANALYZE);
  // With black to move the first record is black's.
  context->MakeMoveText(Parse(context->board, "e4"));
  // After e4, black is to move, so "first" becomes black and "second" becomes white. Only "second"
  // has engine_moves set, so the mode is 1.
  context->SetPlayers(PlayerInfo("first", 1, false, false), PlayerInfo("second", 2, true, true),
                      false);
  EXPECT_EQ(context->black_player.name, "first");
  EXPECT_EQ(context->white_player.name, "second");
  EXPECT_EQ(context->mode, 1);
}

TEST(GameContext, SetClocksStartsBothSidesAfreshWithTheSideToMoveRunning) {
  auto context = InterfacesTest::MakeContext();
  context->MakeMoveText(Parse(context->board, "e4"));
  context->clock.Start();
  // SetClocks stops the running clock, installs both clocks from their first period and gives the
  // move to the side to move, which is black after e4.
  context->SetClocks(SideClock({{-1, 60000, 1000, -1}}), SideClock({{10, 5000, 0, -1}}));
  EXPECT_FALSE(context->clock.IsRunning());
  EXPECT_EQ(context->clock.Side(), 1);
  EXPECT_EQ(context->clock.Clock(0).remaining_ms, 60000);
  EXPECT_EQ(context->clock.Clock(1).moves_to_go, 10);
}

TEST(GameContext, StartPonderingAsksForTheSearchThatPonderingNeeds) {
  auto context = InterfacesTest::MakeContext();
  // Neither marker value causes StartPondering to throw a search request.
  for (std::uint32_t marker : {PUZZLE_FOUND_NO_MOVE, HINT_SEARCH_PENDING}) {
    context->predicted_move = marker;
    EXPECT_NO_THROW(context->StartPondering());
  }
  context->predicted_move = NO_PREDICTED_MOVE;
  // Without a predicted move, a puzzle search of the current position is requested.
  const auto puzzle = RequestOf([&] { context->StartPondering(); });
  EXPECT_EQ(puzzle.request.type, SEARCH_KIND::puzzle);
  EXPECT_EQ(puzzle.game.GetFEN(), context->board.GetFEN());

  // A predicted move that is no move of the game: the reply is searched afresh.
  UserBoard after_e4;
  after_e4.ParseAndMakeMove("e4");
  // e5 is a move from a different position, not a move of this one, so it is treated as if there
  // were no prediction.
  context->predicted_move = Parse(after_e4, "e5");
  EXPECT_EQ(RequestOf([&] { context->StartPondering(); }).request.type, SEARCH_KIND::puzzle);

  context->predicted_move = Parse(context->board, "d4");
  // A legal predicted move gives a pondering request for a game with that move already played. The
  // context's own board keeps no moves.
  const auto ponder = RequestOf([&] { context->StartPondering(); });
  EXPECT_EQ(ponder.request.type, SEARCH_KIND::pondering);
  EXPECT_EQ(ponder.game.PlayedMoves().size(), 1u);
  EXPECT_EQ(context->board.PlayedMoves().size(), 0u);
}

TEST(GameContext, ReplacedProtocolPassesOnPersonalityAndIdButNotPost) {
  auto context = InterfacesTest::MakeContext();
  // Personality and engine_id carry over to each new protocol.
  context->GetProtocol().personality = 5;
  context->GetProtocol().engine_id = "test id";
  context->GetProtocol().SetPost(false);
  context->ReplaceProtocol(std::make_unique<XBoardProtocol_1>());
  EXPECT_TRUE(context->GetProtocol().IsXBoard());
  EXPECT_EQ(context->GetProtocol().personality, 5);
  EXPECT_EQ(context->GetProtocol().engine_id, "test id");
  // The post setting does not carry over: the new console shows it on and the new XBoardProtocol_2
  // shows it off, whatever the old protocol had.
  context->GetProtocol().SetPost(true);
  context->ReplaceProtocol(std::make_unique<ConsoleProtocol>());
  EXPECT_EQ(context->GetProtocol().engine_id, "test id");
  EXPECT_TRUE(context->GetProtocol().Post());
  context->ReplaceProtocol(std::make_unique<XBoardProtocol_2>());
  EXPECT_FALSE(context->GetProtocol().Post());
}

TEST(PlayerDefaults, NewRecordsTakeTheDefaultsOfTheirTime) {
  EXPECT_EQ(MakeOpponentPlayer().name, "Incognito");
  EXPECT_EQ(MakeOpponentPlayer().rating, 0);
  const PlayerInfo before = MakeOpponentPlayer();
  // These setters change process-wide defaults. Records made earlier, such as before, keep their
  // old values.
  SetDefaultPlayerName("Tester");
  SetEngineRating(2400);
  SetOpponentRating(1800);
  EXPECT_EQ(GetDefaultPlayerName(), "Tester");
  EXPECT_EQ(GetEngineRating(), 2400);
  EXPECT_EQ(GetOpponentRating(), 1800);
  EXPECT_EQ(before.name, "Incognito");
  const PlayerInfo opponent = MakeOpponentPlayer();
  EXPECT_EQ(opponent.name, "Tester");
  EXPECT_EQ(opponent.rating, 1800);
  EXPECT_FALSE(opponent.played_by_engine);
  const PlayerInfo engine = MakeEnginePlayer(false);
  EXPECT_EQ(engine.name, "Zorax");
  EXPECT_EQ(engine.rating, 2400);
  EXPECT_TRUE(engine.played_by_engine);
  EXPECT_FALSE(engine.engine_moves);
  // Restoring the defaults keeps later tests from seeing this test's values.
  SetDefaultPlayerName("Incognito");
  SetEngineRating(0);
  SetOpponentRating(0);
}
