// The lines of edit mode: classification, replies and prompts.
#include <gtest/gtest.h>

#include "interfaces/protocols/edit_mode_input.h"
#include "interfaces/protocols/xboard_protocol.h"
#include "interfaces_test_support.h"

using namespace ZoraxInterfaces;

namespace {

// Holds the command ReadEditModeCommand returned, the square and piece it wrote through its
// out-parameters, and everything printed while it read.
struct Result {
  EditModeCommand command;
  int square;
  int piece;
  std::string output;
};

// Feeds the lines (without end of input) and reads one edit-mode command.
Result ReadFrom(const std::string& lines,
                std::unique_ptr<BasicProtocol> protocol = std::make_unique<ConsoleProtocol>()) {
  auto context = InterfacesTest::MakeContext(std::move(protocol));
  InterfacesTest::StdinPipe input;
  input.Write(lines);
  InterfacesTest::StdoutCapture out;
  Result result{};
  // Both out-parameters start at 12345, a value no square or piece takes, so a test can see
  // whether the call wrote them.
  result.square = 12345;
  result.piece = 12345;
  // The call keeps reading lines until one is classified. The output therefore holds every prompt
  // and error reply printed on the way, not only the last one.
  result.command = ReadEditModeCommand(*context, context->board, result.square, result.piece);
  result.output = out.Text();
  return result;
}

}  // namespace

TEST(EditModeInput, PieceWordsInAnyCaseGiveTheSquareAndThePiece) {
  struct Case {
    const char* word;
    EditModeCommand command;
    int square;
    int piece;
  };
  // Squares count from a1 = 0, adding 1 per file and 8 per rank: e1 = 4, a2 = 8, b8 = 1 + 7*8 =
  // 57, e4 = 4 + 3*8 = 28, h8 = 63. The letter's case changes neither the square nor the piece
  // number, and "X" clears with piece 0.
  const Case cases[] = {
      {"Ke1", emSetPiece, 4, 6},     {"kE1", emSetPiece, 4, 6},     {"KE1", emSetPiece, 4, 6},
      {"ke1", emSetPiece, 4, 6},     {"Pa2", emSetPiece, 8, 1},     {"nb8", emSetPiece, 57, 2},
      {"Bh1", emSetPiece, 7, 3},     {"rA8", emSetPiece, 56, 4},    {"qd1", emSetPiece, 3, 5},
      {"Xe4", emClearSquare, 28, 0}, {"xe4", emClearSquare, 28, 0}, {"xH8", emClearSquare, 63, 0},
  };
  for (const Case& c : cases) {
    const Result r = ReadFrom(std::string(c.word) + "\n");
    EXPECT_EQ(r.command, c.command) << c.word;
    EXPECT_EQ(r.square, c.square) << c.word;
    EXPECT_EQ(r.piece, c.piece) << c.word;
    // A single prompt shows that the first line was accepted without any reply.
    EXPECT_EQ(r.output, "edit mode> ") << c.word;
  }
}

TEST(EditModeInput, TableWordsAreExactAndCarryNoSquareOrPiece) {
  const std::pair<const char*, EditModeCommand> cases[] = {
      {"#", emClearBoard},  {"c", emSwitchColor},  {"restore", emRestore}, {"s", emSwitchSide},
      {".", emConfirm},     {"cancel", emCancel},  {"quit", emCancel},     {"help", emHelp},
      {"verify", emVerify}, {"display", emDisplay}};
  for (const auto& [word, command] : cases) {
    // Blanks around the word do not matter.
    const Result r = ReadFrom(std::string("  ") + word + "\t\n");
    EXPECT_EQ(r.command, command) << word;
    EXPECT_EQ(r.square, EDIT_NO_SQUARE) << word;
    EXPECT_EQ(r.piece, EDIT_NO_PIECE) << word;
  }
}

TEST(EditModeInput, UnknownWordsAreAnsweredAndReadAgain) {
  // Beyond the board, a file alone, a fourth character, a square after "c",
  // a capital "C", words of other case, a letter that is no piece.
  for (const char* word :
       {"Ke9", "Ki1", "Ke", "Ke1x", "ce1", "C", "S", "Cancel", "Display", "Ae1", "K", "e4"}) {
    // The "." on the second line ends the read, so the output holds exactly one error reply
    // between two prompts.
    const Result r = ReadFrom(std::string(word) + "\n.\n");
    EXPECT_EQ(r.command, emConfirm) << word;
    EXPECT_EQ(r.output,
              std::string("edit mode> Error (unknown command): ") + word + "\nedit mode> ")
        << word;
  }
}

TEST(EditModeInput, EmptyLinesAndSeveralWordsArePromptedAgainWithoutReply) {
  // The blank line, the blanks-only line and the two two-word lines each bring only another prompt
  // and no reply. That gives five prompts in all, the last one for "verify".
  const Result r = ReadFrom("\n   \nKe1 Qd1\nc c\nverify\n");
  EXPECT_EQ(r.command, emVerify);
  EXPECT_EQ(r.output, "edit mode> edit mode> edit mode> edit mode> edit mode> ");
}

TEST(EditModeInput, AnUnterminatedQuoteIsAnsweredAndReadAgain) {
  // The first line's unclosed double quote gets a tokenizer error. The single-quoted second line
  // is accepted as Ke1 once its quotes are taken off.
  const Result r = ReadFrom("\"Ke1\n'Ke1'\n");
  EXPECT_EQ(r.command, emSetPiece);
  EXPECT_EQ(r.square, 4);
  EXPECT_EQ(r.output, "edit mode> Error (could not tokenize the input string): \"Ke1\nedit mode> ");
}

TEST(EditModeInput, EndOfInputCancels) {
  auto context = InterfacesTest::MakeContext();
  InterfacesTest::StdinPipe input;
  // The pipe is closed with nothing written, so the very first read meets end of input.
  input.Close();
  InterfacesTest::StdoutCapture out;
  int square = 0;
  int piece = 0;
  EXPECT_EQ(ReadEditModeCommand(*context, context->board, square, piece), emCancel);
  // The out-parameters start at 0, a real square and piece, so the no-values seen here must have
  // been written on cancel.
  EXPECT_EQ(square, EDIT_NO_SQUARE);
  EXPECT_EQ(piece, EDIT_NO_PIECE);
}

TEST(EditModeInput, XBoardHasNoPromptButTheSameReplies) {
  // Under XBoard no prompt is printed: the empty line passes silently, Kz1 gets the same error
  // reply as on the console, and Xa1 clears square 0.
  const Result r = ReadFrom("\nKz1\nXa1\n", std::make_unique<XBoardProtocol_2>());
  EXPECT_EQ(r.command, emClearSquare);
  EXPECT_EQ(r.square, 0);
  EXPECT_EQ(r.piece, 0);
  EXPECT_EQ(r.output, "Error (unknown command): Kz1\n");
}
