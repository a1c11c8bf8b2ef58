#include "search/score_window.h"

#include <algorithm>
#include <cstdlib>

namespace ZoraxSearch {

std::int32_t ClassifyAgainstWindow(std::int32_t value, const ScoreWindow& window) {
  if (window.low >= value) return FAIL_LOW_VALUE;
  if (value < window.high) return value;
  return FAIL_HIGH_VALUE;
}

ScoreWindow IntersectWindows(const ScoreWindow& a, const ScoreWindow& b) {
  return ScoreWindow{std::max(a.low, b.low), std::min(a.high, b.high)};
}

int NextTestValue(int score, int contempt, int margin) {
  // 1. Mate in one cannot be beaten.
  if (score == 32766) return 32767;
  // 2. Away from the draw score and from mate scores the margin applies.
  if ((score <= 31766 && score > contempt + 1) || (score >= -31766 && score < contempt - 1))
    score += margin;
  // 3. Mate scores above 31766 come in steps of two.
  int t = score + 1;
  if (score > 31766 && (t & 1) != 0) t = score + 2;
  // 4. Below -31767 one more, whatever the parity.
  if (t < -31767) t += 1;
  return t;
}

int AspirationDelta(int score) {
  return std::abs(score) / 8 + 25;
}

int AspirationTest(int score, int value) {
  const int delta = AspirationDelta(score);
  if (score + delta < value) return 2;
  if (score - delta > value) return 1;
  return 0;
}

std::uint64_t PerSecond(std::uint64_t count, std::uint64_t milliseconds) {
  if (milliseconds < 1000) return count;
  return count / milliseconds * 1000;
}

}  // namespace ZoraxSearch
