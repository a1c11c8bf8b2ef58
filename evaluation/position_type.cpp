/*
 * Classifies a position into a PositionType by its material and, when material is rich, by
 * development. ClassifyPosition runs numbered steps in order and returns at the first that
 * decides: no pawns, rich material (handed to ClassifyRichPosition, which uses SideDevelopment to
 * weigh each side's knights and bishops on home squares and its castling rights), special
 * materials keyed on the material signature (ClassifyBySignature, which answers ptInvalid when
 * nothing matches), balanced material, pawns on both sides, and pawns on one side.
 * PositionTypeName indexes a name table directly by the enum value.
 */
#include "evaluation/position_type.h"

#include "foundation/basic.h"

namespace ZoraxEvaluation {

namespace {

using ZoraxBasic::SquareBit;

// Entries follow the enum values 0..18 in order, since PositionTypeName indexes this array with
// the type itself.
const char* const position_type_names[POSITION_TYPE_COUNT] = {
    "ptOpening",          "ptMiddlegame",         "ptMixedEndgame",     "ptRookEndgame",
    "ptQueenEndgame",     "ptKnight_vs_Knight",   "ptKnight_vs_Bishop", "ptSameColorBishops",
    "ptOppositeBishops",  "ptRook_vs_MinorPiece", "ptQueen_vs_Rook",    "ptKnight_vs_Pawns",
    "ptBishop_vs_Pawns",  "ptRook_vs_Pawns",      "ptQueen_vs_Pawns",   "ptPawnEndgame",
    "ptForceMateEndgame", "ptUnknownEndgame",     "ptInvalid"};

// Squares whose file index plus rank index is odd (a1 is dark).
constexpr SquareSet LIGHT_SQUARES = 0x55aa55aa55aa55aaull;

// 5 per major unit (a rook 5, a queen 10) plus the minor units.
int Units(const SideSet& side) {
  // Two rooks and a queen give major_units 4, so 20 before the minor units are added.
  return 5 * side.major_units + side.minor_units;
}

bool IsBareKing(const SideSet& side) {
  return side.all == SquareBit(side.king_square);
}

// kMiddlegameAtOnce ends the classification as a middle game without looking at the other side.
enum class Development { kDeveloped, kUndeveloped, kMiddlegameAtOnce };

// Development of one side from its knights' and bishops' home squares and
// its castling rights.
Development SideDevelopment(const SideSet& side, bool holds_castling_right, int knight_home_1,
                            int knight_home_2, int bishop_home_1, int bishop_home_2) {
  const SquareSet knight_homes = SquareBit(knight_home_1) | SquareBit(knight_home_2);
  const SquareSet bishop_homes = SquareBit(bishop_home_1) | SquareBit(bishop_home_2);
  // A knight on either of its home squares makes the side undeveloped, whatever its bishops or
  // castling rights.
  if (side.knights & knight_homes) return Development::kUndeveloped;
  const SquareSet home_bishops = side.bishops & bishop_homes;
  if (holds_castling_right)
    return home_bishops == 0 ? Development::kDeveloped : Development::kUndeveloped;
  // Without castling rights: no bishop on a home square means middle game at once, both home
  // squares occupied means undeveloped, and exactly one means developed.
  if (home_bishops == 0) return Development::kMiddlegameAtOnce;
  return home_bishops == bishop_homes ? Development::kUndeveloped : Development::kDeveloped;
}

// Steps 2.1-2.5 for a position with much material.
PositionType ClassifyRichPosition(const BOARD& board, PositionType hint) {
  // A middle game one ply earlier stays a middle game, so development is not checked.
  if (hint == ptMiddlegame) return ptMiddlegame;
  const SideSet& white = board.sides[WHITE];
  const SideSet& black = board.sides[BLACK];
  const int castling = board.Current().castling;

  const Development white_development = SideDevelopment(
      white, (castling & (WHITE_KING_SIDE | WHITE_QUEEN_SIDE)) != 0, B1, G1, C1, F1);
  // White is tested first, and black is examined only when white did not decide.
  if (white_development == Development::kMiddlegameAtOnce) return ptMiddlegame;
  const Development black_development = SideDevelopment(
      black, (castling & (BLACK_KING_SIDE | BLACK_QUEEN_SIDE)) != 0, B8, G8, C8, F8);
  if (black_development == Development::kMiddlegameAtOnce) return ptMiddlegame;

  // When at least one side is developed, pawns decide: if either side keeps 7 or more pawns, the
  // position is still an opening.
  if (white_development == Development::kUndeveloped &&
      black_development == Development::kUndeveloped)
    return ptOpening;
  const bool few_pawns =
      ZoraxBasic::PopCount(white.pawns) <= 6 && ZoraxBasic::PopCount(black.pawns) <= 6;
  return few_pawns ? ptMiddlegame : ptOpening;
}

// Step 3: the special materials keyed on the material signature. Returns
// ptInvalid when no rule matches.
PositionType ClassifyBySignature(const BOARD& board) {
  const SideSet& white = board.sides[WHITE];
  const SideSet& black = board.sides[BLACK];
  const bool white_pawnless = white.pawns == 0;
  const bool black_pawnless = black.pawns == 0;
  // Case 0 decides on its own; every other listed case also checks the pieces and breaks out to
  // ptInvalid when they do not fit.
  switch (board.material_signature) {
    case 0:
      return ptPawnEndgame;
    case 3:
      if ((white_pawnless && white.knights) || (black_pawnless && black.knights))
        return ptKnight_vs_Pawns;
      if ((white_pawnless && white.bishops) || (black_pawnless && black.bishops))
        return ptBishop_vs_Pawns;
      break;
    case 5:
      if ((white_pawnless && white.rooks) || (black_pawnless && black.rooks))
        return ptRook_vs_Pawns;
      break;
    case 6:
      if (white.knights && black.knights) return ptKnight_vs_Knight;
      if (white.bishops && black.bishops) {
        const SquareSet bishops = white.bishops | black.bishops;
        // Bishops standing on both light and dark squares count as opposite-coloured; bishops all
        // on one colour count as same-coloured.
        const bool both_colours = (bishops & LIGHT_SQUARES) && (bishops & ~LIGHT_SQUARES);
        return both_colours ? ptOppositeBishops : ptSameColorBishops;
      }
      if ((white.knights && black.bishops) || (white.bishops && black.knights))
        return ptKnight_vs_Bishop;
      break;
    case 8:
      if ((white.major_units == 1 && black.minor_units == 3) ||
          (black.major_units == 1 && white.minor_units == 3))
        return ptRook_vs_MinorPiece;
      break;
    case 9:
      if ((white_pawnless && white.queens) || (black_pawnless && black.queens))
        return ptQueen_vs_Pawns;
      break;
    case 10:
    case 20:
      if (white.rooks && black.rooks && white.major_units == black.major_units)
        return ptRookEndgame;
      break;
    case 14:
      if ((white.queens && black.rooks) || (black.queens && white.rooks)) return ptQueen_vs_Rook;
      break;
    case 18:
      if (white.queens && black.queens) return ptQueenEndgame;
      break;
    default:
      break;
  }
  return ptInvalid;
}

}  // namespace

const char* PositionTypeName(PositionType type) {
  return position_type_names[type];
}

PositionType ClassifyPosition(const BOARD& board, PositionType hint) {
  const SideSet& white = board.sides[WHITE];
  const SideSet& black = board.sides[BLACK];

  // 1. No pawns at all.
  if (white.pawns == 0 && black.pawns == 0) return ptForceMateEndgame;

  // 2. Much material and no bare king: opening or middle game.
  const int white_units = Units(white);
  const int black_units = Units(black);
  // rich is the larger side's units, plus 3 when any queen is on the board. With 20 units for
  // white, 19 for black and a queen present, rich is 23, which passes the > 21 test.
  int rich = white_units > black_units ? white_units : black_units;
  if (white.queens | black.queens) rich += 3;
  // A bare king on either side sends even rich material on to the endgame steps.
  if (rich > 21 && !IsBareKing(white) && !IsBareKing(black))
    return ClassifyRichPosition(board, hint);

  // 3. Special materials.
  const PositionType special = ClassifyBySignature(board);
  if (special != ptInvalid) return special;

  // 4. Balanced material.
  if (white.major_units == black.major_units && white.minor_units == black.minor_units)
    return ptMixedEndgame;

  // 5. Pawns on both sides.
  if (white.pawns != 0 && black.pawns != 0) return ptUnknownEndgame;

  // 6. Pawns on one side only: the pawnless side at least 5 units behind is mated.
  const int difference = white_units - black_units;
  // Steps 1 and 5 leave exactly one side with pawns here. With white pawnless at 5 units and black
  // at 10, the difference is -5 and the result is ptForceMateEndgame; at 6 units against 10 it is
  // ptUnknownEndgame.
  if ((black.pawns == 0 && difference >= 5) || (white.pawns == 0 && difference <= -5))
    return ptForceMateEndgame;
  return ptUnknownEndgame;
}

}  // namespace ZoraxEvaluation
