// The positions of the bitbase generator and verifiers: one EditBoard, made
// usable once and refilled for every position of their loops.
#pragma once

#include "board/edit_board.h"
#include "foundation/basic.h"

namespace ZoraxGenerator {

class BitbasePositionBuilder {
 public:
  BitbasePositionBuilder() { edit.Clear(WHITE); }

  // Empties the board, gives it the side to move and places codes[i] on
  // squares[i] in order. false when the position is not legal or two pieces
  // were given one square; else the position is Board(). Allocates nothing.
  template <int N>
  bool Set(int side, const int (&squares)[N], const int (&codes)[N]) {
    edit.ClearPieces();
    if (edit.side_to_move != side) {
      edit.side_to_move = side;
      edit.state = EditBoard::esChanged;
    }
    // A shared square would leave fewer occupied squares than pieces: such
    // a position is skipped before the rebuild.
    for (int i = 1; i < N; ++i) {
      for (int j = 0; j < i; ++j) {
        if (squares[i] == squares[j]) return false;
      }
    }
    for (int i = 0; i < N; ++i) edit.SetPiece(squares[i], codes[i]);
    if (!edit.IsValid()) return false;
    return ZoraxBasic::PopCount(edit.board.occupancy) == N;
  }

  // The position of the last successful Set.
  const BOARD& Board() const { return edit.board; }

 private:
  EditBoard edit;
};

}  // namespace ZoraxGenerator
