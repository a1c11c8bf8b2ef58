// Stress rounds through the real zorax program under XBoard protocol 2,
// driven through pipes as a front end drives it: searches started and ended
// in quick succession with more cores than the machine has, analyses ended
// after random pauses, protocol switches during analysis, and perft before a
// search. Every round checks that the program neither aborts nor hangs
// (each wait gives up after a minute), that a "go" in play mode is answered
// by exactly one "move", and that the move is legal in the game's position,
// which the test keeps with the board library.
//
// A slice of each family runs by default; ZORAX_STRESS=1 runs the whole
// suite. Every command the rounds send must be accepted: an error reply,
// "command is not supported" among them, fails the round.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/move_notation.h"
#include "board/user_board.h"
#include "engine_process.h"
#include "interfaces_test_support.h"

using InterfacesTest::CopyProgram;
using InterfacesTest::EngineProcess;
using InterfacesTest::TempDirectory;
using InterfacesTest::WaitUntil;

namespace {

// The whole count under ZORAX_STRESS=1, else a slice of it.
int Rounds(int whole) {
  const char* stress = std::getenv("ZORAX_STRESS");
  const bool full = stress != nullptr && std::string(stress) == "1";
  return full ? whole : std::min(whole, 10);
}

std::vector<std::string> MoveLines(const std::string& output) {
  std::vector<std::string> moves;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("move ", 0) == 0) moves.push_back(line.substr(5));
  return moves;
}

// The engine under XBoard protocol 2 and the test's record of the game.
class StressSession {
 public:
  explicit StressSession(unsigned seed)
      : program(CopyProgram("zorax", directory)), engine(program, directory.Path()), random(seed) {
    engine.Send("xboard\nprotover 2\n");
    EXPECT_TRUE(engine.WaitForOutput("feature done=1\n")) << engine.Output();
    Sync();
  }

  void Send(const std::string& text) { engine.Send(text); }

  // Waits until the engine has read everything sent before (its "pong");
  // returns the output since the previous call and moves past it.
  std::string Sync() {
    const std::string id = std::to_string(++pings);
    const std::string pong = "pong " + id + "\n";
    engine.Send("ping " + id + "\n");
    const bool answered = engine.WaitForOutput(pong);
    EXPECT_TRUE(answered) << "no " << pong << "after:\n" << Tail();
    const std::string output = engine.Output();
    const std::size_t end = answered ? output.find(pong, read) + pong.size() : output.size();
    const std::string window = output.substr(read, end - read);
    read = end;
    return window;
  }

  // Sends a setting; the engine must take it without an error reply.
  void ExpectAccepted(const std::string& line) {
    Send(line + "\n");
    const std::string window = Sync();
    ASSERT_EQ(window.find("Error"), std::string::npos) << line << ":\n" << window;
  }

  // A new game with up to `plies` random moves played in force mode, so
  // that the searches start from varied positions; the game is never over.
  void NewGame(int plies) {
    Send("new\nforce\n");
    game.Reset();
    std::string moves;
    for (int ply = 0; ply < plies; ++ply) {
      const std::vector<Move> legal = game.Current().LegalMoves();
      const Move move =
          legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(random)];
      UserBoard after = game;
      after.MakeMove(move);
      if (after.IsGameOver()) break;
      moves += "usermove " + game.MoveToText(move, DefaultNotationStyle()) + "\n";
      game = after;
    }
    Send(moves);
  }
  int RandomPlies() { return std::uniform_int_distribution<int>(0, 12)(random); }

  void Pause(int most_milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(
        std::uniform_int_distribution<int>(0, most_milliseconds)(random)));
  }

  // Waits for the answer to the round's "go": exactly one move, legal in
  // the game's position, made on the record. The round's output (after
  // `earlier`, the part already read) goes to `window`.
  void ExpectOneLegalMove(std::string& window, const std::string& earlier = "") {
    const bool moved =
        WaitUntil([&] { return !MoveLines(earlier + engine.Output().substr(read)).empty(); });
    window = earlier + Sync();
    const std::vector<std::string> moves = MoveLines(window);
    ASSERT_TRUE(moved && moves.size() == 1)
        << moves.size() << " moves for one go in " << game.GetFEN() << ":\n"
        << window;
    Move move = INVALID;
    ASSERT_EQ(game.TryParseMove(moves[0], move), UserBoard::PARSED)
        << "illegal move " << moves[0] << " in " << game.GetFEN() << ":\n"
        << window;
    game.MakeMove(move);
  }

  // Ends the session: the program must exit cleanly, with nothing on
  // standard error and no error in its answers.
  void Quit() {
    Send("quit\n");
    EXPECT_EQ(engine.Wait(), 0) << Tail();
    EXPECT_EQ(engine.Errors(), "");
    const std::string output = engine.Output();
    EXPECT_EQ(output.find("Error"), std::string::npos) << Tail();
    EXPECT_EQ(output.find("Illegal move"), std::string::npos) << Tail();
  }

  std::string Tail() {
    const std::string output = engine.Output();
    return output.substr(output.size() > 3000 ? output.size() - 3000 : 0) + "\nstandard error:\n" +
           engine.Errors();
  }

  UserBoard game;

 private:
  TempDirectory directory;
  std::string program;
  EngineProcess engine;
  std::mt19937 random;
  int pings = 0;
  std::size_t read = 0;
};

class ProgramStressCores : public ::testing::TestWithParam<int> {};

TEST_P(ProgramStressCores, NewDepthSixGoAnswersOnceWithALegalMove) {
  StressSession session(1000 + GetParam());
  session.ExpectAccepted("cores " + std::to_string(GetParam()));
  for (int round = 0; round < Rounds(200) && !HasFatalFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    session.NewGame(session.RandomPlies());
    session.Send("sd 6\ngo\n");
    std::string window;
    session.ExpectOneLegalMove(window);
  }
  session.Quit();
}

// 16 is more than the machine has.
INSTANTIATE_TEST_SUITE_P(Cores, ProgramStressCores, ::testing::Values(8, 16));

TEST(ProgramStress, AnalysisEndedAfterARandomPauseLeavesTheEngineReady) {
  StressSession session(2000);
  for (int round = 0; round < Rounds(100) && !HasFatalFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    session.NewGame(session.RandomPlies());
    session.Send("analyze\n");
    session.Pause(300);
    session.Send("exit\n");
    const std::string window = session.Sync();
    ASSERT_TRUE(MoveLines(window).empty()) << "analysis played a move:\n" << window;
  }
  // Still plays after all that.
  session.NewGame(4);
  session.Send("go\n");
  session.Pause(100);
  session.Send("?\n");
  std::string window;
  session.ExpectOneLegalMove(window);
  session.Quit();
}

TEST(ProgramStress, GoAndMoveNowAnswersOnceWithALegalMove) {
  StressSession session(3000);
  for (int round = 0; round < Rounds(100) && !HasFatalFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    session.NewGame(session.RandomPlies());
    session.Send("go\n");
    session.Pause(100);
    session.Send("?\n");
    std::string window;
    session.ExpectOneLegalMove(window);
  }
  session.Quit();
}

TEST(ProgramStress, ProtocolSwitchesDuringAnalysis) {
  StressSession session(4000);
  std::mt19937 random(4001);
  for (int round = 0; round < Rounds(100) && !HasFatalFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    session.NewGame(session.RandomPlies());
    session.Send("analyze\n");
    const int switches = std::uniform_int_distribution<int>(1, 3)(random);
    for (int at = 0; at < switches; ++at) {
      session.Pause(100);
      session.Send("console\n");
      session.Pause(100);
      session.Send("xboard\nprotover 2\n");
    }
    session.Pause(100);
    session.Send("exit\n");
    session.Sync();
    // The engine still plays one legal move for a "go".
    session.Send("go\n");
    session.Pause(50);
    session.Send("?\n");
    std::string window;
    session.ExpectOneLegalMove(window);
  }
  session.Quit();
}

TEST(ProgramStress, PerftThenGo) {
  StressSession session(5000);
  for (int round = 0; round < Rounds(20) && !HasFatalFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    session.NewGame(0);
    session.Send("perft 5\nsd 6\ngo\n");
    std::string window;
    session.ExpectOneLegalMove(window);
    // The leaf count of the start position at depth 5.
    EXPECT_NE(window.find("4865609"), std::string::npos) << window;
  }
  session.Quit();
}

}  // namespace
