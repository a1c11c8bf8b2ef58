// What the engine does when a search ends: its move, the draw offers, the
// results, resignation and pondering. Searches run to their end on the test
// thread with a scripted algorithm; the loop tests run the main loop.
#include <gtest/gtest.h>

#include "board/game_state.h"
#include "interfaces/protocols/xboard_protocol.h"
#include "play_test_support.h"

using namespace ZoraxInterfaces;
using PlayTest::ChoosingSearchAlg;
using PlayTest::ParseMove;
using ZoraxSearch::SEARCH_KIND;

namespace {

using InterfacesTest::START_FEN;
using PlayTest::BEFORE_FOOLS_MATE;

// A user interface whose searches the test runs to their end. Standard
// input is an empty pipe, so the searches read no commands.
class Completion {
 public:
  explicit Completion(std::unique_ptr<BasicProtocol> protocol) {
    auto owned = std::make_unique<ChoosingSearchAlg>();
    algorithm = owned.get();
    ui = std::make_unique<UserInterface>(std::move(protocol), std::move(owned),
                                         std::vector<std::string>{});
    log = std::make_unique<InterfacesTest::LogCapture>();
    // No thinking lines on the console.
    Context().GetProtocol().SetPost(false);
  }
  ~Completion() {
    ui.reset();
    log.reset();
  }

  GameContext& Context() { return ui->Context(); }
  // Standard output without the console's search statistics lines.
  std::string Output() {
    std::string text = out.Text();
    for (std::size_t at = text.find("time: "); at != std::string::npos; at = text.find("time: "))
      text.erase(at, text.find('\n', at) + 1 - at);
    return text;
  }

  // Runs a search of the kind on the context's game as the main loop would
  // start it; the outcome is "finished" or the request thrown at its end.
  PlayTest::Outcome Search(SEARCH_KIND kind) {
    search_request_received_exception started;
    try {
      request_search(Context(), kind, Context().board);
    } catch (const search_request_received_exception& request) {
      started = request;
    }
    return Run(started);
  }
  PlayTest::Outcome Run(const search_request_received_exception& started) {
    PlayTest::Outcome outcome;
    try {
      ui->StartSearch(started.request, started.game);
      outcome.what = "finished";
    } catch (const search_request_received_exception& request) {
      outcome.what = "request " + SearchKindName(request.request.type);
      outcome.request = request.request;
      outcome.game = request.game;
    }
    EXPECT_EQ(Context().active_search, NO_SEARCH);
    return outcome;
  }

  InterfacesTest::StdinPipe input;
  InterfacesTest::StdoutCapture out;
  ChoosingSearchAlg* algorithm = nullptr;
  std::unique_ptr<UserInterface> ui;
  std::unique_ptr<InterfacesTest::LogCapture> log;
};

std::unique_ptr<BasicProtocol> XBoard() {
  return std::make_unique<XBoardProtocol_2>();
}
std::unique_ptr<BasicProtocol> Console() {
  return std::make_unique<ConsoleProtocol>();
}

}  // namespace

TEST(SearchCompletion, TheEnginePlaysItsBestMoveAndTheOpponentsClockRuns) {
  Completion engine(XBoard());
  engine.Context().board.ParseAndMakeMove("e4");
  engine.Context().clock.SwitchSide();
  engine.algorithm->SetScript({"Nc6", "", 0, false});
  EXPECT_EQ(engine.Search(SEARCH_KIND::normal).what, "finished");
  EXPECT_EQ(engine.out.Text(), "move Nc6\n");
  EXPECT_EQ(engine.Context().board.PlayedMoves().size(), 2u);
  EXPECT_EQ(engine.Context().clock.Side(), 0);
  // The board went to the log only.
  EXPECT_NE(engine.log->Text().find("side on move: white"), std::string::npos);
}

TEST(SearchCompletion, AnAbortedSearchPlaysNothingAndSaysNothing) {
  Completion engine(Console());
  engine.Context().active_search = NORMAL_SEARCH;
  engine.ui->OnSearchFinished(true);
  EXPECT_EQ(engine.Context().active_search, NO_SEARCH);
  // A request for a finished game is reported aborted at once.
  engine.Context().board.SetFEN("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
  engine.Context().ponder = true;
  EXPECT_EQ(engine.Search(SEARCH_KIND::normal).what, "finished");
  EXPECT_EQ(engine.out.Text(), "");
  EXPECT_TRUE(engine.Context().board.PlayedMoves().empty());
  EXPECT_TRUE(engine.algorithm->Kinds().empty());
}

// The opponent offered a draw before the engine's search.
TEST(SearchCompletion, DrawOffersAreAnsweredBeforeTheMove) {
  struct Case {
    bool console;
    int score;
    bool computer;
    std::string output;
    bool moved;
  };
  const Case cases[] = {
      // Lost: accepted. The console game ends by agreement without a move.
      {true, -1000, false, "Zorax accepts draw offer\ngame over: 1/2-1/2 (Mutual agreement)\n",
       false},
      {false, -1000, false, "offer draw\nmove Nc6\n", true},
      // Good enough to play on: rejected, told to a human only.
      {true, 100, false, "Zorax rejects the draw offer and wants to play on.\nZorax played: Nc6\n",
       true},
      {false, 100, false, "telluser Zorax rejects the draw offer and wants to play on.\nmove Nc6\n",
       true},
      {false, 100, true, "move Nc6\n", true},
  };
  for (const Case& c : cases) {
    Completion engine(c.console ? Console() : XBoard());
    GameContext& context = engine.Context();
    context.board.ParseAndMakeMove("e4");
    context.clock.Start();
    context.GetDrawResignAdvisor().draw_offer_pending = true;
    context.GetDrawResignAdvisor().opponent_is_computer = c.computer;
    engine.algorithm->SetScript({"Nc6", "", c.score, false});
    EXPECT_EQ(engine.Search(SEARCH_KIND::normal).what, "finished");
    std::string text = engine.Output();
    // The console's board diagram after the move is not compared.
    const std::size_t diagram = text.find("\n", text.find("Zorax played"));
    if (c.console && c.moved) text = text.substr(0, diagram + 1);
    EXPECT_EQ(text, c.output) << c.score;
    EXPECT_FALSE(context.GetDrawResignAdvisor().draw_offer_pending);
    EXPECT_EQ(context.board.PlayedMoves().size(), c.moved ? 2u : 1u);
    const bool rejected = c.score > 0;
    EXPECT_EQ(engine.log->Text().find("Engine rejects draw offer (not sent to xboard)\n") !=
                  std::string::npos,
              rejected);
    if (!c.moved) {
      EXPECT_EQ(context.board.CurrentState().result, grDraw);
      EXPECT_EQ(context.board.CurrentState().reason, rrMutualAgreement);
      EXPECT_FALSE(context.clock.IsRunning());
    }
  }
}

TEST(SearchCompletion, AMatingMoveEndsTheGameAndNoPonderingFollows) {
  Completion engine(XBoard());
  GameContext& context = engine.Context();
  context.board.SetFEN(BEFORE_FOOLS_MATE);
  context.ponder = true;
  context.clock.Start();
  engine.algorithm->SetScript({"Qh4", "", 32766, false});
  EXPECT_EQ(engine.Search(SEARCH_KIND::normal).what, "finished");
  EXPECT_EQ(engine.out.Text(), "move Qh4#\n0-1 {Black mates}\n");
  EXPECT_FALSE(context.clock.IsRunning());
  EXPECT_EQ(context.mode, PLAY);
}

TEST(SearchCompletion, ResignationEndsTheConsoleGameOnly) {
  for (bool console : {true, false}) {
    Completion engine(console ? Console() : XBoard());
    GameContext& context = engine.Context();
    // The engine plays White and has been lost for five searches.
    context.SetPlayers(MakeEnginePlayer(true), MakeOpponentPlayer(), false);
    context.GetDrawResignAdvisor().losing_streak = 5;
    engine.algorithm->SetScript({"e4", "", -1000, false});
    EXPECT_EQ(engine.Search(SEARCH_KIND::normal).what, "finished");
    const std::string text = engine.Output();
    if (console) {
      EXPECT_EQ(text.substr(0, 17), "Zorax played: e4\n");
      EXPECT_NE(text.find("Congratulations! Zorax resigns.\ngame over: 0-1 (White resigns)\n"),
                std::string::npos)
          << text;
      EXPECT_EQ(context.board.CurrentState().result, grBlackWins);
      EXPECT_EQ(context.board.CurrentState().reason, rrResignation);
    } else {
      EXPECT_EQ(text, "move e4\nresign\n");
      EXPECT_FALSE(context.board.IsGameOver());
    }
  }
}

TEST(SearchCompletion, TheEngineOffersADrawAndNotAgainRightAfter) {
  Completion engine(XBoard());
  GameContext& context = engine.Context();
  context.board.ParseAndMakeMove("e4");
  context.GetDrawResignAdvisor().searches_since_reset = 5;
  context.GetDrawResignAdvisor().equal_streak = 1;
  engine.algorithm->SetScript({"e5", "", 0, false});
  EXPECT_EQ(engine.Search(SEARCH_KIND::normal).what, "finished");
  EXPECT_EQ(engine.out.Text(), "move e5\noffer draw\n");
  EXPECT_EQ(context.GetDrawResignAdvisor().searches_since_offer, 0);
  context.board.ParseAndMakeMove("Nf3");
  engine.algorithm->SetScript({"Nc6", "", 0, false});
  EXPECT_EQ(engine.Search(SEARCH_KIND::normal).what, "finished");
  EXPECT_EQ(engine.out.Text(), "move e5\noffer draw\nmove Nc6\n");
}

TEST(SearchCompletion, PonderingOnTheExpectedReply) {
  Completion engine(XBoard());
  GameContext& context = engine.Context();
  context.ponder = true;
  context.board.ParseAndMakeMove("e4");
  context.clock.SwitchSide();
  engine.algorithm->SetScript({"e5", "Nf3", 0, false});
  const PlayTest::Outcome ponder = engine.Search(SEARCH_KIND::normal);
  EXPECT_EQ(ponder.what, "request pondering");
  EXPECT_EQ(engine.out.Text(), "move e5\n");
  UserBoard expected = context.board;
  expected.ParseAndMakeMove("Nf3");
  EXPECT_EQ(ponder.game.GetFEN(), expected.GetFEN());
  EXPECT_EQ(context.predicted_move, ParseMove(context.board, "Nf3"));
  // The game itself waits for the opponent's move.
  EXPECT_EQ(context.board.PlayedMoves().size(), 2u);
}

TEST(SearchCompletion, WithoutAnExpectedReplyAPuzzleSearchFindsOneFirst) {
  Completion engine(XBoard());
  GameContext& context = engine.Context();
  context.ponder = true;
  context.board.ParseAndMakeMove("e4");
  engine.algorithm->SetScripts({{"e5", "", 0, false}, {"Nf3", "", 0, false}});
  const PlayTest::Outcome puzzle = engine.Search(SEARCH_KIND::normal);
  EXPECT_EQ(puzzle.what, "request puzzle");
  EXPECT_EQ(puzzle.game.GetFEN(), context.board.GetFEN());
  EXPECT_EQ(puzzle.request.max_time_limit, 1000);
  EXPECT_EQ(puzzle.request.variable_time_limit, 750);
  // The puzzle search's best move is the expected reply.
  const PlayTest::Outcome ponder = engine.Run({puzzle.request, puzzle.game});
  EXPECT_EQ(ponder.what, "request pondering");
  EXPECT_EQ(context.predicted_move, ParseMove(context.board, "Nf3"));
  EXPECT_EQ(ponder.game.PlayedMoves().size(), 3u);
  EXPECT_EQ(engine.out.Text(), "move e5\n");
}

TEST(SearchCompletion, APuzzleSearchForAHintOrWithoutPonderingStartsNoPondering) {
  for (bool hint : {true, false}) {
    Completion engine(XBoard());
    GameContext& context = engine.Context();
    context.ponder = hint;
    context.predicted_move = hint ? HINT_SEARCH_PENDING : NO_PREDICTED_MOVE;
    engine.algorithm->SetScript({"d4", "", 0, false});
    EXPECT_EQ(engine.Search(SEARCH_KIND::puzzle).what, "finished");
    EXPECT_EQ(context.predicted_move, ParseMove(context.board, "d4"));
    EXPECT_TRUE(context.board.PlayedMoves().empty());
  }
}

TEST(SearchCompletion, APuzzleSearchWithoutAMoveLeavesTheMarker) {
  Completion engine(XBoard());
  GameContext& context = engine.Context();
  context.ponder = true;
  // A search that produced nothing: the one of a finished game.
  context.board.SetFEN("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
  engine.Search(SEARCH_KIND::puzzle);
  context.active_search = PUZZLE_SEARCH;
  engine.ui->OnSearchFinished(false);
  EXPECT_EQ(context.predicted_move, PUZZLE_FOUND_NO_MOVE);
  EXPECT_EQ(context.active_search, NO_SEARCH);
}

// The main loop with pondering on: a hit lets the ponder search play its
// move; a miss stops it, and the engine searches the new position.
TEST(SearchCompletion, PonderHitAndMissInTheMainLoop) {
  PlayTest::MainLoop loop(XBoard());
  // Scores that give the advisor no reason to offer a draw.
  loop.algorithm->SetScripts({{"e5", "Nf3", 50, false},
                              {"Nc6", "Bb5", 50, false},
                              {"a6", "Ba4", 50, false},
                              {"exd4", "c3", 50, false},
                              {"", "", 50, false}});
  loop.Send("hard\nusermove e4\n");
  ASSERT_TRUE(loop.Shows("move e5\n"));
  ASSERT_TRUE(loop.Searches(2));
  loop.Send("usermove Nf3\n");
  ASSERT_TRUE(loop.Shows("move Nc6\n"));
  ASSERT_TRUE(loop.Logs("Predicted move made (Nf3) (not sent to xboard)\n"));
  ASSERT_TRUE(loop.Searches(3));
  loop.Send("usermove d4\n");
  ASSERT_TRUE(loop.Shows("move exd4\n"));
  ASSERT_TRUE(loop.Searches(5));
  loop.Send("ping 1\n");
  ASSERT_TRUE(loop.Shows("pong 1\n"));
  GameContext& context = loop.Finish();
  EXPECT_EQ(loop.out.Text(), "move e5\nmove Nc6\nmove exd4\npong 1\n");
  EXPECT_EQ(
      loop.algorithm->Kinds(),
      (std::vector<SEARCH_KIND>{SEARCH_KIND::normal, SEARCH_KIND::pondering, SEARCH_KIND::pondering,
                                SEARCH_KIND::normal, SEARCH_KIND::pondering}));
  const std::vector<std::string> games = loop.algorithm->Games();
  EXPECT_EQ(games[2].substr(0, 12), "r1bqkbnr/ppp");
  EXPECT_EQ(context.board.PlayedMoves().size(), 6u);
}

// "?" before the first iteration has a result: the engine still owes a move
// and plays one, and the missing score is no reason to resign.
TEST(SearchCompletion, MoveNowBeforeAnyResultStillPlaysALegalMove) {
  PlayTest::MainLoop loop(Console());
  loop.algorithm->SetScript({"", "", 0, true});
  loop.Send("go\n");
  ASSERT_TRUE(loop.Searches(1));
  loop.Send("?\n");
  ASSERT_TRUE(loop.Shows("Zorax played: "));
  loop.Send("ping 1\n");
  ASSERT_TRUE(loop.Shows("pong 1\n"));
  GameContext& context = loop.Finish();
  EXPECT_EQ(context.board.PlayedMoves().size(), 1u);
  EXPECT_EQ(loop.out.Text().find("resigns"), std::string::npos) << loop.out.Text();
  EXPECT_EQ(context.GetDrawResignAdvisor().searches_since_reset, 0);
}
