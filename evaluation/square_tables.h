// Square tables of the opening and middle-game evaluation, white's view.
//
// Every table is indexed by square (a1 = 0 .. h8 = 63); black reads the
// square mirrored vertically (square ^ 56). The pawn tables leave ranks 1
// and 8 at 0; the phalanx table covers ranks 2-6, the defended-pawn table
// ranks 3-6.
#pragma once

#include <cstdint>

namespace ZoraxEvaluation {

extern const std::int16_t kKnightOpeningMg[64];
extern const std::int16_t kKnightOpeningEg[64];
extern const std::int16_t kKnightMiddlegameMg[64];
extern const std::int16_t kKnightMiddlegameEg[64];
extern const std::int16_t kKnightWingWeight[64];
extern const std::int16_t kBishopMg[64];
extern const std::int16_t kBishopEg[64];
extern const std::int16_t kQueenOpeningMg[64];
extern const std::int16_t kQueenOpeningEg[64];
extern const std::int16_t kQueenMiddlegameMg[64];
extern const std::int16_t kQueenMiddlegameEg[64];
extern const std::int16_t kPawnOpeningMg[64];
extern const std::int16_t kPawnOpeningEg[64];
extern const std::int16_t kPawnMiddlegameMg[64];
extern const std::int16_t kPawnMiddlegameEg[64];
extern const std::int16_t kPhalanxMg[64];
extern const std::int16_t kPhalanxEg[64];
extern const std::int16_t kDefendedMg[64];
extern const std::int16_t kDefendedEg[64];

}  // namespace ZoraxEvaluation
