/*
 * Checks the move-text functions against hand-picked positions. Each case builds a board from a
 * FEN, looks up the legal move by its coordinate text, and compares the SAN, long algebraic and
 * coordinate outputs, both from the direct functions and through the MoveToText dispatcher.
 * Separate tests cover GivesMate, CastlingMoveText, MoveToLongText (which works on move bits
 * without a board) and the square and character helpers.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/move_notation.h"
#include "tests/board/test_positions.h"

using board_test::BoardFromFen;
using board_test::FindMove;

namespace {

// One row per position and move. The move field is FindMove's coordinate input, with a lowercase
// promotion letter, followed by the three expected outputs.
struct NotationCase {
  const char* fen;
  const char* move;
  const char* san;
  const char* long_algebraic;
  const char* coordinate;
};

// Disambiguation worked through: in the three-queen position the queens on e4, h4 and h1 all reach
// e1. The h4 queen shares a file with h1 and a rank with e4, so it needs both "Qh4e1". The e4
// queen is unique by file ("Qee1") and the h1 queen by rank ("Q1e1"). In coordinate text a queen
// promotion carries no letter (e7e8), while other promotions add an uppercase letter (e7e8N).
TEST(MoveNotation, TheThreeNotationsOfTheCasesThatMatter) {
  const NotationCase cases[] = {
      // Disambiguation by file.
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2", "Nb1-d2", "b1d2"},
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3d2", "Nfd2", "Nf3-d2", "f3d2"},
      // By rank.
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3", "Ra1-a3", "a1a3"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3", "Ra5-a3", "a5a3"},
      // By both: another queen shares the file and another the rank.
      {"1k6/8/8/8/4Q2Q/8/8/K6Q w - - 0 1", "h4e1", "Qh4e1", "Qh4-e1", "h4e1"},
      {"1k6/8/8/8/4Q2Q/8/8/K6Q w - - 0 1", "e4e1", "Qee1", "Qe4-e1", "e4e1"},
      {"1k6/8/8/8/4Q2Q/8/8/K6Q w - - 0 1", "h1e1", "Q1e1", "Qh1-e1", "h1e1"},
      // A second knight pinned across another line needs no disambiguation.
      {"4k3/8/8/3b4/8/5N2/8/1N5K w - - 0 1", "b1d2", "Nd2", "Nb1-d2", "b1d2"},
      // A pinned rook moving along its pin line does.
      {"r5k1/8/8/4R3/8/R7/8/K7 w - - 0 1", "e5a5", "Rea5", "Re5-a5", "e5a5"},
      {"r5k1/8/8/4R3/8/R7/8/K7 w - - 0 1", "a3a5", "Raa5", "Ra3-a5", "a3a5"},
      // Pawn moves: push, capture, en passant.
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", "e4", "Pe2-e4", "e2e4"},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", "exd5", "Pe4xd5", "e4d5"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6", "Pe5xd6", "e5d6"},
      // Promotions with and without capture, with check.
      {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8q", "e8=Q", "Pe7-e8=Q", "e7e8"},
      {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8n", "e8=N", "Pe7-e8=N", "e7e8N"},
      {"3r4/4Pk2/8/8/8/8/8/4K3 w - - 0 1", "e7d8n", "exd8=N+", "Pe7xd8=N+", "e7d8N"},
      {"3r4/4Pk2/8/8/8/8/8/4K3 w - - 0 1", "e7d8r", "exd8=R", "Pe7xd8=R", "e7d8R"},
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", "e8=Q+", "Pe7-e8=Q+", "e7e8"},
      // Check and mate signs; a stalemating move has none.
      {"6k1/8/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "Ra8+", "Ra1-a8+", "a1a8"},
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "Ra8#", "Ra1-a8#", "a1a8"},
      {"7k/8/6Q1/8/8/8/8/K7 w - - 0 1", "g6f7", "Qf7", "Qg6-f7", "g6f7"},
      // Discovered check.
      {"4k3/8/8/8/8/8/4N3/4RK2 w - - 0 1", "e2c3", "Nc3+", "Ne2-c3+", "e2c3"},
      // Castling on both wings, and a mating long castling.
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O", "O-O", "e1g1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "O-O-O", "O-O-O", "e1c1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", "O-O", "O-O", "e8g8"},
      {"2rkr3/2p1p3/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", "O-O-O#", "O-O-O#", "e1c1"},
      // Black piece move with capture.
      {"4k3/8/8/3n4/8/4P3/8/4K3 b - - 0 1", "d5e3", "Nxe3", "Nd5xe3", "d5e3"},
  };
  for (const NotationCase& c : cases) {
    const BOARD board = BoardFromFen(c.fen);
    const Move move = FindMove(board, c.move);
    // Stops the whole test at the first case whose move is not found, since every later comparison
    // would otherwise run against INVALID.
    ASSERT_NE(move, INVALID) << c.fen << " " << c.move;
    EXPECT_EQ(MoveToSAN(board, move), c.san) << c.fen << " " << c.move;
    EXPECT_EQ(MoveToLongAlgebraic(board, move), c.long_algebraic) << c.fen << " " << c.move;
    EXPECT_EQ(MoveToCoordinateText(move), c.coordinate) << c.fen << " " << c.move;
    EXPECT_EQ(MoveToText(board, move, NOTATION_SAN), c.san);
    EXPECT_EQ(MoveToText(board, move, NOTATION_LONG_ALGEBRAIC), c.long_algebraic);
    // A style value of 7 is also expected to give the coordinate text.
    EXPECT_EQ(MoveToText(board, move, 7), c.coordinate);
  }
  EXPECT_EQ(DefaultNotationStyle(), NOTATION_SAN);
}

TEST(MoveNotation, GivesMateAndCastlingText) {
  const BOARD mate = BoardFromFen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  // a1a7 gives no check at all, so only the rook reaching a8 counts as mate here.
  EXPECT_TRUE(GivesMate(mate, FindMove(mate, "a1a8")));
  EXPECT_FALSE(GivesMate(mate, FindMove(mate, "a1a7")));
  // Stalemate: no legal reply either.
  const BOARD stalemate = BoardFromFen("7k/8/6Q1/8/8/8/8/K7 w - - 0 1");
  // The stalemating queen move is asserted true, so GivesMate is pinned to report no legal reply
  // rather than mate strictly.
  EXPECT_TRUE(GivesMate(stalemate, FindMove(stalemate, "g6f7")));

  // The text is pre-filled so the test shows that a false return, here for the non-castling king
  // move g1f1, leaves the output untouched.
  std::string text = "unchanged";
  EXPECT_FALSE(CastlingMoveText(mate, FindMove(mate, "g1f1"), text));
  EXPECT_EQ(text, "unchanged");
  const BOARD castle = BoardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  EXPECT_TRUE(CastlingMoveText(castle, FindMove(castle, "e1c1"), text));
  EXPECT_EQ(text, "O-O-O");
}

// MoveToLongText reads only the move bits. A fourth ComposeMove argument produces "x", either
// check flag adds "+", a king move from e1 to g1 or from e8 to c8 prints as castling, a one-square
// king step keeps its "K", pawns get no letter, and INVALID prints "<null-move>".
TEST(MoveNotation, LongTextNeedsNoPosition) {
  EXPECT_EQ(MoveToLongText(INVALID), "<null-move>");
  EXPECT_EQ(MoveToLongText(ComposeMove(E2, E4, PAWN)), "e2-e4");
  EXPECT_EQ(MoveToLongText(ComposeMove(G5, F7, KNIGHT, PAWN) | MOVE_DIRECT_CHECK), "Ng5xf7+");
  EXPECT_EQ(MoveToLongText(ComposeMove(E1, G1, KING)), "O-O");
  EXPECT_EQ(MoveToLongText(ComposeMove(E8, C8, KING) | MOVE_DISCOVERED_CHECK), "O-O-O+");
  EXPECT_EQ(MoveToLongText(ComposeMove(E7, D8, PAWN, ROOK, QUEEN)), "e7xd8=Q");
  EXPECT_EQ(MoveToLongText(ComposeMove(E1, E2, KING)), "Ke1-e2");
}

// Squares run from 0 = a1 to 63 = h8. File letters are accepted in either case, but only digits 1
// to 8 count as ranks. FileFromLetter('C') gives 2, showing that the uppercase form maps like the
// lowercase one.
TEST(SquareTexts, ConversionsAndCharacterTests) {
  EXPECT_EQ(SquareName(0), "a1");
  EXPECT_EQ(SquareName(63), "h8");
  EXPECT_EQ(SquareName(E4), "e4");
  EXPECT_EQ(SquareFromText('A', '1'), 0);
  EXPECT_EQ(SquareFromText('a', '1'), 0);
  EXPECT_EQ(SquareFromText('h', '8'), 63);
  EXPECT_EQ(FileLetter(7), 'h');
  EXPECT_EQ(RankDigit(0), '1');
  for (char c : std::string("abcdefghABCDEFGH")) EXPECT_TRUE(IsFileLetter(c)) << c;
  for (char c : std::string("iIzZ0 9x@`")) EXPECT_FALSE(IsFileLetter(c)) << c;
  for (char c : std::string("12345678")) EXPECT_TRUE(IsRankDigit(c)) << c;
  for (char c : std::string("09a ")) EXPECT_FALSE(IsRankDigit(c)) << c;
  EXPECT_FALSE(IsFileLetter(char(0xe1)));  // a non-ASCII byte
  EXPECT_EQ(FileFromLetter('C'), 2);
  EXPECT_EQ(RankFromDigit('8'), 7);
}

}  // namespace
