// The time-control commands on a game context: the periods they give both
// sides, their refusals (which leave the clocks as they were), the limits of
// "st" and "sd", and the clocks that "time" and "otim" set.
#include <gtest/gtest.h>

#include "foundation/exceptions.h"
#include "interfaces/command_factory.h"
#include "interfaces/commands/time_control_commands.h"
#include "interfaces/game_context.h"
#include "interfaces/player_info.h"
#include "interfaces/protocols/console_protocol.h"
#include "interfaces/search_requests.h"
#include "interfaces_test_support.h"

using namespace ZoraxInterfaces;

namespace {

// Flattens a TimeControlPeriod's four fields so that whole cases can be written as brace lists. In
// the cases below, "level" gives repeat -1, "tc" gives 0, and a move count of 0 becomes -1.
struct Period {
  int moves, time_ms, increment_ms, repeat;
};

// Copies each period of one side's clock, in order. EXPECT_EQ can then compare whole period lists.
std::vector<Period> Periods(const SideClock& clock) {
  std::vector<Period> periods;
  for (const TimeControlPeriod& p : clock.Periods())
    periods.push_back({p.moves, p.time_ms, p.increment_ms, p.repeat});
  return periods;
}

// With operator== and operator<< on Period, EXPECT_EQ can compare vectors of periods and print a
// failing one as {moves, time_ms, increment_ms, repeat}.
bool operator==(const Period& a, const Period& b) {
  return a.moves == b.moves && a.time_ms == b.time_ms && a.increment_ms == b.increment_ms &&
         a.repeat == b.repeat;
}

std::ostream& operator<<(std::ostream& out, const Period& p) {
  return out << "{" << p.moves << ", " << p.time_ms << ", " << p.increment_ms << ", " << p.repeat
             << "}";
}

// Each test gets a fresh context from MakeContext, with the log and standard output captured so
// that replies and log text can be checked.
class TimeControlCommands : public ::testing::Test {
 protected:
  // The line through the console protocol, executed; "" or the error reply.
  std::string Run(const std::string& line) {
    // An ErrorCommand thrown by ReadCommand while parsing, or by Execute, becomes its message. Any
    // other exception escapes and fails the test.
    try {
      std::unique_ptr<Command> command = context->GetProtocol().ReadCommand(line);
      command->Execute(*context);
      EXPECT_TRUE(command->IsDone()) << line;
      return "";
    } catch (const ErrorCommand& e) {
      return e.message();
    }
  }

  // Builds the expected refusal the same way the commands do, so only the reason and the line are
  // written per case. An example is "Error (argument out of bounds): sd -1".
  static std::string Refusal(const std::string& reason, const std::string& line) {
    return ErrorCommand(true, reason, line).message();
  }

  InterfacesTest::LogCapture log;
  InterfacesTest::StdoutCapture out;
  std::unique_ptr<GameContext> context = InterfacesTest::MakeContext();
};

}  // namespace

TEST_F(TimeControlCommands, LevelAndTcGiveTheirPeriodsToBothSides) {
  // Minutes become milliseconds and increments are in seconds. "level 40 5 0" gives 5 × 60000 =
  // 300000 ms. "0:10" gives 10000 ms and an increment of "0.1" gives 100 ms, while "0.0005" rounds
  // down to 0. After "/" the periods are for Black only.
  const struct {
    const char* line;
    std::vector<Period> white;
    std::vector<Period> black;
  } cases[] = {
      {"level 40 5 0", {{40, 300000, 0, -1}}, {{40, 300000, 0, -1}}},
      {"level 0 2 12", {{-1, 120000, 12000, -1}}, {{-1, 120000, 12000, -1}}},
      {"level 0 0 0", {{-1, 10000, 0, -1}}, {{-1, 10000, 0, -1}}},
      // xboard's sub-second increments.
      {"level 0 0:10 0.1", {{-1, 10000, 100, -1}}, {{-1, 10000, 100, -1}}},
      {"level 0 1:30 2.25", {{-1, 90000, 2250, -1}}, {{-1, 90000, 2250, -1}}},
      {"level 0 1 0.0005", {{-1, 60000, 0, -1}}, {{-1, 60000, 0, -1}}},
      {"tc 0 5 3", {{-1, 300000, 3000, 0}}, {{-1, 300000, 3000, 0}}},
      {"tc 40 90 0 0 30 30",
       {{40, 5400000, 0, 0}, {-1, 1800000, 30000, 0}},
       {{40, 5400000, 0, 0}, {-1, 1800000, 30000, 0}}},
      {"tc 0 5 0 / 0 1:30 2", {{-1, 300000, 0, 0}}, {{-1, 90000, 2000, 0}}},
      {"tc 20 1 0 0 1 1 / 0 2 0", {{20, 60000, 0, 0}, {-1, 60000, 1000, 0}}, {{-1, 120000, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Black is to move and the clock is started first, so the checks below show that the command
    // itself stops the clock and leaves Black's side (1) active.
    context->board.SetFEN("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    context->clock.Start();
    ASSERT_EQ(Run(c.line), "");
    EXPECT_EQ(Periods(context->clock.Clock(0)), c.white);
    EXPECT_EQ(Periods(context->clock.Clock(1)), c.black);
    // Fresh clocks: stopped, the side to move's time running, the first
    // period's time and moves.
    EXPECT_FALSE(context->clock.IsRunning());
    EXPECT_EQ(context->clock.Side(), 1);
    for (int side = 0; side < 2; ++side) {
      const SideClock& clock = context->clock.Clock(side);
      EXPECT_EQ(clock.remaining_ms, clock.Periods()[0].time_ms);
      EXPECT_EQ(clock.moves_to_go, clock.Periods()[0].moves);
      EXPECT_EQ(clock.period_index, 0);
    }
  }
}

TEST_F(TimeControlCommands, ATcPeriodIsUsedOnceAndTheLastNeverEnds) {
  // First period: 2 moves in 1 minute with no increment. Last period: 0:30 with no move count and
  // 5 s per move.
  ASSERT_EQ(Run("tc 2 1 0 0 0:30 5"), "");
  SideClock& white = context->clock.Clock(0);
  white.ChargeMove(1000);
  white.ChargeMove(1000);
  // The two moves of the first period are used: the second period's 30 s come.
  EXPECT_EQ(white.period_index, 1);
  // 60000 ms minus two moves of 1000 ms gives 58000 ms, and the second period's 30000 ms are added
  // on top.
  EXPECT_EQ(white.remaining_ms, 60000 - 2000 + 30000);
  EXPECT_EQ(white.moves_to_go, -1);
  // Each move costs 1000 ms and earns the 5000 ms increment, a net gain of 4000 ms. The clock
  // never leaves period 1.
  for (int i = 0; i < 50; ++i) white.ChargeMove(1000);
  EXPECT_EQ(white.period_index, 1);
  EXPECT_EQ(white.remaining_ms, 88000 + 50 * 4000);
}

TEST_F(TimeControlCommands, RefusalsLeaveTheClocksAsTheyWere) {
  const std::string oob = "argument out of bounds";
  const std::string missing = "missing parameters";
  const std::string integer = "integer argument expected";
  const std::string last = "last time control must not terminate";
  const std::string too_many = "too many parameters";
  const struct {
    const char* line;
    const std::string& reason;
  } cases[] = {
      {"level -1 5 0", oob},
      {"level 0 0:0 0", oob},
      {"level 0 -1 0", oob},
      {"level 0 5 -1", oob},
      {"level 0 5 -0.5", oob},
      {"level 0 5 0.", integer},
      {"level 0 5 .5", integer},
      {"level 0 5 0.1x", integer},
      {"level 0 5 1e3", integer},
      // Milliseconds beyond what a period holds: never a wrapped time.
      {"level 0 2000000 0", oob},
      {"level 0 0:2147484 0", oob},
      {"level 0 5 2147484", oob},
      // An integer base whose seconds overflow is out of bounds too; a word
      // beyond the integers is no integer.
      {"level 40 99999999 0", oob},
      {"level 40 -99999999 0", oob},
      {"level 40 1:2147483647 0", oob},
      {"level 40 99999999999 0", integer},
      {"tc", missing},
      {"tc 0 5", missing},
      {"tc 0 5 0 0", missing},
      {"tc 0 5 0 /", missing},
      {"tc / 0 5 0", missing},
      {"tc 40 5 0", last},
      {"tc 0 5 0 40 5 0", last},
      {"tc 0 5 0 / 40 5 0", last},
      {"tc 0 x 0", integer},
      // Two sides at most: a second "/" is one too many.
      {"tc 0 5 0 / 0 5 0 / 0 5 0", too_many},
      {"tc 0 5 0 / 0 5 0 / 0 5", too_many},
      {"tc 0 5 0 / 0 10 0 / 0 1 0", too_many},
      {"tc 0 5 0 / /", too_many},
      {"tc -1 5 0", oob},
      {"tc 0 5 -2", oob},
      {"tc 0 2000000 0", oob},
      {"tc 0 5 2147484", oob},
      {"tc 0 99999999 0", oob},
      {"tc 0 5 \"0", "could not tokenize the input string"},
  };
  // A non-default clock makes a refusal that resets or reassigns anything show up. Black's
  // remaining time after a 2500 ms charge is watched as well. Both sides get the same periods, so
  // White's list serves as the expected list for both.
  ASSERT_EQ(Run("level 30 7 1"), "");
  context->clock.Clock(1).ChargeMove(2500);
  const std::vector<Period> before = Periods(context->clock.Clock(0));
  const std::int64_t black_remaining = context->clock.Clock(1).remaining_ms;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // "0:2147484" and an increment of 2147484 are each 2147484 s, which is 2147484000 ms, above
    // the int time_ms limit of 2147483647. "tc 40 5 0" ends after 40 moves, so it is refused as a
    // terminating last period.
    EXPECT_EQ(Run(c.line), Refusal(c.reason, c.line));
    EXPECT_EQ(Periods(context->clock.Clock(0)), before);
    EXPECT_EQ(Periods(context->clock.Clock(1)), before);
    EXPECT_EQ(context->clock.Clock(1).remaining_ms, black_remaining);
  }
}

TEST_F(TimeControlCommands, StAndSdSetTheLimitsOfTheNextRequest) {
  // One fixed clock, so the clock-based limit below stays the same for every case.
  ASSERT_EQ(Run("level 0 60 0"), "");
  const struct {
    const char* line;
    std::int64_t move_time_limit;
    std::int32_t depth_limit;
    std::int64_t request_time;
    // The cases share one context, so each inherits the limits left by the one before. For
    // example, after "sd 7" the time limit is still the 5000 ms from "st 5". A request_time of -1
    // means the request should carry the clock's limit.
    int request_depth;
  } cases[] = {
      {"st 5", 5000, 0, 5000, 0},
      {"sd 7", 5000, 7, 5000, 7},
      {"st 0", 0, 7, -1, 7},
      {"sd 0", 0, 0, -1, 0},
      // Large values: the fixed time beyond the clock leaves the clock's
      // limit; a depth beyond 16 bits is the largest depth, never negative.
      {"st 2147483647", 2147483647000LL, 0, -1, 0},
      {"sd 2147483647", 2147483647000LL, 2147483647, -1, 32767},
      {"sd 65536", 2147483647000LL, 65536, -1, 32767},
  };
  // Read before any "st" runs, as the hard budget for a normal search. This is what requests use
  // when no fixed time applies, either after "st 0" or when the fixed time (2147483647000 ms)
  // exceeds it.
  const std::int64_t clock_limit =
      ComputeTimeBudget(*context, ZoraxSearch::SEARCH_KIND::normal).hard;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(Run(c.line), "");
    EXPECT_EQ(context->move_time_limit, c.move_time_limit);
    EXPECT_EQ(context->depth_limit, c.depth_limit);
    // request_search delivers the request by throwing search_request_received_exception. A normal
    // return means no request was made.
    try {
      request_search(*context, ZoraxSearch::SEARCH_KIND::normal, context->board);
      FAIL() << "no request";
    } catch (const search_request_received_exception& r) {
      EXPECT_EQ(r.request.max_time_limit, c.request_time < 0 ? clock_limit : c.request_time);
      // A depth_limit of 65536 or more is stored as given but capped to 32767 in the request.
      EXPECT_EQ(r.request.max_depth, c.request_depth);
    }
  }
  // After the loop the context still holds 65536 from "sd 65536". The last check shows that both
  // refusals leave it unchanged.
  EXPECT_EQ(Run("sd -1"), Refusal("argument out of bounds", "sd -1"));
  EXPECT_EQ(Run("st -1"), Refusal("argument out of bounds", "st -1"));
  EXPECT_EQ(context->depth_limit, 65536);
}

TEST_F(TimeControlCommands, TimeAndOtimSetTheEngineAndOpponentClocks) {
  const PlayerInfo engine = MakeEnginePlayer(true);
  const PlayerInfo opponent = MakeOpponentPlayer();
  const struct {
    const char* name;
    bool white_engine;
    bool black_engine;
    const char* fen;
    int time_side;  // the side whose clock "time" sets
  } cases[] = {
      {"engine black", false, true, "8/8/8/8/8/8/8/K1k5 w - - 0 1", 1},
      {"engine white", true, false, "8/8/8/8/8/8/8/K1k5 b - - 0 1", 0},
      {"engine both, white to move", true, true, "8/8/8/8/8/8/8/K1k5 w - - 0 1", 0},
      {"engine both, black to move", true, true, "8/8/8/8/8/8/8/K1k5 b - - 0 1", 1},
      {"engine neither, black to move", false, false, "8/8/8/8/8/8/8/K1k5 b - - 0 1", 1},
  };
  // "time" and "otim" take centiseconds: 6000 gives 60000 ms, and 2147483647 gives 21474836470 ms,
  // which the int64 remaining time holds. "time" goes to the engine's side, or to the side to move
  // when both or neither side is the engine.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    context->board.SetFEN(c.fen);
    context->white_player = c.white_engine ? engine : opponent;
    context->black_player = c.black_engine ? engine : opponent;
    // Restarts both clocks at 40 moves in 300000 ms, because the previous case changed them.
    ASSERT_EQ(Run("level 40 5 0"), "");
    // One charged move takes this side's count to 39. The checks then show that "time" replaces
    // only the milliseconds, not the move count.
    context->clock.Clock(c.time_side).ChargeMove(100);
    ASSERT_EQ(Run("time 6000"), "");
    ASSERT_EQ(Run("otim 2147483647"), "");
    const SideClock& mine = context->clock.Clock(c.time_side);
    const SideClock& theirs = context->clock.Clock(1 - c.time_side);
    EXPECT_EQ(mine.remaining_ms, 60000);
    EXPECT_EQ(theirs.remaining_ms, 21474836470LL);
    // Only the time changes: the move count goes on.
    EXPECT_EQ(mine.moves_to_go, 39);
    EXPECT_EQ(theirs.moves_to_go, 40);
    // A negative time is accepted and stored: -250 centiseconds is -2500 ms.
    ASSERT_EQ(Run("otim -250"), "");
    EXPECT_EQ(theirs.remaining_ms, -2500);
  }
}

TEST_F(TimeControlCommands, TimeWritesTheClockStatusToTheLogOnly) {
  // Black to move and Black is the engine, so Black's clock is the active one. "otim -5" sets
  // White's, the passive one, to -50 ms, which the status reports as out of time.
  context->board.SetFEN("8/8/8/8/8/8/8/K1k5 b - - 0 1");
  context->white_player = MakeOpponentPlayer();
  context->black_player = MakeEnginePlayer(true);
  ASSERT_EQ(Run("level 40 5 0"), "");
  ASSERT_EQ(Run("otim -5"), "");
  const std::string logged = log.Text();
  const std::string status =
      "time (active side):\nmoves_left: 40\nmilliseconds_left: 300000\nout_of_time: false\n"
      "time (passive side):\nmoves_left: 40\nmilliseconds_left: -50\nout_of_time: true\n"
      "\nplayer1 played by engine: false\nplayer2 played by engine: true\n"
      " (not sent to xboard)\n";
  EXPECT_NE(logged.find(status), std::string::npos) << logged;
  // The status goes only to the log, marked "(not sent to xboard)"; none of it reaches standard
  // output.
  EXPECT_EQ(out.Text().find("moves_left"), std::string::npos);
}
