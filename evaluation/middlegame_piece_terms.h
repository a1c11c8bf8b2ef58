// Piece terms of the opening and middle game: knights, bishops, rooks and
// queens of one colour.
//
// Each term walks the colour's pieces of its kind and returns a packed score
// from that colour's view (the evaluator adds white's and subtracts
// black's). It records what the pieces attack (attacked_squares,
// minor_attacks) and where they weigh (wing_attack / wing_defence,
// phase_scaled_bonus, the knight lists) in the work area. Black's terms are
// the exact vertical mirror of white's. Call a term only when the colour has
// pieces of its kind, in the evaluator's order.
#pragma once

#include "board/board.h"
#include "evaluation/evaluation_work_area.h"
#include "evaluation/packed_score.h"

namespace ZoraxEvaluation {

// The knight terms append every knight square to the colour's knight list.
PackedScore EvaluateKnightsOpening(EvaluationWorkArea& work, const BOARD& board, int colour);
PackedScore EvaluateKnightsMiddlegame(EvaluationWorkArea& work, const BOARD& board, int colour);
PackedScore EvaluateBishops(EvaluationWorkArea& work, const BOARD& board, int colour);
// Needs both colours' minor_attacks.
PackedScore EvaluateRooks(EvaluationWorkArea& work, const BOARD& board, int colour);
// Need the enemy's attacks_before_queens.
PackedScore EvaluateQueensOpening(EvaluationWorkArea& work, const BOARD& board, int colour);
PackedScore EvaluateQueensMiddlegame(EvaluationWorkArea& work, const BOARD& board, int colour);

}  // namespace ZoraxEvaluation
