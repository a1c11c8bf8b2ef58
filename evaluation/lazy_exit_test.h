// The lazy-exit test: answering a bound test from a cheap estimate when the
// estimate lies far enough from the bound, and the lazy tracker's learning.
#pragma once

#include "board/board.h"
#include "evaluation/packed_score.h"
#include "evaluation/position_type.h"

namespace ZoraxEvaluation {

struct EvaluatorState;

// Verdicts of the lazy-exit test.
constexpr int LAZY_UNDECIDED = 0;
// The score stays below the bound: the evaluator answers bound - 1.
constexpr int LAZY_BELOW = 1;
// The score reaches the bound: the evaluator answers bound.
constexpr int LAZY_REACHES = 2;

// One test of the plain estimate (white's view) against the bound (side to
// move's view), with the lazy tracker's window of the type. Every 512th
// request of the tracker is refused (LAZY_UNDECIDED), so that it keeps learning.
int LazyExitTest(EvaluatorState& state, const BOARD& board, PositionType type, int bound,
                 int estimate);

// The test of both halves of a packed estimate (white's view): the end-game
// half first, then (as a second request) the middle-game half; a verdict only
// when both agree.
int LazyExitTestBothHalves(EvaluatorState& state, const BOARD& board, PositionType type, int bound,
                           PackedScore estimate);

// The lazy tracker learns final - estimate (both white's view).
void UpdateLazyTracker(EvaluatorState& state, const BOARD& board, PositionType type, int estimate,
                       int final_score);

// The lazy tracker learns final - (end-game half) and final - (middle-game
// half) of a packed estimate (both white's view).
void UpdateLazyTrackerBothHalves(EvaluatorState& state, const BOARD& board, PositionType type,
                                 PackedScore estimate, int final_score);

}  // namespace ZoraxEvaluation
