/*
 * Scores the knights, bishops, rooks and queens of one colour for the opening and middle-game
 * types, each template working in that colour's relative view and returning that colour's packed
 * score. Alongside the score, every piece adds to its colour's wing attack and defence counters
 * and attacked-square sets. Knights also fill the knight list, and some terms change the signed
 * phase_scaled_bonus. Knights and queens take a MIDDLEGAME flag that switches tables and values.
 * Order matters: Rooks reads the enemy's minor_attacks and Queens the enemy's
 * attacks_before_queens, so those must be filled first.
 */
#include "evaluation/middlegame_piece_terms.h"

#include <algorithm>

#include "evaluation/relative_view.h"
#include "evaluation/square_tables.h"

namespace ZoraxEvaluation {

using ZoraxBasic::HighestSquare;
using ZoraxBasic::LowestSquare;
using ZoraxBasic::PopCount;
using ZoraxBasic::PopLowestSquare;

namespace {

// By the number of squares of the rook's extended file attack set, 1..7.
constexpr int ROOK_FILE_MOBILITY[8][2] = {{0, 0}, {-10, -4}, {-8, -2}, {-2, 0},
                                          {4, 1}, {6, 2},    {8, 3},   {10, 4}};
// By the number of inner squares 0..4; beyond: (2c - 18, c - 8).
constexpr int BISHOP_MOBILITY[5][2] = {{-38, -24}, {-32, -16}, {-30, -10}, {-20, -8}, {-12, -5}};
// By k = -1..4 (index k + 1).
constexpr int LONG_DIAGONAL_BLOCKER[6][2] = {{-10, -5}, {-3, -2}, {4, 3},
                                             {8, 8},    {11, 11}, {14, 14}};
// By the number of pawns on the long diagonal, 1..6 (index n - 1).
constexpr int LONG_DIAGONAL_PAWNS[6][2] = {{8, 8}, {6, 6}, {4, 3}, {1, 0}, {-4, -2}, {-7, -6}};
// By closedness / 4.
constexpr int BISHOP_PAIR[4][2] = {{5, 2}, {2, -5}, {-2, -7}, {-5, -10}};
// By closedness / 2.
constexpr int KNIGHT_CLOSEDNESS_BONUS[8] = {15, 12, 6, 3, 2, 0, -2, -5};
// Indexed by closedness / 2 (0..7), this is a knight's extra attack weight: up to 6 in open
// positions, 0 in the most closed.
constexpr int KNIGHT_CLOSEDNESS_WING_WEIGHT[8] = {6, 5, 3, 2, 1, 1, 0, 0};

// By the manhattan distance 1..15 to the enemy king.
constexpr int QueenDistanceWingWeight(int d) {
  // Table weights cover distances 1..8 and 7 - d is used beyond that, so a queen 12 away subtracts
  // 5.
  constexpr int near[9] = {0, 18, 14, 12, 6, 2, 1, 0, -1};
  return d <= 8 ? near[d] : 7 - d;
}

constexpr SquareSet DIAGONAL_A1_H8 = 0x8040201008040201ull;
constexpr SquareSet DIAGONAL_H1_A8 = 0x0102040810204080ull;
// The long-diagonal squares beyond the bishop's own corner.
constexpr SquareSet LONG_DIAGONAL_OUTPOSTS = Bit(C3) | Bit(F3) | Bit(D4) | Bit(E4) | Bit(D5) |
                                             Bit(E5) | Bit(C6) | Bit(F6) | Bit(B7) | Bit(G7) |
                                             Bit(A8) | Bit(H8);
// Files b–g on rank indexes 1..6, the squares counted for bishop mobility.
constexpr SquareSet INNER_SQUARES = FilesSet(1, 6) & RanksSet(1, 6);
constexpr SquareSet CENTRE = Bit(D4) | Bit(E4) | Bit(D5) | Bit(E5);
constexpr SquareSet CENTRE_RING = Bit(C3) | Bit(D3) | Bit(E3) | Bit(F3) | Bit(C4) | Bit(F4) |
                                  Bit(C5) | Bit(F5) | Bit(C6) | Bit(D6) | Bit(E6) | Bit(F6);
// Relative ranks 7 and 8 plus b6–g6, the enemy-camp squares that earn extra bishop mobility.
constexpr SquareSet DEEP_SQUARES = RanksSet(6, 7) | (FilesSet(1, 6) & RankSet(5));
// Centre squares of each colour where own stopped pawns make a bishop of that colour bad.
constexpr SquareSet DARK_CENTRE = Bit(D2) | Bit(C3) | Bit(E3) | Bit(D4) | Bit(F4) | Bit(E5);
constexpr SquareSet LIGHT_CENTRE = Bit(E2) | Bit(D3) | Bit(F3) | Bit(E4) | Bit(C4) | Bit(D5);
// Corners where a rook beside an uncastled king can be trapped.
constexpr SquareSet QUEEN_SIDE_CORNER = Bit(A1) | Bit(B1) | Bit(C1) | Bit(A2) | Bit(B2) | Bit(A3);
constexpr SquareSet KING_SIDE_CORNER = Bit(F1) | Bit(G1) | Bit(H1) | Bit(G2) | Bit(H2) | Bit(H3);

// Half the pawns on the board, capped at 8; 13 pawns give 6.
int PawnCountUnits(const BOARD& board) {
  return std::min(PopCount(board.sides[WHITE].pawns | board.sides[BLACK].pawns) / 2, 8);
}

// The castling rights of a colour.
template <int C>
bool HasCastlingRight(const BOARD& board) {
  // Tests the colour's castling bits in the current state.
  return (board.Current().castling & (C == WHITE ? 3 : 12)) != 0;
}

template <int C, bool MIDDLEGAME>
PackedScore Knights(EvaluationWorkArea& work, const BOARD& board) {
  PackedScore score = PACKED_ZERO;
  const SideSet& own = board.sides[C];
  const SideSet& enemy = board.sides[C ^ 1];
  const SquareSet own_pawns = RelSet<C>(own.pawns);
  const SquareSet enemy_pawns = RelSet<C>(enemy.pawns);
  const SquareSet enemy_stopped = RelSet<C>(work.pawns[C ^ 1].stopped_pawns);
  const SquareSet own_passed = RelSet<C>(work.pawns[C].passed_pawns);
  // Stays in board orientation, since it is tested with the real square s.
  const SquareSet own_pawn_attacks = work.pawns[C].pawn_attacks;
  // Knights gain with pawns on the board: 16 pawns give 6 * 8 - 30 = 18 per knight, none give -30.
  const int base = 6 * PawnCountUnits(board) - 30;
  const int closedness = std::min<int>(work.closedness, 15) / 2;
  std::int16_t* attack = work.wing_attack[C];
  std::int16_t* defence = work.wing_defence[C];
  KnightList& list = work.knight_lists[C];

  for (SquareSet knights = own.knights; knights;) {
    const int s = PopLowestSquare(knights);
    const int rs = RelSquare<C>(s);
    const int wing = PIECE_WING_OF_FILE[s & 7];
    // 1.
    if (list.count < MAX_LISTED_PIECES) list.squares[list.count++] = std::uint8_t(s);
    AddPair(score, base, base);
    if (MIDDLEGAME)
      AddPair(score, kKnightMiddlegameMg[rs], kKnightMiddlegameEg[rs]);
    else
      AddPair(score, kKnightOpeningMg[rs], kKnightOpeningEg[rs]);
    attack[wing] += kKnightWingWeight[rs];
    const SquareSet attacks = board_tables.knight_attacks[s];
    const bool defended = (own_pawn_attacks & Bit(s)) != 0;

    if (MIDDLEGAME) {
      // 2. Distance to the enemy king.
      const int v = board_tables.distance[s][enemy.king_square];
      // In the middle game, a knight more than 4 away or off the enemy king's wing loses 8 per
      // distance step; distance 5 costs (-40, -5).
      if (v > 4 || wing != work.pieces[C ^ 1].king_wing) AddPair(score, -8 * v, -v);
      // 3.
      AddPair(score, KNIGHT_CLOSEDNESS_BONUS[closedness], 0);
      attack[wing] += KNIGHT_CLOSEDNESS_WING_WEIGHT[closedness];
    }
    // Real attacks go into board-oriented sets that later terms read.
    work.pieces[C].minor_attacks |= attacks;
    work.pieces[C].attacked_squares |= attacks;
    // Knights defending each other; pawn support.
    if (attacks & own.knights) {
      if (MIDDLEGAME) {
        attack[wing] -= 2;
        defence[wing] += 4;
        AddPair(score, -2, 1);
      } else {
        defence[wing] += 1;
      }
    }
    if (defended) {
      defence[wing] += 1;
      if (MIDDLEGAME)
        AddPair(score, 2, 2);
      else
        AddPair(score, 0, 2);
    }

    // Outposts, from the fourth rank on.
    if ((rs >> 3) < 3) continue;
    // white_attack_span of the relative square holds the enemy pawns that could attack it. If any
    // of them is not stopped, the square is no true outpost (small bonus in the middle game,
    // penalty in the opening); if all are stopped, a bonus remains.
    const SquareSet attackers = board_tables.white_attack_span[rs] & enemy_pawns;
    if (attackers) {
      if (attackers & ~enemy_stopped) {
        if (MIDDLEGAME)
          AddPair(score, 4, 2);
        else
          AddPair(score, -4, -2);
      } else if (MIDDLEGAME) {
        attack[wing] += 2;
        AddPair(score, 10, 3);
      } else {
        attack[wing] += 3;
        AddPair(score, 10, 2);
      }
      continue;
    }
    // A square on rank index 3 that no enemy pawn can ever attack takes a flat bonus.
    if ((rs >> 3) == 3) {
      if (MIDDLEGAME)
        AddPair(score, 23, 13);
      else
        AddPair(score, 14, 9);
      continue;
    }
    // t counts the 0..2 own pawns in DownAttacks of the square and indexes kValue.
    const SquareSet supporters = DownAttacks(Bit(rs)) & own_pawns;
    const int t = PopCount(supporters);
    // The weaker bonus applies when an enemy pawn stands in the passed-pawn zone ahead or every
    // supporter is passed. Otherwise the outpost scores most, more with two supporters.
    if ((board_tables.passed_pawn_mask[WHITE][rs] & enemy_pawns) || !(supporters & ~own_passed)) {
      if (MIDDLEGAME) {
        attack[wing] += 4;
        defence[wing] += 3;
        static constexpr int kValue[3][2] = {{23, 13}, {33, 15}, {37, 19}};
        AddPair(score, kValue[t][0], kValue[t][1]);
      } else {
        attack[wing] += 4;
        defence[wing] += 2;
        static constexpr int kValue[3][2] = {{14, 9}, {21, 12}, {26, 14}};
        AddPair(score, kValue[t][0], kValue[t][1]);
      }
    } else if (MIDDLEGAME) {
      attack[wing] += 7;
      defence[wing] += 4;
      if (t == 2)
        AddPair(score, 55, 38);
      else
        AddPair(score, 43, 26);
    } else {
      attack[wing] += 6;
      defence[wing] += 3;
      if (t == 2)
        AddPair(score, 41, 30);
      else
        AddPair(score, 32, 22);
    }
  }
  return score;
}

template <int C>
PackedScore Bishops(EvaluationWorkArea& work, const BOARD& board) {
  PackedScore score = PACKED_ZERO;
  const SideSet& own = board.sides[C];
  const SideSet& enemy = board.sides[C ^ 1];
  const SquareSet own_pawns = RelSet<C>(own.pawns);
  const SquareSet enemy_pawns = RelSet<C>(enemy.pawns);
  const SquareSet all_pawns = own_pawns | enemy_pawns;
  const SquareSet own_men = RelSet<C>(own.all);
  const SquareSet own_stopped = RelSet<C>(work.pawns[C].stopped_pawns);
  std::int16_t* attack = work.wing_attack[C];
  std::int16_t* defence = work.wing_defence[C];
  const int sign = C == WHITE ? 1 : -1;
  bool bad_bishop = false;

  for (SquareSet bishops = own.bishops; bishops;) {
    const int s = PopLowestSquare(bishops);
    const int rs = RelSquare<C>(s);
    // 1.
    AddPair(score, kBishopMg[rs], kBishopEg[rs]);
    // Board-oriented attacks go into the shared sets; attacks is the relative copy that step 2 may
    // widen.
    const SquareSet real_attacks = board.BishopAttacks(s);
    work.pieces[C].minor_attacks |= real_attacks;
    work.pieces[C].attacked_squares |= real_attacks;
    SquareSet attacks = RelSet<C>(real_attacks);

    // 2. A bishop in the corner of a long diagonal.
    bool open_diagonal = false;
    // Applies only to a bishop on relative a1, b2, h1 or g2. w is 0 for the a1 corner and 1 for
    // h1, and the far wing 1 - w gets the attack.
    if (rs == A1 || rs == B2 || rs == H1 || rs == G2) {
      const int w = (rs == A1 || rs == B2) ? 0 : 1;
      const SquareSet diagonal = w == 0 ? DIAGONAL_A1_H8 : DIAGONAL_H1_A8;
      // Penalty when the fianchetto square b3 or g3 lacks an own pawn.
      if (!(own_pawns & Bit(w == 0 ? B3 : G3))) {
        AddPair(score, -4, -6);
        defence[w] -= 2;
      }
      // The diagonal is judged only when b2 or g2 holds no pawn. No enemy bishop on the bishop's
      // square colour adds (10, 8).
      if (!(all_pawns & Bit(w == 0 ? B2 : G2))) {
        const SquareSet same_colour = (DARK_SQUARES & Bit(s)) ? DARK_SQUARES : LIGHT_SQUARES;
        if (!(enemy.bishops & same_colour)) AddPair(score, 10, 8);
        const SquareSet blockers = all_pawns & diagonal;
        if (!blockers) {
          defence[w] += 5;
          attack[1 - w] += 6;
          AddPair(score, 24, 24);
          open_diagonal = true;
        } else {
          const int p = LowestSquare(blockers);
          // With b2 or g2 empty, the nearest blocker is on rank index 2 or higher, so k runs from
          // -1 to 4: rank index minus 3, plus 1 for an own pawn. Example: an own pawn on d4 gives
          // k = 1, (4, 3), defence +2 and attack +1. An enemy pawn on c3 gives k = -1, (-10, -5)
          // and defence -5.
          const int k = (p >> 3) - 3 + ((own_pawns & Bit(p)) ? 1 : 0);
          const int n = std::min(PopCount(blockers), 6);
          AddPair(score, LONG_DIAGONAL_BLOCKER[k + 1][0], LONG_DIAGONAL_BLOCKER[k + 1][1]);
          AddPair(score, LONG_DIAGONAL_PAWNS[n - 1][0], LONG_DIAGONAL_PAWNS[n - 1][1]);
          defence[w] += k >= 2 ? 3 : k == 1 ? 2 : k == -1 ? -5 : 1;
          attack[1 - w] += k == 4 ? 4 : k == 3 ? 2 : 1;
          // A blocker far enough up (k of 2 or more) leaves the diagonal counted as open.
          open_diagonal = k > 1;
        }
      }
      // Own pieces further along the diagonals extend the bishop's reach.
      const SquareSet relays = own_men & ~own_pawns & LONG_DIAGONAL_OUTPOSTS & attacks;
      // The bishop rays from the highest own non-pawn piece the bishop sees on the long-diagonal
      // squares are added, limited to those squares.
      if (relays) {
        const int h = HighestSquare(relays);
        attacks |= RelSet<C>(board.BishopAttacks(RelSquare<C>(h))) & LONG_DIAGONAL_OUTPOSTS;
      }
    }

    // 3. Mobility.
    const SquareSet m = (attacks | Bit(rs)) & ~all_pawns & INNER_SQUARES;
    // Mobility counts the pawn-free inner squares reached, the bishop's own square included. Above
    // 4 it is (2c - 18, c - 8), e.g. c = 7 gives (-4, -1). Centre, ring and deep squares add more:
    // one centre and two ring squares give (8, 2).
    const int c = PopCount(m);
    const int c1 = PopCount(m & CENTRE);
    const int c2 = PopCount(m & CENTRE_RING);
    const int c3 = PopCount(attacks & DEEP_SQUARES);
    if (c <= 4)
      AddPair(score, BISHOP_MOBILITY[c][0], BISHOP_MOBILITY[c][1]);
    else
      AddPair(score, 2 * c - 18, c - 8);
    AddPair(score, 4 * c1 + 2 * c2 + c3, c1 + c2 / 2 + c3 / 4);

    // 4. Bad bishop.
    if (!open_diagonal) {
      // A bishop without an open diagonal is bad when own stopped pawns stand on d4 or e4 of its
      // colour set, or on two or more of its centre squares. Fewer mobility squares make the
      // penalty larger.
      const SquareSet centre =
          ((DARK_SQUARES & Bit(rs)) ? DARK_CENTRE : LIGHT_CENTRE) & own_stopped;
      if ((centre & (Bit(D4) | Bit(E4))) || ZoraxBasic::MoreThanOne(centre)) {
        if (c == 0)
          AddPair(score, -37, -30);
        else if (c == 1)
          AddPair(score, -24, -18);
        else
          AddPair(score, -10, -8);
        attack[2] -= 8;
        defence[2] -= 6;
        bad_bishop = true;
      }
    }

    // 5. Patterns.
    if ((rs == C1 || rs == D2) && (own_pawns & Bit(E3))) {
      // Blocked development: a bishop on c1 or d2 behind an e3 pawn, or on c1 behind an own man on
      // d2. The f1/e2 and d3/e3 checks mirror this.
      AddPair(score, -20, -6);
      attack[2] -= 5;
    } else if (rs == C1 && (own_men & Bit(D2))) {
      AddPair(score, -18, -8);
      attack[2] -= 3;
    }
    if ((rs == F1 || rs == E2) && (own_pawns & Bit(D3))) {
      AddPair(score, -20, -6);
      attack[2] -= 5;
    } else if (rs == F1 && (own_men & Bit(E2))) {
      AddPair(score, -18, -8);
      attack[2] -= 3;
    }
    if (rs == D3 && (own_pawns & Bit(E4))) {
      AddPair(score, -5, 0);
      attack[2] -= 1;
    } else if (rs == E3 && (own_pawns & Bit(D4))) {
      AddPair(score, -6, -3);
      attack[2] -= 2;
    }
    // Trapped behind an enemy pawn.
    const int trap = rs == H7 ? G6 : rs == A7 ? B6 : -1;
    // A bishop on relative h7 or a7 with an enemy pawn on g6 or b6 is shut in. An enemy pawn in
    // UpAttacks of that pawn makes the penalty larger.
    if (trap >= 0 && (enemy_pawns & Bit(trap))) {
      if (UpAttacks(Bit(trap)) & enemy_pawns)
        AddPair(score, -180, -180);
      else
        AddPair(score, -110, -110);
    }
  }

  // 6. The pair, or the colour of the single-coloured bishops.
  const int closedness = std::min<int>(work.closedness, 15);
  // With the pair, closedness / 4 (0..3) picks BISHOP_PAIR and raises the counters; closedness 10
  // gives attack +2, defence +1 and (-2, -7). Without the pair, a bad bishop costs most with no
  // knight, and x becomes the bishop's square colour.
  SquareSet x;
  if (work.pieces[C].bishop_pair) {
    attack[2] += closedness / 4;
    defence[2] += closedness / 8;
    AddPair(score, BISHOP_PAIR[closedness / 4][0], BISHOP_PAIR[closedness / 4][1]);
    work.phase_scaled_bonus += sign * 10;
    x = ~SquareSet{0};
  } else {
    x = (own.bishops & DARK_SQUARES) ? DARK_SQUARES : LIGHT_SQUARES;
    if (bad_bishop) {
      const int knights = PopCount(own.knights);
      if (knights == 1) {
        AddPair(score, -12, -10);
        attack[2] -= 3;
        defence[2] -= 2;
      } else if (knights == 0) {
        AddPair(score, -17, -15);
        attack[2] -= 4;
        defence[2] -= 4;
      } else {
        AddPair(score, -7, -5);
        attack[2] -= 2;
        defence[2] -= 1;
      }
      work.phase_scaled_bonus -= sign * 5;
    }
  }
  // Each defended enemy pawn on x costs (-2, 0) and half an attack point; with the pair, x is
  // every square.
  const int k = PopCount(enemy.pawns & x & work.pawns[C ^ 1].defended_pawns);
  AddPair(score, -2 * k, 0);
  attack[2] -= k / 2;
  return score;
}

template <int C>
PackedScore Rooks(EvaluationWorkArea& work, const BOARD& board) {
  PackedScore score = PACKED_ZERO;
  const SideSet& own = board.sides[C];
  const SideSet& enemy = board.sides[C ^ 1];
  const SquareSet own_pawns = RelSet<C>(own.pawns);
  const SquareSet enemy_pawns = RelSet<C>(enemy.pawns);
  const SquareSet occupied = board.occupancy;
  const int np = PawnCountUnits(board);
  const int sign = C == WHITE ? 1 : -1;
  const int enemy_king = RelSquare<C>(enemy.king_square);
  const int enemy_king_wing = work.pieces[C ^ 1].king_wing;
  std::int16_t* attack = work.wing_attack[C];
  std::int16_t* defence = work.wing_defence[C];
  // Files (bit f) without own pawns.
  const int own_pawnless = work.pawnless_files[C];
  // pawnless_files holds one bit per file without own pawns; it is widened into a square set for
  // the back-rank test.
  SquareSet own_pawnless_set = 0;
  for (int f = 0; f < 8; ++f)
    if (own_pawnless & (1 << f)) own_pawnless_set |= FileSet(f);

  for (SquareSet rooks = own.rooks; rooks;) {
    const int s = PopLowestSquare(rooks);
    const int rs = RelSquare<C>(s);
    const int file = s & 7;
    const int k_wing = PIECE_WING_OF_FILE[file];
    // 1.
    AddPair(score, 45 - 12 * np, 85 - 12 * np);
    // On top of the base (45 - 12np, 85 - 12np), each rook adds a signed 32 to phase_scaled_bonus.
    // With np = 8 the base is (-51, -11); with no pawns it is (45, 85).
    work.phase_scaled_bonus += sign * 32;

    // 2. File mobility through own rooks and queens on the file.
    SquareSet file_occupancy = board.file_occupancy;
    // Other own rooks and queens on the file are removed from the rotated file occupancy, so the
    // lookup on the file's occupancy byte sees through them.
    for (SquareSet x = (own.rooks | own.queens) & FileSet(file) & ~Bit(s); x;)
      file_occupancy &= ~Bit(file_index[PopLowestSquare(x)]);
    const SquareSet xray = board_tables.file_attacks[s][(file_occupancy >> ((7 - file) * 8)) & 255];
    // A file has at most seven other squares, so n stays within ROOK_FILE_MOBILITY.
    const int n = PopCount(xray);
    AddPair(score, ROOK_FILE_MOBILITY[n][0], ROOK_FILE_MOBILITY[n][1]);
    const SquareSet real_attacks = board.RankAttacks(s) | board.FileAttacks(s);
    work.pieces[C].attacked_squares |= real_attacks;
    const SquareSet attacks = RelSet<C>(real_attacks);
    const bool on_seventh_with_king = (rs >> 3) == 6 && (enemy_king >> 3) >= 6;

    // 3. Connected rooks.
    if (real_attacks & own.rooks) {
      // Rooks that see each other directly score more on the seventh with the enemy king behind
      // it. A same-file rook reached only through own rooks or queens costs (-5, -3).
      if (on_seventh_with_king) {
        attack[2] += 5;
        AddPair(score, 14, 8);
      } else {
        defence[2] += 1;
        AddPair(score, 6, 4);
      }
    } else if (xray & own.rooks) {
      attack[k_wing] -= 1;
      defence[k_wing] -= 2;
      AddPair(score, -5, -3);
    }

    // 4. Rooks side by side on the back ranks behind no pawns.
    if ((rs >> 3) <= 1 && file <= 6) {
      // Two rooks on neighbouring files at rank indexes 0..1 score when no own pawns stand on
      // those files at rank indexes 1..2.
      const SquareSet next = RelSet<C>(own.rooks) & FileSet(file + 1) & RanksSet(0, 1);
      const SquareSet files = FileSet(file) | FileSet(file + 1);
      if (next && !(own_pawns & files & RanksSet(1, 2))) {
        attack[k_wing] += 1;
        defence[k_wing] += 1;
        AddPair(score, 4, 2);
      }
    }

    // 5. File status.
    const SquareSet own_on_file = own_pawns & FileSet(file);
    const SquareSet enemy_on_file = enemy_pawns & FileSet(file);
    const SquareSet above = rs >= 56 ? 0 : FILE_A_SET << (rs + 8);
    // status 0 means a file without pawns. 1 means enemy pawns only, or the nearest enemy pawn
    // ahead comes before the nearest own one. 2 means an own pawn is nearest ahead. 3 means own
    // pawns stand only behind the rook.
    int status;
    if (!own_on_file) {
      status = enemy_on_file ? 1 : 0;
    } else if (!(own_on_file & above)) {
      status = 3;
    } else {
      const SquareSet enemy_front = enemy_on_file & above;
      status =
          (enemy_front && LowestSquare(enemy_front) < LowestSquare(own_on_file & above)) ? 1 : 2;
    }

    if (status == 2) {
      // 7. Behind an own pawn.
      const int front = LowestSquare(own_on_file & above);
      // With the own pawn on rank index 1 or 2 just ahead, a rook with no empty square on its rank
      // is penalised hard. A back-rank rook that reaches a pawnless file can be lifted and scores
      // almost nothing.
      if ((front >> 3) == 1 || (front >> 3) == 2) {
        attack[k_wing] -= 4;
        const SquareSet rank_attacks = board.RankAttacks(s);
        if (!(rank_attacks & ~occupied)) {
          AddPair(score, -16, -5);
          attack[k_wing] -= 3;
        } else if (RelSet<C>(rank_attacks) & RankSet(0) & RelSet<C>(own_pawnless_set)) {
          attack[k_wing] += 4;
          AddPair(score, -2, 1);
        } else {
          AddPair(score, -12, -4);
        }
      }
      const int king = RelSquare<C>(own.king_square);
      // Without castling rights, a rook in the same corner as its king whose attacks leave the
      // corner only onto own pawns or kings is trapped and costs (-70, -50). The continue below
      // skips steps 8–10 for every status-2 rook.
      if (!HasCastlingRight<C>(board)) {
        for (const SquareSet corner : {QUEEN_SIDE_CORNER, KING_SIDE_CORNER}) {
          if (!(corner & Bit(rs)) || !(corner & Bit(king))) continue;
          const SquareSet kings = RelSet<C>(Bit(own.king_square) | Bit(enemy.king_square));
          if (!(attacks & ~corner & ~own_pawns & ~kings)) {
            attack[k_wing] -= 8;
            defence[k_wing] -= 5;
            AddPair(score, -70, -50);
          }
        }
      }
      continue;
    }

    // 6.
    if (status == 1) {
      attack[k_wing] += 6;
      AddPair(score, 18, 12);
    } else if (status == 0) {
      // On pawnless files, f means no enemy rook contests the file, or fewer than two when the
      // rook is backed on it. work.open_file gets the larger values.
      const int enemy_rooks = PopCount(enemy.rooks & FileSet(file));
      const bool f = (xray & own.rooks) ? enemy_rooks < 2 : enemy_rooks < 1;
      if (file == work.open_file) {
        attack[k_wing] += f ? 14 : 12;
        defence[k_wing] += f ? 8 : 4;
        if (f)
          AddPair(score, 36, 28);
        else
          AddPair(score, 30, 23);
      } else {
        attack[k_wing] += f ? 6 : 8;
        defence[k_wing] += f ? 3 : 2;
        if (f)
          AddPair(score, 15, 7);
        else
          AddPair(score, 25, 16);
      }
    } else {
      // With own pawns only behind it, the rook counts the empty squares it attacks that enemy
      // pawns and minor pieces do not; 0 or 1 such squares cost heavily.
      const SquareSet safe = real_attacks & ~occupied & ~work.pawns[C ^ 1].pawn_attacks &
                             ~work.pieces[C ^ 1].minor_attacks;
      const int count = PopCount(safe);
      if (count == 0) {
        AddPair(score, -50, -25);
        defence[k_wing] -= 16;
      } else if (count == 1) {
        attack[k_wing] += 2;
        AddPair(score, -40, -15);
        defence[k_wing] -= 10;
      } else {
        attack[k_wing] += 6;
        AddPair(score, 2, 0);
        defence[k_wing] -= 6;
      }
    }

    // 8. The seventh rank.
    if (on_seventh_with_king) {
      attack[2] += 14;
      AddPair(score, 50, 28);
    }
    // 9. Near the enemy king's file.
    const int d = file - (enemy_king & 7);
    if (d >= -1 && d <= 1) {
      if (d == 0) {
        AddPair(score, 38, 15);
        attack[enemy_king_wing] += 13;
      } else {
        AddPair(score, 33, 12);
        attack[enemy_king_wing] += 11;
      }
    }
    // 10. Facing the enemy queen.
    if (enemy.queens & FileSet(file)) {
      attack[k_wing] += 4;
      work.wing_defence[C ^ 1][k_wing] -= 9;
      AddPair(score, 25, 8);
    }
  }
  return score;
}

template <int C, bool MIDDLEGAME>
PackedScore Queens(EvaluationWorkArea& work, const BOARD& board) {
  PackedScore score = PACKED_ZERO;
  const SideSet& own = board.sides[C];
  const SideSet& enemy = board.sides[C ^ 1];
  const int enemy_king = enemy.king_square;
  const int enemy_king_wing = work.pieces[C ^ 1].king_wing;
  const bool enemy_king_deep = (RelSquare<C>(enemy_king) >> 3) >= 6;
  std::int16_t* attack = work.wing_attack[C];
  std::int16_t* defence = work.wing_defence[C];
  // Enemy attacks from before its queens are added, so the queen's safe squares ignore the enemy
  // queen.
  const SquareSet enemy_attacks = work.pieces[C ^ 1].attacks_before_queens;
  // Middle-game pins come from rooks and queens; opening pins come from rooks and bishops.
  const SquareSet pinners =
      MIDDLEGAME ? (enemy.rooks | enemy.queens) : (enemy.rooks | enemy.bishops);

  for (SquareSet queens = own.queens; queens;) {
    const int s = PopLowestSquare(queens);
    const int rs = RelSquare<C>(s);
    const int wing = KING_WING_OF_FILE[s & 7];
    // 1.
    if (MIDDLEGAME)
      AddPair(score, kQueenMiddlegameMg[rs], kQueenMiddlegameEg[rs]);
    else
      AddPair(score, kQueenOpeningMg[rs], kQueenOpeningEg[rs]);
    attack[2] += 6;
    attack[wing] += MIDDLEGAME ? 12 : 10;
    const SquareSet attacks = board.QueenAttacks(s);
    work.pieces[C].attacked_squares |= attacks;

    // 2. Own men pinned against the queen.
    const int pinned = PopCount(board.FindPinnedPieces(attacks & own.all, enemy, s, pinners));
    AddPair(score, -30 * pinned, -30 * pinned);

    // 3. Next to the enemy king.
    if (MIDDLEGAME && (attacks & board_tables.king_attacks[enemy_king])) {
      attack[enemy_king_wing] += 4;
      work.wing_defence[C ^ 1][enemy_king_wing] -= 4;
      AddPair(score, 8, 0);
    }

    // 4. Safe squares of a developed queen.
    const SquareSet safe = attacks & ~board.occupancy & ~enemy_attacks;
    // Applies only to queens on rank index 2 or higher; 0 or 1 safe squares cost most. With more
    // safe squares, a middle-game queen still loses unless one is on rank index 0, and loses less
    // if one is on rank index 1.
    if ((rs >> 3) >= 2) {
      const SquareSet safe_rel = RelSet<C>(safe);
      const int count = PopCount(safe);
      if (count == 0) {
        attack[2] -= 16;
        defence[wing] -= 10;
        if (MIDDLEGAME)
          AddPair(score, -110, -70);
        else
          AddPair(score, -112, -75);
      } else if (count == 1) {
        attack[2] -= 12;
        defence[wing] -= 8;
        if (MIDDLEGAME)
          AddPair(score, -70, -40);
        else
          AddPair(score, -72, -45);
      } else if (MIDDLEGAME) {
        if (!(safe_rel & RankSet(0))) {
          if (safe_rel & RankSet(1)) {
            defence[wing] -= 1;
            AddPair(score, -14, -8);
          } else {
            defence[wing] -= 4;
            AddPair(score, -20, -12);
          }
        }
      } else if (safe_rel & RankSet(0)) {
        // In the opening, a queen with a safe square on rank index 0 pays only (-2, -5). Otherwise
        // it pays (-12, -13), and more when none is on rank index 1.
        AddPair(score, -2, -5);
      } else {
        AddPair(score, -12, -13);
        if (safe_rel & RankSet(1)) {
          defence[wing] -= 2;
        } else {
          AddPair(score, -20, -10);
          defence[wing] -= 4;
        }
      }
    }

    if (MIDDLEGAME) {
      // 5. Distance to an enemy king that can no longer castle.
      if (!HasCastlingRight<C ^ 1>(board)) {
        const int d = board_tables.manhattan_distance[s][enemy_king];
        attack[enemy_king_wing] += QueenDistanceWingWeight(d);
        AddPair(score, -3 * d, -d);
      }
      // 6. Far from the own king, which can no longer castle.
      const int own_king = own.king_square;
      // The queen counts as away when its own king cannot castle and it is over 8 steps from the
      // king. It must also touch none of the king's neighbour squares and share no safe square
      // with the queen lines from the king.
      if (!HasCastlingRight<C>(board) && board_tables.manhattan_distance[s][own_king] > 8 &&
          !(attacks & board_tables.king_attacks[own_king]) &&
          !(attacks & ~enemy_attacks & board.QueenAttacks(own_king))) {
        defence[work.pieces[C].king_wing] -= 16;
        AddPair(score, -20, -8);
      }
    }

    // The seventh rank.
    if ((rs >> 3) == 6 && enemy_king_deep) {
      attack[enemy_king_wing] += MIDDLEGAME ? 8 : 6;
      if (MIDDLEGAME)
        AddPair(score, 25, 15);
      else
        AddPair(score, 18, 10);
    }
  }
  return score;
}

}  // namespace

// Each public function picks the template instance by colour; any value other than WHITE is
// treated as black.
PackedScore EvaluateKnightsOpening(EvaluationWorkArea& work, const BOARD& board, int colour) {
  return colour == WHITE ? Knights<WHITE, false>(work, board) : Knights<BLACK, false>(work, board);
}

PackedScore EvaluateKnightsMiddlegame(EvaluationWorkArea& work, const BOARD& board, int colour) {
  return colour == WHITE ? Knights<WHITE, true>(work, board) : Knights<BLACK, true>(work, board);
}

PackedScore EvaluateBishops(EvaluationWorkArea& work, const BOARD& board, int colour) {
  return colour == WHITE ? Bishops<WHITE>(work, board) : Bishops<BLACK>(work, board);
}

PackedScore EvaluateRooks(EvaluationWorkArea& work, const BOARD& board, int colour) {
  return colour == WHITE ? Rooks<WHITE>(work, board) : Rooks<BLACK>(work, board);
}

PackedScore EvaluateQueensOpening(EvaluationWorkArea& work, const BOARD& board, int colour) {
  return colour == WHITE ? Queens<WHITE, false>(work, board) : Queens<BLACK, false>(work, board);
}

PackedScore EvaluateQueensMiddlegame(EvaluationWorkArea& work, const BOARD& board, int colour) {
  return colour == WHITE ? Queens<WHITE, true>(work, board) : Queens<BLACK, true>(work, board);
}

}  // namespace ZoraxEvaluation
