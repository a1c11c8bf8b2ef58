// Storing the results of a full evaluation in the evaluator's two caches.
#pragma once

#include "board/board.h"
#include "evaluation/position_type.h"

namespace ZoraxEvaluation {

struct EvaluationWorkArea;
struct EvaluatorState;

// After a full evaluation with the exact score (side to move's view): stores
// the pawn entry (not for ptForceMateEndgame, and not when the pawn data came
// from the pawn cache) and always the evaluation entry of the position key.
void StoreCaches(EvaluatorState& state, const EvaluationWorkArea& work, const BOARD& board,
                 PositionType type, int score);

}  // namespace ZoraxEvaluation
