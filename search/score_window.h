// Score windows and the small score helpers shared by the driver and the
// algorithms.
#pragma once

#include <cstdint>

namespace ZoraxSearch {

struct ScoreWindow {
  std::int32_t low = 0;
  std::int32_t high = 0;
};

// Answers outside a window.
inline constexpr std::int32_t FAIL_LOW_VALUE = -1000000;
inline constexpr std::int32_t FAIL_HIGH_VALUE = 1000000;

// -1000000 when value <= low, the value when below high, else +1000000.
std::int32_t ClassifyAgainstWindow(std::int32_t value, const ScoreWindow& window);
ScoreWindow IntersectWindows(const ScoreWindow& a, const ScoreWindow& b);
// The value a move must reach to beat score.
int NextTestValue(int score, int contempt, int margin);
// |score| / 8 + 25.
int AspirationDelta(int score);
// 2 above score + delta, 1 below score - delta, else 0.
int AspirationTest(int score, int value);
// count / ms * 1000, or the count itself below one second.
std::uint64_t PerSecond(std::uint64_t count, std::uint64_t milliseconds);

}  // namespace ZoraxSearch
