/*
 * Runs the static evaluation as a bound test: hopeless or certain bounds are answered at once,
 * forced mates are scored directly, and the evaluation cache is consulted before the work area is
 * cleared, the pawn data loaded or built, and the evaluator of the position type called. Only
 * exact answers, those not marked lazy, are saturated, cached and fed to the futility tracker.
 * EvaluateExact recovers the exact score by bisecting over bound tests.
 */
#include "evaluation/evaluator.h"

#include <cstdlib>

#include "evaluation/endgame_evaluation.h"
#include "evaluation/evaluation_caches.h"
#include "evaluation/middlegame_evaluation.h"
#include "evaluation/mop_up.h"
#include "evaluation/pawn_sets.h"
#include "foundation/os_dependent.h"

namespace ZoraxEvaluation {

Evaluator::Evaluator(PAWN_HASH_TABLE* pawn_table, EVALUATION_HASH_TABLE* eval_table)
    : state_(new EvaluatorState(pawn_table, eval_table)) {}

Evaluator::~Evaluator() = default;

int Evaluator::Evaluate(const BOARD& board, int bound, PositionType type) {
  CHECKED_ASSERT(type != ptInvalid, "Evaluate needs the position type of the board");
  // 1. Mate-range bounds, and bounds that every saturated score reaches.
  if (bound >= STATIC_SCORE_LIMIT) return bound - 1;
  if (bound <= -STATIC_SCORE_MAX) return bound;
  // 2. Forced mates are exact without any cache.
  if (type == ptForceMateEndgame) return EvaluateForceMate(board);
  // 3. The evaluation cache.
  switch (state_->eval_table->Probe(board.Key(), bound)) {
    case EVAL_AT_LEAST:
      return bound;
    case EVAL_BELOW:
      return bound - 1;
    default:
      break;
  }
  // 4.
  work_.Clear();
  // 5.
  AnalysePawns(board, type);
  // 6.
  bool lazy = false;
  int score = Dispatch(board, bound, type, lazy);
  if (!lazy) score = SaturateStaticScore(score);
  // 7. Only an exact score is learnt and cached. An exact rule that answered
  // before the pawn analysis leaves no pawn entry behind.
  if (!lazy) {
    if (AnsweredWithoutPawnAnalysis(board, type))
      state_->eval_table->Store(EvaluationHashEntry{board.Key(), static_cast<std::int16_t>(score)});
    else
      StoreCaches(*state_, work_, board, type, score);
    // The tracker receives the score minus the board's material, leaving the positional part.
    state_->futility_tracker.Update(board, type, score - board.Current().material);
  }
  // 8.
  return score;
}

int Evaluator::EvaluateExact(const BOARD& board, PositionType type) {
  int lo = -32767, hi = 32767;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    // When halving lands on lo (lo = 5, hi = 6 gives 5), hi is tested instead so every step
    // narrows the range: success sets lo = 6, failure hi = 5. The start lo = -32767 lies below
    // every saturated score, so it is always reached.
    if (mid == lo) mid = hi;
    if (Evaluate(board, mid, type) >= mid)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

void Evaluator::AnalysePawns(const BOARD& board, PositionType type) {
  if (state_->pawn_table->Probe(board.Current().pawn_key, type, work_, board.sides[WHITE].pawns,
                                board.sides[BLACK].pawns))
    return;
  BuildPassedPawns(board, work_);
}

int Evaluator::Dispatch(const BOARD& board, int bound, PositionType type, bool& lazy) {
  EvaluatorState& state = *state_;
  switch (type) {
    case ptOpening:
      return EvaluateOpening(state, work_, board, bound, lazy);
    case ptMiddlegame:
      return EvaluateMiddlegame(state, work_, board, bound, lazy);
    case ptRookEndgame:
      return EvaluateRookEndgame(state, work_, board, bound, lazy);
    case ptQueenEndgame:
      return EvaluateQueenEndgame(state, work_, board, bound, lazy);
    case ptKnight_vs_Pawns:
      // This evaluator takes no bound and leaves lazy false, so its score is always treated as
      // exact.
      return EvaluateKnightVsPawns(state, work_, board);
    case ptPawnEndgame:
      return EvaluatePawnEndgame(state, work_, board, bound, lazy);
    default:
      return EvaluateEndgame(state, work_, board, type, bound, lazy);
  }
}

// The tables are declared before evaluator_, so they exist before the evaluator takes their
// addresses and outlive it at destruction.
EvaluatorWithOwnTables::EvaluatorWithOwnTables() : evaluator_(&pawn_table_, &eval_table_) {}

int EvaluateForceMate(const BOARD& board) {
  const int a = board.Current().material;
  const int w = board.side_to_move == WHITE ? a : -a;
  const int strong = w > 0 ? WHITE : BLACK;
  int e, bonus;
  if (std::abs(a) <= 20) {
    // 1. Level material.
    e = ForceMateBalancedTerm(board);
    bonus = 3;
  } else {
    int f;
    if (std::abs(a) >= 500) {
      // 2. A decisive difference.
      f = MopUpWinningTerm(strong, strong ^ 1, board);
      bonus = 6;
    } else {
      // 3. At most one minor piece on the board cannot mate.
      if (board.material_signature < 4) return 0;
      f = MopUpModestTerm(strong, strong ^ 1, board);
      bonus = 4;
    }
    // 4.
    e = strong == WHITE ? f : -f;
  }
  // 5. The bonus favours the side to move.
  return SaturateStaticScore((board.side_to_move == WHITE ? e : -e) + bonus);
}

}  // namespace ZoraxEvaluation
