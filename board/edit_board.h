// A position under construction in edit mode: a piece array with a side to
// move, a colour switch for the pieces being placed and castling rights that
// follow from where kings and rooks stand. It becomes a BOARD only when asked
// and only when the position is legal.
#pragma once

#include <cstdint>

#include "board/board.h"

class EditBoard {
 public:
  // Values of state.
  enum State : std::int32_t {
    esValid = 0,    // board holds the position
    esInvalid = 1,  // the fields describe no legal position
    esChanged = 2   // board must be rebuilt from the fields before use
  };

  // Thrown when the fields describe no legal position.
  class invalid_position {};

  // All squares empty, the side to move, colour switch 0; not valid.
  void Clear(int side);
  // All squares empty; side to move and colour switch stay.
  void ClearPieces();
  // Only a white king on e1 and a black king on e8; side and colour switch stay.
  void SetKingsOnly();
  // Squares, side to move and castling rights of the board's current ply;
  // the whole BOARD (history, en-passant square, clock) when it is valid.
  // Colour switch 0.
  void SetFromBOARD(const BOARD& source);
  // The same, leaving the colour switch as it is.
  void SetFromBOARDKeepingColourSwitch(const BOARD& source);
  // Places the code (negated while the colour switch is 1); 0 empties the square.
  void SetPiece(int square, int code);
  // The stored rights, else derived from kings and rooks on their home squares.
  int GetCastlingRights();
  bool IsValid();
  // Throws invalid_position when the fields describe no legal position.
  const BOARD& GetBOARD();
  // The diagram, also of an illegal position.
  void Print(bool with_details);

  // Fields, in this order. The edit commands toggle side_to_move and
  // colour_switch directly (and set state to esChanged after a side change).
  std::int32_t state = esInvalid;
  BOARD board;
  std::int8_t squares[64] = {};
  std::int32_t side_to_move = WHITE;
  std::int32_t colour_switch = 0;
  std::int32_t castling = -1;  // -1: derive from the squares when next needed

 private:
  void Rebuild();
  void CopyFrom(const BOARD& source);
};
