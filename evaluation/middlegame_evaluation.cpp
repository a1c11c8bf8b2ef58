/*
 * Computes the opening and middle-game evaluations. EvaluateRich first builds a lazy estimate from
 * material, passed pawns, imbalance and bishop pairs, and may answer bound or bound - 1 from it
 * alone. Otherwise it fills the pawn maps and the phase, then adds pawn structure, pieces, the
 * phase-specific terms, king safety, knight mobility and pawn-count compensation. Finally it
 * blends the halves and updates the lazy tracker. The terms share the work area's wing_attack and
 * wing_defence counters: many adjust them, and king shelter and PawnCountCompensation read them,
 * so the call order in EvaluateRich matters.
 */
#include "evaluation/middlegame_evaluation.h"

#include <algorithm>
#include <cmath>

#include "evaluation/game_phase.h"
#include "evaluation/king_shelter.h"
#include "evaluation/lazy_exit_test.h"
#include "evaluation/middlegame_pawn_structure.h"
#include "evaluation/middlegame_piece_terms.h"
#include "evaluation/pawn_sets.h"
#include "evaluation/relative_view.h"
#include "evaluation/square_tables.h"

namespace ZoraxEvaluation {

using ZoraxBasic::HighestSquare;
using ZoraxBasic::PopCount;
using ZoraxBasic::PopLowestSquare;

namespace {

// Passed pawns by rank index 1..6, and the file factors a..h.
constexpr int PASSER_RANK_VALUE[7][2] = {{0, 0},   {5, 10},  {7, 12},   {10, 18},
                                         {20, 30}, {46, 55}, {140, 140}};
// Multiplied in and then divided by 8, so a- and h-file passers keep 7/8 of the rank value and d-
// and e-file ones 5/8.
constexpr int PASSER_FILE_FACTOR[8] = {7, 8, 7, 5, 5, 7, 8, 7};
// Castling path occupied by n = 0..3 men (the negated value is added).
constexpr int CASTLING_PATH[4][2] = {{-8, -4}, {8, 4}, {10, 8}, {14, 12}};
// King safety scale by closedness / 2.
constexpr int KING_SAFETY_CLOSEDNESS[8] = {6, 6, 7, 8, 8, 9, 10, 11};
// Knight mobility by safe squares 0..4 (4 and more), and the centre counters.
constexpr int KNIGHT_MOBILITY[5][2] = {{-12, -6}, {-4, -2}, {4, 2}, {6, 3}, {8, 4}};
// Added to both central (index 2) wing counters of the knight's side.
constexpr int KNIGHT_MOBILITY_CENTRE[5] = {-6, -3, 0, 1, 2};

// The stored material is from the side to move's view; it is negated when black is to move.
inline int WhiteMaterial(const BOARD& board) {
  const int material = board.Current().material;
  return board.side_to_move == WHITE ? material : -material;
}

// Walks passers from the highest relative square down and clears each file after its first hit.
// Only the most advanced passer per file scores and is recorded in passer_squares (real squares)
// and passer_ranks. Example: a d-file passer on rank index 5 gives 46 * 5 / 8 = 28 and 55 * 5 / 8
// = 34.
template <int C>
PackedScore PassedPawnsBaseFor(EvaluationWorkArea& work) {
  PackedScore score = PACKED_ZERO;
  PawnFields& pf = work.pawns[C];
  pf.passer_squares = 0;
  for (SquareSet passed = RelSet<C>(pf.passed_pawns); passed;) {
    const int p = HighestSquare(passed);
    const int file = p & 7;
    const int r = p >> 3;
    passed &= ~FileSet(file);
    pf.passer_squares |= Bit(RelSquare<C>(p));
    pf.passer_ranks[file] = std::uint8_t(r);
    AddPair(score, PASSER_RANK_VALUE[r][0] * PASSER_FILE_FACTOR[file] / 8,
            PASSER_RANK_VALUE[r][1] * PASSER_FILE_FACTOR[file] / 8);
  }
  return score;
}

template <int C>
PackedScore DevelopmentFor(EvaluationWorkArea& work, const BOARD& board) {
  PackedScore score = PACKED_ZERO;
  const SideSet& own = board.sides[C];
  const SquareSet knights = RelSet<C>(own.knights), bishops = RelSet<C>(own.bishops),
                  pawns = RelSet<C>(own.pawns);
  // Index 0 goes with the queen-side minors on b1/c1 and index 1 with the king-side ones on g1/f1.
  std::int16_t* attack = work.wing_attack[C];
  std::int16_t* defence = work.wing_defence[C];
  // 1. Minor pieces still at home.
  if ((knights & Bit(B1)) && (bishops & Bit(C1))) {
    attack[0] -= 4;
    defence[0] -= 8;
    AddPair(score, -45, -18);
  }
  if ((knights & Bit(G1)) && (bishops & Bit(F1))) {
    attack[1] -= 4;
    defence[1] -= 6;
    AddPair(score, -40, -14);
  }
  // 2. A pawn on the fianchetto square with the bishop at home.
  if ((bishops & Bit(F1)) && (pawns & Bit(G3)) && !(pawns & Bit(G2)) &&
      (pawns & (Bit(F2) | Bit(H2)))) {
    defence[1] -= 4;
    AddPair(score, -14, -8);
  }
  if ((bishops & Bit(C1)) && (pawns & Bit(B3)) && !(pawns & Bit(B2)) &&
      (pawns & (Bit(A2) | Bit(C2)))) {
    defence[0] -= 3;
    AddPair(score, -8, -5);
  }
  return score;
}

template <int C>
PackedScore OpeningStructureFor(EvaluationWorkArea& work, const BOARD& board) {
  PackedScore score = PACKED_ZERO;
  const SquareSet knights = RelSet<C>(board.sides[C].knights);
  const SquareSet pawns = RelSet<C>(board.sides[C].pawns);
  const SquareSet enemy_pawns = RelSet<C>(board.sides[C ^ 1].pawns);
  // The knights must be exactly c3 and f3 (equality, so any other knight spoils it), with pawns on
  // c2 and f2. The larger penalties need e3 against d5, and then also d4 against e4.
  if (knights == (Bit(C3) | Bit(F3)) && (pawns & Bit(C2)) && (pawns & Bit(F2))) {
    work.wing_attack[C][2] -= 3;
    work.wing_defence[C][2] += 3;
    if ((pawns & Bit(E3)) && (enemy_pawns & Bit(D5))) {
      if ((pawns & Bit(D4)) && (enemy_pawns & Bit(E4)))
        AddPair(score, -43, -29);
      else
        AddPair(score, -28, -14);
    } else {
      AddPair(score, -8, -4);
    }
  }
  return score;
}

template <int C>
void WingPlayFor(EvaluationWorkArea& work, const BOARD& board) {
  std::int16_t* attack = work.wing_attack[C];
  // 2. Squares attacked in the enemy camp, per wing.
  const SquareSet attacked = RelSet<C>(work.pieces[C].attacked_squares);
  // The enemy camp on each wing: files a-c or f-h of the relative ranks 6-8.
  const SquareSet camps[2] = {FilesSet(0, 2) & RanksSet(5, 7), FilesSet(5, 7) & RanksSet(5, 7)};
  for (int wing = 0; wing < 2; ++wing) {
    const int n = PopCount(attacked & camps[wing]);
    if (n > 0) {
      // One, two, or three and more attacked squares add 4, 6 or 8. None lowers this side's wing
      // attack by 4 and raises the enemy's defence of that wing by 6.
      attack[wing] += n == 1 ? 4 : n == 2 ? 6 : 8;
    } else {
      attack[wing] -= 4;
      work.wing_defence[C ^ 1][wing] += 6;
    }
  }
  // 3. Men placed towards a wing, and men left behind on the other one.
  const SideSet& own = board.sides[C];
  const SquareSet men = RelSet<C>(own.all);
  // Men still on ranks 1-3, leaving out the king and own rooks on the third rank.
  const SquareSet home = men & ~RelSet<C>(Bit(own.king_square)) &
                         ~(RelSet<C>(own.rooks) & RankSet(2)) & RanksSet(0, 2);
  const SquareSet advanced = men & RanksSet(4, 7);
  // Example: two advanced men on files a-d and one home man on files e-h add 4 - 2 = 2 to the
  // queen-side attack.
  attack[0] += 2 * PopCount(advanced & FilesSet(0, 3)) - 2 * PopCount(home & FilesSet(4, 7));
  attack[1] += 2 * PopCount(advanced & FilesSet(4, 7)) - 2 * PopCount(home & FilesSet(0, 3));
}

// Each shelter_of call overwrites work.king_safety[C], whose attack_factor step 9 reads, so
// whichever shelter is chosen must leave its fields in place.
template <int C>
PackedScore KingSafetyFor(EvaluationWorkArea& work, const BOARD& board) {
  const ShelterFunction shelter_of = C == WHITE ? &WhiteKingShelterStorm : &BlackKingShelterStorm;
  const int castling = board.Current().castling;
  const bool king_side_right = castling & (C == WHITE ? WHITE_KING_SIDE : BLACK_KING_SIDE);
  const bool queen_side_right = castling & (C == WHITE ? WHITE_QUEEN_SIDE : BLACK_QUEEN_SIDE);
  const SquareSet enemy_attacks = RelSet<C>(work.pieces[C ^ 1].attacked_squares);
  PackedScore total = PACKED_ZERO;

  // 1. Base.
  if (king_side_right || queen_side_right) {
    AddPair(total, -175, -85);
    work.wing_attack[C][2] -= 4;
    work.wing_defence[C][2] -= 6;
  } else {
    AddPair(total, -100, -20);
  }
  // 2. Rights that the enemy does not prevent.
  const bool king_side = king_side_right && !(enemy_attacks & (Bit(F1) | Bit(G1)));
  const bool queen_side = queen_side_right && !(enemy_attacks & (Bit(B1) | Bit(C1) | Bit(D1)));

  PackedScore shelter, extra;
  // With no usable right, the real king square is scored (blended for c- and f-file kings), and
  // then the corner cases, which also recompute the danger factors.
  if (!king_side && !queen_side) {
    // 3.
    shelter = KingShelterAverage(work, board, board.sides[C].king_square, shelter_of);
    extra = C == WHITE ? WhiteKingTrappedRookAndFactors(work, board)
                       : BlackKingTrappedRookAndFactors(work, board);
  } else {
    // 4. The shelter after castling.
    bool on_king_side = king_side;
    if (king_side && queen_side) {
      // With both rights, b1 is scored first and its king_safety fields are copied, because the g1
      // call overwrites them. The queen side wins only with a strictly larger mg + eg sum, and its
      // fields are then restored.
      const PackedScore queen_side_shelter = shelter_of(work, board, RelSquare<C>(B1));
      const KingSafetyFields queen_side_data = work.king_safety[C];
      shelter = shelter_of(work, board, RelSquare<C>(G1));
      if (MiddlegameHalf(queen_side_shelter) + EndgameHalf(queen_side_shelter) >
          MiddlegameHalf(shelter) + EndgameHalf(shelter)) {
        shelter = queen_side_shelter;
        work.king_safety[C] = queen_side_data;
        on_king_side = false;
      }
    } else {
      shelter = shelter_of(work, board, RelSquare<C>(king_side ? G1 : B1));
    }
    const SquareSet path = on_king_side ? Bit(F1) | Bit(G1) : Bit(B1) | Bit(C1) | Bit(D1);
    // The occupied squares of the castling path (two on the king side, three on the queen side)
    // index CASTLING_PATH, so n stays within 0..3.
    const int n = PopCount(RelSet<C>(board.occupancy) & path);
    extra = PackScore(-CASTLING_PATH[n][0], -CASTLING_PATH[n][1]);
  }

  // 5.
  total = PackedAdd(PackedAdd(total, shelter), extra);
  int mg = MiddlegameHalf(total), eg = EndgameHalf(total);
  // 6.
  if (!board.sides[C ^ 1].queens) {
    mg = mg * 3 / 8;
    eg = eg * 3 / 8;
  }
  // 7.
  const int c = KING_SAFETY_CLOSEDNESS[std::min<int>(work.closedness, 15) / 2];
  mg = mg * c / 8;
  eg = eg * c / 8;
  // 8.
  const double scale = 1.2 - double(work.phase);
  mg = int(mg * scale + 0.5);
  eg = int(eg * scale + 0.5);
  // 9.
  if (mg < 0) {
    const double factor = std::min(double(work.king_safety[C].attack_factor) + 0.2, 1.2);
    mg = int(std::round(mg * factor));
  }
  return PackScore(mg, eg);
}

// A safe square is empty, free of enemy pawn attacks, and either unattacked by enemy pieces before
// the queens were added or guarded by an own pawn. The count is capped at 4; white adds the entry
// and black subtracts it, keeping the score in white's view.
template <int C>
void KnightMobilityFor(EvaluationWorkArea& work, const BOARD& board, PackedScore& score) {
  const SquareSet unsafe = board.occupancy | work.pawns[C ^ 1].pawn_attacks;
  const SquareSet enemy_attacks = work.pieces[C ^ 1].attacks_before_queens;
  const SquareSet own_pawn_attacks = work.pawns[C].pawn_attacks;
  const KnightList& list = work.knight_lists[C];
  for (int i = 0; i < list.count; ++i) {
    const SquareSet safe = board_tables.knight_attacks[list.squares[i]] & ~unsafe &
                           (~enemy_attacks | own_pawn_attacks);
    const int n = std::min(PopCount(safe), 4);
    if (C == WHITE)
      AddPair(score, KNIGHT_MOBILITY[n][0], KNIGHT_MOBILITY[n][1]);
    else
      AddPair(score, -KNIGHT_MOBILITY[n][0], -KNIGHT_MOBILITY[n][1]);
    work.wing_attack[C][2] += KNIGHT_MOBILITY_CENTRE[n];
    work.wing_defence[C][2] += KNIGHT_MOBILITY_CENTRE[n];
  }
}

// The frame of both evaluators.
template <bool MIDDLEGAME>
int EvaluateRich(EvaluatorState& state, EvaluationWorkArea& work, const BOARD& board, int bound,
                 bool& lazy) {
  // lazy is written only on the early exits. Those answers, like the blended result at the end,
  // are in the side to move's view.
  const PositionType type = MIDDLEGAME ? ptMiddlegame : ptOpening;
  // 1.
  ComputeBishopPairs(work, board);
  // 2. Lazy estimate.
  const int material = WhiteMaterial(board);
  // Both halves start from the same material, so each half of the lazy test compares the same
  // base.
  PackedScore estimate = PackScore(material, material);
  estimate = PackedAdd(estimate, EvaluatePassedPawnsBase(work, board));
  estimate = PackedAdd(estimate, MaterialImbalance(work, board));
  if (work.pieces[WHITE].bishop_pair) AddPair(estimate, 50, 50);
  if (work.pieces[BLACK].bishop_pair) AddPair(estimate, -50, -50);
  // 3.
  const int verdict = LazyExitTestBothHalves(state, board, type, bound, estimate);
  if (verdict == LAZY_REACHES) {
    lazy = true;
    return bound;
  }
  if (verdict == LAZY_BELOW) {
    lazy = true;
    return bound - 1;
  }
  // 4. The maps.
  ListPawnSquares(board, work);
  ComputeFileFlags(work, board);
  ComputeKingWings(work, board);
  // The phase is stored before the terms that read work.phase: king safety, PhaseScaledBonus and
  // the blend.
  work.phase = GamePhaseValue(board);
  ComputePawnMaps(work, board);
  // The knight lists are emptied before the piece terms; EvaluateKnightMobility reads them
  // afterwards.
  work.knight_lists[WHITE].count = 0;
  work.knight_lists[BLACK].count = 0;
  // 5.
  PackedScore sum = PackedAdd(estimate, EvaluatePawnStructure(work, board, type));
  // 6. Pieces.
  const SideSet& white = board.sides[WHITE];
  const SideSet& black = board.sides[BLACK];
  const auto knights = MIDDLEGAME ? &EvaluateKnightsMiddlegame : &EvaluateKnightsOpening;
  const auto queens = MIDDLEGAME ? &EvaluateQueensMiddlegame : &EvaluateQueensOpening;
  if (white.knights) sum = PackedAdd(sum, knights(work, board, WHITE));
  if (black.knights) sum = PackedSubtract(sum, knights(work, board, BLACK));
  if (white.bishops) sum = PackedAdd(sum, EvaluateBishops(work, board, WHITE));
  if (black.bishops) sum = PackedSubtract(sum, EvaluateBishops(work, board, BLACK));
  if (white.rooks) sum = PackedAdd(sum, EvaluateRooks(work, board, WHITE));
  if (black.rooks) sum = PackedSubtract(sum, EvaluateRooks(work, board, BLACK));
  // Both sides' attacked squares are snapshotted before the queen terms run; knight mobility
  // judges its safe squares against this snapshot.
  for (int c = 0; c < 2; ++c)
    work.pieces[c].attacks_before_queens = work.pieces[c].attacked_squares;
  if (white.queens) sum = PackedAdd(sum, queens(work, board, WHITE));
  if (black.queens) sum = PackedSubtract(sum, queens(work, board, BLACK));
  // 7.
  if (MIDDLEGAME) {
    sum = PackedAdd(sum, EvaluateDevelopment(work, board));
    sum = PackedAdd(sum, EvaluateSpaceAndWings(work, board));
    sum = PackedAdd(sum, PhaseScaledBonus(work, board));
  } else {
    sum = PackedAdd(sum, EvaluateOpeningStructure(work, board));
    sum = PackedAdd(sum, EvaluateSpaceAndWings(work, board));
  }
  sum = PackedAdd(sum, EvaluateKingSafety(work, board));
  sum = PackedAdd(sum, EvaluateKnightMobility(work, board));
  // 8.
  sum = PackedAdd(sum, PawnCountCompensation(work, board));
  // 9.-11.
  const int blended = BlendPhases(state, work, sum, board);
  // The tracker learns the blended score against each half of the estimate that was tested.
  UpdateLazyTrackerBothHalves(state, board, type, estimate, blended);
  return board.side_to_move == WHITE ? blended : -blended;
}

}  // namespace

int EvaluateOpening(EvaluatorState& state, EvaluationWorkArea& work, const BOARD& board, int bound,
                    bool& lazy) {
  return EvaluateRich<false>(state, work, board, bound, lazy);
}

int EvaluateMiddlegame(EvaluatorState& state, EvaluationWorkArea& work, const BOARD& board,
                       int bound, bool& lazy) {
  return EvaluateRich<true>(state, work, board, bound, lazy);
}

// 5 * dM + dm weighs a major-unit difference as five minor units; beyond plus or minus 3 the side
// ahead gets 180, 400. Example: dM = -1, dm = 6 sums to 1, so the later case gives white 180, 130.
PackedScore MaterialImbalance(const EvaluationWorkArea& /*work*/, const BOARD& board) {
  const SideSet& w = board.sides[WHITE];
  const SideSet& b = board.sides[BLACK];
  const int dm = w.minor_units - b.minor_units;
  const int dM = w.major_units - b.major_units;
  // 1. A clear surplus.
  if (5 * dM + dm > 3) return PackScore(180, 400);
  if (5 * dM + dm < -3) return PackScore(-180, -400);
  // 2. Pieces against pawns or against a rook.
  if (dM == 0 && dm == 3) return w.pawns ? PackScore(160, 160) : PackScore(-120, -120);
  if (dM == 0 && dm == -3) return b.pawns ? PackScore(-160, -160) : PackScore(120, 120);
  if (dM == -1 && dm == 6) return PackScore(180, 130);
  if (dM == -2 && dm == 9) return PackScore(100, 50);
  if (dM == 1 && dm == -6) return PackScore(-180, -130);
  if (dM == 2 && dm == -9) return PackScore(-100, -50);
  return PACKED_ZERO;
}

PackedScore EvaluatePassedPawnsBase(EvaluationWorkArea& work, const BOARD& /*board*/) {
  return PackedSubtract(PassedPawnsBaseFor<WHITE>(work), PassedPawnsBaseFor<BLACK>(work));
}

PackedScore EvaluatePawnStructure(EvaluationWorkArea& work, const BOARD& board, PositionType type) {
  // The structural analysis runs only without a pawn-entry hit; on a hit, work.pawn_score and the
  // wing counters are used as they already stand. The counters are added to the wing totals on
  // every call, and the dynamic part is always recomputed.
  if (!work.pawn_entry_hit) {
    if (type == ptOpening)
      PawnStructureAnalysis(work, board, kPawnOpeningMg, kPawnOpeningEg);
    else
      PawnStructureAnalysis(work, board, kPawnMiddlegameMg, kPawnMiddlegameEg);
  }
  for (int c = 0; c < 2; ++c) {
    for (int w = 0; w < WING_COUNT; ++w) {
      work.wing_attack[c][w] += work.wing_counters[c].attack[w];
      work.wing_defence[c][w] += work.wing_counters[c].defence[w];
    }
  }
  return PackedAdd(work.pawn_score, PawnStructureDynamic(work, board));
}

PackedScore EvaluateDevelopment(EvaluationWorkArea& work, const BOARD& board) {
  PackedScore score =
      PackedSubtract(DevelopmentFor<WHITE>(work, board), DevelopmentFor<BLACK>(work, board));
  // 3. Tempo.
  const int mover = board.side_to_move;
  // Tempo goes to the side to move's central counters and to its score.
  work.wing_attack[mover][2] += 4;
  work.wing_defence[mover][2] += 6;
  if (mover == WHITE)
    AddPair(score, 14, 6);
  else
    AddPair(score, -14, -6);
  return score;
}

PackedScore EvaluateOpeningStructure(EvaluationWorkArea& work, const BOARD& board) {
  // The opening includes the development term and, with it, the tempo.
  PackedScore score = EvaluateDevelopment(work, board);
  score = PackedAdd(score, OpeningStructureFor<WHITE>(work, board));
  return PackedSubtract(score, OpeningStructureFor<BLACK>(work, board));
}

PackedScore EvaluateSpaceAndWings(EvaluationWorkArea& work, const BOARD& board) {
  // 1. Space.
  const int a = PopCount(work.pieces[WHITE].attacked_squares);
  const int b = PopCount(work.pieces[BLACK].attacked_squares);
  // A side's bonus is 0 when the other attacks at least 20/21 as many squares, 20 when the other
  // has under 7/8, else 12. Ties go to black, whose bonus is then 0. Example: a = 40, b = 34: 714
  // < 800 and 272 < 280, so white gets 20.
  const int white_bonus = b * 21 >= a * 20 ? 0 : b * 8 < a * 7 ? 20 : 12;
  const int black_bonus = a * 21 >= b * 20 ? 0 : a * 8 < b * 7 ? 20 : 12;
  if (b < a)
    work.wing_attack[WHITE][2] += white_bonus;
  else
    work.wing_attack[BLACK][2] += black_bonus;
  // 2., 3.
  WingPlayFor<WHITE>(work, board);
  WingPlayFor<BLACK>(work, board);
  // 4.
  return PackScore(4 * (a - b), 2 * (a - b));
}

PackedScore PhaseScaledBonus(EvaluationWorkArea& work, const BOARD& board) {
  // Material is clamped to plus or minus 150, and half of it (white's view) accumulates into
  // work.phase_scaled_bonus. That total is weighted by the phase and rounded half away from zero,
  // and the middle-game half gets an eighth. Example: total 40 and phase 0.5 give 20, so 2 and 20.
  const int material = std::clamp<int>(board.Current().material, -150, 150);
  const int white_view = board.side_to_move == WHITE ? material : -material;
  work.phase_scaled_bonus = std::int16_t(work.phase_scaled_bonus + white_view / 2);
  float v = float(work.phase_scaled_bonus) * work.phase;
  v += v >= 0 ? 0.5f : -0.5f;
  const int scaled = int(v);
  return PackScore(scaled / 8, scaled);
}

PackedScore EvaluateKingSafety(EvaluationWorkArea& work, const BOARD& board) {
  // Both calls change the shared wing counters, and PawnCountCompensation reads them afterwards.
  const PackedScore white = KingSafetyFor<WHITE>(work, board);
  const PackedScore black = KingSafetyFor<BLACK>(work, board);
  return PackedSubtract(white, black);
}

PackedScore EvaluateKnightMobility(EvaluationWorkArea& work, const BOARD& board) {
  PackedScore score = PACKED_ZERO;
  KnightMobilityFor<WHITE>(work, board, score);
  KnightMobilityFor<BLACK>(work, board, score);
  return score;
}

PackedScore PawnCountCompensation(const EvaluationWorkArea& work, const BOARD& board) {
  // d is white's pawns minus black's; only a one-pawn difference is scored, judged by each side's
  // summed wing attack.
  const int d = PopCount(board.sides[WHITE].pawns) - PopCount(board.sides[BLACK].pawns);
  const int a =
      work.wing_attack[WHITE][0] + work.wing_attack[WHITE][1] + work.wing_attack[WHITE][2];
  const int b =
      work.wing_attack[BLACK][0] + work.wing_attack[BLACK][1] + work.wing_attack[BLACK][2];
  // White a pawn down: a negative white attack costs 12, 20, while a white attack over twice
  // black's and more than 20 ahead yields 10, -4. Example: a = 50, b = 20 gives 25 > 20 and 40 <
  // 50, so 10, -4.
  if (d == -1) {
    if (a < 0) return PackScore(-12, -20);
    if (a / 2 > b && b + 20 < a) return PackScore(10, -4);
    if (b + 10 < a) return PackScore(4, -13);
    return PackScore(0, -16);
  }
  if (d == 1) {
    if (b < 0) return PackScore(12, 20);
    if (b / 2 > a && a + 20 < b) return PackScore(-10, 4);
    if (a + 10 < b) return PackScore(-4, 13);
    return PackScore(0, 16);
  }
  return PACKED_ZERO;
}

}  // namespace ZoraxEvaluation
