// The static evaluation of one search worker: a bound test on the static
// score of the side to move, and the exact score by bisection over such tests.
#pragma once

#include <memory>

#include "board/board.h"
#include "evaluation/evaluation_hash_table.h"
#include "evaluation/evaluation_work_area.h"
#include "evaluation/evaluator_state.h"
#include "evaluation/pawn_hash_table.h"
#include "evaluation/position_type.h"

namespace ZoraxEvaluation {

// Bounds at or beyond this magnitude are answered without evaluating: a
// static score never reaches it and always reaches its negation.
constexpr int STATIC_SCORE_LIMIT = 31767;
// Static scores saturate at +-STATIC_SCORE_MAX: a position far ahead in
// material (valid positions may hold dozens of queens) scores no more than
// that, and its colour mirror no less than its negation.
constexpr int STATIC_SCORE_MAX = STATIC_SCORE_LIMIT - 1;

// The score limited to -STATIC_SCORE_MAX..STATIC_SCORE_MAX.
constexpr int SaturateStaticScore(int score) {
  return score > STATIC_SCORE_MAX ? STATIC_SCORE_MAX
                                  : (score < -STATIC_SCORE_MAX ? -STATIC_SCORE_MAX : score);
}

class Evaluator {
 public:
  // Works on the worker's two caches, which it does not own. Both trackers
  // reset, draw score and phase override 0.
  Evaluator(PAWN_HASH_TABLE* pawn_table, EVALUATION_HASH_TABLE* eval_table);
  ~Evaluator();
  Evaluator(const Evaluator&) = delete;
  Evaluator& operator=(const Evaluator&) = delete;

  // The bound test: a result >= bound exactly when the static score of the
  // side to move reaches the bound. Often the exact score; may be the bound
  // (reached) or bound - 1 (not reached) when a cache or an estimate decides.
  // Exact scores are saturated (SaturateStaticScore).
  // type must be the classifier's answer for the board (never ptInvalid).
  int Evaluate(const BOARD& board, int bound, PositionType type);
  // The exact static score by bisection over bound tests.
  int EvaluateExact(const BOARD& board, PositionType type);
  // Starts loading the pawn-cache slot that an evaluation of the board under
  // the type will read (a hint only).
  void PrefetchPawnEntry(const BOARD& board, PositionType type) const {
    state_->pawn_table->Prefetch(board.Current().pawn_key, type);
  }

  EvaluatorState& State() { return *state_; }
  const EvaluatorState& State() const { return *state_; }

 private:
  // The pawn step: the pawn cache, or the pawn lists and passed pawns.
  void AnalysePawns(const BOARD& board, PositionType type);
  // The evaluator of the type; sets lazy when it answered early.
  int Dispatch(const BOARD& board, int bound, PositionType type, bool& lazy);

  std::unique_ptr<EvaluatorState> state_;
  EvaluationWorkArea work_;
};

// An evaluator with a minimum-size pawn and evaluation cache of its own, for
// one command or the serial search. The evaluator goes first, then the
// evaluation table, then the pawn table.
class EvaluatorWithOwnTables {
 public:
  EvaluatorWithOwnTables();

  Evaluator& GetEvaluator() { return evaluator_; }
  EvaluatorState& State() { return evaluator_.State(); }
  PAWN_HASH_TABLE& PawnTable() { return pawn_table_; }
  EVALUATION_HASH_TABLE& EvaluationTable() { return eval_table_; }

  int Evaluate(const BOARD& board, int bound, PositionType type) {
    return evaluator_.Evaluate(board, bound, type);
  }
  int EvaluateExact(const BOARD& board, PositionType type) {
    return evaluator_.EvaluateExact(board, type);
  }

 private:
  PAWN_HASH_TABLE pawn_table_;
  EVALUATION_HASH_TABLE eval_table_;
  Evaluator evaluator_;
};

// The exact evaluation of ptForceMateEndgame, side to move's view, saturated.
int EvaluateForceMate(const BOARD& board);

}  // namespace ZoraxEvaluation
