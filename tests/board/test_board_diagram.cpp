/*
 * Checks the text BOARD::Print writes and the colour mirror FlipColours builds. PrintedLines
 * captures standard output around one Print call and splits it into lines, so each test can
 * compare the diagram row by row. The plain diagram has 18 lines, and the detailed form adds two
 * lines for castling rights, side to move and en-passant square. The FlipColours tests play e2e4
 * first so the mirror has an en-passant square to carry over, then flip back and require the
 * original fields and key.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "tests/board/test_positions.h"

using board_test::BoardFromFen;
using board_test::FindMove;

namespace {

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Lines come back without their newline. The capture starts just before Print and
// GetCapturedStdout ends it, so each call holds exactly one diagram.
std::vector<std::string> PrintedLines(const BOARD& board, bool with_details) {
  testing::internal::CaptureStdout();
  board.Print(with_details);
  std::istringstream in(testing::internal::GetCapturedStdout());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(BoardPrint, StartPositionDiagram) {
  const BOARD board = BoardFromFen(START);
  const std::vector<std::string> lines = PrintedLines(board, false);
  // Nine separators sit on the even indices 0..16 and eight rank rows on the odd indices 1..15,
  // from rank 8 down, with the file legend on 17.
  ASSERT_EQ(lines.size(), 18u);
  const std::string separator = "    +---+---+---+---+---+---+---+---+";
  for (int i = 0; i < 18; i += 2) EXPECT_EQ(lines[i], separator) << i;
  EXPECT_EQ(lines[1], "  8 | R | N | B | Q | K | B | N | R |");
  EXPECT_EQ(lines[3], "  7 | P | P | P | P | P | P | P | P |");
  EXPECT_EQ(lines[5], "  6 |   |   |   |   |   |   |   |   |");
  // White pieces get a leading '*'; black pieces are plain upper-case letters.
  EXPECT_EQ(lines[13], "  2 | *P| *P| *P| *P| *P| *P| *P| *P|");
  EXPECT_EQ(lines[15], "  1 | *R| *N| *B| *Q| *K| *B| *N| *R|");
  EXPECT_EQ(lines[17], "      a   b   c   d   e   f   g   h");

  const std::vector<std::string> detailed = PrintedLines(board, true);
  ASSERT_EQ(detailed.size(), 20u);
  EXPECT_EQ(detailed[18], "castle possibilities: KQkq");
  EXPECT_EQ(detailed[19], "side on move: white; en-passant square: none");
}

TEST(BoardPrint, DetailsAfterADoubleStep) {
  BOARD board = BoardFromFen(START);
  board.MakeMove(FindMove(board, "e2e4"));
  const std::vector<std::string> lines = PrintedLines(board, true);
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[19], "side on move: black; en-passant square: e3");
  EXPECT_STREQ(board.EnPassantText(), "e3");
}

TEST(BoardPrint, CastlingTexts) {
  struct Case {
    const char* rights;
    const char* text;
  } cases[] = {{"-", "none"}, {"Qk", "Qk"}, {"KQkq", "KQkq"}, {"Kq", "Kq"}, {"q", "q"}};
  for (const Case& c : cases) {
    const BOARD board =
        BoardFromFen(std::string("r3k2r/8/8/8/8/8/8/R3K2R w ") + c.rights + " - 0 1");
    EXPECT_STREQ(board.CastlingText(), c.text) << c.rights;
  }
}

TEST(FlipColours, MirrorsPiecesSideRightsAndEnPassantSquare) {
  BOARD board = BoardFromFen(START);
  board.MakeMove(FindMove(board, "e2e4"));
  BOARD flipped;
  board.FlipColours(flipped);
  // Rank r maps to rank 9 - r and the file stays. The e4 pawn becomes a black pawn on e5, the d1
  // queen a black queen on d8, e3 becomes e6, and black to move becomes white to move.
  EXPECT_EQ(flipped.side_to_move, WHITE);
  EXPECT_EQ(flipped.squares[E5], -PAWN);
  EXPECT_EQ(flipped.squares[E7], 0);
  EXPECT_EQ(flipped.squares[D8], -QUEEN);
  EXPECT_EQ(flipped.squares[E1], KING);
  EXPECT_EQ(flipped.Current().en_passant_square, E6);
  EXPECT_EQ(flipped.Current().castling, 15);
  EXPECT_TRUE(flipped.IsValid());

  BOARD twice;
  flipped.FlipColours(twice);
  EXPECT_EQ(twice.side_to_move, board.side_to_move);
  EXPECT_EQ(twice.Current().castling, board.Current().castling);
  EXPECT_EQ(twice.Current().en_passant_square, board.Current().en_passant_square);
  for (int s = 0; s < 64; ++s) EXPECT_EQ(twice.squares[s], board.squares[s]) << s;
  EXPECT_EQ(twice.Key(), board.Key());
}

TEST(FlipColours, ExchangesTheRightsOfEachSideAndKeepsTheClock) {
  const BOARD board = BoardFromFen("r3k2r/8/8/8/8/8/8/R3K2R b Kq - 7 30");
  BOARD flipped;
  board.FlipColours(flipped);
  // Kq is white king side plus black queen side; once exchanged it becomes black king side plus
  // white queen side.
  EXPECT_EQ(flipped.Current().castling, BLACK_KING_SIDE | WHITE_QUEEN_SIDE);
  EXPECT_EQ(flipped.Current().half_move_clock, 7);
  EXPECT_EQ(flipped.side_to_move, WHITE);
  // Flipping into the board itself works from a copy of its fields.
  BOARD self = board;
  self.FlipColours(self);
  EXPECT_EQ(self.Key(), flipped.Key());
  EXPECT_EQ(self.Current().half_move_clock, 7);
}

}  // namespace
