// Mop-up terms of the forced-mate endings: drive the weaker king to the edge
// and into the right corner, bring the stronger king and pieces close, and
// count the weaker side's stray or undefended men in the stronger side's
// favour. Results are from the stronger side's view (LoneKingTerm: from the
// view of the side named first).
#pragma once

#include "board/board.h"

namespace ZoraxEvaluation {

// A decisive material difference (at least 500).
int MopUpWinningTerm(int strong, int weak, const BOARD& board);
// A smaller difference; never negative.
int MopUpModestTerm(int strong, int weak, const BOARD& board);
// How well side x presses side y's king.
int LoneKingTerm(int x, int y, const BOARD& board);
// King, bishop and knight against the bare king: the corner of the bishop's colour.
int KbnCornerValue(int strong_king, int weak_king, int bishop);
// Level material, white's view, without the side-to-move bonus.
int ForceMateBalancedTerm(const BOARD& board);

// Centre table of the mop-up terms (king square value).
int MopUpCentreValue(int square);

}  // namespace ZoraxEvaluation
