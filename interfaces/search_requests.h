// How commands start and stop searches, and the time budget of a move.
#pragma once

#include <cstdint>
#include <string>

#include "board/user_board.h"
#include "interfaces/control_flow.h"
#include "interfaces/game_context.h"
#include "search/search_request.h"

namespace ZoraxInterfaces {

// While a search runs, throws search_aborted_exception with the flag (true:
// the search ends and its result is dropped; the command runs again once it
// has unwound). Does nothing otherwise.
void abort_if_searching(GameContext& context, bool flag);

// Builds the request of the kind for the game and throws it with a copy of
// the game as search_request_received_exception. Never returns.
//   analyze:   no depth limit, no time limits.
//   puzzle:    the context's fixed_time as hard limit, 3/4 of it as soft.
//   normal:    the depth limit, the move's budget from the running side's
//              clock, the hard limit at most the fixed move time.
//   pondering: the same from the other side's clock (the engine's own).
[[noreturn]] void request_search(GameContext& context, ZoraxSearch::SEARCH_KIND kind,
                                 const UserBoard& game);

// The time budget of one move in milliseconds.
struct TimeBudget {
  std::int64_t hard;
  std::int64_t soft;
};

// From one side's clock: c = remaining - 1000 (a second in reserve). With
// n the moves to go (20 without a count) hard = c - 2000 n - c * 0.03, at
// least 150 and at least c / n; soft = increment + c / ((3 n + 1) / 2), at
// least 150. Inside the reserve (c <= 0) both are
// min(remaining / 20 + increment, remaining / 2) - 50, at least 10: less than
// the increment, so the clock recovers, and never all that is left.
// Computed in 64 bits, so that large clocks give the sound value.
TimeBudget ComputeTimeBudget(const SideClock& clock);
// The budget of a search of the kind: the running side's clock, less the
// time it has run since its last start, for a normal search; the other
// (stopped) one for pondering.
TimeBudget ComputeTimeBudget(const GameContext& context, ZoraxSearch::SEARCH_KIND kind);

// The search state that a search of the kind runs as.
ActiveSearch KindToActiveSearch(ZoraxSearch::SEARCH_KIND kind);
// "normal", "analyze", "pondering", "puzzle".
const std::string& SearchKindName(ZoraxSearch::SEARCH_KIND kind);

}  // namespace ZoraxInterfaces
