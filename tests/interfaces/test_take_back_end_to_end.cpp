// Take-back, result, draw, hint and status commands through the real zorax
// program under the XBoard protocol.
#include <gtest/gtest.h>

#include <string>

#include "board/user_board.h"
#include "engine_process.h"
#include "interfaces_test_support.h"
#include "program_session.h"

using InterfacesTest::EngineProcess;
using InterfacesTest::ProgramSession;
using InterfacesTest::ReadFile;
using InterfacesTest::TempDirectory;
using InterfacesTest::WaitUntil;

// Both ends of the game record, a result from the front end, and the
// commands that a finished game refuses.
TEST(TakeBackEndToEnd, MovesBackAndForthAndRecordsTheResult) {
  ProgramSession session;
  const std::string out = session.Run(
      "force\nundo\nusermove e2e4\nusermove e7e5\nundo 3\nnext all\nremove\nnext\nnext\nnext\n"
      "undo 0\nresult 1/2-1/2 {Draw agreed}\ndraw\n.\n");
  EXPECT_EQ(out,
            "Error (no move to undo): undo\n"
            "telluser could not undo 1 move(s), because start position has been reached\n"
            "Error (next move buffer is empty): next\n"
            "Error (argument out of bounds): undo 0\n"
            "Error (game over): draw\n"
            "stat01: 0 0 0 0 0\n");
}

// The engine's processes with a log, for the tests that wait for a search.
class TakeBackEngine : public ::testing::Test {
 protected:
  TakeBackEngine()
      : program(InterfacesTest::CopyProgram("zorax", directory)),
        engine(program, directory.Path()) {
    engine.Send("xboard\nprotover 2\nlogfile session.log\n");
    EXPECT_TRUE(engine.WaitForOutput("feature done=1\n"));
  }
  ~TakeBackEngine() override {
    engine.Send("quit\n");
    EXPECT_EQ(engine.Wait(), 0);
  }
  std::string Log() { return ReadFile(directory.File("session.log")); }
  bool LogShows(const std::string& text) {
    return WaitUntil([&] { return Log().find(text) != std::string::npos; });
  }
  // Standard output after the handshake up to the pong.
  std::string Answer(int id) {
    const std::string pong = "pong " + std::to_string(id) + "\n";
    engine.Send("ping " + std::to_string(id) + "\n");
    EXPECT_TRUE(engine.WaitForOutput(pong)) << engine.Output();
    const std::string out = engine.Output();
    const std::size_t start = out.find("feature done=1\n");
    const std::size_t end = out.find(pong);
    if (start == std::string::npos || end == std::string::npos) return out;
    return out.substr(start + 15, end - start - 15);
  }

  TempDirectory directory;
  std::string program;
  EngineProcess engine;
};

// In force mode "hint" runs a short search and answers with a legal move in
// standard notation; no pondering follows.
TEST_F(TakeBackEngine, HintInForceModeAnswersWithALegalMove) {
  engine.Send("force\nhard\nusermove e2e4\nhint\n");
  ASSERT_TRUE(engine.WaitForOutput("Hint: "));
  const std::string out = Answer(1);
  const std::vector<std::string> words = InterfacesTest::Words(out);
  ASSERT_EQ(words.size(), 2u) << out;
  ASSERT_EQ(out, "Hint: " + words[1] + "\n");
  UserBoard game;
  game.ParseAndMakeMove("e4");
  Move move = INVALID;
  EXPECT_EQ(game.TryParseMove(words[1], move), 0) << words[1];
  EXPECT_EQ(game.MoveToText(move, DefaultNotationStyle()), words[1]);
  EXPECT_EQ(Log().find("type=pondering"), std::string::npos);
}

// While the engine ponders, "hint" names the move it ponders on at once and
// "." reports the running search; the ponder search goes on.
TEST_F(TakeBackEngine, HintAndStatusWhileThePonderSearchRuns) {
  engine.Send("new\nhard\nusermove e2e4\n");
  ASSERT_TRUE(LogShows("type=pondering\n"));
  engine.Send("hint\n.\n");
  ASSERT_TRUE(engine.WaitForOutput("stat01: "));
  const std::string out = Answer(1);
  // "move M", "Hint: H", then the status of the running search.
  const std::vector<std::string> words = InterfacesTest::Words(out);
  ASSERT_EQ(words.size(), 11u) << out;
  ASSERT_EQ(out, "move " + words[1] + "\nHint: " + words[3] + "\nstat01: " + words[5] + " " +
                     words[6] + " " + words[7] + " " + words[8] + " " + words[9] + " " + words[10] +
                     "\n");
  for (int i : {5, 6, 7, 9}) EXPECT_TRUE(InterfacesTest::IsInteger(words[i])) << out;
  EXPECT_TRUE(InterfacesTest::IsInteger(words[8], true)) << out;
  // The pondered position is the game after the hinted move.
  UserBoard game;
  game.ParseAndMakeMove("e4");
  game.ParseAndMakeMove(words[1]);
  game.ParseAndMakeMove(words[3]);
  const std::string log = Log();
  EXPECT_NE(log.find("FEN: " + game.GetFEN() + "\nsearch settings:\ntype=pondering\n"),
            std::string::npos)
      << log;
  // Only one ponder search has started: "hint" and "." did not disturb it.
  EXPECT_EQ(log.find("type=pondering", log.find("type=pondering") + 1), std::string::npos);
}
