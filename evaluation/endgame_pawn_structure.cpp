/*
 * Scores both colours' endgame pawn structure, each from its own relative view, and adds white
 * minus black to endgame_pawn_score. It reads the pawn sets already in the work area and writes
 * far_blocked_pawns and weak_pawns back for each colour. MajorityBonus is separate: it rates the
 * wing majorities against the wings the kings stand on and is not stored.
 */
#include "evaluation/endgame_pawn_structure.h"

#include "evaluation/relative_view.h"

namespace ZoraxEvaluation {

using ZoraxBasic::HighestSquare;
using ZoraxBasic::LowestSquare;
using ZoraxBasic::PopLowestSquare;

namespace {

// clang-format off
// Pawn square value, white's view (rank 1 first; ranks 1 and 8 unused).
constexpr int PAWN_SQUARE_VALUE[64] = {
   0,  0,  0,  0,  0,  0,  0,  0,
   0,  4,  4,  3,  3,  4,  4,  0,
   0,  4,  4,  3,  3,  4,  4,  0,
   3,  6,  6,  5,  5,  6,  6,  3,
   6,  8,  8,  7,  7,  8,  8,  6,
   9, 11, 11, 10, 10, 11, 11,  9,
  17, 18, 18, 18, 18, 18, 18, 17,
   0,  0,  0,  0,  0,  0,  0,  0};
// clang-format on

// Phalanx and defended-pawn bonus by rank index, for edge (a, h) and inner files.
constexpr int PHALANX_EDGE[8] = {0, 2, 2, 3, 7, 10, 0, 0};
constexpr int PHALANX_INNER[8] = {0, 3, 3, 4, 7, 10, 0, 0};
constexpr int DEFENDED_EDGE[8] = {0, 0, 3, 5, 3, 3, 0, 0};
constexpr int DEFENDED_INNER[8] = {0, 0, 4, 3, 3, 3, 0, 0};

// By obstacle distance 1..5.
constexpr int HOME_BACKWARD_PENALTY[6] = {0, 4, 14, 15, 15, 16};
// Paid by an isolated doubled file, indexed by the obstacle distance of its front pawn. With
// nothing ahead the penalty is 48.
constexpr int DOUBLED_ISOLATED_PENALTY[6] = {0, 40, 42, 44, 44, 44};
// Defended passer: file factor a..h and value by rank index 2..6.
constexpr int DEFENDED_PASSER_FILE_FACTOR[8] = {7, 8, 8, 8, 8, 8, 8, 7};
constexpr int DEFENDED_PASSER_RANK_VALUE[7] = {0, 0, 3, 10, 30, 55, 90};
// Connected passers by the higher rank index 1..6, and by the rank difference.
constexpr int CONNECTED_PASSERS_VALUE[7] = {0, 39, 40, 45, 54, 75, 118};
// Indexed by the rank difference of the pair. Two passers on rank index 5 give 10 * 75 / 8 = 93.
constexpr int CONNECTED_CLOSENESS[8] = {10, 9, 7, 5, 3, 2, 0, 0};
// Majority pawn by rank index 2..5.
constexpr int MAJORITY_PAWN_VALUE[6] = {0, 0, 2, 7, 10, 12};

inline SquareSet Above(int sq) {
  // The squares above sq on its file. Squares on the top rank return 0, because a shift of 64 or
  // more is undefined.
  return sq >= 56 ? 0 : FILE_A_SET << (sq + 8);
}

// One colour's share of the analysis, from its own view (relative squares).
template <int C>
int AnalyseColour(EvaluationWorkArea& work, const BOARD& board) {
  const PawnFields& pf = work.pawns[C];
  const SquareSet own = RelSet<C>(board.sides[C].pawns);
  const SquareSet enemy = RelSet<C>(board.sides[C ^ 1].pawns);
  const SquareSet passed = RelSet<C>(pf.passed_pawns);
  const SquareSet passers = RelSet<C>(pf.passer_squares);
  const SquareSet defended = RelSet<C>(pf.defended_pawns);
  const SquareSet phalanx = RelSet<C>(pf.phalanx_pawns);
  const SquareSet doubled = RelSet<C>(pf.doubled_pawns);
  const SquareSet isolated = RelSet<C>(pf.isolated_pawns);
  const SquareSet backward = RelSet<C>(pf.backward_pawns);
  const SquareSet home_backward = RelSet<C>(pf.home_backward_pawns);
  const SquareSet own_attacks = RelSet<C>(pf.pawn_attacks);
  const SquareSet stacked_or_rammed = RelSet<C>(work.stacked_or_rammed);
  int score = 0;
  // Zero means no own defended pawn or enemy pawn ahead on the file.
  std::int8_t obstacle[64] = {};
  SquareSet far_blocked = 0;

  // 1. Per pawn.
  for (SquareSet pawns = own; pawns;) {
    const int s = PopLowestSquare(pawns);
    const int file = s & 7, rank = s >> 3;
    const bool edge = file == 0 || file == 7;
    score += PAWN_SQUARE_VALUE[s];
    const SquareSet ahead = Above(s) & (defended | enemy);
    // The rank distance to the nearest such obstacle. A pawn on rank index 2 with an enemy pawn on
    // rank index 5 gets d = 3.
    const int d = ahead ? (LowestSquare(ahead) >> 3) - rank : 0;
    obstacle[s] = static_cast<std::int8_t>(d);
    if (d) far_blocked |= Bit(s);
    if (backward & Bit(s)) {
      if (home_backward & Bit(s))
        score -= d ? HOME_BACKWARD_PENALTY[d] : 20;
      else
        score -= d ? 8 : 10;
    }
    // Pawns that are not isolated, or are doubled, may earn phalanx and defended bonuses, but
    // front passers get neither. A single isolated pawn costs 14, or 10 when something stands
    // ahead.
    if (!(isolated & Bit(s)) || (doubled & Bit(s))) {
      if (!(passers & Bit(s))) {
        if (phalanx & Bit(s)) score += edge ? PHALANX_EDGE[rank] : PHALANX_INNER[rank];
        if (own_attacks & Bit(s)) score += edge ? DEFENDED_EDGE[rank] : DEFENDED_INNER[rank];
      }
    } else {
      score -= d ? 10 : 14;
    }
  }

  // 3. Per file.
  for (int f = 0; f < 8; ++f) {
    const SquareSet on_file = own & FileSet(f);
    const int count = pf.file_pawn_counts[f];
    const bool file_isolated = (isolated & FileSet(f)) != 0;
    // With three or more pawns on a file the front pawn's obstacle picks 65 or 70, and 85 or 90
    // when the file is isolated.
    if (count >= 3) {
      const int d = obstacle[HighestSquare(on_file)];
      score -= file_isolated ? (d ? 85 : 90) : (d ? 65 : 70);
    } else if (count == 2) {
      if (!file_isolated) {
        score -= 18;
      } else {
        const int d = obstacle[HighestSquare(on_file)];
        score -= d ? DOUBLED_ISOLATED_PENALTY[d] : 48;
      }
    }
    const SquareSet passer = passers & FileSet(f);
    // Applies when DownAttacks of the front passer meets an own pawn that is not itself passed. A
    // d-file passer on rank index 4 earns 8 * 30 / 8 = 30.
    if (passer && (DownAttacks(passer) & own & ~passed)) {
      const int r = LowestSquare(passer) >> 3;
      score += DEFENDED_PASSER_FILE_FACTOR[f] * DEFENDED_PASSER_RANK_VALUE[r] / 8;
    }
  }

  // 4. Connected passers on neighbouring files.
  ForEachConnectedPasserPair(passers, [&score](int, int hi, int lo) {
    score += CONNECTED_CLOSENESS[hi - lo] * CONNECTED_PASSERS_VALUE[hi] / 8;
  });

  // 5. Pawn chains: the defenders of every defended pawn.
  for (SquareSet chain = defended; chain;) {
    const int s = PopLowestSquare(chain);
    const int file = s & 7;
    const SquareSet defenders[2] = {file > 0 ? Bit(s - 9) & own : 0,
                                    file < 7 ? Bit(s - 7) & own : 0};
    for (int side = 0; side < 2; ++side) {
      if (!defenders[side]) continue;
      const int t = LowestSquare(defenders[side]);
      const bool on_edge = (t & 7) == (side == 0 ? 0 : 7);
      // Each diagonal defender costs 4 when it is on an inner file and is itself neither defended
      // nor in a phalanx; any other defender earns 2.
      score += (!on_edge && !(defended & Bit(t)) && !(phalanx & Bit(t))) ? -4 : 2;
    }
  }

  // 6. Wing majorities.
  const int majority_side = C == WHITE ? 1 : 2;
  for (int wing = 0; wing < 2; ++wing) {
    if (work.wing_majority[wing].side != majority_side) continue;
    score += 17;
    const SquareSet area = (wing == 0 ? FilesSet(0, 3) : FilesSet(4, 7)) & RanksSet(2, 5);
    // Each wing held adds 17, plus a value for every non-passed pawn on rank indices 2..5 of that
    // wing. Stacked, rammed or backward pawns lose 8.
    for (SquareSet pawns = own & area & ~passed; pawns;) {
      const int s = PopLowestSquare(pawns);
      score += MAJORITY_PAWN_VALUE[s >> 3];
      if ((stacked_or_rammed | backward) & Bit(s)) score -= 8;
    }
  }

  // 7. Weak pawns.
  work.pawns[C].far_blocked_pawns = RelSet<C>(far_blocked);
  // Built from the real sets, so it needs no conversion.
  work.pawns[C].weak_pawns = pf.isolated_pawns | pf.backward_pawns;
  return score;
}

bool OnKingSide(int king_square) {
  return (king_square & 7) >= 4;
}

}  // namespace

void AnalyseEndgamePawns(EvaluationWorkArea& work, const BOARD& board) {
  const int white = AnalyseColour<WHITE>(work, board);
  const int black = AnalyseColour<BLACK>(work, board);
  // Adds to the value already present rather than replacing it, stored in 16 bits.
  work.endgame_pawn_score = static_cast<std::int16_t>(work.endgame_pawn_score + white - black);
}

int MajorityBonus(const EvaluationWorkArea& work, const BOARD& board) {
  const bool white_king_side = OnKingSide(board.sides[WHITE].king_square);
  const bool black_king_side = OnKingSide(board.sides[BLACK].king_square);
  int bonus = 0;
  // 1. Queen side: the majority counts most when the enemy king is away on the king side.
  const WingMajority& queen_side = work.wing_majority[QUEEN_SIDE_MAJORITY];
  const bool queen_four_three = queen_side.files_held == 4 && queen_side.opposing_pawns == 3;
  // For a white queen-side majority with the black king on the king side this gives 18. Otherwise
  // it gives 14 when four files are held against three opposing pawns, and 0 in any other case.
  if (queen_side.side == 1)
    bonus += black_king_side ? 18 : (queen_four_three ? 14 : 0);
  else if (queen_side.side == 2)
    bonus -= white_king_side ? 18 : (queen_four_three ? 14 : 0);
  // 2. King side: likewise with the enemy king away on the queen side.
  const WingMajority& king_side = work.wing_majority[KING_SIDE_MAJORITY];
  const bool king_four_three = king_side.files_held == 4 && king_side.opposing_pawns == 3;
  if (king_side.side == 1)
    bonus += !black_king_side ? 18 : (king_four_three ? 14 : 0);
  else if (king_side.side == 2)
    bonus -= !white_king_side ? 18 : (king_four_three ? 14 : 0);
  return bonus;
}

}  // namespace ZoraxEvaluation
