// The pawn-structure score of the endgame types: one plain score (white's
// view) computed from the pawn sets on a pawn-cache miss, and the majority
// bonus that depends on the kings and is computed in every evaluation.
#pragma once

#include "board/board.h"
#include "evaluation/evaluation_work_area.h"

namespace ZoraxEvaluation {

// On a pawn-cache miss only: adds to endgame_pawn_score and fills
// far_blocked_pawns and weak_pawns of both colours. Needs the pawn sets
// (ComputePawnMaps) and the front passers (passer_squares).
void AnalyseEndgamePawns(EvaluationWorkArea& work, const BOARD& board);

// The wing majorities against the kings' wings, white's view.
int MajorityBonus(const EvaluationWorkArea& work, const BOARD& board);

}  // namespace ZoraxEvaluation
