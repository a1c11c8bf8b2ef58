/*
 * Decides whether an evaluation can stop at a cheap estimate. Each test first counts a request in
 * the lazy tracker, which refuses every 512th. It then compares the estimate, turned to the side
 * to move's view, with the bound widened by the tracker's high window for the position type. The
 * update functions hand the tracker final minus estimate for each estimate that was tested.
 */
#include "evaluation/lazy_exit_test.h"

#include "evaluation/evaluator_state.h"

namespace ZoraxEvaluation {

namespace {

// Step 1: counts the request; every 512th (the first one included) is refused.
bool RequestRefused(EvaluatorState& state) {
  // Post-increment: requests 0, 512, 1024 and so on are refused, so the first request of a fresh
  // tracker is always refused.
  const std::uint64_t request = state.lazy_tracker.requests++;
  return request % 512 == 0;
}

// Step 3: the comparison of an estimate (white's view) with the bound (side
// to move's view) widened by the window w.
int CompareWithBound(const BOARD& board, int bound, int estimate, int w) {
  const int score = board.side_to_move == WHITE ? estimate : -estimate;
  // Example: estimate 100 with black to move becomes -100; with w = 30 and bound -200, -130 >
  // -200, so the score reaches the bound.
  if (score - w > bound) return LAZY_REACHES;
  if (score + w < bound) return LAZY_BELOW;
  return LAZY_UNDECIDED;
}

int TestOnce(EvaluatorState& state, const BOARD& board, PositionType type, int bound,
             int estimate) {
  if (RequestRefused(state)) return LAZY_UNDECIDED;
  const int w = state.lazy_tracker.GetWindow(type).high;
  return CompareWithBound(board, bound, estimate, w);
}

}  // namespace

int LazyExitTest(EvaluatorState& state, const BOARD& board, PositionType type, int bound,
                 int estimate) {
  return TestOnce(state, board, type, bound, estimate);
}

int LazyExitTestBothHalves(EvaluatorState& state, const BOARD& board, PositionType type, int bound,
                           PackedScore estimate) {
  const int endgame_verdict = TestOnce(state, board, type, bound, EndgameHalf(estimate));
  // An undecided end-game half returns at once, counting only one request; otherwise the
  // middle-game half counts a second request and may itself be refused.
  if (endgame_verdict == LAZY_UNDECIDED) return LAZY_UNDECIDED;
  const int middlegame_verdict = TestOnce(state, board, type, bound, MiddlegameHalf(estimate));
  return middlegame_verdict == endgame_verdict ? endgame_verdict : LAZY_UNDECIDED;
}

void UpdateLazyTracker(EvaluatorState& state, const BOARD& board, PositionType type, int estimate,
                       int final_score) {
  state.lazy_tracker.Update(board, type, final_score - estimate);
}

void UpdateLazyTrackerBothHalves(EvaluatorState& state, const BOARD& board, PositionType type,
                                 PackedScore estimate, int final_score) {
  state.lazy_tracker.Update(board, type, final_score - EndgameHalf(estimate));
  state.lazy_tracker.Update(board, type, final_score - MiddlegameHalf(estimate));
}

}  // namespace ZoraxEvaluation
