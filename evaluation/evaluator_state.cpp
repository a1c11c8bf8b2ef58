/*
 * Binds the worker's two caches without owning them, zeroes draw score and phase override, resets
 * both trackers.
 */
#include "evaluation/evaluator_state.h"

namespace ZoraxEvaluation {

EvaluatorState::EvaluatorState(PAWN_HASH_TABLE* pawn_table, EVALUATION_HASH_TABLE* eval_table)
    : pawn_table(pawn_table), eval_table(eval_table), draw_score(0), phase_override(0) {
  futility_tracker.Reset();
  lazy_tracker.Reset();
}

}  // namespace ZoraxEvaluation
