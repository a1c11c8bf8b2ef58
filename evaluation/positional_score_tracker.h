// Per position type, how large the positional part of recent scores has been:
// the futility margin of the search and the window of the lazy-exit test.
#pragma once

#include <cstdint>
#include <ostream>

#include "board/board.h"
#include "evaluation/position_type.h"

namespace ZoraxEvaluation {

// {-margin, +margin}; as one 32-bit word, low is the low half.
struct PositionalScoreWindow {
  std::int16_t low;
  std::int16_t high;
};

// Writes "PositionalScoreWindow{<low>, <high>}".
std::ostream& operator<<(std::ostream& out, const PositionalScoreWindow& window);

class PositionalScoreTracker {
 public:
  // The samples of one position type: the largest magnitude of each of the
  // last four groups of 8 samples, and the number of samples taken (0..31,
  // wrapping).
  struct Entry {
    std::uint16_t maxima[4];
    std::uint8_t count;

    // Takes one sample of the magnitude |value| (at most 65535).
    void Sample(int value);
    // m + m / 4, with m the largest of the four maxima.
    int GetMargin() const;
    // {-margin, +margin}, the margin limited to 32767.
    PositionalScoreWindow GetWindow() const;
  };

  // Default first maximum of each type; ptInvalid has none.
  static const std::uint16_t DEFAULT_MAXIMA[POSITION_TYPE_COUNT - 1];

  // Clears everything, then each type but ptInvalid takes one sample of its default.
  void Reset();

  int GetMargin(PositionType type) const { return entries[type].GetMargin(); }
  PositionalScoreWindow GetWindow(PositionType type) const { return entries[type].GetWindow(); }

  // Takes one sample of |value| for the type. The board only supplies the
  // side to move, which does not change the magnitude.
  void Update(const BOARD& board, PositionType type, int value);

  Entry entries[POSITION_TYPE_COUNT];
  // Lazy-exit tests made with this tracker (only the lazy tracker counts them).
  std::uint64_t requests;
};

}  // namespace ZoraxEvaluation
