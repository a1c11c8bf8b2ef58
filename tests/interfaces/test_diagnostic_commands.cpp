// "eval", "perft" and "optimize_piece" on a game context.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/move_notation.h"
#include "board/user_board.h"
#include "evaluation/evaluator.h"
#include "evaluation/position_type.h"
#include "foundation/exceptions.h"
#include "foundation/os_dependent.h"
#include "interfaces/commands/diagnostic_commands.h"
#include "interfaces/protocols/basic_protocol.h"
#include "interfaces_test_support.h"
#include "search/search_request.h"

using namespace ZoraxInterfaces;
using InterfacesTest::LogCapture;
using InterfacesTest::StdinPipe;
using InterfacesTest::StdoutCapture;

namespace {

const char* const KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

class DiagnosticCommandTest : public ::testing::Test {
 protected:
  std::string Run(Command& command) {
    StdoutCapture out;
    command.Execute(*context);
    EXPECT_TRUE(command.IsDone()) << command.Name();
    return out.Text();
  }
  std::string Refusal(Command& command) {
    StdoutCapture out;
    try {
      command.Execute(*context);
    } catch (const ErrorCommand& e) {
      EXPECT_FALSE(command.IsDone());
      EXPECT_EQ(out.Text(), "");
      return e.message();
    }
    ADD_FAILURE() << "accepted: " << command.Name();
    return "";
  }
  int Eval() {
    Command_Eval eval("eval");
    const std::string text = Run(eval);
    EXPECT_EQ(text.rfind("eval: ", 0), 0u) << text;
    EXPECT_EQ(text.back(), '\n') << text;
    return std::stoi(text.substr(6));
  }
  // "optimize_piece" with the answer line waiting on standard input.
  std::string OptimizePiece(const std::string& answer) {
    StdinPipe input;
    input.Write(answer + "\n");
    Command_OptimizePiece command("optimize_piece");
    return Run(command);
  }

  std::unique_ptr<GameContext> context = InterfacesTest::MakeContext();
};

// The exact evaluation of the position with the phase override.
int ExpectedEvaluation(const BOARD& board, int phase_override) {
  ZoraxEvaluation::EvaluatorWithOwnTables evaluator;
  evaluator.State().phase_override = static_cast<std::int16_t>(phase_override);
  return evaluator.EvaluateExact(
      board, ZoraxEvaluation::ClassifyPosition(board, ZoraxEvaluation::ptInvalid));
}

// The lines of the text.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// "Computing Perft(d)...n (after t)" -> n, checking the frame.
std::int64_t PerftCount(const std::string& line, int depth) {
  const std::string head = "Computing Perft(" + std::to_string(depth) + ")...";
  EXPECT_EQ(line.rfind(head, 0), 0u) << line;
  const std::size_t after = line.find(" (after ");
  EXPECT_NE(after, std::string::npos) << line;
  EXPECT_EQ(line.back(), ')') << line;
  return std::stoll(line.substr(head.size(), after - head.size()));
}

}  // namespace

// --- eval ---

TEST_F(DiagnosticCommandTest, EvalPrintsTheExactScoreOfTheSideToMoveForEveryPositionType) {
  const char* const positions[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",  // opening
      "8/5k2/5p2/3r4/8/2R5/5KP1/8 b - - 0 1",                      // rook ending
      "8/8/4k3/3pp3/8/3PK3/4P3/8 w - - 0 1",                       // pawn ending
      "8/3k4/1p6/2b5/8/4N3/3KP3/8 w - - 0 1",                      // knight against bishop
      "r5k1/5ppp/8/8/8/8/5PPP/3Q2K1 w - - 0 1",                    // queen against rook
      "8/8/8/3k4/8/8/2Q5/K7 w - - 0 1",                            // mate to force
  };
  std::set<ZoraxEvaluation::PositionType> types;
  for (const char* fen : positions) {
    context->board.SetFEN(fen);
    const BOARD& board = context->board.CurrentBoard();
    types.insert(ZoraxEvaluation::ClassifyPosition(board, ZoraxEvaluation::ptInvalid));
    LogCapture log;
    const int score = Eval();
    EXPECT_EQ(score, ExpectedEvaluation(board, 0)) << fen;
    EXPECT_EQ(log.Text(), "eval: " + std::to_string(score) + "\n");
    // The colour-mirrored position scores the same for its side to move.
    BOARD mirrored;
    board.FlipColours(mirrored);
    context->board.SetPosition(mirrored);
    EXPECT_EQ(Eval(), score) << fen;
    EXPECT_EQ(context->board.GetFEN(), UserBoard(mirrored.GetFEN()).GetFEN()) << "eval moved";
  }
  EXPECT_EQ(types.size(), std::size(positions));
  // A queen ahead is good for its side and bad for the other.
  context->board.SetFEN("8/8/8/3k4/8/8/2Q5/K7 w - - 0 1");
  EXPECT_GT(Eval(), 500);
  context->board.SetFEN("8/8/8/3k4/8/8/2Q5/K7 b - - 0 1");
  EXPECT_LT(Eval(), -500);
}

TEST_F(DiagnosticCommandTest, EvalAndOptimizePieceUseTheProtocolsPersonality) {
  context->board.SetFEN(KIWIPETE);
  const BOARD& board = context->board.CurrentBoard();
  std::set<int> scores;
  for (int personality : {-1000, 0, 7, 1000}) {
    context->GetProtocol().personality = static_cast<std::int16_t>(personality);
    const int score = Eval();
    EXPECT_EQ(score, ExpectedEvaluation(board, personality)) << personality;
    scores.insert(score);
    // The rook's own square is the first one tried, with the same evaluator.
    const std::string text = OptimizePiece("a1");
    EXPECT_NE(text.find("New best square: a1 (val=" + std::to_string(score) + ")\n"),
              std::string::npos)
        << text;
  }
  // The middle-game and end-game halves differ in this position.
  EXPECT_GE(scores.size(), 3u);
}

// --- perft ---

TEST_F(DiagnosticCommandTest, PerftCountsOnOneCoreSequentiallyAndOtherwiseInParallel) {
  const struct {
    int cores;
    const char* head;
  } cases[] = {{1, "Computing Perf function using a sequential algorithm."},
               {0, "Computing Perf function using all available cores."},
               {3, "Computing Perf function using all available cores."}};
  context->board.SetFEN(KIWIPETE);
  for (const auto& c : cases) {
    context->GetSearch().SetNumberOfCores(static_cast<std::int16_t>(c.cores));
    for (const auto& [depth, count] : std::map<int, std::int64_t>{{0, 1}, {1, 48}, {3, 97862}}) {
      Command_Perft perft("perft " + std::to_string(depth), depth, depth);
      LogCapture log;
      const std::string text = Run(perft);
      const std::vector<std::string> lines = Lines(text);
      ASSERT_EQ(lines.size(), 3u) << text;
      EXPECT_EQ(lines[0], c.head);
      EXPECT_EQ(lines[1], "");
      EXPECT_EQ(PerftCount(lines[2], depth), count) << c.cores;
      EXPECT_EQ(log.Text(), text);
    }
  }
  EXPECT_EQ(context->board.GetFEN(), UserBoard(KIWIPETE).GetFEN());
}

TEST_F(DiagnosticCommandTest, PerftWithoutDepthStopsAfterTheFirstSlowDepth) {
  // Leaf counts of the start position.
  const std::int64_t counts[] = {20, 400, 8902, 197281, 4865609, 119060324, 3195901860};
  context->GetSearch().SetNumberOfCores(1);
  Command_Perft perft("perft", 1, 80);
  const std::vector<std::string> lines = Lines(Run(perft));
  ASSERT_GE(lines.size(), 6u);
  // The header, one line per depth, then the four lines of the notice.
  const int depths = static_cast<int>(lines.size()) - 2 - 3;
  ASSERT_GE(depths, 1);
  ASSERT_LE(depths, 7);
  for (int d = 1; d <= depths; ++d) EXPECT_EQ(PerftCount(lines[1 + d], d), counts[d - 1]);
  EXPECT_EQ(lines[2 + depths], "Aborting.");
  EXPECT_EQ(lines[3 + depths], "The next depth could take several seconds to compute.");
  EXPECT_EQ(lines[4 + depths],
            "The engine will be unresponsive in that time. If you are sure, enter \"pertf " +
                std::to_string(depths + 1) + "\"");
}

TEST_F(DiagnosticCommandTest, PerftRefusesDepthsTheBoardCannotHold) {
  const struct {
    int first;
    int last;
  } cases[] = {{-1, -1}, {81, 81}, {1000000, 1000000}, {5, 4}};
  for (const auto& c : cases) {
    Command_Perft perft("perft x", c.first, c.last);
    EXPECT_EQ(Refusal(perft), "Error (argument out of bounds): perft x") << c.first;
  }
}

TEST_F(DiagnosticCommandTest, PerftIsRefusedDuringTheEnginesSearchAndEndsAnyOtherSearch) {
  context->GetSearch().SetNumberOfCores(1);
  context->active_search = NORMAL_SEARCH;
  Command_Perft refused("perft 2", 2, 2);
  EXPECT_EQ(Refusal(refused), "Error (not legal during a regular search): perft 2");

  for (ActiveSearch search : {PONDER_SEARCH, ANALYZE_SEARCH, PUZZLE_SEARCH}) {
    context->active_search = search;
    Command_Perft perft("perft 2", 2, 2);
    {
      StdoutCapture out;
      try {
        perft.Execute(*context);
        ADD_FAILURE() << "no abort";
      } catch (const search_aborted_exception& e) {
        EXPECT_TRUE(e.abort);
      }
      EXPECT_EQ(out.Text(), "");
    }
    EXPECT_FALSE(perft.IsDone());
    // Run again once the search has unwound.
    context->active_search = NO_SEARCH;
    const std::vector<std::string> lines = Lines(Run(perft));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(PerftCount(lines[2], 2), 400);
  }
}

// --- optimize_piece ---

TEST_F(DiagnosticCommandTest, OptimizePiecePrintsAnErrorForAnAnswerThatIsNoSquare) {
  for (const char* answer : {"e9", "i4", "e0", "4e", "e", "", "e44", " e4", "quit"}) {
    LogCapture log;
    EXPECT_EQ(OptimizePiece(answer), "Piece:\nError: Could not parse square\n") << answer;
    // The question is for the console; the answer is logged as input.
    EXPECT_EQ(log.Text(),
              std::string("Zorax received input: ") + answer + "\nError: Could not parse square\n");
  }
  // An empty square is named as typed, in either case.
  for (const char* answer : {"e4", "E4"})
    EXPECT_EQ(OptimizePiece(answer),
              std::string("Piece:\nError: No piece on square ") + answer + "\n");
}

TEST_F(DiagnosticCommandTest, OptimizePieceTriesOnlySquaresThePieceMayReach) {
  // White to move; the white pieces are the owner's, the black ones not.
  context->board.SetFEN("r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 0 5");
  const std::string fen = context->board.GetFEN();
  const struct {
    const char* square;
    bool (*allowed)(int from, int to);
  } cases[] = {
      // Bishops stay on their colour.
      {"c4", [](int from, int to) { return ((from ^ (from >> 3) ^ to ^ (to >> 3)) & 1) == 0; }},
      {"c5", [](int from, int to) { return ((from ^ (from >> 3) ^ to ^ (to >> 3)) & 1) == 0; }},
      // Pawns stay on their file and go forward only.
      {"h2", [](int from, int to) { return (to & 7) == (from & 7) && to >= from; }},
      {"a7", [](int from, int to) { return (to & 7) == (from & 7) && to <= from; }},
      // Other pieces may go anywhere.
      {"f3", [](int, int) { return true; }},
      {"c6", [](int, int) { return true; }},
  };
  for (const auto& c : cases) {
    const std::string text = OptimizePiece(c.square);
    const int from = SquareFromText(c.square[0], c.square[1]);
    std::vector<std::pair<std::string, int>> found;
    for (const std::string& line : Lines(text)) {
      if (line.rfind("New best square: ", 0) != 0) continue;
      const std::string name = line.substr(17, 2);
      found.emplace_back(name, std::stoi(line.substr(25)));
      EXPECT_TRUE(c.allowed(from, SquareFromText(name[0], name[1]))) << c.square << ": " << line;
    }
    // The piece's own square comes first or is beaten later; each new best
    // is better than the last, and the last one is the answer.
    ASSERT_FALSE(found.empty()) << text;
    for (std::size_t i = 1; i < found.size(); ++i) EXPECT_GT(found[i].second, found[i - 1].second);
    EXPECT_EQ(text.substr(0, 7), "Piece:\n");
    const std::string last = "Best square: " + found.back().first +
                             " (val=" + std::to_string(found.back().second) + ")\n";
    EXPECT_EQ(text.substr(text.size() - last.size()), last) << text;
  }
  EXPECT_EQ(context->board.GetFEN(), fen);
}

TEST_F(DiagnosticCommandTest, OptimizePieceSkipsSquaresThatLoseThePieceAndScoresForItsOwner) {
  // The lowest squares come first; a1 would lose the rook to a pawn or a
  // knight, so b1 is the first square tried and the first best. Its value
  // is the owner's: negated when the owner is not to move.
  const struct {
    const char* fen;
    const char* square;
    const char* on_b1;  // the position with the piece on b1
    int sign;
  } cases[] = {
      {"4k3/8/8/8/7R/8/1p6/7K w - - 0 1", "h4", "4k3/8/8/8/8/8/1p6/1R5K w - - 0 1", 1},
      {"7k/8/8/7K/8/8/2N5/7r w - - 0 1", "h1", "7k/8/8/7K/8/8/2N5/1r6 w - - 0 1", -1},
  };
  for (const auto& c : cases) {
    context->board.SetFEN(c.fen);
    const std::string text = OptimizePiece(c.square);
    const int value = c.sign * ExpectedEvaluation(UserBoard(c.on_b1).CurrentBoard(), 0);
    const std::size_t first = text.find("New best square: ");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.substr(first, text.find('\n', first) - first),
              "New best square: b1 (val=" + std::to_string(value) + ")")
        << text;
    EXPECT_EQ(text.find("square: a1"), std::string::npos) << text;
  }
}

TEST_F(DiagnosticCommandTest, OptimizePieceIsRefusedDuringASearchAndLeavesTheInput) {
  StdinPipe input;
  input.Write("e2\n");
  context->active_search = ANALYZE_SEARCH;
  Command_OptimizePiece command("optimize_piece");
  EXPECT_EQ(Refusal(command), "Error (command not legal now): optimize_piece");
  EXPECT_EQ(ReadInputLine(), "e2");
}
