#include <gtest/gtest.h>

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

TEST(TimeBudget, WorkedExamples) {
  const struct {
    std::int64_t remaining;
    std::int32_t moves;
    std::int32_t increment;
    std::int64_t hard;
    std::int64_t soft;
  } cases[] = {
      // 40 moves in 5 minutes: the product 0.03 c is 8970.
      {300000, 40, 0, 299000 - 80000 - 8970, 299000 / 60},
      // No move count: n = 20.
      {300000, -1, 0, 299000 - 40000 - 8970, 299000 / 30},
      {300000, -1, 2000, 299000 - 40000 - 8970, 2000 + 299000 / 30},
      // The reserve of a second leaves nothing.
      {1000, 40, 0, 150, 150},
      {500, -1, 5000, 150, 150},
      {-3000, 10, 0, 150, 150},
      // Few seconds, many moves: hard at least c / n, soft at least 150.
      {11000, 40, 0, 10000 / 40, 10000 / 60},
      {5000, 40, 0, 150, 150},
      {41000, 2, 0, 41000 - 1000 - 4000 - 1200, 40000 / 3},
      // Last move of a period: the whole rest.
      {61000, 1, 0, 60000, 60000 / 2},
  };
  for (const auto& c : cases) {
    const TimeBudget budget = ComputeTimeBudget(ClockWith(c.remaining, c.moves, c.increment));
    EXPECT_EQ(budget.hard, c.hard) << c.remaining << " " << c.moves;
    EXPECT_EQ(budget.soft, c.soft) << c.remaining << " " << c.moves;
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
