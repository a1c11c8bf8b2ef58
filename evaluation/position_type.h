// Position types: the kind of position that every static evaluation is
// specialised for, and the classifier that finds it.
#pragma once

#include <cstdint>

#include "board/board.h"

namespace ZoraxEvaluation {

enum PositionType : std::uint8_t {
  ptOpening = 0,
  ptMiddlegame = 1,
  ptMixedEndgame = 2,
  ptRookEndgame = 3,
  ptQueenEndgame = 4,
  ptKnight_vs_Knight = 5,
  ptKnight_vs_Bishop = 6,
  ptSameColorBishops = 7,
  ptOppositeBishops = 8,
  ptRook_vs_MinorPiece = 9,
  ptQueen_vs_Rook = 10,
  ptKnight_vs_Pawns = 11,
  ptBishop_vs_Pawns = 12,
  ptRook_vs_Pawns = 13,
  ptQueen_vs_Pawns = 14,
  ptPawnEndgame = 15,
  ptForceMateEndgame = 16,
  ptUnknownEndgame = 17,
  ptInvalid = 18,
};

// Number of position types; arrays indexed by PositionType have this size.
constexpr int POSITION_TYPE_COUNT = 19;

// The enumerator's own name ("ptOpening" .. "ptInvalid"); type must be 0..18.
const char* PositionTypeName(PositionType type);

// The type of the position on the board. hint is the type one ply earlier
// (ptInvalid when there is none); it only keeps a middle game from turning
// back into an opening. Never returns ptInvalid.
PositionType ClassifyPosition(const BOARD& board, PositionType hint);

}  // namespace ZoraxEvaluation
