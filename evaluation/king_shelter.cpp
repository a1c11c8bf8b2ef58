/*
 * Scores a king's pawn shelter and the enemy pawn storm in a colour-relative view, where the
 * king's side always plays up the board, as packed pairs from the king's side. ShelterStorm starts
 * an attack weight and a cover weight from the wing counters in the work area. It adjusts them by
 * the pawns and minor pieces on the king's files, then stores both weights, their factors and the
 * attacker set in the king's king_safety fields. KingShelterAverage blends two such calls for c-
 * and f-file kings. TrappedRookAndFactors reads and adjusts the weights ShelterStorm left, so it
 * has to run after the shelter call for the same king.
 */
#include "evaluation/king_shelter.h"

#include <algorithm>

#include "board/evaluation_attacks.h"
#include "evaluation/relative_view.h"

namespace ZoraxEvaluation {

using ZoraxBasic::HighestSquare;
using ZoraxBasic::LowestSquare;
using ZoraxBasic::PopCount;
using ZoraxBasic::PopLowestSquare;

namespace {

// By the number of the king's files without an enemy pawn, 0..3 (subtracted).
constexpr int OPEN_FILE_PENALTY[4][2] = {{-12, -6}, {6, 0}, {12, 6}, {18, 9}};
// Added to the attack weight by the same count; with no king file free of enemy pawns the weight
// drops by 6.
constexpr int OPEN_FILE_ATTACK_WEIGHT[4] = {-6, 4, 9, 13};
// By the rank number (1..8) of the storm pawn, used for ranks 2..5.
constexpr int STORM_PAWN_PENALTY[9][2] = {{0, 0}, {0, 0}, {0, 0}, {12, 6}, {13, 5},
                                          {8, 3}, {0, 0}, {0, 0}, {0, 0}};
// Attack weight by the same rank number; rank 2 adds nothing here, just as its penalty is zero.
constexpr int STORM_ATTACK_WEIGHT[9] = {0, 0, 0, 8, 7, 4, 0, 0, 0};
// By the distance in ranks from the storm pawn down to the nearest contact.
constexpr int STORM_CONTACT_PENALTY[3][2] = {{12, 4}, {8, 3}, {5, 1}};
// Attack weight by the same capped distance 0..2; an own pawn attack on the storm pawn's own
// square counts as distance 0.
constexpr int STORM_CONTACT_WEIGHT[3] = {12, 10, 8};

// The two long diagonals and the two diagonals through the b- and g-file squares of the first
// rank, in the relative view; step 7 looks for an own bishop on them.
constexpr SquareSet DIAGONAL_A1_H8 = 0x8040201008040201ull;
constexpr SquareSet DIAGONAL_H1_A8 = 0x0102040810204080ull;
constexpr SquareSet DIAGONAL_G1_A7 =
    Bit(G1) | Bit(F2) | Bit(E3) | Bit(D4) | Bit(C5) | Bit(B6) | Bit(A7);
constexpr SquareSet DIAGONAL_B1_H7 =
    Bit(B1) | Bit(C2) | Bit(D3) | Bit(E4) | Bit(F5) | Bit(G6) | Bit(H7);

// Works on relative squares: q is the real square turned to the king's view and every set is
// flipped the same way. aw and cw start from the enemy's wing attack and the own wing defence
// counters, change with each feature below, and end up in ks with their factors. Each call
// overwrites the king's king_safety fields, so a caller comparing two squares must copy them
// between calls.
template <int C>
PackedScore ShelterStorm(EvaluationWorkArea& work, const BOARD& board, const int real_q) {
  KingSafetyFields& ks = work.king_safety[C];
  const SideSet& own = board.sides[C];
  const SquareSet own_pawns = RelSet<C>(own.pawns);
  const SquareSet enemy_pawns = RelSet<C>(board.sides[C ^ 1].pawns);
  const SquareSet enemy_men = RelSet<C>(board.sides[C ^ 1].all);
  const SquareSet own_knights = RelSet<C>(own.knights);
  const SquareSet own_bishops = RelSet<C>(own.bishops);
  const SquareSet occupied = RelSet<C>(board.occupancy);
  PackedScore score = PACKED_ZERO;
  int aw = 0, cw = 0;
  int q = RelSquare<C>(real_q);

  // 1.
  ks.open_rank2_files = 0;
  ks.open_rank3_files = 0;
  const int d2 = work.wing_defence[C][2];
  const int a0 = work.wing_attack[C ^ 1][0], a1 = work.wing_attack[C ^ 1][1],
            a2 = work.wing_attack[C ^ 1][2];

  // (q >> 3) is the relative rank index, so 2 or more means the third rank or beyond; such a king
  // takes the attack of all three enemy wing counters plus 10 and a flat -200, -120.
  if ((q >> 3) >= 2) {
    // 2. A king beyond its second rank has no shelter.
    aw = a0 + a1 + a2 + 10;
    cw = d2;
    AddPair(score, -200, -120);
  } else {
    // 3.
    const int q_file = q & 7;
    // An a- or b-file king takes the enemy queen-side attack (index 0) plus a quarter of index 2,
    // and the own queen-side defence plus half of index 2; g- and h-file kings use index 1.
    // Example: a0 = 20, a2 = 10 gives aw = 2 + 20 = 22.
    if (q_file <= 1) {
      aw = a2 / 4 + a0;
      cw = d2 / 2 + work.wing_defence[C][0];
      AddPair(score, 2, 2);
    } else if (q_file >= 6) {
      aw = a2 / 4 + a1;
      cw = d2 / 2 + work.wing_defence[C][1];
      AddPair(score, 2, 6);
    } else {
      // d- and e-file (the c- and f-file squares never come here).
      aw = a0 + a1 + a2;
      cw = d2;
      AddPair(score, -80, -55);
    }
    // 4.
    if (board_tables.distance[own.king_square][real_q] > 1) {
      aw += 8;
      cw -= 4;
    }
    // 5.
    const bool on_rank_2 = (q >> 3) == 1;
    // A king on rank 2 is scored from its first-rank square: q moves down one rank, so step 10
    // looks for near defenders and attackers around that square. The file loop does not read q, so
    // its rank-2 and rank-3 squares stay put.
    if (on_rank_2) {
      AddPair(score, -14, -6);
      cw -= 8;
      q -= 8;
    }
    // 6. The king's files.
    const int first = std::max(q_file - 1, 0), last = std::min(q_file + 1, 7);
    // Own pawns that are both isolated and doubled and stand on the second rank; step 6 penalises
    // them beside an open fianchetto file.
    const SquareSet isolated_doubled = RelSet<C>(work.pawns[C].isolated_pawns) &
                                       RelSet<C>(work.pawns[C].doubled_pawns) & RankSet(1);
    const SquareSet phalanx = RelSet<C>(work.pawns[C].phalanx_pawns);
    const int enemy_pawnless = work.pawnless_files[C ^ 1];
    bool phalanx_on_rank_2 = false, open_fianchetto = false;
    int without_enemy_pawn = 0;
    for (int f = first; f <= last; ++f) {
      // Rank-2, rank-3 and rank-4 squares of file f; a rank-2 pawn earns 28, 20 and a rank-3 pawn
      // 22, 13, so a file with both earns both.
      const int s2 = f + 8, s3 = f + 16, s4 = f + 24;
      const bool edge = f == 0 || f == 7;
      if (own_pawns & Bit(s2)) {
        AddPair(score, 28, 20);
        if (phalanx & Bit(s2)) phalanx_on_rank_2 = true;
      } else {
        ks.open_rank2_files++;
        if (enemy_men & Bit(s2)) aw += 4;
        // Minor pieces count as cover on an empty rank-2 or rank-3 square only off the a- and
        // h-files.
        if (!edge && (own_knights & Bit(s2))) {
          AddPair(score, 6, 3);
          cw += 2;
        }
        if (!edge && (own_bishops & Bit(s2))) {
          AddPair(score, 5, 2);
          cw += 2;
        }
      }
      if (own_pawns & Bit(s3)) {
        AddPair(score, 22, 13);
      } else {
        ks.open_rank3_files++;
        if (enemy_men & Bit(s3)) aw += 4;
        if (!edge && (own_knights & Bit(s3))) {
          AddPair(score, 4, 2);
          cw += 2;
        }
        if (!edge && (own_bishops & Bit(s3))) {
          AddPair(score, 2, 0);
          cw += 2;
        }
      }
      // A file with neither a rank-2 nor a rank-3 pawn: a pawn on rank 4 softens the loss to -12,
      // -10 and cw - 6, against -14, -12 and cw - 10.
      if (!(own_pawns & (Bit(s2) | Bit(s3)))) {
        if (own_pawns & Bit(s4)) {
          AddPair(score, -12, -10);
          cw -= 6;
        } else {
          AddPair(score, -14, -12);
          cw -= 10;
        }
        // An emptied b- or g-file opens the fianchetto; an isolated doubled rank-2 pawn on a
        // neighbouring file costs a further -25, -18.
        if (f == 1 || f == 6) {
          open_fianchetto = true;
          const SquareSet neighbours = (f > 0 ? FileSet(f - 1) : 0) | (f < 7 ? FileSet(f + 1) : 0);
          if (isolated_doubled & neighbours) {
            AddPair(score, -25, -18);
            cw -= 10;
          }
        }
      }
      if (enemy_pawnless & (1 << f)) without_enemy_pawn++;
    }

    // 7.
    AddPair(score, -OPEN_FILE_PENALTY[without_enemy_pawn][0],
            -OPEN_FILE_PENALTY[without_enemy_pawn][1]);
    // The first table is subtracted: with no king file free of enemy pawns the shelter gains 12, 6
    // and aw drops 6; with three such files it loses 18, 9 and aw gains 13.
    aw += OPEN_FILE_ATTACK_WEIGHT[without_enemy_pawn];
    int u = ks.open_rank2_files;
    // A rank-2 king stands on one of these rank-2 squares itself, so when every king file is open
    // there the rank-3 count decides. Example: king g2, pawns f3 g3 h3 and none on rank 2 gives u
    // = 0 and the full 26, 15.
    if (on_rank_2 && ks.open_rank2_files == last - first + 1) u = ks.open_rank3_files;
    if (u == 0) {
      AddPair(score, 26, 15);
      cw += 14;
    } else if (u == 1) {
      // One open rank-2 file: an open fianchetto file scores worst. A corner king with no pawn on
      // the three nearest long-diagonal squares and no own bishop on that diagonal comes next. A
      // king off the b- and g-files, or one on them whose short diagonal holds an own pawn or
      // bishop, gains, most with a rank-2 phalanx pawn. Every other case loses 3, 2.
      if (open_fianchetto) {
        AddPair(score, -30, -20);
        cw -= 10;
      } else if ((q_file == 0 && !(own_pawns & (Bit(B2) | Bit(C3) | Bit(D4))) &&
                  !(own_bishops & DIAGONAL_A1_H8)) ||
                 (q_file == 7 && !(own_pawns & (Bit(G2) | Bit(F3) | Bit(E4))) &&
                  !(own_bishops & DIAGONAL_H1_A8))) {
        AddPair(score, -6, -4);
        cw -= 6;
      } else if ((q_file != 1 && q_file != 6) ||
                 (q_file == 6 && ((own_pawns & (Bit(F2) | Bit(E3) | Bit(D4))) ||
                                  (own_bishops & DIAGONAL_G1_A7))) ||
                 (q_file == 1 && ((own_pawns & (Bit(C2) | Bit(D3) | Bit(E4))) ||
                                  (own_bishops & DIAGONAL_B1_H7)))) {
        if (phalanx_on_rank_2) {
          AddPair(score, 26, 15);
          cw += 14;
        } else {
          AddPair(score, 10, 3);
          cw += 8;
        }
      } else {
        AddPair(score, -3, -2);
        cw -= 4;
      }
    } else if (u == 2) {
      // Two open files cost less while the b2 pawn (queen side) or g2 pawn (king side) still
      // stands.
      if ((q_file <= 1 && (own_pawns & Bit(B2))) || (q_file >= 6 && (own_pawns & Bit(G2)))) {
        AddPair(score, -8, -5);
        cw -= 7;
      } else {
        AddPair(score, -12, -7);
        cw -= 9;
      }
    } else {
      AddPair(score, -25, -20);
      cw -= 16;
    }

    // 8. Pawn storm against a king on a wing.
    if (q_file <= 1 || q_file >= 6) {
      const SquareSet own_attacks = RelSet<C>(work.pawns[C].pawn_attacks);
      for (int f = first; f <= last; ++f) {
        // Enemy pawns on ranks 2..5 of file f; the lowest one is nearest the king. Example: a pawn
        // on g5 is rank 5, costing 13, 5 and adding 7 to aw.
        const SquareSet storm = enemy_pawns & FileSet(f) & RanksSet(1, 4);
        if (!storm) continue;
        const int sp = LowestSquare(storm);
        const int rank = (sp >> 3) + 1;
        AddPair(score, -STORM_PAWN_PENALTY[rank][0], -STORM_PAWN_PENALTY[rank][1]);
        aw += STORM_ATTACK_WEIGHT[rank];
        // Own pawns and own pawn attacks on file f at or below the storm pawn; the highest one is
        // the contact nearest to it.
        const SquareSet contact =
            (own_pawns | own_attacks) & FileSet(f) & ((Bit(sp) - 1) | Bit(sp));
        if (contact) {
          const int t = HighestSquare(contact);
          // An own pawn as nearest contact earns 10, 2; otherwise the rank gap to the nearest
          // guarded square sets the penalty. Example: storm pawn g5, own pawn attack on g3 gives
          // min(4 - 2, 2) = 2, so 5, 1 and aw + 8.
          if (own_pawns & Bit(t)) {
            AddPair(score, 10, 2);
            aw -= 4;
          } else {
            const int distance = std::min((sp >> 3) - (t >> 3), 2);
            AddPair(score, -STORM_CONTACT_PENALTY[distance][0],
                    -STORM_CONTACT_PENALTY[distance][1]);
            aw += STORM_CONTACT_WEIGHT[distance];
          }
        }
        // A second enemy pawn on the same rank, one file to the right; file 7 is left out, so sp +
        // 1 never wraps to the next rank.
        if ((f == 0 || f == 1 || f == 5 || f == 6) && (enemy_pawns & Bit(sp + 1))) {
          AddPair(score, -16, -5);
          aw += 6;
        }
        // sp is at most on rank 5, so sp + 8 stays on the board; an occupied square there gives
        // back 8, 4.
        if (occupied & Bit(sp + 8)) {
          AddPair(score, 8, 4);
          aw -= 2;
        }
      }
    }
  }

  // 9. Danger factors.
  ks.attack_weight = std::int16_t(aw);
  ks.cover_weight = std::int16_t(cw);
  ks.cover_factor = CoverFactor(cw);
  ks.attack_factor = AttackFactor(aw);

  // 10. The pieces near the king and the attackers.
  const int shelter_square = RelSquare<C>(q);
  ks.near_defenders = SideAttackMask(board, C, shelter_square);
  ks.king_attackers = 0;
  // The attacker scan needs attack_factor above 0.5, which from AttackFactor's polynomial means
  // attack_weight 12 or more (11 gives about 0.491, 12 about 0.532). near_defenders uses the real
  // square of q, shifted to rank 1 for a rank-2 king. Each attacker costs 16 in both halves.
  if (ks.attack_factor > 0.5f) {
    const int enemy_king = board.sides[C ^ 1].king_square;
    ks.king_attackers = KingAttackers(
        board, C ^ 1, shelter_square, SideAttackMask(board, C ^ 1, enemy_king), ks.near_defenders,
        work.pawns[C].pawn_attacks, work.pieces[C].minor_attacks, work.pieces[C].attacked_squares);
    const int n = PopCount(ks.king_attackers);
    AddPair(score, -16 * n, -16 * n);
  }
  return score;
}

// Looks at the king's real square, not the shelter square, and changes the score only for a
// relative a1, b1, g1 or h1 king. Both factors are rewritten from the current weights in every
// case.
template <int C>
PackedScore TrappedRookAndFactors(EvaluationWorkArea& work, const BOARD& board) {
  KingSafetyFields& ks = work.king_safety[C];
  PackedScore score = PACKED_ZERO;
  const int k = RelSquare<C>(board.sides[C].king_square);
  if (k == A1 || k == B1 || k == G1 || k == H1) {
    const SquareSet own_pawns = RelSet<C>(board.sides[C].pawns);
    const SquareSet enemy_pawns = RelSet<C>(board.sides[C ^ 1].pawns);
    // Flight squares are the king's neighbours on the second rank that hold no own pawn.
    const SquareSet flight = board_tables.king_attacks[k] & RankSet(1) & ~own_pawns;
    if (!flight) {
      // 2. No flight square on the second rank: a back-rank check?
      SquareSet back_rank;
      // First-rank squares beyond the king's neighbour: c1..h1 for a1, d1..h1 for b1, a1..e1 for
      // g1 and a1..f1 for h1.
      switch (k) {
        case A1:
          back_rank = FilesSet(2, 7) & RankSet(0);
          break;
        case B1:
          back_rank = FilesSet(3, 7) & RankSet(0);
          break;
        case G1:
          back_rank = FilesSet(0, 4) & RankSet(0);
          break;
        default:
          back_rank = FilesSet(0, 5) & RankSet(0);
          break;
      }
      const SideSet& enemy = board.sides[C ^ 1];
      const SquareSet heavy = enemy.rooks | enemy.queens;
      bool checked = false;
      // Each such square the enemy attacks is turned back to its real square and checked for an
      // enemy rook or queen among its attackers; the first hit ends the scan.
      for (SquareSet s = back_rank & RelSet<C>(work.pieces[C ^ 1].attacked_squares); s;) {
        if (board.AttackersOf(RelSquare<C>(PopLowestSquare(s))) & heavy) {
          checked = true;
          break;
        }
      }
      if (checked) {
        AddPair(score, -12, -6);
        ks.cover_weight = std::int16_t(ks.cover_weight - 6);
      }
    } else if (flight == Bit(k + 8) && (enemy_pawns & Bit(k + 8)) &&
               !(UpAttacks(Bit(k + 8)) & enemy_pawns)) {
      // 3. The only flight square holds an undefended enemy pawn.
      AddPair(score, 240, 200);
      ks.attack_weight = std::int16_t(ks.attack_weight - 10);
      ks.cover_weight = std::int16_t(ks.cover_weight + 2);
    }
  }
  // 4.
  ks.cover_factor = CoverFactor(ks.cover_weight);
  ks.attack_factor = AttackFactor(ks.attack_weight);
  return score;
}

// Halves divided with truncation towards zero.
PackedScore Blend13(PackedScore one, PackedScore three) {
  // Example: middle-game halves 10 and -20 give (10 - 60) / 4 = -12.
  const int mg = (MiddlegameHalf(one) + 3 * MiddlegameHalf(three)) / 4;
  const int eg = (EndgameHalf(one) + 3 * EndgameHalf(three)) / 4;
  return PackScore(mg, eg);
}

}  // namespace

// A clamped quadratic in the cover weight: 0 gives about 0.172, -9 about 0.484 and 4 about 0.033;
// weights below -9 go straight to 1.
float CoverFactor(int cover_weight) {
  if (cover_weight < -9) return 1.0f;
  if (cover_weight > 4) return 0.0f;
  const double c = cover_weight;
  const double v = -0.0347771834536 * c - 0.0000171074236 * c * c + 0.172185814;
  return float(std::clamp(v, 0.0, 1.0));
}

// A clamped cubic in the attack weight: 0 gives about 0.071, 10 about 0.451 and 20 about 0.837.
float AttackFactor(int attack_weight) {
  if (attack_weight >= 30) return 1.0f;
  if (attack_weight < -4) return 0.0f;
  const double a = attack_weight;
  const double v = 0.0337458699134167 * a + 0.0006210098320527342 * a * a -
                   0.000019645048633650176 * a * a * a + 0.07126673933070571;
  return float(std::clamp(v, 0.0, 1.0));
}

PackedScore WhiteKingShelterStorm(EvaluationWorkArea& work, const BOARD& board, int q) {
  return ShelterStorm<WHITE>(work, board, q);
}

PackedScore BlackKingShelterStorm(EvaluationWorkArea& work, const BOARD& board, int q) {
  return ShelterStorm<BLACK>(work, board, q);
}

// The blended cases call f twice, and each call overwrites the king's king_safety fields. The
// square weighing 3 (the b- or g-file one) is therefore scored second, so its data stays in place.
// The other neighbour is a d- or e-file square, which ShelterStorm scores as a centre king.
PackedScore KingShelterAverage(EvaluationWorkArea& work, const BOARD& board, int q,
                               ShelterFunction f) {
  // The king's colour follows from its shelter function.
  const bool black = f == &BlackKingShelterStorm;
  const int relative_rank = black ? 7 - (q >> 3) : q >> 3;
  const int file = q & 7;
  // Only relative ranks 0 and 1 on the c- or f-file are blended; every other square goes straight
  // to f.
  if (relative_rank > 1 || (file != 2 && file != 5)) return f(work, board, q);
  if (file == 2) {
    const PackedScore right = f(work, board, q + 1);
    return Blend13(right, f(work, board, q - 1));
  }
  const PackedScore left = f(work, board, q - 1);
  return Blend13(left, f(work, board, q + 1));
}

PackedScore WhiteKingTrappedRookAndFactors(EvaluationWorkArea& work, const BOARD& board) {
  return TrappedRookAndFactors<WHITE>(work, board);
}

PackedScore BlackKingTrappedRookAndFactors(EvaluationWorkArea& work, const BOARD& board) {
  return TrappedRookAndFactors<BLACK>(work, board);
}

}  // namespace ZoraxEvaluation
