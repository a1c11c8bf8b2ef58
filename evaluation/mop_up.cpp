#include "evaluation/mop_up.h"

#include <cstdlib>

#include "evaluation/relative_view.h"

namespace ZoraxEvaluation {

using ZoraxBasic::LowestSquare;
using ZoraxBasic::PopLowestSquare;

namespace {

// clang-format off
// Centre table C, symmetric top to bottom (rank 1 first).
constexpr int CENTRE[64] = {
  -80, -68, -56, -44, -44, -56, -68, -80,
  -68, -12,  -4,   4,   4,  -4, -12, -68,
  -56,  -4,  14,  24,  24,  14,  -4, -56,
  -44,   4,  24,  44,  44,  24,   4, -44,
  -44,   4,  24,  44,  44,  24,   4, -44,
  -56,  -4,  14,  24,  24,  14,  -4, -56,
  -68, -12,  -4,   4,   4,  -4, -12, -68,
  -80, -68, -56, -44, -44, -56, -68, -80};
// Bishop-and-knight corner table K for a dark-squared bishop (rank 1 first).
constexpr int KBN_CORNER[64] = {
  120, 110,  70,  40,  18,   2, -40, -60,
  110,  90,  50,  26,  12, -10, -34, -40,
   70,  50,  36, -10, -20, -30, -10,   2,
   40,  26, -10, -52, -52, -20,  12,  18,
   18,  12, -20, -52, -52, -10,  26,  40,
    2, -10, -30, -20, -10,  36,  50,  70,
  -40, -34, -10,  12,  26,  50,  90, 110,
  -60, -40,   2,  18,  40,  70, 110, 120};
// clang-format on

// Defender distance weight by king distance 1..7: knights, and the other pieces.
constexpr int KNIGHT_DISTANCE_WEIGHT[8] = {0, 10, 8, 4, -10, -20, -40, -70};
constexpr int PIECE_DISTANCE_WEIGHT[8] = {0, 6, 4, 2, -4, -6, -12, -16};
// Stronger-side pawn bonus by its rank index from its own side.
constexpr int PAWN_BONUS[8] = {0, 0, 4, 20, 52, 76, 100, 0};

constexpr SquareSet CORNER_AREAS = Bit(A1) | Bit(B1) | Bit(A2) | Bit(B2) | Bit(G1) | Bit(H1) |
                                   Bit(G2) | Bit(H2) | Bit(A7) | Bit(B7) | Bit(A8) | Bit(B8) |
                                   Bit(G7) | Bit(H7) | Bit(G8) | Bit(H8);
constexpr SquareSet EDGE = FILE_A_SET | FILE_H_SET | RankSet(0) | RankSet(7);

inline int Distance(int a, int b) {
  return board_tables.distance[a][b];
}
inline int Manhattan(int a, int b) {
  return board_tables.manhattan_distance[a][b];
}

// The weight of a man of the weaker side by its king distance from its own
// king. Pawns carry no weight: the table knows pieces only.
inline int DistanceWeight(int type, int distance) {
  if (type == PAWN) return 0;
  return type == KNIGHT ? KNIGHT_DISTANCE_WEIGHT[distance] : PIECE_DISTANCE_WEIGHT[distance];
}

// Kings two steps apart (Manhattan), the pressed king on the edge and the other not.
inline bool EdgeOpposition(int pressed_king, int other_king) {
  return Manhattan(pressed_king, other_king) == 2 && (EDGE & Bit(pressed_king)) &&
         !(EDGE & Bit(other_king));
}

// The men of a side other than its king.
inline SquareSet Men(const SideSet& side) {
  return side.all & ~Bit(side.king_square);
}

inline int AbsoluteMaterial(const BOARD& board) {
  return std::abs(static_cast<int>(board.Current().material));
}

}  // namespace

int MopUpCentreValue(int square) {
  return CENTRE[square];
}

int KbnCornerValue(int strong_king, int weak_king, int bishop) {
  int r = CENTRE[strong_king] + 1000 - 4 * Distance(strong_king, weak_king);
  if (CORNER_AREAS & Bit(strong_king)) r -= 100;
  const bool dark = (DARK_SQUARES & Bit(bishop)) != 0;
  return r + KBN_CORNER[dark ? weak_king : weak_king ^ 56];
}

int MopUpWinningTerm(int strong, int weak, const BOARD& board) {
  const SideSet& s = board.sides[strong];
  const SideSet& d = board.sides[weak];
  const int sk = s.king_square, dk = d.king_square;
  // 1. Bishop and knight against the bare king.
  if (board.material_signature == 6 && !s.pawns && s.knights && s.bishops)
    return KbnCornerValue(sk, dk, LowestSquare(s.bishops));
  // 2.
  int r = AbsoluteMaterial(board);
  if (EdgeOpposition(dk, sk))
    r += 40;
  else
    r -= CENTRE[dk] * 3 / 2;
  // 3. The weaker side's men.
  const SquareSet men = Men(d);
  if (!men) {
    r += 2000;
  } else {
    r += 650;
    for (SquareSet m = men; m;) {
      const int sq = PopLowestSquare(m);
      r -= DistanceWeight(std::abs(board.squares[sq]), Distance(sq, dk));
      if (!board.IsSquareAttacked(sq, d)) r += 6;
    }
  }
  // 4. The stronger side's pieces near the weaker king.
  for (SquareSet p = Men(s) & ~s.pawns; p;) r -= 2 * Distance(dk, PopLowestSquare(p));
  // 5.
  int result = CENTRE[sk] + r - 4 * Manhattan(dk, sk);
  for (SquareSet p = s.pawns; p;) {
    const int sq = PopLowestSquare(p);
    result += PAWN_BONUS[strong == WHITE ? sq >> 3 : 7 - (sq >> 3)];
  }
  return result;
}

int MopUpModestTerm(int strong, int weak, const BOARD& board) {
  const SideSet& s = board.sides[strong];
  const SideSet& d = board.sides[weak];
  const int sk = s.king_square, dk = d.king_square;
  // 1.
  int r = AbsoluteMaterial(board) / 4;
  // 2.
  if (EdgeOpposition(dk, sk))
    r += 100;
  else
    r -= CENTRE[dk];
  // 3.
  r += CENTRE[sk] / 2;
  // 4.
  for (SquareSet m = Men(d); m;) {
    const int sq = PopLowestSquare(m);
    r -= DistanceWeight(std::abs(board.squares[sq]), Distance(sq, dk));
    if (!board.IsSquareAttacked(sq, d)) r += 10;
  }
  // 5.
  return r > 0 ? r : 0;
}

int LoneKingTerm(int x, int y, const BOARD& board) {
  const SideSet& pressed = board.sides[y];
  const int xk = board.sides[x].king_square, yk = pressed.king_square;
  // 1.
  int r = EdgeOpposition(yk, xk) ? 20 : -CENTRE[yk] / 8;
  // 2.
  for (SquareSet m = Men(pressed); m;) {
    const int sq = PopLowestSquare(m);
    if (!board.IsSquareAttacked(sq, pressed)) r += 6;
    r -= DistanceWeight(std::abs(board.squares[sq]), Distance(sq, yk)) / 4;
  }
  return r;
}

int ForceMateBalancedTerm(const BOARD& board) {
  const int material = board.Current().material;
  const int white_material = board.side_to_move == WHITE ? material : -material;
  return white_material / 8 + LoneKingTerm(WHITE, BLACK, board) - LoneKingTerm(BLACK, WHITE, board);
}

}  // namespace ZoraxEvaluation
