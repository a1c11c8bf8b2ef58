// "eval", "perft" and "optimize_piece" through the real program, from a copy
// in a temporary directory, as a front end sends them; other positions than
// the start are set up with "setboard".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/user_board.h"
#include "engine_process.h"
#include "evaluation/evaluator.h"
#include "evaluation/position_type.h"
#include "interfaces_test_support.h"
#include "program_session.h"

using InterfacesTest::ProgramSession;

namespace {

const char* const KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

int Evaluation(const std::string& fen) {
  const BOARD board = UserBoard(fen).CurrentBoard();
  ZoraxEvaluation::EvaluatorWithOwnTables evaluator;
  return evaluator.EvaluateExact(
      board, ZoraxEvaluation::ClassifyPosition(board, ZoraxEvaluation::ptInvalid));
}

// Removes the duration from "Computing Perft(d)...n (after <duration>)".
std::string WithoutDurations(std::string text) {
  for (std::size_t at = text.find(" (after "); at != std::string::npos;
       at = text.find(" (after ", at + 1)) {
    const std::size_t end = text.find(")\n", at);
    if (end == std::string::npos) break;
    text.erase(at + 8, end - at - 8);
  }
  return text;
}

class DiagnosticProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(InterfacesTest::BuiltProgram("zorax")));
  }
  std::string Session(const std::string& lines) { return session.Run(lines); }

  ProgramSession session;
};

}  // namespace

const char* const PERFT_HEAD = "Computing Perf function using all available cores.\n\n";

TEST_F(DiagnosticProgramTest, PerftAtTheStartPositionAndItsBounds) {
  // The depth is counted exactly, however deep; the board's ply stack holds
  // 80 plies, and deeper or negative depths are refused.
  EXPECT_EQ(WithoutDurations(Session("perft 5\nperft -1\nperft 81\nperft 0\n")),
            std::string(PERFT_HEAD) + "Computing Perft(5)...4865609 (after )\n" +
                "Error (argument out of bounds): perft -1\n"
                "Error (argument out of bounds): perft 81\n" +
                PERFT_HEAD + "Computing Perft(0)...1 (after )\n");
}

TEST_F(DiagnosticProgramTest, PerftInDeeperPositions) {
  const struct {
    const char* fen;
    int depth;
    const char* count;
  } cases[] = {
      {KIWIPETE, 3, "97862"},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, "43238"},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, "9467"},
  };
  std::string lines;
  std::string expected;
  for (const auto& c : cases) {
    lines += "setboard " + std::string(c.fen) + "\nperft " + std::to_string(c.depth) + "\n";
    expected += std::string(PERFT_HEAD) + "Computing Perft(" + std::to_string(c.depth) + ")..." +
                c.count + " (after )\n";
  }
  EXPECT_EQ(WithoutDurations(Session(lines)), expected);
}

TEST_F(DiagnosticProgramTest, EvalAtTheStartPosition) {
  const int score = Evaluation(UserBoard().GetFEN());
  EXPECT_EQ(Session("eval\n"), "eval: " + std::to_string(score) + "\n");
}

TEST_F(DiagnosticProgramTest, EvalOfPositionsOfDifferentTypes) {
  const char* const positions[] = {
      KIWIPETE,
      "8/5k2/5p2/3r4/8/2R5/5KP1/8 b - - 0 1",
      "8/8/4k3/3pp3/8/3PK3/4P3/8 w - - 0 1",
      "r5k1/5ppp/8/8/8/8/5PPP/3Q2K1 w - - 0 1",
      "8/8/8/3k4/8/8/2Q5/K7 b - - 0 1",
  };
  std::string lines;
  std::string expected;
  for (const char* fen : positions) {
    lines += "setboard " + std::string(fen) + "\neval\n";
    expected += "eval: " + std::to_string(Evaluation(fen)) + "\n";
  }
  EXPECT_EQ(Session(lines), expected);
}

TEST_F(DiagnosticProgramTest, OptimizePieceReadsItsSquareFromTheNextLine) {
  // The answer line is consumed by the command, not taken as a move.
  const std::string out = Session("optimize_piece\nb1\noptimize_piece\nz9\n");
  EXPECT_EQ(out.rfind("Piece:\n", 0), 0u) << out;
  const std::size_t best = out.find("Best square: ");
  ASSERT_NE(best, std::string::npos) << out;
  const std::size_t last_new = out.rfind("New best square: ", best);
  ASSERT_NE(last_new, std::string::npos) << out;
  // The answer repeats the last new best square and its value.
  const std::string found = out.substr(last_new + 17, out.find('\n', last_new) - last_new - 17);
  EXPECT_EQ(out.substr(best, out.find('\n', best) - best + 1), "Best square: " + found + "\n");
  EXPECT_EQ(out.substr(out.find('\n', best) + 1), "Piece:\nError: Could not parse square\n");
  EXPECT_EQ(out.find("Error ("), std::string::npos) << out;
}
