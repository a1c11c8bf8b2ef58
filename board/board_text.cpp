// The position's FEN and move-text operations, through a temporary game record.
#include "board/board_text.h"

#include "board/edit_board.h"
#include "board/fen.h"
#include "board/move_parser.h"
#include "board/user_board.h"
#include "foundation/logfile.h"
#include "foundation/os_dependent.h"

// Copies the position into an EditBoard, lets a UserBoard take it over, and returns that record's
// FEN.
std::string BOARD::GetFEN() const {
  EditBoard edit_board;
  edit_board.SetFromBOARD(*this);
  UserBoard game;
  // A BOARD that the game record rejects is inconsistent in itself, so its diagram is printed with
  // the stdout switch off before the assertion fires.
  try {
    game.SetPosition(edit_board);
  } catch (const UserBoard::invalid_position&) {
    // A corrupt position: an internal failure.
    {
      OutputLock lock;
      PrintSwitchOverride log_only(PrintSwitchOverride::STDOUT, false);
      PrintPiece("Called BOARD::GetFEN() on invalid position:\n");
      Print(true);
    }
    CHECKED_ASSERT(false, "no error description available");
  }
  return game.GetFEN();
}

// UserBoard's two failures become BOARD::invalid_position with the FEN quoted; *this changes only
// after the record has accepted the string.
void BOARD::SetFEN(const std::string& fen) {
  UserBoard game;
  try {
    game.SetFEN(fen);
  } catch (const UserBoard::invalid_position&) {
    throw invalid_position("invalid position: <" + fen + ">");
  } catch (const UserBoard::io_error&) {
    throw invalid_position("malformed FEN string: <" + fen + ">");
  }
  *this = game.CurrentBoard();
}

void BOARD::SetStartPosition() {
  SetFEN(START_POSITION_FEN);
}

Move BOARD::ParseMove(const std::string& text) const {
  std::int32_t reason = 0;
  const Move move = ParseMoveText(text, *this, reason);
  // An INVALID result from the parser becomes invalid_move carrying the text.
  if (move == INVALID) throw invalid_move(text);
  return move;
}
