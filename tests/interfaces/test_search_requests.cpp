#include <gtest/gtest.h>

#include <algorithm>

#include "interfaces/control_flow.h"
#include "interfaces/search_requests.h"
#include "interfaces_test_support.h"

using namespace ZoraxInterfaces;
using ZoraxSearch::SEARCH_KIND;
using ZoraxSearch::SearchRequest;

namespace {

SideClock ClockWith(std::int64_t remaining_ms, std::int32_t moves, std::int32_t increment_ms) {
  SideClock clock({{moves, 0, increment_ms, -1}});
  clock.remaining_ms = remaining_ms;
  return clock;
}

// The request that request_search throws for the context.
search_request_received_exception Requested(GameContext& context, SEARCH_KIND kind,
                                            const UserBoard& game) {
  try {
    request_search(context, kind, game);
  } catch (const search_request_received_exception& request) {
    return request;
  }
  ADD_FAILURE() << "no request thrown";
  return {};
}

}  // namespace

// One clock state per row, hard and soft worked by hand. Above the reserve
// (c = left - 1000 > 0, n = the move count or 20): hard = c - 2000 n - 3 % of
// c, at least 150 and at least c / n (also without a move count); soft =
// increment + c / ((3 n + 1) / 2), at least 150. Inside the reserve both are
// min(left / 20 + increment, left / 2) - 50, at least 10; the move count does
// not matter there.
TEST(TimeBudget, ClockStates) {
  const struct {
    std::int64_t remaining;
    std::int32_t moves;
    std::int32_t increment;
    std::int64_t hard;
    std::int64_t soft;
  } cases[] = {
      // 10000 ms: c = 9000, 3 % = 270; c - 2000 n - 270 < 150 unless n = 1.
      {10000, -1, 0, 450, 300},     // max(150, 9000 / 20); 9000 / 30
      {10000, -1, 100, 450, 400},   // 100 + 9000 / 30
      {10000, 40, 0, 225, 150},     // max(150, 9000 / 40); 9000 / 60
      {10000, 40, 100, 225, 250},   // 100 + 9000 / 60
      {10000, 1, 0, 9000, 4500},    // max(9000 - 2000 - 270, 9000 / 1); 9000 / 2
      {10000, 1, 100, 9000, 4600},  // 100 + 9000 / 2
      // 4000 ms: c = 3000, 3 % = 90.
      {4000, -1, 0, 150, 150},     // max(150, 3000 / 20); 3000 / 30 = 100 -> 150
      {4000, -1, 100, 150, 200},   // 100 + 3000 / 30
      {4000, 40, 0, 150, 150},     // max(150, 3000 / 40 = 75); 3000 / 60 = 50 -> 150
      {4000, 40, 100, 150, 150},   // 100 + 50 = 150
      {4000, 1, 0, 3000, 1500},    // max(3000 - 2000 - 90, 3000 / 1); 3000 / 2
      {4000, 1, 100, 3000, 1600},  // 100 + 3000 / 2
      // 1000 ms: c = 0, inside the reserve.
      {1000, -1, 0, 10, 10},  // min(50, 500) - 50 = 0 -> 10
      {1000, 40, 0, 10, 10},
      {1000, 1, 0, 10, 10},
      {1000, -1, 100, 100, 100},  // min(50 + 100, 500) - 50
      {1000, 40, 100, 100, 100},
      {1000, 1, 100, 100, 100},
      // 500 ms.
      {500, -1, 0, 10, 10},  // min(25, 250) - 50 < 10
      {500, 40, 0, 10, 10},
      {500, 1, 0, 10, 10},
      {500, -1, 100, 75, 75},  // min(25 + 100, 250) - 50
      {500, 40, 100, 75, 75},
      {500, 1, 100, 75, 75},
      // 100 ms: at most half of what is left, also with an increment.
      {100, -1, 0, 10, 10},  // min(5, 50) - 50 < 10
      {100, 40, 0, 10, 10},
      {100, 1, 0, 10, 10},
      {100, -1, 100, 10, 10},  // min(5 + 100, 50) - 50 = 0 -> 10
      {100, 40, 100, 10, 10},
      {100, 1, 100, 10, 10},
      // Five minutes: c = 299000, 3 % = 8970 (single precision, truncated).
      {300000, 40, 0, 299000 - 80000 - 8970, 299000 / 60},
      {300000, -1, 0, 299000 - 40000 - 8970, 299000 / 30},
      {300000, -1, 2000, 299000 - 40000 - 8970, 2000 + 299000 / 30},
      // c / n against c - 2000 n - 3 %: the larger one is the hard limit.
      {11000, 40, 0, 10000 / 40, 10000 / 60},
      {41000, -1, 0, 40000 / 20, 40000 / 30},
      {41000, 2, 0, 41000 - 1000 - 4000 - 1200, 40000 / 3},
      // Inside the reserve: a large increment, a share above the minimum,
      // no time and a clock already run out.
      {500, -1, 5000, 250 - 50, 250 - 50},
      {150, -1, 100, 75 - 50, 75 - 50},
      {0, -1, 100, 10, 10},
      {-3000, 10, 0, 10, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.remaining << " ms, moves " << c.moves << ", increment " << c.increment);
    const TimeBudget budget = ComputeTimeBudget(ClockWith(c.remaining, c.moves, c.increment));
    EXPECT_EQ(budget.hard, c.hard);
    EXPECT_EQ(budget.soft, c.soft);
  }
}

TEST(TimeBudget, FastGamesNeverRunTheClockDown) {
  // Whole games in which every move takes its hard limit plus 30 ms that the
  // engine does not see (stopping, the pipe, the front end): the time left
  // when a move is made, before its increment, stays above zero. (Without an
  // increment or a move count no budget saves a game of any length.)
  const struct {
    TimeControlPeriod period;
    const char* what;
  } controls[] = {
      {{-1, 10000, 100, -1}, "10 s + 0.1 s"},   {{-1, 2000, 50, -1}, "2 s + 0.05 s"},
      {{-1, 1000, 100, -1}, "1 s + 0.1 s"},     {{-1, 300000, 2000, -1}, "5 minutes + 2 s"},
      {{40, 10000, 0, -1}, "40 moves in 10 s"}, {{5, 3000, 0, -1}, "5 moves in 3 s"},
  };
  const int moves = 300;
  const std::int64_t unseen_ms = 30;
  for (const auto& control : controls) {
    SideClock clock({control.period});
    std::int64_t lowest = clock.remaining_ms;
    for (int move = 0; move < moves; ++move) {
      const std::int64_t spent = ComputeTimeBudget(clock).hard + unseen_ms;
      lowest = std::min(lowest, clock.remaining_ms - spent);
      clock.ChargeMove(spent);
    }
    EXPECT_GT(lowest, 0) << control.what;
  }
}

TEST(TimeBudget, ClocksBeyondThirtyTwoBitsGiveTheSoundBudget) {
  // 30 days on the clock and a 30-day increment: every value is far beyond
  // 32 bits and must neither wrap nor shrink.
  const std::int64_t day = 86400000;
  const TimeBudget budget = ComputeTimeBudget(ClockWith(30 * day, -1, 2000000000));
  const std::int64_t c = 30 * day - 1000;
  EXPECT_NEAR(static_cast<double>(budget.hard), c - 40000 - c * 0.03, 1024.0);
  EXPECT_GT(budget.hard, std::int64_t{1} << 31);
  EXPECT_EQ(budget.soft, 2000000000 + c / 30);
}

TEST(SearchRequests, EachKindGetsItsLimits) {
  auto context = InterfacesTest::MakeContext();
  // White's clock runs and is the one of the side to move; black's clock
  // (the engine's when white's runs) has other numbers.
  context->clock.Clock(0).remaining_ms = 300000;
  context->clock.Clock(1).remaining_ms = 61000;
  context->clock.Clock(1).moves_to_go = 1;
  context->depth_limit = 7;

  const auto analyze = Requested(*context, SEARCH_KIND::analyze, context->board);
  EXPECT_EQ(analyze.request.type, SEARCH_KIND::analyze);
  EXPECT_EQ(analyze.request.max_depth, 0);
  EXPECT_EQ(analyze.request.max_time_limit, 0);
  EXPECT_EQ(analyze.request.variable_time_limit, 0);

  const auto puzzle = Requested(*context, SEARCH_KIND::puzzle, context->board);
  EXPECT_EQ(puzzle.request.max_depth, 0);
  EXPECT_EQ(puzzle.request.max_time_limit, 1000);
  EXPECT_EQ(puzzle.request.variable_time_limit, 750);

  const auto normal = Requested(*context, SEARCH_KIND::normal, context->board);
  EXPECT_EQ(normal.request.max_depth, 7);
  EXPECT_EQ(normal.request.max_time_limit, 299000 - 80000 - 8970);
  EXPECT_EQ(normal.request.variable_time_limit, 299000 / 60);

  // Pondering: the clock that does not run.
  const auto ponder = Requested(*context, SEARCH_KIND::pondering, context->board);
  EXPECT_EQ(ponder.request.max_depth, 7);
  EXPECT_EQ(ponder.request.max_time_limit, 60000);
  EXPECT_EQ(ponder.request.variable_time_limit, 30000);

  // "st 2": the hard limit only; a larger fixed time leaves it alone.
  context->move_time_limit = 2000;
  const auto fixed = Requested(*context, SEARCH_KIND::normal, context->board);
  EXPECT_EQ(fixed.request.max_time_limit, 2000);
  EXPECT_EQ(fixed.request.variable_time_limit, 299000 / 60);
  context->move_time_limit = 900000000;
  EXPECT_EQ(Requested(*context, SEARCH_KIND::normal, context->board).request.max_time_limit,
            299000 - 80000 - 8970);

  // A depth beyond 16 bits stays a large depth.
  context->depth_limit = 70000;
  EXPECT_EQ(Requested(*context, SEARCH_KIND::normal, context->board).request.max_depth, 32767);
}

TEST(SearchRequests, TheEnginesBudgetIsWhatIsLeftNow) {
  // The engine's clock has run for two seconds (a ponder search that had to
  // stop first): its last move of the period gets what is left less the
  // reserve, counted from now. Pondering uses the clock that stands still.
  auto context = InterfacesTest::MakeContext();
  context->clock.Clock(0).remaining_ms = 5000;
  context->clock.Clock(0).moves_to_go = 1;
  context->clock.Clock(1).remaining_ms = 5000;
  context->clock.Clock(1).moves_to_go = 1;
  TimePoint started = TimePoint::Now();
  started.nanoseconds -= 2000 * 1000000LL;
  context->clock.Start(started);
  const auto normal = Requested(*context, SEARCH_KIND::normal, context->board);
  EXPECT_LE(normal.request.max_time_limit, 5000 - 2000 - 1000);
  EXPECT_GT(normal.request.max_time_limit, 5000 - 2000 - 1000 - 500);
  const auto ponder = Requested(*context, SEARCH_KIND::pondering, context->board);
  EXPECT_EQ(ponder.request.max_time_limit, 4000);
}

TEST(SearchRequests, TheRequestCarriesACopyOfTheGivenGame) {
  auto context = InterfacesTest::MakeContext();
  UserBoard other("8/8/8/8/8/2k5/8/K7 w - - 0 1");
  const auto request = Requested(*context, SEARCH_KIND::analyze, other);
  EXPECT_EQ(request.game.GetFEN(), other.GetFEN());
  EXPECT_NE(request.game.GetFEN(), context->board.GetFEN());
}

TEST(SearchRequests, AbortIfSearchingThrowsOnlyDuringASearch) {
  auto context = InterfacesTest::MakeContext();
  EXPECT_NO_THROW(abort_if_searching(*context, true));
  for (ActiveSearch running : {NORMAL_SEARCH, PONDER_SEARCH, ANALYZE_SEARCH, PUZZLE_SEARCH}) {
    context->active_search = running;
    for (bool flag : {true, false}) {
      try {
        abort_if_searching(*context, flag);
        ADD_FAILURE() << "no abort during search " << running;
      } catch (const search_aborted_exception& e) {
        EXPECT_EQ(e.abort, flag);
      }
    }
  }
}

TEST(SearchRequests, KindTables) {
  const struct {
    SEARCH_KIND kind;
    ActiveSearch active;
    const char* name;
  } cases[] = {{SEARCH_KIND::normal, NORMAL_SEARCH, "normal"},
               {SEARCH_KIND::analyze, ANALYZE_SEARCH, "analyze"},
               {SEARCH_KIND::pondering, PONDER_SEARCH, "pondering"},
               {SEARCH_KIND::puzzle, PUZZLE_SEARCH, "puzzle"}};
  for (const auto& c : cases) {
    EXPECT_EQ(KindToActiveSearch(c.kind), c.active);
    EXPECT_EQ(SearchKindName(c.kind), c.name);
  }
}
