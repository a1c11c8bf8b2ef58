/*
 * Scores the pawn structure of the opening and middle-game types in two parts:
 * PawnStructureAnalysis looks at the pawns alone, and PawnStructureDynamic adds the terms that
 * also look at pieces and kings. Each colour is scored by the same template from its own relative
 * view, where RelSet and RelSquare map the board so that rank index 1 is that colour's second
 * rank. The two results are then subtracted into white's view. Besides scores, most terms move
 * per-wing attack and defence counters and a separate end-game pawn score. AnalyseColour reads
 * passer_squares, wing_majority and stacked_or_rammed, so these must be in the work area before it
 * runs, and it writes far_blocked_pawns and weak_pawns for later steps.
 */
#include "evaluation/middlegame_pawn_structure.h"

#include <initializer_list>

#include "evaluation/relative_view.h"
#include "evaluation/square_tables.h"

namespace ZoraxEvaluation {

using ZoraxBasic::HighestSquare;
using ZoraxBasic::LowestSquare;
using ZoraxBasic::PopCount;
using ZoraxBasic::PopLowestSquare;

namespace {

// Wing of a file for the pawn counters, and for the connected passers.
constexpr int W1[8] = {0, 0, 2, 2, 2, 2, 1, 1};
// W1 sends files a–b to counter 0, c–f to 2 and g–h to 1. W2 narrows index 2 to d–e, so for
// connected passers c goes to 0 and f to 1.
constexpr int W2[8] = {0, 0, 0, 2, 2, 1, 1, 1};

// Eighths that scale the passer rank value: edge files get 9/8, d and e 7/8. A passer on relative
// a6 (rank index 5) adds 9 * 96 / 8 = 108 to the end-game score.
constexpr int FILE_FACTOR_A[8] = {9, 9, 8, 7, 7, 8, 9, 9};
// Eighths for the defended-passer bonus, largest on the d and e files. A defended passer on d5
// (index 4) adds 9 * 30 / 8 = 33.
constexpr int FILE_FACTOR_B[8] = {7, 8, 8, 9, 9, 8, 8, 7};
// By rank index 1..6.
constexpr int PASSER_RANK_VALUE[7] = {0, 48, 54, 60, 72, 96, 200};
// By rank index 2..6.
constexpr int DEFENDED_PASSER_RANK_VALUE[7] = {0, 0, 3, 10, 30, 55, 90};
// By obstacle distance 1..5.
constexpr int HOME_BACKWARD_PENALTY[6][2] = {{0, 0}, {0, 0}, {6, 6}, {8, 8}, {9, 9}, {10, 11}};
// Index 0 is never read, because a distance of 0 (nothing ahead) takes the fixed penalties of the
// else branches. Pawns stand on rank indexes 1..6, so an obstacle is at most 5 ranks ahead, which
// keeps these six-entry tables in range.
constexpr int HOME_BACKWARD_EG_PENALTY[6] = {0, 13, 4, 6, 7, 8};
constexpr int BACKWARD_EG_PENALTY[6] = {0, 8, 3, 3, 3, 4};
// Indexed by the obstacle distance of the front pawn of a doubled isolated pair; distance 0 has
// its own fixed penalty (-30, -50).
constexpr int DOUBLED_ISOLATED_PENALTY[6][2] = {{0, 0},   {10, 30}, {14, 34},
                                                {15, 36}, {17, 39}, {20, 42}};
constexpr int DOUBLED_ISOLATED_EG_PENALTY[6] = {0, 24, 27, 29, 32, 35};
// By the higher rank index 1..6.
constexpr int CONNECTED_PASSERS[7][2] = {{0, 0},   {10, 15}, {11, 16},  {18, 20},
                                         {35, 32}, {50, 44}, {110, 100}};
constexpr int CONNECTED_EG_VALUE[7] = {0, 20, 25, 30, 42, 65, 160};
// By the rank difference 0..7.
constexpr int CONNECTED_CLOSENESS[8] = {10, 9, 7, 5, 3, 2, 0, 0};
constexpr int CONNECTED_EG_CLOSENESS[8] = {11, 9, 6, 5, 3, 2, 0, 0};
// By rank index 2..5.
constexpr int MAJORITY_PAWN[6][2] = {{0, 0}, {0, 0}, {2, 0}, {6, 0}, {8, 0}, {10, 0}};
constexpr int MAJORITY_PAWN_EG[6] = {0, 0, 2, 5, 7, 8};
// By passer rank index 1..6.
constexpr int BLOCKADE[7][2] = {{0, 0}, {3, 2}, {4, 4}, {5, 6}, {10, 12}, {30, 28}, {83, 72}};
// By piece type: knight 8, bishop 7, rook 6, queen 4, king 10.
constexpr int BLOCKADER_WEIGHT[7] = {0, 0, 8, 7, 6, 4, 10};

// The pawn sets of one colour seen from its own side (relative view).
template <int C>
struct RelativePawns {
  // All sets are in colour C's relative view, so the same code serves white and black.
  SquareSet own, enemy, passed, passers, defended, phalanx, doubled, isolated, backward,
      home_backward, own_attacks, enemy_attacks, own_span_attacks, enemy_span_attacks,
      stacked_or_rammed;

  // Reads the board pawns and the pawn fields already computed for both colours; nothing is stored
  // back.
  RelativePawns(const EvaluationWorkArea& work, const BOARD& board) {
    const PawnFields& o = work.pawns[C];
    const PawnFields& e = work.pawns[C ^ 1];
    own = RelSet<C>(board.sides[C].pawns);
    enemy = RelSet<C>(board.sides[C ^ 1].pawns);
    passed = RelSet<C>(o.passed_pawns);
    passers = RelSet<C>(o.passer_squares);
    defended = RelSet<C>(o.defended_pawns);
    phalanx = RelSet<C>(o.phalanx_pawns);
    doubled = RelSet<C>(o.doubled_pawns);
    isolated = RelSet<C>(o.isolated_pawns);
    backward = RelSet<C>(o.backward_pawns);
    home_backward = RelSet<C>(o.home_backward_pawns);
    own_attacks = RelSet<C>(o.pawn_attacks);
    enemy_attacks = RelSet<C>(e.pawn_attacks);
    own_span_attacks = RelSet<C>(o.span_attacks);
    enemy_span_attacks = RelSet<C>(e.span_attacks);
    stacked_or_rammed = RelSet<C>(work.stacked_or_rammed);
  }
};

// Squares of the file strictly above a relative square.
inline SquareSet Above(int sq) {
  // Returns 0 on the last rank, since a shift by 64 or more is undefined in C++. Example: relative
  // d2 (11) gives d3 through d8.
  return sq >= 56 ? 0 : FILE_A_SET << (sq + 8);
}
inline SquareSet Below(int sq) {
  // Bit(sq) - 1 keeps every square below sq; intersected with its file this leaves the squares
  // under it, e.g. d1 for d2.
  return FileSet(sq & 7) & (Bit(sq) - 1);
}

// The obstacle distance of a relative square: the nearest own defended pawn
// or enemy pawn ahead on the file, 0 when there is none.
template <int C>
int ObstacleDistance(const RelativePawns<C>& p, int sq) {
  // Undefended own pawns are not obstacles. Example: pawn on relative d2 (11), enemy pawn on d5
  // (35): 35 >> 3 is 4 and 11 >> 3 is 1, so the distance is 3. LowestSquare picks the nearest one
  // ahead.
  const SquareSet ahead = Above(sq) & (p.defended | p.enemy);
  if (!ahead) return 0;
  return (LowestSquare(ahead) >> 3) - (sq >> 3);
}

// One colour's share of the analysis, from its own view: the packed score,
// the end-game score; counters are written straight into the work area.
template <int C>
void AnalyseColour(EvaluationWorkArea& work, const BOARD& board, const std::int16_t* mg_table,
                   const std::int16_t* eg_table, PackedScore& score, int& eg) {
  const RelativePawns<C> p(work, board);
  // attack and defence are C's own counters; enemy_defence lets a few terms weaken the other
  // colour's defence.
  std::int16_t* attack = work.wing_counters[C].attack;
  std::int16_t* defence = work.wing_counters[C].defence;
  std::int16_t* enemy_defence = work.wing_counters[C ^ 1].defence;
  // Remembers each pawn's obstacle distance for step 3, which looks up the front pawn of each
  // file.
  std::int8_t obstacle[64] = {};
  SquareSet far_blocked = 0;

  // 1. Per pawn.
  for (SquareSet pawns = p.own; pawns;) {
    const int s = PopLowestSquare(pawns);
    const int file = s & 7;
    const int w = W1[file];
    // The tables are indexed by relative square, so each colour reads them as white would.
    AddPair(score, mg_table[s], eg_table[s]);
    const int d = ObstacleDistance(p, s);
    obstacle[s] = std::int8_t(d);
    if (d) far_blocked |= Bit(s);

    // Pawns that are also home-backward pay the larger penalties. Every branch punishes a pawn
    // with nothing ahead (d == 0) more than one with an obstacle. Example: a home-backward pawn
    // with d == 2 costs (-6, -6), attack -1, defence -4 and 4 end-game points.
    if (p.backward & Bit(s)) {
      if (p.home_backward & Bit(s)) {
        if (d) {
          AddPair(score, -HOME_BACKWARD_PENALTY[d][0], -HOME_BACKWARD_PENALTY[d][1]);
          attack[w] -= 1;
          defence[w] -= 4;
          eg -= HOME_BACKWARD_EG_PENALTY[d];
        } else {
          AddPair(score, -12, -15);
          attack[w] -= 3;
          defence[w] -= 8;
          eg -= 10;
        }
      } else {
        // A backward pawn in a phalanx keeps its attack counter.
        if (!(p.phalanx & Bit(s))) attack[w] -= 1;
        if (d) {
          AddPair(score, -3, -3);
          defence[w] -= 1;
          eg -= BACKWARD_EG_PENALTY[d];
        } else {
          AddPair(score, -5, -10);
          defence[w] -= 3;
          eg -= 3;
        }
      }
    }

    // Only single isolated pawns go on to the isolated penalty and the d4 pattern. Every other
    // pawn gets the phalanx and pawn-defended bonuses unless it is a front passer, then moves on
    // to the next pawn.
    const bool isolated = (p.isolated & Bit(s)) != 0;
    if (!isolated || (p.doubled & Bit(s))) {
      if (!(p.passers & Bit(s))) {
        if (p.phalanx & Bit(s)) AddPair(score, kPhalanxMg[s], kPhalanxEg[s]);
        if (p.own_attacks & Bit(s)) AddPair(score, kDefendedMg[s], kDefendedEg[s]);
      }
      continue;
    }

    if (d) {
      AddPair(score, -4, -12);
      defence[w] -= 2;
      eg -= 10;
    } else {
      AddPair(score, -6, -18);
      defence[w] -= 4;
      eg -= 12;
    }

    // A single isolated pawn on relative d4 with no enemy pawn on c5, d5, e5, d6 or d7 weakens the
    // centre defence but earns attack. It earns more when there is also no enemy pawn on c6 or e6.
    if (s == D4 && !(p.enemy & (Bit(C5) | Bit(D5) | Bit(E5) | Bit(D6) | Bit(D7)))) {
      defence[2] -= 10;
      eg -= 10;
      if (p.enemy & (Bit(C6) | Bit(E6))) {
        AddPair(score, 9, -10);
        attack[2] += (p.enemy & Bit(E6)) ? 5 : 6;
        enemy_defence[2] += 3;
      } else {
        AddPair(score, 12, -8);
        attack[2] += 8;
      }
    }
  }

  // 3. Per file.
  const std::uint8_t* file_counts = work.pawns[C].file_pawn_counts;
  for (int f = 0; f < 8; ++f) {
    const SquareSet on_file = p.own & FileSet(f);
    const int w = W1[f];
    const bool isolated = (p.isolated & FileSet(f)) != 0;
    // Three or more pawns on a file: the row of kPenalty depends on isolation and on whether the
    // front pawn has an obstacle. Example: an isolated tripled file with an obstacle uses row 3
    // and costs (-82, -85) and 20 end-game points.
    if (file_counts[f] >= 3) {
      const int d = obstacle[HighestSquare(on_file)];
      static constexpr int kPenalty[4][3] = {{70, 70, 8}, {67, 65, 5}, {90, 90, 25}, {82, 85, 20}};
      const int* pen = kPenalty[(isolated ? 2 : 0) + (d ? 1 : 0)];
      AddPair(score, -pen[0], -pen[1]);
      attack[w] -= 2;
      defence[w] -= 8;
      eg -= pen[2];
    } else if (file_counts[f] == 2) {
      // Two pawns on a file cost a flat (-6, -16) when not isolated. Isolated, they cost more,
      // most of all when the front pawn has nothing ahead.
      if (!isolated) {
        AddPair(score, -6, -16);
        attack[w] -= 2;
        defence[w] -= 3;
        eg -= 16;
      } else {
        const int d = obstacle[HighestSquare(on_file)];
        if (!d) {
          AddPair(score, -30, -50);
          attack[w] -= 2;
          defence[w] -= 10;
          eg -= 40;
        } else {
          AddPair(score, -DOUBLED_ISOLATED_PENALTY[d][0], -DOUBLED_ISOLATED_PENALTY[d][1]);
          attack[w] -= 1;
          defence[w] -= 7;
          eg -= DOUBLED_ISOLATED_EG_PENALTY[d];
        }
      }
    }
    const SquareSet passer = p.passers & FileSet(f);
    if (passer) {
      // passers holds at most the front passer of each file, so the lowest square is that pawn; r
      // is its rank index 1..6.
      const int sq = LowestSquare(passer);
      const int r = sq >> 3;
      eg += FILE_FACTOR_A[f] * PASSER_RANK_VALUE[r] / 8;
      // Gives an extra end-game bonus when an own pawn that is not itself passed lies in
      // DownAttacks of the passer.
      if (DownAttacks(passer) & p.own & ~p.passed)
        eg += FILE_FACTOR_B[f] * DEFENDED_PASSER_RANK_VALUE[r] / 8;
    }
  }

  // 4. Connected passers.
  ForEachConnectedPasserPair(p.passers, [&](int f, int hi, int lo) {
    // CONNECTED_CLOSENESS is in eighths by the rank gap. Two passers both on rank index 5 give 50
    // * 10 / 8 = 62 and 44 * 10 / 8 = 55; a gap of 6 or more scores nothing.
    AddPair(score, CONNECTED_PASSERS[hi][0] * CONNECTED_CLOSENESS[hi - lo] / 8,
            CONNECTED_PASSERS[hi][1] * CONNECTED_CLOSENESS[hi - lo] / 8);
    eg += CONNECTED_EG_CLOSENESS[hi - lo] * CONNECTED_EG_VALUE[hi] / 8;
    // Connected passers raise C's attack and lower the enemy's defence on the W2 wing of f.
    attack[W2[f]] += 3;
    enemy_defence[W2[f]] -= 5;
  });

  // 5. Pawn chains: the defenders of every defended pawn.
  for (SquareSet chain = p.defended; chain;) {
    // Each defended pawn checks both diagonal squares behind it, so a defender counts once for
    // each pawn it defends.
    const int s = PopLowestSquare(chain);
    const int file = s & 7;
    // The file tests stop s - 9 and s - 7 from wrapping to the other edge of the board.
    const SquareSet left = file > 0 ? Bit(s - 9) & p.own : 0;
    const SquareSet right = file < 7 ? Bit(s - 7) & p.own : 0;
    const SquareSet defenders[2] = {left, right};
    for (int side = 0; side < 2; ++side) {
      if (!defenders[side]) continue;
      const int t = LowestSquare(defenders[side]);
      const bool on_edge = (t & 7) == (side == 0 ? 0 : 7);
      // A defender that is undefended, has no phalanx neighbour and is off the edge file is a
      // chain base and is penalised. An edge, defended or phalanx defender earns a small bonus
      // instead.
      if (!on_edge && !(p.defended & Bit(t)) && !(p.phalanx & Bit(t))) {
        AddPair(score, -2, -8);
        defence[W1[t & 7]] -= 2;
        eg -= 3;
      } else {
        AddPair(score, 0, 3);
        defence[W1[t & 7]] += 1;
        eg += 2;
      }
    }
  }

  // 6. Wing majorities.
  const int majority_side = C == WHITE ? 1 : 2;
  // wing_majority stores its owner as 1 for white and 2 for black. Wing 0 covers files a–d and
  // wing 1 covers e–h, as the area below shows.
  for (int wing = 0; wing < 2; ++wing) {
    if (work.wing_majority[wing].side != majority_side) continue;
    AddPair(score, 10, 18);
    attack[wing] += 2;
    eg += 20;
    const SquareSet area = (wing == 0 ? FilesSet(0, 3) : FilesSet(4, 7)) & RanksSet(2, 5);
    // Each non-passed pawn of the majority on rank indexes 2..5 adds a rank bonus. Stacked, rammed
    // or backward ones cost attack and help the enemy's defence. The others add r - 1 to attack,
    // e.g. 3 for a pawn on rank index 4.
    for (SquareSet pawns = p.own & area & ~p.passed; pawns;) {
      const int s = PopLowestSquare(pawns);
      const int r = s >> 3;
      AddPair(score, MAJORITY_PAWN[r][0], MAJORITY_PAWN[r][1]);
      eg += MAJORITY_PAWN_EG[r];
      if ((p.stacked_or_rammed | p.backward) & Bit(s)) {
        attack[wing] -= 4;
        enemy_defence[wing] += 3;
        AddPair(score, -7, -2);
        eg -= 4;
      } else {
        attack[wing] += r - 1;
      }
    }
  }

  // 7. Centre pawn patterns (wing-2 counters unless named).
  const SquareSet all_pawns = p.own | p.enemy;
  // Unmoved d- and e-pawns on relative d2 and e2 are penalised, more when the square in front
  // holds any pawn.
  const bool d2 = p.own & Bit(D2), e2 = p.own & Bit(E2);
  if (d2 && e2) {
    AddPair(score, -20, -8);
    attack[2] -= 6;
    defence[2] -= 4;
  }
  if (d2) {
    if (all_pawns & Bit(D3)) {
      AddPair(score, -20, -12);
      attack[2] -= 6;
      defence[2] -= 6;
    } else {
      attack[2] -= 4;
      defence[2] -= 2;
    }
  }
  if (e2) {
    if (all_pawns & Bit(E3)) {
      AddPair(score, -20, -12);
      attack[2] -= 6;
      defence[2] -= 6;
    } else if (p.own & (Bit(D2) | Bit(G2))) {
      AddPair(score, -14, -7);
      attack[2] -= 5;
      defence[2] -= 4;
    }
  }
  if (p.own & Bit(D4)) {
    if (p.own & Bit(C2)) {
      if (p.enemy & Bit(D5)) {
        AddPair(score, -20, -12);
        attack[2] -= 6;
      } else {
        AddPair(score, -14, -2);
        attack[2] -= 3;
      }
    } else {
      const SquareSet b_to_e = p.own & FilesSet(1, 4);
      // When the own pawns on files b–e are exactly c4+d4 or c3+d4, the pair is scored as a unit.
      // Otherwise c3 and c4 each support d4 separately.
      if (b_to_e == (Bit(C4) | Bit(D4)) || b_to_e == (Bit(C3) | Bit(D4))) {
        AddPair(score, 2, -6);
        defence[2] -= 2;
        eg -= 6;
      } else {
        if (p.own & Bit(C3)) {
          AddPair(score, 8, 10);
          defence[2] += 3;
        }
        if (p.own & Bit(C4)) {
          AddPair(score, 12, 8);
          attack[2] += 3;
        }
      }
    }
  }
  // These e4 patterns move counter 1, the g–h wing under W1, not the centre counter.
  if (p.own & Bit(E4)) {
    if (p.own & Bit(F2)) {
      if (p.enemy & Bit(E5)) {
        AddPair(score, -16, -3);
        attack[1] -= 4;
      } else {
        AddPair(score, -8, 0);
        attack[1] -= 3;
      }
    }
    if (p.own & Bit(F3)) {
      AddPair(score, 4, 3);
      defence[2] += 2;
    }
    if (p.own & Bit(F4)) {
      AddPair(score, 10, 3);
      attack[1] += 6;
    }
    if (p.own & Bit(F5)) {
      AddPair(score, 6, 2);
      attack[1] += 4;
    }
  }

  // 8. Centre control: this colour's half of the test of d4, e4, d5, e5.
  for (const int sq : {D4, E4, D5, E5}) {
    // Squares holding a pawn are skipped. A square only C's pawns attack scores (12, 4), or (4, 2)
    // if enemy span attacks can still reach it. A square nobody attacks that only C's span can
    // reach scores (1, 2).
    if (all_pawns & Bit(sq)) continue;
    const bool own_attack = p.own_attacks & Bit(sq);
    const bool enemy_attack = p.enemy_attacks & Bit(sq);
    if (own_attack && !enemy_attack) {
      if (p.enemy_span_attacks & Bit(sq)) {
        AddPair(score, 4, 2);
        attack[2] += 4;
      } else {
        AddPair(score, 12, 4);
        attack[2] += 6;
      }
    } else if (!own_attack && !enemy_attack && (p.own_span_attacks & Bit(sq)) &&
               !(p.enemy_span_attacks & Bit(sq))) {
      AddPair(score, 1, 2);
      defence[2] += 2;
    }
  }
  const SquareSet centre_files = FileSet(3) | FileSet(4);
  // Adds a small bonus for having more own pawns than enemy pawns on the d and e files.
  if (PopCount(p.own & centre_files) > PopCount(p.enemy & centre_files)) {
    AddPair(score, 2, 2);
    attack[2] += 1;
  }

  // 9. Weak pawns.
  work.pawns[C].far_blocked_pawns = RelSet<C>(far_blocked);
  // far_blocked is relative, so RelSet<C> (the mapping used to read the sets in) stores it in the
  // orientation of the other pawn fields. weak_pawns is built from already board-oriented fields.
  work.pawns[C].weak_pawns = work.pawns[C].isolated_pawns | work.pawns[C].backward_pawns;
}

// A majority of C counts more when the enemy king stands on the other wing (files a–d against
// e–h). Otherwise only a four-file majority facing three pawns scores. Both cases also feed
// wing_attack and the signed phase_scaled_bonus; e.g. white's king-away majority adds 12 and
// black's subtracts 12.
template <int C>
PackedScore MajorityAndKingsFor(EvaluationWorkArea& work, const BOARD& board) {
  PackedScore score = PACKED_ZERO;
  const int sign = C == WHITE ? 1 : -1;
  const int majority_side = C == WHITE ? 1 : 2;
  const bool enemy_king_on_king_side = (board.sides[C ^ 1].king_square & 7) >= 4;
  for (int wing = 0; wing < 2; ++wing) {
    const WingMajority& m = work.wing_majority[wing];
    if (m.side != majority_side) continue;
    // The queen-side majority weighs more with the enemy king on the other wing.
    const bool king_away = wing == 0 ? enemy_king_on_king_side : !enemy_king_on_king_side;
    if (king_away) {
      AddPair(score, 7, 20);
      work.wing_attack[C][wing] += 2;
      work.phase_scaled_bonus += sign * 12;
    } else if (m.files_held == 4 && m.opposing_pawns == 3) {
      AddPair(score, 14, 5);
      work.wing_attack[C][wing] += 5;
      work.phase_scaled_bonus += sign * 20;
    }
  }
  return score;
}

// Penalises unmoved d- and e-pawns with anything in front of them. It also penalises an unmoved
// c-pawn behind an own piece on c3, most when the d4 pawn is rammed by an enemy pawn on d5.
template <int C>
PackedScore BlockedCentreFor(EvaluationWorkArea& work, const BOARD& board) {
  PackedScore score = PACKED_ZERO;
  const SquareSet own_pawns = RelSet<C>(board.sides[C].pawns);
  const SquareSet occupied = RelSet<C>(board.occupancy);
  const SquareSet own_pieces = RelSet<C>(board.sides[C].all) & ~own_pawns;
  for (const int sq : {D2, E2}) {
    if ((own_pawns & Bit(sq)) && (occupied & Bit(sq + 8))) {
      AddPair(score, -28, -18);
      work.wing_attack[C][2] -= 6;
      work.wing_defence[C][2] -= 4;
    }
  }
  if ((own_pawns & Bit(C2)) && (own_pieces & Bit(C3))) {
    if ((own_pawns & Bit(D4)) && (RelSet<C>(board.sides[C ^ 1].pawns) & Bit(D5))) {
      AddPair(score, -25, -25);
      work.wing_attack[C][2] -= 4;
    } else {
      AddPair(score, -10, -8);
      work.wing_attack[C][2] -= 2;
    }
  }
  return score;
}

// Tests board-oriented sets at RelSquare<C>(D4), so only an isolated, non-doubled pawn on C's own
// d4 counts.
template <int C>
bool HasIsolatedCentrePawn(const EvaluationWorkArea& work) {
  const PawnFields& f = work.pawns[C];
  return ((f.isolated_pawns & ~f.doubled_pawns) & Bit(RelSquare<C>(D4))) != 0;
}

template <int C>
PackedScore IsolatedCentrePawnFor(EvaluationWorkArea& work, const BOARD& board) {
  PackedScore score = PACKED_ZERO;
  const int s = board.material_signature;
  int mg, eg;
  if (s >= 59) {
    mg = 25, eg = 0;
  } else if (s >= 49) {
    mg = 10, eg = -6;
  } else if (s >= 39) {
    mg = 0, eg = 0;
  } else if (s >= 29) {
    mg = -4, eg = -12;
  } else {
    mg = -16, eg = -18;
  }
  AddPair(score, mg, eg);
  const SquareSet bishops = RelSet<C>(board.sides[C].bishops) & DARK_SQUARES;
  if (bishops) {
    const SquareSet seeing = RelSet<C>(board.BishopAttacks(RelSquare<C>(D4))) & bishops;
    if (seeing) {
      AddPair(score, -2, 0);
      work.wing_defence[C][2] += 2;
    } else {
      AddPair(score, 1, 0);
      work.wing_defence[C][2] += 1;
    }
  }
  if (RelSet<C>(board.sides[C].rooks) & (Bit(D1) | Bit(D2) | Bit(D3))) {
    AddPair(score, 6, 6);
    work.wing_defence[C][2] += 2;
  }
  return score;
}

// Scores one front passer, with its real square mapped into C's view. An own rook behind it adds
// (5, 5). An enemy rook on its file costs (-2, -4) from behind and (0, -2) otherwise.
template <int C>
PackedScore PassedPawnFileFor(EvaluationWorkArea& work, const BOARD& board, int real_square) {
  PackedScore score = PACKED_ZERO;
  const int p = RelSquare<C>(real_square);
  const int file = p & 7;
  const SquareSet below = Below(p);
  if (RelSet<C>(board.sides[C].rooks) & below) AddPair(score, 5, 5);
  const SquareSet enemy_rooks = RelSet<C>(board.sides[C ^ 1].rooks) & FileSet(file);
  if (enemy_rooks) {
    if (enemy_rooks & below)
      AddPair(score, -2, -4);
    else
      AddPair(score, 0, -2);
  }
  const int rank = p >> 3;
  // Passers stand on rank indexes 1..6, so p + 8 is still on the board; it is mapped back before
  // indexing board.squares.
  const int ahead = RelSquare<C>(p + 8);
  const int code = board.squares[ahead];
  // Only an enemy blocker counts: a positive code counts against black's passer, a negative one
  // against white's. Its absolute code picks BLOCKADER_WEIGHT in eighths; e.g. a knight in front
  // of a rank-5 passer costs 30 * 8 / 8 = 30 and 28.
  if (code != 0 && (code > 0) == (C == BLACK)) {
    const int weight = BLOCKADER_WEIGHT[code > 0 ? code : -code];
    AddPair(score, -(BLOCKADE[rank][0] * weight / 8), -(BLOCKADE[rank][1] * weight / 8));
    work.wing_defence[C ^ 1][W1[file]] += 2;
  } else if (code == 0 && rank >= 4) {
    // An empty front square helps only from rank index 4 onward.
    AddPair(score, 8, 6);
    work.wing_attack[C][W1[file]] += 1;
  }
  return score;
}

}  // namespace

// Adds into pawn_score and endgame_pawn_score rather than overwriting them, so the caller must set
// them up first. The end-game total is narrowed to 16 bits.
void PawnStructureAnalysis(EvaluationWorkArea& work, const BOARD& board,
                           const std::int16_t* mg_table, const std::int16_t* eg_table) {
  PackedScore white = PACKED_ZERO, black = PACKED_ZERO;
  int white_eg = 0, black_eg = 0;
  AnalyseColour<WHITE>(work, board, mg_table, eg_table, white, white_eg);
  AnalyseColour<BLACK>(work, board, mg_table, eg_table, black, black_eg);
  work.pawn_score = PackedAdd(work.pawn_score, PackedSubtract(white, black));
  work.endgame_pawn_score = std::int16_t(work.endgame_pawn_score + white_eg - black_eg);
}

PackedScore MajorityAndKingsTerm(EvaluationWorkArea& work, const BOARD& board) {
  return PackedSubtract(MajorityAndKingsFor<WHITE>(work, board),
                        MajorityAndKingsFor<BLACK>(work, board));
}

PackedScore BlockedCentreTerm(EvaluationWorkArea& work, const BOARD& board) {
  return PackedSubtract(BlockedCentreFor<WHITE>(work, board), BlockedCentreFor<BLACK>(work, board));
}

// When both colours hold an isolated d-pawn, the scores cancel and only both centre defence
// counters fall by 6.
PackedScore IsolatedCentrePawnTerm(EvaluationWorkArea& work, const BOARD& board) {
  const bool white = HasIsolatedCentrePawn<WHITE>(work);
  const bool black = HasIsolatedCentrePawn<BLACK>(work);
  if (white && black) {
    work.wing_defence[WHITE][2] -= 6;
    work.wing_defence[BLACK][2] -= 6;
    return PACKED_ZERO;
  }
  if (white) return IsolatedCentrePawnFor<WHITE>(work, board);
  // Black's term is scored from black's view and negated into white's.
  if (black) return PackedSubtract(PACKED_ZERO, IsolatedCentrePawnFor<BLACK>(work, board));
  return PACKED_ZERO;
}

PackedScore PassedPawnFileTerm(EvaluationWorkArea& work, const BOARD& board, int colour,
                               int square) {
  return colour == WHITE ? PassedPawnFileFor<WHITE>(work, board, square)
                         : PassedPawnFileFor<BLACK>(work, board, square);
}

// Every front passer of each colour adds one PassedPawnFileTerm; black's are subtracted.
PackedScore PawnStructureDynamic(EvaluationWorkArea& work, const BOARD& board) {
  PackedScore score = MajorityAndKingsTerm(work, board);
  score = PackedAdd(score, BlockedCentreTerm(work, board));
  score = PackedAdd(score, IsolatedCentrePawnTerm(work, board));
  for (SquareSet passers = work.pawns[WHITE].passer_squares; passers;)
    score = PackedAdd(score, PassedPawnFileTerm(work, board, WHITE, PopLowestSquare(passers)));
  for (SquareSet passers = work.pawns[BLACK].passer_squares; passers;)
    score = PackedSubtract(score, PassedPawnFileTerm(work, board, BLACK, PopLowestSquare(passers)));
  return score;
}

}  // namespace ZoraxEvaluation
