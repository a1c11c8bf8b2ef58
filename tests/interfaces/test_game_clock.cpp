/*
 * Tests for SideClock, GameClock and ParseTimeControlBase. A SideClock is built from a list of
 * periods, each given as four numbers, and a default-built one repeats a 40-move, 300000 ms
 * period. ChargeMove subtracts the time used, adds any increment, and opens the next period when
 * the move count runs out. GameClock holds two SideClocks and the side to move, and charges the
 * running side from the TimePoints passed to Start, SwitchSide, Stop and Lap.
 */
#include <gtest/gtest.h>

#include "foundation/string_conversions.h"
#include "interfaces/game_clock.h"

using namespace ZoraxInterfaces;

namespace {

// A moment `ms` milliseconds after a fixed origin.
TimePoint At(std::int64_t ms) {
  TimePoint point;
  // Multiplying by 1000000 turns milliseconds into nanoseconds, so two points differ by exactly
  // their millisecond difference; for example, At(3500) minus At(1000) is 2500 ms.
  point.nanoseconds = 1000000000000 + ms * 1000000;
  point.set = true;
  return point;
}

}  // namespace

TEST(SideClock, DefaultClockGivesFiveMinutesForEveryFortyMoves) {
  SideClock clock;
  EXPECT_EQ(clock.moves_to_go, 40);
  EXPECT_EQ(clock.remaining_ms, 300000);
  // After 39 moves of 1000 ms, one move is left to go and the clock shows 261000 ms.
  for (int move = 1; move <= 39; ++move) clock.ChargeMove(1000);
  EXPECT_EQ(clock.moves_to_go, 1);
  EXPECT_EQ(clock.remaining_ms, 300000 - 39000);
  // The 40th move takes the count to zero, so the period's 300000 ms is added and its 40 moves
  // start again: 300000 - 40000 + 300000 = 560000.
  clock.ChargeMove(1000);
  EXPECT_EQ(clock.moves_to_go, 40);
  EXPECT_EQ(clock.remaining_ms, 600000 - 40000);
  EXPECT_EQ(clock.period_index, 0);
}

TEST(SideClock, PeriodsFollowEachOtherAndTheLastNeverEnds) {
  // The second period has -1 moves, so once it is reached it never hands over to another period.
  SideClock clock({{40, 120000, 0, 0}, {-1, 60000, 0, 0}});
  for (int move = 1; move <= 40; ++move) clock.ChargeMove(500);
  EXPECT_EQ(clock.period_index, 1);
  EXPECT_EQ(clock.moves_to_go, -1);
  // Forty moves of 500 ms use 20000 ms, and the second period then adds its 60000, which gives
  // 160000.
  EXPECT_EQ(clock.remaining_ms, 120000 - 20000 + 60000);
  for (int move = 1; move <= 100; ++move) clock.ChargeMove(100);
  EXPECT_EQ(clock.period_index, 1);
  EXPECT_EQ(clock.moves_to_go, -1);
  // A hundred moves of 100 ms take 10000 ms, and no further period is added, because -1 moves
  // never count down to zero.
  EXPECT_EQ(clock.remaining_ms, 160000 - 10000);
}

TEST(SideClock, IncrementIsAddedAfterEveryMoveAlsoBeforeANewPeriod) {
  // This is a 2-move period of 10000 ms with a 2000 ms increment. The first move gives 10000 +
  // 2000 - 3000 = 9000.
  SideClock clock({{2, 10000, 2000, -1}});
  clock.ChargeMove(3000);
  EXPECT_EQ(clock.remaining_ms, 10000 + 2000 - 3000);
  clock.ChargeMove(1000);
  // The increment, then the new period's time.
  EXPECT_EQ(clock.remaining_ms, 9000 + 2000 - 1000 + 10000);
  EXPECT_EQ(clock.moves_to_go, 2);
}

TEST(SideClock, TimeRunsOutBelowZeroAndKeepsCounting) {
  // The single period has -1 moves and 1000 ms, so no new time ever arrives and the balance goes
  // negative.
  SideClock clock({{-1, 1000, 0, -1}});
  clock.ChargeMove(1500);
  EXPECT_EQ(clock.remaining_ms, -500);
  clock.ChargeMove(200);
  EXPECT_EQ(clock.remaining_ms, -700);
  // Reset puts back the period's starting time, whatever the balance was.
  clock.Reset();
  EXPECT_EQ(clock.remaining_ms, 1000);
}

TEST(GameClock, SwitchChargesTheRunningSideAndKeepsTheTimerRunning) {
  GameClock clock;
  EXPECT_FALSE(clock.IsRunning());
  // A stopped clock charges nothing for a move.
  clock.SwitchSide(At(0));
  EXPECT_EQ(clock.Side(), 1);
  EXPECT_EQ(clock.Clock(0).remaining_ms, 300000);
  // The move is still counted against white's period, even though the stopped clock charges no
  // time.
  EXPECT_EQ(clock.Clock(0).moves_to_go, 39);

  clock.Start(At(1000));
  clock.Start(At(5000));  // a running clock keeps its start
  clock.SwitchSide(At(3500));
  // The second Start at 5000 was ignored, so black is charged from 1000 to 3500, which is 2500 ms.
  EXPECT_EQ(clock.Clock(1).remaining_ms, 300000 - 2500);
  EXPECT_EQ(clock.Side(), 0);
  EXPECT_TRUE(clock.IsRunning());
  clock.SwitchSide(At(4000));
  // The switch at 3500 restarted the timer, so white pays only the 500 ms since then.
  EXPECT_EQ(clock.Clock(0).remaining_ms, 300000 - 500);
}

TEST(GameClock, StopChargesWithoutCountingAMove) {
  GameClock clock;
  // Stop on a stopped clock returns 0 and charges nothing.
  EXPECT_EQ(clock.Stop(At(100)), 0);
  EXPECT_EQ(clock.Clock(0).remaining_ms, 300000);
  clock.Start(At(0));
  // Stop returns the elapsed milliseconds and charges them to the running side.
  EXPECT_EQ(clock.Stop(At(1234)), 1234);
  EXPECT_FALSE(clock.IsRunning());
  EXPECT_EQ(clock.Clock(0).remaining_ms, 300000 - 1234);
  EXPECT_EQ(clock.Clock(0).moves_to_go, 40);
  EXPECT_EQ(clock.Stop(At(9999)), 0);
  EXPECT_EQ(clock.Clock(0).remaining_ms, 300000 - 1234);
}

TEST(GameClock, LapRestartsWithoutChargingAndSwapExchangesTheSides) {
  // The third argument makes side 1 the side to move.
  GameClock clock(SideClock({{-1, 5000, 0, -1}}), SideClock({{-1, 7000, 0, -1}}), 1);
  EXPECT_EQ(clock.Side(), 1);
  // Lap on a stopped clock returns 0.
  EXPECT_EQ(clock.Lap(At(0)), 0);
  clock.Start(At(0));
  // Lap returns the time since the last Start or Lap and restarts from that moment without
  // charging, so 300 is followed by 500 - 300 = 200 and the remaining time stays 7000.
  EXPECT_EQ(clock.Lap(At(300)), 300);
  EXPECT_EQ(clock.Lap(At(500)), 200);
  EXPECT_EQ(clock.Clock(1).remaining_ms, 7000);
  clock.SwapSides();
  EXPECT_EQ(clock.Clock(0).remaining_ms, 7000);
  EXPECT_EQ(clock.Clock(1).remaining_ms, 5000);
  clock.Clock(0).Charge(1000);
  // Reset(0) stops the clock, gives the move to side 0 and restores each side's starting time, so
  // the 1000 ms charged just before is gone.
  clock.Reset(0);
  EXPECT_FALSE(clock.IsRunning());
  EXPECT_EQ(clock.Side(), 0);
  EXPECT_EQ(clock.Clock(0).remaining_ms, 7000);
}

TEST(TimeControlBase, ReadsMinutesOrMinutesAndSeconds) {
  const struct {
    const char* text;
    std::int64_t seconds;
  } cases[] = {{"5", 300},
               {"1:30", 90},
               {"0", 10},
               {"0:00", 0},
               {"-2", -120},
               {"0:05", 5},
               // Beyond the int range: the callers bound it.
               {"99999999", 5999999940},
               {"1:2147483647", 2147483707}};
  // A single number is read as minutes, so 5 gives 300 and -2 gives -120, and a pair is read as
  // minutes and seconds. A lone "0" yields 10 seconds, while "0:00" yields 0.
  for (const auto& c : cases) EXPECT_EQ(ParseTimeControlBase(c.text), c.seconds) << c.text;
  // The parser rejects any letters, more than two fields, an empty field, and "99999999999", even
  // though "99999999" is accepted.
  for (const char* bad : {"x", "5m", "1:3:0", ":", "", "1:", "99999999999"})
    EXPECT_THROW(ParseTimeControlBase(bad), string_conversion_error) << bad;
}
