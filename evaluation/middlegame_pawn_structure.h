// The pawn-structure score of the opening and middle-game types: the cached
// analysis of the pawns alone and the uncached part that depends on pieces
// and kings.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "evaluation/evaluation_work_area.h"
#include "evaluation/packed_score.h"

namespace ZoraxEvaluation {

// On a pawn-cache miss: adds to pawn_score, endgame_pawn_score and
// wing_counters, fills far_blocked_pawns and weak_pawns. Needs the pawn sets
// (ComputePawnMaps) and the front passers (EvaluatePassedPawnsBase).
// mg_table / eg_table: the pawn square tables of the position type.
void PawnStructureAnalysis(EvaluationWorkArea& work, const BOARD& board,
                           const std::int16_t* mg_table, const std::int16_t* eg_table);

// The uncached pawn terms, white's view: majorities against the kings,
// blocked centre pawns, the isolated d-pawn and every front passer's file.
// Writes wing_attack / wing_defence and phase_scaled_bonus.
PackedScore PawnStructureDynamic(EvaluationWorkArea& work, const BOARD& board);

// The parts of PawnStructureDynamic, each white's view.
PackedScore MajorityAndKingsTerm(EvaluationWorkArea& work, const BOARD& board);
PackedScore BlockedCentreTerm(EvaluationWorkArea& work, const BOARD& board);
PackedScore IsolatedCentrePawnTerm(EvaluationWorkArea& work, const BOARD& board);
// The front passer of the colour on the square, from that colour's view.
PackedScore PassedPawnFileTerm(EvaluationWorkArea& work, const BOARD& board, int colour,
                               int square);

}  // namespace ZoraxEvaluation
