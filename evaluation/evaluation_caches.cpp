#include "evaluation/evaluation_caches.h"

#include "evaluation/evaluation_hash_table.h"
#include "evaluation/evaluation_work_area.h"
#include "evaluation/evaluator_state.h"
#include "evaluation/pawn_hash_table.h"

namespace ZoraxEvaluation {

void StoreCaches(EvaluatorState& state, const EvaluationWorkArea& work, const BOARD& board,
                 PositionType type, int score) {
  // 1. The pawn entry, unless it came from the pawn cache.
  if (type != ptForceMateEndgame && !work.pawn_entry_hit)
    state.pawn_table->Store(PackPawnEntry(work, board.Current().pawn_key, type));
  // 2. The final score, kept to its low 16 bits.
  state.eval_table->Store(EvaluationHashEntry{board.Key(), static_cast<std::int16_t>(score)});
}

}  // namespace ZoraxEvaluation
