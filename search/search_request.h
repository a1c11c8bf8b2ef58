// What the user interface asks of a search.
#pragma once

#include <cstdint>

namespace ZoraxSearch {

enum class SEARCH_KIND : std::int32_t {
  // The engine searches its own move; the time manager may stop it.
  normal = 0,
  // Analysis: no depth limit, runs until a command stops it.
  analyze = 1,
  // On the opponent's time; runs until stopped or turned into a normal search.
  pondering = 2,
  // Fixed-time search of a position; reads no input, stops after 3000 ms at the latest.
  puzzle = 3
};

// A value; the game to search travels beside it.
struct SearchRequest {
  SEARCH_KIND type = SEARCH_KIND::normal;
  // Maximum iteration depth in plies; 0 means no limit.
  std::int16_t max_depth = 0;
  // Hard limit and soft budget in milliseconds; 0 means none.
  std::int64_t max_time_limit = 0;
  std::int64_t variable_time_limit = 0;
};

}  // namespace ZoraxSearch

// Ends a running search. true: the result is thrown away (the command that
// threw it runs again once the search has unwound); false: the search stops
// and its result is used as at a normal end. Thrown by commands and by the
// search monitor, caught by the monitor and the analyze compatibility wait.
struct search_aborted_exception {
  bool abort;
};
