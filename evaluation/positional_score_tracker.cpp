#include "evaluation/positional_score_tracker.h"

#include <algorithm>
#include <cstdlib>

namespace ZoraxEvaluation {

const std::uint16_t PositionalScoreTracker::DEFAULT_MAXIMA[POSITION_TYPE_COUNT - 1] = {
    285,   // ptOpening
    275,   // ptMiddlegame
    300,   // ptMixedEndgame
    300,   // ptRookEndgame
    300,   // ptQueenEndgame
    400,   // ptKnight_vs_Knight
    400,   // ptKnight_vs_Bishop
    400,   // ptSameColorBishops
    400,   // ptOppositeBishops
    400,   // ptRook_vs_MinorPiece
    500,   // ptQueen_vs_Rook
    600,   // ptKnight_vs_Pawns
    600,   // ptBishop_vs_Pawns
    600,   // ptRook_vs_Pawns
    1000,  // ptQueen_vs_Pawns
    3000,  // ptPawnEndgame
    5000,  // ptForceMateEndgame
    700,   // ptUnknownEndgame
};

std::ostream& operator<<(std::ostream& out, const PositionalScoreWindow& window) {
  return out << "PositionalScoreWindow{" << window.low << ", " << window.high << "}";
}

void PositionalScoreTracker::Entry::Sample(int value) {
  const int magnitude = std::min(std::abs(value), 0xffff);
  const std::uint16_t v = static_cast<std::uint16_t>(magnitude);
  const int c = count;
  const int slot = c / 8;
  if (c % 8 != 0) {
    maxima[slot] = std::max(maxima[slot], v);
    count = static_cast<std::uint8_t>((c + 1) % 32);
  } else {
    // The first sample of a group restarts its slot.
    maxima[slot] = v;
    count = static_cast<std::uint8_t>(c + 1);
  }
}

int PositionalScoreTracker::Entry::GetMargin() const {
  const int m = *std::max_element(maxima, maxima + 4);
  return m + m / 4;
}

PositionalScoreWindow PositionalScoreTracker::Entry::GetWindow() const {
  // A margin beyond the 16-bit window is limited rather than wrapped.
  const int margin = std::min(GetMargin(), 32767);
  return {static_cast<std::int16_t>(-margin), static_cast<std::int16_t>(margin)};
}

void PositionalScoreTracker::Reset() {
  for (Entry& entry : entries) entry = Entry{};
  requests = 0;
  for (int type = 0; type < POSITION_TYPE_COUNT - 1; ++type)
    entries[type].Sample(DEFAULT_MAXIMA[type]);
}

void PositionalScoreTracker::Update(const BOARD& /*board*/, PositionType type, int value) {
  entries[type].Sample(value);
}

}  // namespace ZoraxEvaluation
