#include "interfaces/search_requests.h"

#include <algorithm>
#include <limits>

#include "foundation/text_constants.h"

namespace ZoraxInterfaces {

using ZoraxSearch::SEARCH_KIND;

namespace {

constexpr std::int64_t RESERVE_MS = 1000;
constexpr std::int64_t MINIMUM_MS = 150;
constexpr std::int64_t DEFAULT_MOVES_TO_GO = 20;
// Inside the reserve: a twentieth of what is left plus the increment, at
// most half of what is left, less what the move costs beyond the search
// (stopping, sending, the front end); at least a few milliseconds.
constexpr std::int64_t LOW_CLOCK_DIVISOR = 20;
constexpr std::int64_t MOVE_OVERHEAD_MS = 50;
constexpr std::int64_t LOW_CLOCK_MINIMUM_MS = 10;

// The request's depth: the context's limit narrowed to 16 bits, a larger
// limit becoming the largest 16-bit depth (beyond any iteration anyway).
std::int16_t NarrowDepth(std::int32_t depth) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(
      depth, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

void abort_if_searching(GameContext& context, bool flag) {
  if (context.active_search != NO_SEARCH) throw search_aborted_exception{flag};
}

TimeBudget ComputeTimeBudget(const SideClock& clock) {
  const std::int64_t remaining = clock.remaining_ms;
  const std::int64_t increment = clock.CurrentPeriod().increment_ms;
  // 2.-3. In the reserve a fixed minimum could take more than is left: the
  // move gets a share of what is left, so the clock never runs down.
  const std::int64_t c = remaining - RESERVE_MS;
  if (c <= 0) {
    const std::int64_t share =
        std::min(remaining / LOW_CLOCK_DIVISOR + increment, remaining / 2) - MOVE_OVERHEAD_MS;
    const std::int64_t limit = std::max(share, LOW_CLOCK_MINIMUM_MS);
    return {limit, limit};
  }
  // 4. A period always has a move count of at least 1 or none (-1).
  const bool counted = clock.moves_to_go >= 1;
  const std::int64_t n = counted ? clock.moves_to_go : DEFAULT_MOVES_TO_GO;
  // 5. The 3 % are taken in single precision and truncated. The two seconds
  // a move leave nothing below some 40 s, so the hard limit is at least the
  // n-th part of the time, also without a move count.
  const auto three_percent = static_cast<std::int64_t>(static_cast<float>(c) * 0.03f);
  std::int64_t hard = c - 2000 * n - three_percent;
  if (hard <= MINIMUM_MS - 1) hard = MINIMUM_MS;
  hard = std::max(hard, c / n);
  // 6.
  std::int64_t soft = increment + c / ((3 * n + 1) / 2);
  if (soft <= MINIMUM_MS - 1) soft = MINIMUM_MS;
  return {hard, soft};
}

TimeBudget ComputeTimeBudget(const GameContext& context, SEARCH_KIND kind) {
  const int running = context.clock.Side();
  if (kind == SEARCH_KIND::pondering) return ComputeTimeBudget(context.clock.Clock(1 - running));
  // The engine's time may have run for a while already (a ponder search that
  // had to stop first): the budget is what is left now.
  SideClock now = context.clock.Clock(running);
  now.remaining_ms -= context.clock.Elapsed(TimePoint::Now());
  return ComputeTimeBudget(now);
}

void request_search(GameContext& context, SEARCH_KIND kind, const UserBoard& game) {
  ZoraxSearch::SearchRequest request;
  request.type = kind;
  switch (kind) {
    case SEARCH_KIND::analyze:
      break;
    case SEARCH_KIND::puzzle:
      request.max_time_limit = context.fixed_time;
      request.variable_time_limit = static_cast<std::int64_t>(context.fixed_time * 0.75);
      break;
    case SEARCH_KIND::normal:
    case SEARCH_KIND::pondering: {
      const TimeBudget budget = ComputeTimeBudget(context, kind);
      request.max_depth = NarrowDepth(context.depth_limit);
      // 7. A fixed move time caps the hard limit only.
      request.max_time_limit = budget.hard;
      if (context.move_time_limit != 0 && context.move_time_limit < budget.hard)
        request.max_time_limit = context.move_time_limit;
      request.variable_time_limit = budget.soft;
      break;
    }
  }
  throw search_request_received_exception{request, game};
}

ActiveSearch KindToActiveSearch(SEARCH_KIND kind) {
  switch (kind) {
    case SEARCH_KIND::normal:
      return NORMAL_SEARCH;
    case SEARCH_KIND::analyze:
      return ANALYZE_SEARCH;
    case SEARCH_KIND::pondering:
      return PONDER_SEARCH;
    case SEARCH_KIND::puzzle:
      return PUZZLE_SEARCH;
  }
  return NO_SEARCH;
}

const std::string& SearchKindName(SEARCH_KIND kind) {
  switch (kind) {
    case SEARCH_KIND::normal:
      return ZoraxTexts::SEARCH_KIND_NORMAL;
    case SEARCH_KIND::analyze:
      return ZoraxTexts::SEARCH_KIND_ANALYZE;
    case SEARCH_KIND::pondering:
      return ZoraxTexts::SEARCH_KIND_PONDERING;
    case SEARCH_KIND::puzzle:
      return ZoraxTexts::SEARCH_KIND_PUZZLE;
  }
  return ZoraxTexts::SEARCH_KIND_NORMAL;
}

}  // namespace ZoraxInterfaces
