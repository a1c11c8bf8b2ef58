/*
 * Holds an edit-mode position as a piece array, side to move, colour switch and cached castling
 * rights, and turns these into a BOARD only on demand. Each edit sets state to esChanged, and
 * IsValid rebuilds board through BOARD::SetUp only then, so GetBOARD and Print see a board that
 * matches the fields. A castling value of -1 means the rights are derived from the home squares on
 * the next request, and any piece change resets it.
 */
#include "board/edit_board.h"

#include <cstring>

void EditBoard::Clear(int side) {
  side_to_move = side;
  colour_switch = 0;
  ClearPieces();
}

void EditBoard::ClearPieces() {
  std::memset(squares, 0, sizeof(squares));
  // Marked invalid directly, without a rebuild; the next SetPiece that changes a square moves the
  // state to esChanged.
  castling = -1;
  state = esInvalid;
}

void EditBoard::SetKingsOnly() {
  std::memset(squares, 0, sizeof(squares));
  squares[E1] = KING;
  squares[E8] = -KING;
  castling = -1;
  state = esChanged;
}

void EditBoard::SetFromBOARD(const BOARD& source) {
  colour_switch = 0;
  CopyFrom(source);
}

void EditBoard::SetFromBOARDKeepingColourSwitch(const BOARD& source) {
  CopyFrom(source);
}

void EditBoard::CopyFrom(const BOARD& source) {
  side_to_move = source.side_to_move;
  // The rights come from the source's current ply, not from the home squares.
  castling = source.Current().castling;
  std::memcpy(squares, source.squares, sizeof(squares));
  if (source.IsValid()) {
    board = source;  // the copy rule re-points the key history
    state = esValid;
  } else {
    state = esInvalid;
  }
}

void EditBoard::SetPiece(int square, int code) {
  // With the switch at 1, a white code places a black piece and a black code a white one; 0 stays
  // 0.
  if (colour_switch == 1) code = -code;
  if (squares[square] == code) return;
  squares[square] = std::int8_t(code);
  castling = -1;
  state = esChanged;
}

int EditBoard::GetCastlingRights() {
  if (castling != -1) return castling;
  int rights = 0;
  // Each right needs the king on its home square and the rook in its corner; a white king on e1
  // with rooks on h1 and a1 gives 3.
  if (squares[E1] == KING) {
    if (squares[H1] == ROOK) rights |= WHITE_KING_SIDE;
    if (squares[A1] == ROOK) rights |= WHITE_QUEEN_SIDE;
  }
  if (squares[E8] == -KING) {
    if (squares[H8] == -ROOK) rights |= BLACK_KING_SIDE;
    if (squares[A8] == -ROOK) rights |= BLACK_QUEEN_SIDE;
  }
  castling = rights;
  return rights;
}

void EditBoard::Rebuild() {
  // SetUp leaves the board unchanged on malformed fields; the state then
  // says that it holds nothing usable.
  state = board.SetUp(squares, side_to_move, 0, GetCastlingRights()) ? esValid : esInvalid;
}

bool EditBoard::IsValid() {
  if (state == esChanged) Rebuild();
  return state == esValid;
}

const BOARD& EditBoard::GetBOARD() {
  if (!IsValid()) throw invalid_position();
  return board;
}

void EditBoard::Print(bool with_details) {
  if (IsValid()) {
    board.Print(with_details);
    return;
  }
  // An illegal position is drawn from a scratch BOARD set up from the fields, whatever SetUp
  // returns.
  BOARD scratch;
  scratch.SetUp(squares, side_to_move, 0, GetCastlingRights());
  scratch.Print(with_details);
}
