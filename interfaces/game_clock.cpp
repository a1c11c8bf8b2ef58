/*
 * Keeps each side's remaining time as the side moves through its time-control periods, plus one
 * timer for the side whose time runs. GameClock owns both SideClocks and hands each measured
 * interval to the running one. SwitchSide charges a move through ChargeMove, Stop charges time
 * alone, and Lap and Elapsed only read the timer. ParseTimeControlBase turns the base-time words
 * of the time-control commands into seconds.
 */
#include "interfaces/game_clock.h"

#include <algorithm>
#include <utility>

#include "foundation/string_conversions.h"

namespace ZoraxInterfaces {

SideClock::SideClock() : SideClock(std::vector<TimeControlPeriod>{TimeControlPeriod{}}) {}

SideClock::SideClock(std::vector<TimeControlPeriod> periods_) : periods(std::move(periods_)) {
  CHECKED_ASSERT(!periods.empty(), "a side clock needs at least one period");
  Reset();
}

void SideClock::Reset() {
  period_index = 0;
  moves_to_go = periods[0].moves;
  remaining_ms = periods[0].time_ms;
  repeats_left = periods[0].repeat;
}

void SideClock::ChargeMove(std::int64_t elapsed_ms) {
  // 1.
  remaining_ms += CurrentPeriod().increment_ms - elapsed_ms;
  // 2.-3.
  if (moves_to_go == -1) return;
  // A period without a move count returns before the decrement; otherwise only the move that
  // brings the count to 0 goes on.
  if (--moves_to_go != 0) return;
  // 4. The period's moves are used up.
  if (repeats_left == 0) {
    CHECKED_ASSERT(period_index + 1 < static_cast<std::int32_t>(periods.size()),
                   "the last time-control period must not end");
    ++period_index;
  }
  // With repeat -1 the same period restarts: after the 40th move of "40 moves in 300000 ms",
  // another 300000 ms are added and the count is 40 again.
  const TimeControlPeriod& period = CurrentPeriod();
  remaining_ms += period.time_ms;
  moves_to_go = period.moves;
  repeats_left = period.repeat;
}

GameClock::GameClock() = default;

GameClock::GameClock(const SideClock& clock, int side) : GameClock(clock, clock, side) {}

GameClock::GameClock(const SideClock& white, const SideClock& black, int side_)
    : clocks{white, black} {
  Reset(side_);
}

void GameClock::Reset(int side_) {
  side = side_;
  timer = TimePoint{};
  clocks[0].Reset();
  clocks[1].Reset();
}

void GameClock::Start(const TimePoint& now) {
  if (!timer.set) timer = now;
}

std::int64_t GameClock::Stop(const TimePoint& now) {
  if (!timer.set) return 0;
  const std::int64_t elapsed = MillisecondsBetween(timer, now);
  clocks[side].Charge(elapsed);
  timer = TimePoint{};
  return elapsed;
}

void GameClock::SwitchSide(const TimePoint& now) {
  std::int64_t elapsed = 0;
  if (timer.set) {
    // A move read before the side's time began takes none of it.
    if (now.nanoseconds > timer.nanoseconds) {
      elapsed = MillisecondsBetween(timer, now);
      timer = now;
    }
  }
  // The move is charged even when no time passed, so the move count and the increment still
  // advance.
  clocks[side].ChargeMove(elapsed);
  side = 1 - side;
}

std::int64_t GameClock::Elapsed(const TimePoint& now) const {
  return timer.set ? std::max<std::int64_t>(MillisecondsBetween(timer, now), 0) : 0;
}

std::int64_t GameClock::Lap(const TimePoint& now) {
  if (!timer.set) return 0;
  const std::int64_t elapsed = MillisecondsBetween(timer, now);
  timer = now;
  return elapsed;
}

void GameClock::SwapSides() {
  std::swap(clocks[0], clocks[1]);
}

std::int64_t ParseTimeControlBase(const std::string& text) {
  // "0" is handled before the general rule, which would give 0 seconds; "5" gives 300 and "1:30"
  // gives 90.
  if (text == "0") return 10;
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return std::int64_t{StringToInt(text)} * 60;
  return std::int64_t{StringToInt(text.substr(0, colon))} * 60 +
         StringToInt(text.substr(colon + 1));
}

}  // namespace ZoraxInterfaces
