// Test helpers of the opening and middle-game evaluation: the work area of a
// position prepared as the evaluator prepares it before its terms run.
#pragma once

#include "evaluation/evaluation_work_area.h"
#include "evaluation/game_phase.h"
#include "evaluation/middlegame_evaluation.h"
#include "evaluation/pawn_sets.h"
#include "evaluation_test_board.h"

namespace middlegame_test {

using namespace ZoraxEvaluation;

// The pawn step on a cache miss, then the maps of the evaluator's frame.
inline void Prepare(EvaluationWorkArea& work, const BOARD& board) {
  work.Clear();
  BuildPassedPawns(board, work);
  ComputeBishopPairs(work, board);
  EvaluatePassedPawnsBase(work, board);
  ListPawnSquares(board, work);
  ComputeFileFlags(work, board);
  ComputeKingWings(work, board);
  work.phase = GamePhaseValue(board);
  ComputePawnMaps(work, board);
}

struct Pair {
  int mg, eg;
  bool operator==(const Pair& o) const { return mg == o.mg && eg == o.eg; }
};

inline Pair Unpack(PackedScore p) {
  return {MiddlegameHalf(p), EndgameHalf(p)};
}

inline std::ostream& operator<<(std::ostream& out, const Pair& p) {
  return out << "(" << p.mg << ", " << p.eg << ")";
}

}  // namespace middlegame_test
