/*
 * Exercises EditBoard, a board built square by square whose state records after each change
 * whether the set-up is a legal position. GetBOARD returns the position only while it is valid and
 * throws invalid_position otherwise, while Print works in either state. A castling value of -1
 * makes the rights come again from kings and rooks on their home squares, and colour_switch turns
 * each placed piece into the other colour. SetFromBOARD loads a whole position and clears the
 * switch; SetFromBOARDKeepingColourSwitch leaves it.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "board/edit_board.h"
#include "tests/board/test_positions.h"

using board_test::BoardFromFen;
using board_test::FindMove;

namespace {

TEST(EditBoard, CastlingRightsFollowKingsAndRooks) {
  EditBoard edit;
  edit.Clear(WHITE);
  EXPECT_FALSE(edit.IsValid());
  edit.SetPiece(E1, KING);
  edit.SetPiece(H1, ROOK);
  edit.SetPiece(E8, -KING);
  EXPECT_TRUE(edit.IsValid());
  // With the e1 king and only the h1 rook at home, the derived rights are white king side alone.
  EXPECT_EQ(edit.GetCastlingRights(), WHITE_KING_SIDE);
  EXPECT_EQ(edit.GetBOARD().Current().castling, WHITE_KING_SIDE);

  // Removing the h1 rook sets castling to -1, and with no rook at home the derived rights are 0.
  edit.SetPiece(H1, 0);
  EXPECT_EQ(edit.castling, -1);
  EXPECT_EQ(edit.GetCastlingRights(), 0);
  EXPECT_TRUE(edit.IsValid());

  edit.SetPiece(A8, -ROOK);
  edit.SetPiece(H8, -ROOK);
  edit.SetPiece(A1, ROOK);
  // h1 is empty now, so white keeps only the queen side through a1, while the black king gets both
  // sides.
  EXPECT_EQ(edit.GetCastlingRights(), WHITE_QUEEN_SIDE | BLACK_KING_SIDE | BLACK_QUEEN_SIDE);
}

TEST(EditBoard, ColourSwitchPlacesTheOtherColour) {
  EditBoard edit;
  edit.Clear(BLACK);
  // Clear(BLACK) set black to move; with the switch on, a white queen code is stored as a black
  // queen.
  edit.colour_switch = 1;
  edit.SetPiece(D8, QUEEN);
  EXPECT_EQ(edit.squares[D8], -QUEEN);
  edit.SetPiece(E8, KING);
  edit.colour_switch = 0;
  edit.SetPiece(E1, KING);
  ASSERT_TRUE(edit.IsValid());
  EXPECT_EQ(edit.GetBOARD().side_to_move, BLACK);
}

TEST(EditBoard, PlacingTheSameCodeChangesNothing) {
  EditBoard edit;
  edit.Clear(WHITE);
  edit.SetKingsOnly();
  ASSERT_TRUE(edit.IsValid());
  // Writing the code already on e1 counts as no change, so the hand-set 0 is not reset to -1.
  edit.castling = 0;
  edit.SetPiece(E1, KING);
  EXPECT_EQ(edit.state, EditBoard::esValid);
  EXPECT_EQ(edit.castling, 0);
}

TEST(EditBoard, IllegalPositionsThrowButStillPrint) {
  EditBoard edit;
  edit.Clear(WHITE);
  EXPECT_THROW(edit.GetBOARD(), EditBoard::invalid_position);
  edit.SetPiece(E1, KING);
  edit.SetPiece(D1, KING);
  edit.SetPiece(E8, -KING);
  EXPECT_THROW(edit.GetBOARD(), EditBoard::invalid_position);
  EXPECT_EQ(edit.state, EditBoard::esInvalid);
  testing::internal::CaptureStdout();
  edit.Print(false);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("  1 |   |   |   | *K| *K|   |   |   |"), std::string::npos) << printed;
  // A piece code outside -6..6 is refused by the set-up, not stored in a board.
  edit.SetPiece(D1, 0);
  // Code 9 is no piece code, so the set-up stays invalid, yet Print still writes something.
  edit.SetPiece(C3, 9);
  EXPECT_FALSE(edit.IsValid());
  testing::internal::CaptureStdout();
  edit.Print(true);
  EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
}

TEST(EditBoard, SetFromBOARDKeepsTheWholeValidPosition) {
  BOARD board = BoardFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 3 1");
  board.MakeMove(FindMove(board, "e2e4"));
  board.ResetPlyStack();
  board.MakeMove(FindMove(board, "g8f6"));
  board.ResetPlyStack();
  EditBoard edit;
  edit.Clear(WHITE);
  edit.colour_switch = 1;
  // e2e4 reset the clock from 3 to 0 and g8f6 raised it to 1; SetFromBOARD carries clock, rights
  // and key over and clears colour_switch.
  edit.SetFromBOARD(board);
  EXPECT_EQ(edit.colour_switch, 0);
  EXPECT_EQ(edit.state, EditBoard::esValid);
  EXPECT_EQ(edit.side_to_move, WHITE);
  EXPECT_EQ(edit.castling, 15);
  EXPECT_EQ(edit.GetBOARD().Current().half_move_clock, 1);
  EXPECT_EQ(edit.GetBOARD().Key(), board.Key());
  // The copy's history lies in its own keys.
  EXPECT_GE(edit.board.key_history, edit.board.key_store);
  EXPECT_LT(edit.board.key_history, edit.board.key_store + BOARD::KEY_STORE_SIZE);

  // An en-passant square survives while the state stays valid; the first
  // change drops it (and the clock) at the next rebuild.
  BOARD double_step = BoardFromFen("4k3/8/8/8/8/8/4P3/4K3 w - - 5 1");
  double_step.MakeMove(FindMove(double_step, "e2e4"));
  edit.colour_switch = 1;
  edit.SetFromBOARDKeepingColourSwitch(double_step);
  EXPECT_EQ(edit.colour_switch, 1);
  EXPECT_EQ(edit.GetBOARD().Current().en_passant_square, E3);
  // With the switch still on, ROOK is placed as a black rook, and this change drops the e3 square.
  edit.SetPiece(A8, ROOK);
  EXPECT_EQ(edit.squares[A8], -ROOK);
  EXPECT_EQ(edit.GetBOARD().Current().en_passant_square, 0);
  EXPECT_EQ(edit.GetBOARD().Current().half_move_clock, 0);
}

TEST(EditBoard, SetFromAnInvalidBOARD) {
  BOARD board;
  std::int8_t squares[64] = {};
  squares[E1] = KING;
  squares[D1] = KING;
  squares[E8] = -KING;
  // SetUp refuses two white kings, yet SetFromBOARD still copies the squares and marks the set-up
  // esInvalid.
  EXPECT_FALSE(board.SetUp(squares, WHITE, 0, 0));
  EditBoard edit;
  edit.SetFromBOARD(board);
  EXPECT_EQ(edit.state, EditBoard::esInvalid);
  EXPECT_EQ(edit.squares[D1], KING);
  EXPECT_FALSE(edit.IsValid());
}

TEST(EditBoard, ClearPiecesAndKingsOnly) {
  EditBoard edit;
  edit.Clear(BLACK);
  edit.colour_switch = 1;
  edit.SetKingsOnly();
  EXPECT_EQ(edit.squares[E1], KING);
  EXPECT_EQ(edit.squares[E8], -KING);
  EXPECT_TRUE(edit.IsValid());
  EXPECT_EQ(edit.GetBOARD().side_to_move, BLACK);
  EXPECT_EQ(edit.colour_switch, 1);
  // Unlike Clear, ClearPieces keeps side to move and colour_switch; with no kings left the set-up
  // is invalid.
  edit.ClearPieces();
  EXPECT_FALSE(edit.IsValid());
  EXPECT_EQ(edit.side_to_move, BLACK);
  EXPECT_EQ(edit.colour_switch, 1);
  for (int s = 0; s < 64; ++s) EXPECT_EQ(edit.squares[s], 0);
}

}  // namespace
