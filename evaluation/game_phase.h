// The game phase of the middle-game evaluators and the blend of a packed
// score's two halves into one score.
#pragma once

#include "board/board.h"
#include "evaluation/packed_score.h"

namespace ZoraxEvaluation {

struct EvaluationWorkArea;
struct EvaluatorState;

constexpr int GAME_PHASE_ENTRIES = 14;

// Fills the game-phase table (entry k = clamp(c1 x + c2 x^2 + c3 x^3 + c0, 0, 1)
// with x = (13 - k) / 13). Idempotent; runs at start-up.
void InitGamePhaseTable();

// Entry k (0..13) of the game-phase table.
double GamePhaseEntry(int k);

// The material measure R: the larger side's 5 x major units + minor units,
// plus 3 when at least one queen is on the board.
int MaterialMeasure(const BOARD& board);

// The phase value of the position: entry R - 22 for R <= 35, 0 above
// (1 = little material left, 0 = full material). R is at least 22 for the
// middle-game types; a smaller R reads entry 0.
float GamePhaseValue(const BOARD& board);

// The blend of the two halves of `score` (white's view) by the game phase,
// the king danger and the closedness stored in the work area, and the
// state's phase override (>= 1000 the middle-game half alone, <= -1000 the
// end-game half alone).
int BlendPhases(const EvaluatorState& state, const EvaluationWorkArea& work, PackedScore score,
                const BOARD& board);

}  // namespace ZoraxEvaluation
