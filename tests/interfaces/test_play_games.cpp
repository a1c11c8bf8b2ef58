// Whole games against the real zorax program under XBoard protocol 2, with
// the test as a scripted opponent that keeps its own record of the game and
// checks every move the engine sends. The opponent sends "?" after its moves
// so that the engine answers at once; ZORAX_LONG_PLAY_TESTS adds a game in
// which the engine's clock alone ends its searches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>

#include "board/user_board.h"
#include "engine_process.h"
#include "interfaces_test_support.h"

using InterfacesTest::CopyProgram;
using InterfacesTest::EngineProcess;
using InterfacesTest::ReadFile;
using InterfacesTest::TempDirectory;
using InterfacesTest::WaitUntil;

namespace {

using InterfacesTest::START_FEN;

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

std::string SearchBlock(const std::string& kind) {
  return "search settings:\ntype=" + kind + "\n";
}

// The engine in XBoard protocol 2 with a logfile, and the opponent's record
// of the game.
class Session {
 public:
  Session(const std::string& program, const TempDirectory& directory)
      : directory(directory), engine(program, directory.Path()) {
    engine.Send("xboard\nprotover 2\nlogfile session.log\n");
    EXPECT_TRUE(engine.WaitForOutput("feature done=1\n"));
    Ping();
  }

  void Send(const std::string& text) { engine.Send(text); }

  // Waits until the engine has answered everything sent before.
  void Ping() {
    const std::string id = std::to_string(++pings);
    engine.Send("ping " + id + "\n");
    EXPECT_TRUE(engine.WaitForOutput("pong " + id + "\n")) << engine.Output();
  }

  // The engine's moves so far, as sent.
  std::vector<std::string> EngineMoves() {
    std::vector<std::string> moves;
    std::istringstream lines(engine.Output());
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("move ", 0) == 0) moves.push_back(line.substr(5));
    return moves;
  }
  bool WaitForEngineMoves(std::size_t count) {
    return WaitUntil([&] { return EngineMoves().size() >= count; });
  }

  // The opponent's move: made on the record and sent, with "?" when asked.
  void Play(Move move, bool move_now = true) {
    const std::string text = game.MoveToText(move, DefaultNotationStyle());
    game.MakeMove(move);
    Send("usermove " + text + "\n" + (move_now ? "?\n" : ""));
  }
  void Play(const std::string& text, bool move_now = true) {
    Move move = INVALID;
    ASSERT_EQ(game.TryParseMove(text, move), 0) << text;
    Play(move, move_now);
  }
  // Waits for the engine's next move and makes it on the record; false when
  // none came or it is not legal.
  bool TakeEngineMove() {
    const std::size_t expected = ++engine_moves;
    if (!WaitForEngineMoves(expected)) return false;
    const std::string text = EngineMoves()[expected - 1];
    Move move = INVALID;
    if (game.TryParseMove(text, move) != 0) {
      ADD_FAILURE() << "illegal engine move " << text << " in " << game.GetFEN();
      return false;
    }
    game.MakeMove(move);
    return true;
  }

  std::string Log() { return ReadFile(directory.File("session.log")); }
  std::size_t Searches(const std::string& kind) { return Count(Log(), SearchBlock(kind)); }
  bool WaitForSearches(const std::string& kind, std::size_t count) {
    return WaitUntil([&] { return Searches(kind) >= count; });
  }
  // The position of the last search of the kind.
  std::string LastSearchedPosition(const std::string& kind) {
    const std::string log = Log();
    const std::size_t block = log.rfind(SearchBlock(kind));
    if (block == std::string::npos) return "";
    const std::size_t fen = log.rfind("FEN: ", block);
    return log.substr(fen + 5, block - 1 - (fen + 5));
  }

  // Ends the session; the program must exit cleanly and quietly.
  void Quit() {
    Send("quit\n");
    EXPECT_EQ(engine.Wait(), 0);
    EXPECT_EQ(engine.Errors(), "");
    const std::string out = engine.Output();
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    EXPECT_EQ(out.find("Illegal move"), std::string::npos) << out;
  }

  const TempDirectory& directory;
  EngineProcess engine;
  UserBoard game;
  std::size_t engine_moves = 0;
  int pings = 0;
};

// A copy of the program in a directory of its own.
class PlayGame : public ::testing::Test {
 protected:
  void Use(const std::string& name) {
    ASSERT_TRUE(std::filesystem::exists(InterfacesTest::BuiltProgram(name)))
        << name << " is not built";
    program = CopyProgram(name, directory);
  }
  void SetUp() override { Use("zorax"); }

  TempDirectory directory;
  std::string program;
};

// The same game with both programs.
class PlayGameWithEachProgram : public PlayGame, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override { Use(GetParam()); }
};

// The opponent plays random legal moves (a fixed seed) until the game ends
// or the move count is reached; the engine's moves are checked and made.
void PlayRandomGame(Session& session, unsigned seed, int opponent_moves, bool move_now) {
  std::mt19937 random(seed);
  for (int i = 0; i < opponent_moves && !session.game.IsGameOver(); ++i) {
    const std::vector<Move> moves = session.game.Current().LegalMoves();
    session.Play(moves[random() % moves.size()], move_now);
    if (session.game.IsGameOver()) break;
    ASSERT_TRUE(session.TakeEngineMove()) << session.engine.Output();
  }
}

}  // namespace

// Exactly one move per search, each legal; a game that ends is reported.
TEST_P(PlayGameWithEachProgram, TheEngineAnswersEveryMoveOnceWithALegalMove) {
  Session session(program, directory);
  session.Send("new\n");
  PlayRandomGame(session, 2024, 12, true);
  session.Ping();
  EXPECT_EQ(session.EngineMoves().size(), session.engine_moves);
  const std::string log = session.Log();
  EXPECT_EQ(Count(log, SearchBlock("normal")), session.engine_moves);
  // Pondering is off: nothing searched on the opponent's time.
  EXPECT_EQ(Count(log, SearchBlock("pondering")), 0u);
  EXPECT_EQ(Count(log, SearchBlock("puzzle")), 0u);
  if (session.game.IsGameOver()) {
    const GameState& state = session.game.CurrentState();
    const std::string result =
        ResultText(state.result) + " {" + ResultReasonText(state.result, state.reason) + "}\n";
    EXPECT_NE(session.engine.Output().find(result), std::string::npos) << result;
  }
  session.Quit();
}

// "go" makes the engine play the side to move, here White from the start.
TEST_F(PlayGame, GoMakesTheEnginePlayTheSideToMove) {
  Session session(program, directory);
  session.Send("new\ngo\n?\n");
  ASSERT_TRUE(session.TakeEngineMove());
  PlayRandomGame(session, 7, 4, true);
  session.Ping();
  EXPECT_EQ(session.EngineMoves().size(), session.engine_moves);
  EXPECT_NE(session.Log().find("FEN: " + START_FEN + "\n" + SearchBlock("normal")),
            std::string::npos);
  session.Quit();
}

// With pondering on the engine searches on the opponent's time; the expected
// reply turns that search into its own, another reply stops it.
TEST_F(PlayGame, PonderingHitsAndMisses) {
  Session session(program, directory);
  session.Send("new\nhard\n");
  session.Play("e4");
  ASSERT_TRUE(session.TakeEngineMove());
  int hits = 0;
  int misses = 0;
  for (int round = 0; round < 4 && !session.game.IsGameOver(); ++round) {
    // The pondering search (after a puzzle search when the engine had no
    // reply in view) runs on the position after the expected reply.
    ASSERT_TRUE(session.WaitForSearches("pondering", round + 1));
    const std::string pondered = session.LastSearchedPosition("pondering");
    Move expected = INVALID;
    Move other = INVALID;
    for (Move move : session.game.Current().LegalMoves()) {
      UserBoard after = session.game;
      after.MakeMove(move);
      if (after.GetFEN() == pondered)
        expected = move;
      else if (other == INVALID && !after.IsGameOver())
        other = move;
    }
    ASSERT_NE(expected, INVALID) << pondered;
    const bool hit = round % 2 == 0;
    const std::string text =
        session.game.MoveToText(hit ? expected : other, DefaultNotationStyle());
    session.Play(hit ? expected : other);
    if (session.game.IsGameOver()) break;
    if (hit) {
      ++hits;
      ASSERT_TRUE(WaitUntil(
          [&] { return Count(session.Log(), "Predicted move made (" + text + ")") == 1; }));
    } else {
      ++misses;
    }
    ASSERT_TRUE(session.TakeEngineMove());
  }
  session.Ping();
  EXPECT_EQ(session.EngineMoves().size(), session.engine_moves);
  EXPECT_EQ(Count(session.Log(), "Predicted move made"), static_cast<std::size_t>(hits));
  // A hit goes on with the ponder search; a miss needs a search of its own.
  EXPECT_EQ(session.Searches("normal"), 1u + misses);
  session.Send("easy\n");
  session.Quit();
}

// Analysis follows the moves and "new", ignores "?", and "exit" leaves it
// for force mode; the engine never moves.
TEST_F(PlayGame, AnalysisFollowsTheGameUntilExit) {
  Session session(program, directory);
  session.Send("new\npost\nanalyze\n");
  ASSERT_TRUE(session.WaitForSearches("analyze", 1));
  EXPECT_EQ(session.LastSearchedPosition("analyze"), START_FEN);
  session.Play("e4", false);
  ASSERT_TRUE(session.WaitForSearches("analyze", 2));
  EXPECT_EQ(session.LastSearchedPosition("analyze"), session.game.GetFEN());
  session.Play("e5", false);
  ASSERT_TRUE(session.WaitForSearches("analyze", 3));
  EXPECT_EQ(session.LastSearchedPosition("analyze"), session.game.GetFEN());
  // Thinking lines reach the front end: depth, score, time, nodes, line.
  ASSERT_TRUE(WaitUntil([&] { return session.engine.Output().find("\n1 ") != std::string::npos; }));
  session.Send("?\n");
  session.Ping();
  EXPECT_EQ(session.Searches("analyze"), 3u);
  session.Send("new\n");
  session.game.Reset();
  ASSERT_TRUE(session.WaitForSearches("analyze", 4));
  EXPECT_EQ(session.LastSearchedPosition("analyze"), START_FEN);
  session.Send("exit\n");
  session.Ping();
  // Force mode: the move is recorded, nothing is searched.
  session.Play("d4", false);
  session.Ping();
  EXPECT_EQ(Count(session.Log(), "search settings:\n"), 4u);
  EXPECT_TRUE(session.EngineMoves().empty());
  EXPECT_NE(session.Log().find("Command ignored (no search running)"), std::string::npos);
  session.Quit();
}

// "new" and "force" during the engine's search stop it without a move.
TEST_F(PlayGame, NewAndForceDuringASearchStopItWithoutAMove) {
  Session session(program, directory);
  session.Send("new\n");
  session.Play("e4", false);
  ASSERT_TRUE(session.WaitForSearches("normal", 1));
  session.Send("new\n");
  session.game.Reset();
  session.Ping();
  session.Play("d4", false);
  ASSERT_TRUE(session.WaitForSearches("normal", 2));
  session.Send("force\n");
  session.Ping();
  session.Play("d5", false);
  session.Ping();
  EXPECT_EQ(session.Searches("normal"), 2u);
  EXPECT_TRUE(session.EngineMoves().empty());
  // The game goes on from the recorded moves: the engine plays White.
  session.Send("go\n?\n");
  ASSERT_TRUE(session.TakeEngineMove());
  EXPECT_EQ(session.LastSearchedPosition("normal"),
            "rnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR w KQkq d6 0 2");
  session.Ping();
  EXPECT_EQ(session.EngineMoves().size(), 1u);
  session.Quit();
}

// The engine's clock alone ends its searches (several seconds a move).
TEST_F(PlayGame, LongGameOnTheEnginesOwnClock) {
  if (std::getenv("ZORAX_LONG_PLAY_TESTS") == nullptr)
    GTEST_SKIP() << "set ZORAX_LONG_PLAY_TESTS to run";
  Session session(program, directory);
  session.Send("new\nhard\n");
  PlayRandomGame(session, 99, 10, false);
  session.Ping();
  EXPECT_EQ(session.EngineMoves().size(), session.engine_moves);
  session.Quit();
}

INSTANTIATE_TEST_SUITE_P(Programs, PlayGameWithEachProgram,
                         ::testing::Values("zorax", "zorax-popcnt"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "zorax" ? "Zorax" : "ZoraxPopcnt";
                         });
