// The chess clock of a game: for each side a list of time-control periods
// that the side walks through as it moves, and one timer for the side whose
// time runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/os_dependent.h"

namespace ZoraxInterfaces {

// So many moves in so much time, with an increment per move.
struct TimeControlPeriod {
  // Moves to play in the period; -1: no move count (the period never ends).
  std::int32_t moves = 40;
  // Added to the side's time when the period starts.
  std::int32_t time_ms = 300000;
  // Added after every move of the side.
  std::int32_t increment_ms = 0;
  // When the moves are used up: -1 the same period again, 0 the next one.
  std::int32_t repeat = -1;
};

// One side's clock. The last period of the list never ends (its moves or its
// repeat is -1); the time-control commands guarantee it.
class SideClock {
 public:
  // The default period alone: 40 moves in 5 minutes, repeated.
  SideClock();
  explicit SideClock(std::vector<TimeControlPeriod> periods);

  // Back to the start of the first period.
  void Reset();
  // The side has made a move that took `elapsed_ms`: the increment minus the
  // time is added, and a period whose moves are used up gives way to the
  // next (or starts again), whose time is added. Time left carries over.
  void ChargeMove(std::int64_t elapsed_ms);
  void Charge(std::int64_t ms) { remaining_ms -= ms; }

  const std::vector<TimeControlPeriod>& Periods() const { return periods; }
  const TimeControlPeriod& CurrentPeriod() const { return periods[period_index]; }

  // Moves left in the current period; -1 without a move count.
  std::int32_t moves_to_go = 0;
  // Negative when the side is out of time.
  std::int64_t remaining_ms = 0;
  std::int32_t period_index = 0;
  std::int32_t repeats_left = 0;

 private:
  std::vector<TimeControlPeriod> periods;
};

// Both sides' clocks and the timer of the side whose time runs. Every
// operation that reads the time has a form that takes the current moment,
// so that callers (and tests) decide what "now" is.
class GameClock {
 public:
  // Two default side clocks, white's time running, timer stopped.
  GameClock();
  // Both sides get a copy of the clock.
  GameClock(const SideClock& clock, int side);
  GameClock(const SideClock& white, const SideClock& black, int side);

  // Both side clocks back to their first period, timer stopped.
  void Reset(int side);
  // Starts the timer unless it runs.
  void Start() { Start(TimePoint::Now()); }
  void Start(const TimePoint& now);
  // Charges the running side the time since the timer started (no increment,
  // no move) and stops the timer; returns that time, 0 when it was stopped.
  std::int64_t Stop() { return Stop(TimePoint::Now()); }
  std::int64_t Stop(const TimePoint& now);
  // The running side has moved: its time since the timer started (0 when
  // stopped) is charged as a move, the other side's time runs. A running
  // timer restarts now; a moment before its start charges nothing.
  void SwitchSide() { SwitchSide(TimePoint::Now()); }
  void SwitchSide(const TimePoint& now);
  // The time since the timer started, restarting it; nothing is charged.
  std::int64_t Lap() { return Lap(TimePoint::Now()); }
  std::int64_t Lap(const TimePoint& now);
  // The running side's time since the timer started, charging nothing; 0
  // when stopped.
  std::int64_t Elapsed(const TimePoint& now) const;
  void SwapSides();

  bool IsRunning() const { return timer.set; }
  int Side() const { return side; }
  SideClock& Clock(int which) { return clocks[which]; }
  const SideClock& Clock(int which) const { return clocks[which]; }

 private:
  // Set while the clock runs: when the running side's time last started.
  TimePoint timer;
  SideClock clocks[2];
  int side = 0;
};

// The base-time argument of the time controls, in seconds: "0" is 10;
// "m" is m minutes; "m:s" is m minutes and s seconds. A part that is no
// integer throws string_conversion_error; the total is exact, and the
// callers refuse one beyond what they hold as out of bounds.
std::int64_t ParseTimeControlBase(const std::string& text);

}  // namespace ZoraxInterfaces
