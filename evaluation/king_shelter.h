// King shelter and pawn storm of the opening and middle-game evaluation: how
// well a king's pawns and minor pieces cover it, how far enemy pawns have
// advanced against it, the corner-king cases, and the two danger factors per
// king that the phase blend and the king-safety term read.
//
// Every score is a packed pair from the point of view of the king's own side.
#pragma once

#include "board/board.h"
#include "evaluation/evaluation_work_area.h"
#include "evaluation/packed_score.h"

namespace ZoraxEvaluation {

// Shelter and storm of the white (black) king as if it stood on square q.
// Writes the king's king_safety fields. q is never a c- or f-file square of
// the king's first two ranks (KingShelterAverage replaces those).
PackedScore WhiteKingShelterStorm(EvaluationWorkArea& work, const BOARD& board, int q);
PackedScore BlackKingShelterStorm(EvaluationWorkArea& work, const BOARD& board, int q);

using ShelterFunction = PackedScore (*)(EvaluationWorkArea&, const BOARD&, int);

// f(q), except for a king on the c- or f-file of its first two ranks, which
// blends its two neighbours 1 : 3 (the b- resp. g-file square weighing 3 and
// leaving its danger data in the work area).
PackedScore KingShelterAverage(EvaluationWorkArea& work, const BOARD& board, int q,
                               ShelterFunction f);

// The corner-king cases on the king's real square, then both danger factors
// recomputed from the king's current weights.
PackedScore WhiteKingTrappedRookAndFactors(EvaluationWorkArea& work, const BOARD& board);
PackedScore BlackKingTrappedRookAndFactors(EvaluationWorkArea& work, const BOARD& board);

// Danger from weak cover (1 when cover_weight < -9, 0 when > 4) and from
// attackers (1 when attack_weight >= 30, 0 when < -4), computed in double
// precision.
float CoverFactor(int cover_weight);
float AttackFactor(int attack_weight);

}  // namespace ZoraxEvaluation
