// Corrections of the endgame score for material configurations that are
// known to be drawish or special: the final scaling, the wrong-rook-pawn
// draw, rook against a minor piece, the material-imbalance table and the
// mating-material predicate. Scores are white's view unless stated.
#pragma once

#include <utility>

#include "board/board.h"
#include "evaluation/endgame_piece_terms.h"
#include "evaluation/evaluation_work_area.h"

namespace ZoraxEvaluation {

// The last step of the general endgame evaluator: scales the score s by the
// stronger side's pawns, opposite-coloured bishops, a bishop with the wrong
// rook pawn, and compresses a rook-against-minor score towards 0.
int EndgameScaling(int s, const BOARD& board, const EvaluationWorkArea& work, bool opposite_bishops,
                   bool rook_vs_minor, int passer_race);

// True when the position is a known draw of rook pawns whose promotion
// square the bishops of their side cannot control.
bool WrongRookPawnBishopTest(const BOARD& board);

// Rook side `rook_colour` a rook up for a minor piece: (value from the rook
// side's view, drawish flag). Needs the bishop attack table of the bishop terms.
std::pair<int, bool> RookVsMinorTerm(const EvaluationWorkArea& work, const BOARD& board,
                                     int rook_colour, const PieceAttackTable& attacks);

// RookVsMinorTerm for the colour that is a rook up for a minor piece, white's
// view (the flag kept); (0, false) when neither colour is.
std::pair<int, bool> RookVsMinorDispatch(const EvaluationWorkArea& work, const BOARD& board,
                                         const PieceAttackTable& attacks);

// Minor pieces against pawns, two minor pieces against a rook and the like.
int MaterialImbalanceTerm(const BOARD& board);

// The side has a pawn, a rook or a queen, more than two minor pieces, or two
// minor pieces of which at least one is a bishop.
bool HasMatingMaterial(const SideSet& side);

}  // namespace ZoraxEvaluation
