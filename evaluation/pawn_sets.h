// The pawn sets of the evaluation work area: pawn lists, passed pawns, file
// counts, advance spans and their attacks, isolated and backward pawns, wing
// majorities and the closedness of the structure.
//
// Every builder works on (board, work area) and fills the fields its name
// gives. On a pawn-cache miss the pawn step runs BuildPassedPawns; after the
// always-computed pawn maps (ComputePawnMaps) the remaining six run in the
// order spans, span attacks, isolated, backward, majorities, closedness.
// CountPawnFiles runs in every evaluation.
#pragma once

#include "board/board.h"
#include "evaluation/evaluation_work_area.h"

namespace ZoraxEvaluation {

// Lists each colour's pawn squares in ascending order, unless the colour's
// list is already filled (pawn_count not 0) or it has no pawns.
void ListPawnSquares(const BOARD& board, EvaluationWorkArea& work);

// Lists the pawns, then marks the passed pawns of each colour with their count.
void BuildPassedPawns(const BOARD& board, EvaluationWorkArea& work);

// file_pawn_counts and doubled_pawns of both colours.
void CountPawnFiles(const BOARD& board, EvaluationWorkArea& work);

// The squares each colour's pawns can walk to unhindered. Needs pawn_controlled.
void BuildAdvanceSpans(const BOARD& board, EvaluationWorkArea& work);

// The squares attacked from the pawns and their advance spans.
void BuildSpanAttacks(const BOARD& board, EvaluationWorkArea& work);

void BuildIsolatedPawns(const BOARD& board, EvaluationWorkArea& work);

// backward_pawns and home_backward_pawns. Needs span_attacks, phalanx_pawns
// and pawn_controlled.
void BuildBackwardPawns(const BOARD& board, EvaluationWorkArea& work);

// The queen-side and king-side majority records.
void BuildWingMajorities(const BOARD& board, EvaluationWorkArea& work);

// closedness, 1..15. Needs stacked_or_rammed.
void ComputeClosedness(const BOARD& board, EvaluationWorkArea& work);

}  // namespace ZoraxEvaluation
