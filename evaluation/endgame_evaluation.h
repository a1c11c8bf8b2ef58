// The endgame evaluators: every position type except the opening, the middle
// game and the forced mates, with plain integer scores computed from white's
// point of view and returned for the side to move.
//
// The evaluators need a cleared work area after the pawn step (pawn lists
// and passed pawns, or a pawn-cache hit). Those with a bound and a lazy flag
// return, with the flag set, the bound when their estimate decides that the
// score reaches it and bound - 1 when it decides that it stays below.
#pragma once

#include "board/board.h"
#include "evaluation/endgame_piece_terms.h"
#include "evaluation/evaluation_work_area.h"
#include "evaluation/evaluator_state.h"
#include "evaluation/position_type.h"

namespace ZoraxEvaluation {

// ptMixedEndgame, the minor-piece and piece-against-pawns types,
// ptQueen_vs_Rook, ptUnknownEndgame; the base of the rook and queen endings.
int EvaluateEndgame(EvaluatorState& state, EvaluationWorkArea& work, const BOARD& board,
                    PositionType type, int bound, bool& lazy);
int EvaluateRookEndgame(EvaluatorState& state, EvaluationWorkArea& work, const BOARD& board,
                        int bound, bool& lazy);
int EvaluateQueenEndgame(EvaluatorState& state, EvaluationWorkArea& work, const BOARD& board,
                         int bound, bool& lazy);
int EvaluatePawnEndgame(EvaluatorState& state, EvaluationWorkArea& work, const BOARD& board,
                        int bound, bool& lazy);
// One side has knights and no pawns; always exact.
int EvaluateKnightVsPawns(EvaluatorState& state, EvaluationWorkArea& work, const BOARD& board);

// True when the endgame evaluator of the type answers the position by an
// exact rule alone, before any pawn-structure analysis: the opposite-bishops
// wrong-rook-pawn draw and the rook ending of one rook each with one pawn.
// The pawn data of such an evaluation must not enter the pawn cache.
bool AnsweredWithoutPawnAnalysis(const BOARD& board, PositionType type);

// The terms, each white's view.

// The front passers: fills passer_squares and passer_ranks (rank index from
// the pawn's own side) and scores rank, rooks on the file, blockade and kings.
int EvaluatePassedPawnsEndgame(EvaluationWorkArea& work, const BOARD& board);
// The endgame pawn structure (analysed here on a pawn-cache miss) plus the
// majority bonus.
int EvaluatePawnEndgameTerm(EvaluationWorkArea& work, const BOARD& board);
// Both colours' knights, and knights far from pawns on both wings. The
// knights enter the piece list.
int EvaluateKnightsEndgame(EvaluationWorkArea& work, const BOARD& board, PieceList& list);
// King centralisation, and the king shelter against major pieces.
int EvaluateKingActivity(EvaluationWorkArea& work, const BOARD& board);
// Control of the squares in front of the front passers. Needs every attack
// of both colours in attacked_squares.
int PasserSquareControl(const EvaluationWorkArea& work, const BOARD& board);

}  // namespace ZoraxEvaluation
