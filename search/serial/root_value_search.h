// The root search of the serial alpha-beta search: the value of one root
// move within [L, U], found by null-window tests at a moving test value.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>

namespace ZoraxSearch {

// Writes the crossed-bounds report to the log only.
void LogCrossedBounds(int lower, int upper);

// Homes in on the value of a move with tests reaches(s) (true when the value
// is at least s), starting at s. The window [lower, upper] narrows with each
// test; a window of at most 20 points wholly on one side of the draw score
// (the contempt) is answered by its midpoint without a test.
//
// Crossed bounds (a test fails at a value an earlier test reached) are
// logged; the newer result wins: the lower bound falls back to its start and
// the search goes on. After MAX_CROSSINGS such restarts the answer is the
// start of the window, which the caller classifies as a fail low: a crossed
// result is never reported as an exact value.
template <typename Reaches>
int HomeInOnRootValue(int lower, int upper, int s, int depth, int contempt, Reaches&& reaches) {
  constexpr int MAX_CROSSINGS = 2;
  const int initial_lower = lower;
  int crossings = 0;
  // 1.
  const int step = 100 / std::max(depth, 1) + std::abs(s) / 10 + 25;
  int trend = 0;
  for (;;) {
    // 2a. A narrow window on one side of the draw score.
    const int gap = std::abs(lower - upper);
    if (gap <= 20 &&
        ((lower > contempt + 1 && upper <= 31766) || (lower > -31767 && upper < contempt - 1)))
      return std::max((lower + upper) / 2, lower);
    // 2b.
    int delta = step < 1 ? 1 : std::min(std::max(gap / 4, 1), step);
    // 2c.
    const int v = reaches(s) ? s : s - 1;
    // 2d.
    if (v == s) {
      lower = s;
      if (trend >= 2) delta += delta * trend / 10;
      if (trend < 0) {
        delta -= delta / 2;
        trend = 0;
      }
      ++trend;
    } else {
      upper = v;
      if (trend < -1) delta += (-trend) * delta / 10;
      if (trend > 0) {
        delta -= delta / 2;
        trend = 0;
      }
      --trend;
    }
    // 2e.
    delta = std::max(delta, 1);
    const int next = lower < v ? v + 1 - delta : v + delta;
    // 2f.
    if (upper < lower) {
      LogCrossedBounds(lower, upper);
      // Below the start of the window the move simply failed low.
      if (lower == initial_lower) return v;
      if (crossings++ == MAX_CROSSINGS) return initial_lower;
      lower = initial_lower;
    }
    s = std::max(std::min(next, upper), lower);
    // 2g.
    if (lower >= upper) return v;
  }
}

}  // namespace ZoraxSearch
