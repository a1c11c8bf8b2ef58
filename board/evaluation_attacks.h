// Attack sets that the evaluation and the search compute on a BOARD, and
// debugging aids for square sets and passed pawns. The BOARD members
// PawnEndingKingAreas, WhitePassedPawns and BlackPassedPawns live in
// evaluation_attacks.cpp as well.
#pragma once

#include <string>

#include "board/board.h"

namespace evaluation_attacks_detail {

inline constexpr int Abs(int x) {
  return x < 0 ? -x : x;
}

// Whether square t lies in the region of kind (0 pawn .. 4 queen) around s.
constexpr bool InNearbyRegion(int kind, int s, int t) {
  int centre = s & 7;
  if (kind != 0) centre = centre < 1 ? 1 : (centre > 6 ? 6 : centre);
  const int dr = Abs((t >> 3) - (s >> 3));
  const int df = Abs((t & 7) - centre);
  switch (kind) {
    case 0:
      return df <= 2 && dr + df <= 3;
    case 1:
      return df <= 2 && dr <= 3 && dr + df <= 4;
    case 2:
      return df <= 2 && dr + df <= 4;
    default:
      return df <= 2 && dr <= 2;
  }
}

struct NearbyPieceRegions {
  SquareSet region[2][64][5];
};

constexpr NearbyPieceRegions MakeNearbyPieceRegions() {
  NearbyPieceRegions r{};
  for (int colour = 0; colour < 2; ++colour)
    for (int s = 0; s < 64; ++s)
      for (int kind = 0; kind < 5; ++kind)
        for (int t = 0; t < 64; ++t)
          if (InNearbyRegion(kind, s, t)) r.region[colour][s][kind] |= SquareSet{1} << t;
  return r;
}

inline constexpr NearbyPieceRegions nearby_piece_regions_table = MakeNearbyPieceRegions();

}  // namespace evaluation_attacks_detail

// [colour][square][kind], kinds pawn, knight, bishop, rook, queen: the squares
// from which a piece of that kind counts as near the square. Both colours
// hold the same sets; the non-pawn kinds are centred on the file of the square
// clamped to b..g.
inline constexpr const SquareSet (&nearby_piece_regions)[2][64][5] =
    evaluation_attacks_detail::nearby_piece_regions_table.region;

// Every square one king step away from a square of the set.
SquareSet KingStepsOf(SquareSet set);

// The pieces of the colour (the king excepted) that stand in their kind's
// nearby_piece_regions entry of the square.
SquareSet SideAttackMask(const BOARD& board, int colour, int square);

// Every square that the colour attacks: pawns, knights, sliders and king.
template <int COLOUR>
SquareSet SideAttacks(const BOARD& board);
inline SquareSet SideAttacks(const BOARD& board, int colour) {
  return colour == WHITE ? SideAttacks<WHITE>(board) : SideAttacks<BLACK>(board);
}

// The pieces of the attacking colour that take part in an attack on the king
// square. attacker_near_own_king: the attacker's pieces near its own king;
// defender_near_king: the defender's pieces near king_square; the squares
// attacked by the defender's pawns, by its knights and bishops, and by all
// its pieces.
SquareSet KingAttackers(const BOARD& board, int attacker, int king_square,
                        SquareSet attacker_near_own_king, SquareSet defender_near_king,
                        SquareSet defender_pawn_attacks, SquareSet defender_minor_attacks,
                        SquareSet defender_attacks);
// The same with the five sets computed from the board.
SquareSet KingAttackers(const BOARD& board, int attacker, int king_square);

// King steps from the square until the region meets the set (not empty):
// 1 when a neighbour is in the set.
int KingStepDistance(int square, SquareSet set);

// Diagram of a square set ("###" for members) with its member count.
std::string PrintBitboard(SquareSet set);
