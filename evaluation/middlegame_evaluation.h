// The opening and middle-game evaluators and their terms that are not piece
// terms.
//
// Both evaluators build one packed score from white's point of view out of a
// cheap lazy estimate and the full list of terms, blend its halves by the
// game phase, teach the lazy tracker how far the estimate was off, and
// return the score for the side to move.
#pragma once

#include "board/board.h"
#include "evaluation/evaluation_work_area.h"
#include "evaluation/evaluator_state.h"
#include "evaluation/packed_score.h"
#include "evaluation/position_type.h"

namespace ZoraxEvaluation {

// The evaluators of ptOpening and ptMiddlegame. Need a cleared work area
// after the pawn step (pawn lists and passed pawns, or a pawn-cache hit).
// Return the score for the side to move, or - with `lazy` set - the bound
// when the estimate decides that the score reaches it and bound - 1 when it
// decides that it stays below.
int EvaluateOpening(EvaluatorState& state, EvaluationWorkArea& work, const BOARD& board, int bound,
                    bool& lazy);
int EvaluateMiddlegame(EvaluatorState& state, EvaluationWorkArea& work, const BOARD& board,
                       int bound, bool& lazy);

// The terms, each white's view.

// Minor pieces against pawns, two minor pieces against a rook and the like.
PackedScore MaterialImbalance(const EvaluationWorkArea& work, const BOARD& board);
// The most advanced passed pawn of each file by rank and file; fills
// passer_squares and passer_ranks (rank index counted from the pawn's own
// side, 1 = second rank).
PackedScore EvaluatePassedPawnsBase(EvaluationWorkArea& work, const BOARD& board);
// The pawn structure: the cached analysis (run here on a pawn-cache miss,
// with the square tables of the type) with its wing counters added into the
// work area, plus the uncached dynamic part.
PackedScore EvaluatePawnStructure(EvaluationWorkArea& work, const BOARD& board, PositionType type);
// Undeveloped minor pieces, fianchetto holes and the tempo of the side to move.
PackedScore EvaluateDevelopment(EvaluationWorkArea& work, const BOARD& board);
// EvaluateDevelopment plus the knights-before-pawns patterns of the opening.
PackedScore EvaluateOpeningStructure(EvaluationWorkArea& work, const BOARD& board);
// Space (attacked squares), play on the wings and piece placement.
PackedScore EvaluateSpaceAndWings(EvaluationWorkArea& work, const BOARD& board);
// The end-game-growing bonuses scaled by the game phase.
PackedScore PhaseScaledBonus(EvaluationWorkArea& work, const BOARD& board);
// Castling, shelter and storm of both kings, scaled by material and phase.
PackedScore EvaluateKingSafety(EvaluationWorkArea& work, const BOARD& board);
// Safe squares of the knights in the knight lists.
PackedScore EvaluateKnightMobility(EvaluationWorkArea& work, const BOARD& board);
// A pawn down (or up) against the wing-attack balance.
PackedScore PawnCountCompensation(const EvaluationWorkArea& work, const BOARD& board);

}  // namespace ZoraxEvaluation
