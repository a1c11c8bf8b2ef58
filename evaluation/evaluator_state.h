// The part of an evaluator that persists across evaluations: its caches, its
// draw score and phase override, and its two positional-score trackers.
#pragma once

#include <cstdint>

#include "evaluation/positional_score_tracker.h"

namespace ZoraxEvaluation {

class PAWN_HASH_TABLE;
class EVALUATION_HASH_TABLE;

struct EvaluatorState {
  // Both tables are the worker's; the state does not own them.
  EvaluatorState(PAWN_HASH_TABLE* pawn_table, EVALUATION_HASH_TABLE* eval_table);

  PAWN_HASH_TABLE* pawn_table;
  EVALUATION_HASH_TABLE* eval_table;
  // The limit of the endgame evaluators for a side that cannot win (white's view).
  std::int16_t draw_score;
  // Added to the game phase of the blend; >= 1000 selects the middle-game
  // half alone, <= -1000 the end-game half alone.
  std::int16_t phase_override;
  // Recent positional scores per type; the search reads its margin.
  PositionalScoreTracker futility_tracker;
  // Recent errors of the lazy estimates per type; the lazy-exit test reads its window.
  PositionalScoreTracker lazy_tracker;
};

}  // namespace ZoraxEvaluation
